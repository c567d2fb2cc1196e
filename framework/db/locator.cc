/*
 * Locator parses a "database:table:row id" string once and resolves it step by step on demand:
 * GetDatabase asks the Db::Server, GetTable searches that database, and GetRow scans the table's
 * Id column. Each step caches a success in a mutable field, so const readers can fill the cache.
 * HasAttr, GetAttr, IsValid and GetFailure all go through GetRow.
 */
#include "db/locator.h"
#include "db/server.h"
#include "util/karray.h"

namespace Db
{

//------------------------------------------------------------------------------
Locator::Locator() :
    row(-1)
{
}

//------------------------------------------------------------------------------
Locator::Locator(const kString& location) :
    row(-1)
{
    this->Set(location);
}

//------------------------------------------------------------------------------
void
Locator::Set(const kString& location)
{
    kArray<kString> locTokens;
    // Anything other than exactly three tokens is fatal; for example, "db:Bullet" yields only two.
    if (location.Tokenize(":", locTokens) != 3) {
        kError("Db::Locator::Set(): invalid database location '%s', it needs three names "
               "separated by ':' (database:table:row id)!\n",
               location.Get());
    }
    this->dbName = locTokens[0];
    this->tableName = locTokens[1];
    this->rowId = locTokens[2];
    // Clearing the cache makes the new names resolve afresh instead of reusing the old database,
    // table or row.
    this->database = 0;
    this->table = 0;
    this->row = -1;
}

//------------------------------------------------------------------------------
kString
Locator::GetString() const
{
    return this->dbName + ":" + this->tableName + ":" + this->rowId;
}

//------------------------------------------------------------------------------
Database*
Locator::GetDatabase() const
{
    // Only a valid pointer counts as cached, so a database that is not found is searched for again
    // on every call; the same holds for the table below.
    if (!this->database.isvalid()) {
        this->database = Server::Instance()->FindDatabase(this->dbName);
    }
    return this->database.isvalid() ? this->database.get() : nullptr;
}

//------------------------------------------------------------------------------
Table*
Locator::GetTable() const
{
    if (!this->table.isvalid()) {
        Database* db = this->GetDatabase();
        if (db) {
            this->table = db->FindTable(this->tableName);
        }
    }
    return this->table.isvalid() ? this->table.get() : nullptr;
}

//------------------------------------------------------------------------------
int
Locator::GetRow() const
{
    // -1 means not yet found; a row index that was already found is returned without touching the
    // table again.
    if (-1 != this->row) {
        return this->row;
    }
    const Table* t = this->GetTable();
    if (!t) {
        return -1;
    }
    const int idColIndex = t->GetColumnIndex("Id");
    // A table without a string column titled "Id" is fatal, since its rows could not be named at
    // all.
    if (-1 == idColIndex || kVariant::String != t->GetColumnType(idColIndex)) {
        kError("Db::Locator: table '%s' has no string column 'Id' to find '%s' by!\n(file '%s')\n",
               t->GetName().Get(), this->GetString().Get(), t->GetFileName().Get());
    }
    for (int r = 0; r < t->GetNumRows(); r++) {
        const kVariant& id = t->GetValue(idColIndex, r);
        // Non-string cells are skipped and the comparison is exact, so "Rakete" does not match
        // "rakete".
        if (kVariant::String == id.GetType() && this->rowId == id.GetString()) {
            this->row = r;
            break;
        }
    }
    return this->row;
}

//------------------------------------------------------------------------------
bool
Locator::IsValid() const
{
    return -1 != this->GetRow();
}

//------------------------------------------------------------------------------
kString
Locator::GetFailure() const
{
    kString text;
    // The checks run in resolution order, so the text names the first missing link. The later
    // branches can read the database and table fields because the calls before them have just
    // filled those fields.
    if (!this->GetDatabase()) {
        // The application opens only the database files that exist.
        text.Format("no database '%s' is open; its file would be '%s'", this->dbName.Get(),
                    Database::FileNameOf(this->dbName).Get());
    } else if (!this->GetTable()) {
        text.Format("the database file '%s' has no table '%s'",
                    this->database->GetFileName().Get(), this->tableName.Get());
    } else if (-1 == this->GetRow()) {
        text.Format("table '%s' of the database file '%s' has no row '%s'",
                    this->tableName.Get(), this->database->GetFileName().Get(), this->rowId.Get());
    }
    return text;
}

//------------------------------------------------------------------------------
bool
Locator::HasAttr(const char* name) const
{
    k_assert(name);
    const int r = this->GetRow();
    if (-1 == r) {
        return false;
    }
    const int col = this->table->GetColumnIndex(name);
    // A column that exists but holds a void cell in this row counts as absent.
    return (-1 != col) && (kVariant::Void != this->table->GetValue(col, r).GetType());
}

//------------------------------------------------------------------------------
const kVariant&
Locator::GetAttr(const char* name) const
{
    k_assert(name);
    const int r = this->GetRow();
    if (-1 == r) {
        kError("Db::Locator::GetAttr(): no database entry '%s' to read '%s' from!\n(%s)\n",
               this->GetString().Get(), name, this->GetFailure().Get());
    }
    // GetRow has resolved the table on its way to the row, so the table field is set here.
    return this->table->GetCell(r, name);
}

} // namespace Db
