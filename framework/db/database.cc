/*
 * Open loads a whole spreadsheet file into Table objects and keeps them in worksheet order until
 * Close; FindTable looks them up by name. The file name is derived from the database name alone,
 * so SetName must come before Open.
 */
#include "db/database.h"
#include "xml/kxmlspreadsheet.h"

TOLL_IMPLEMENT_RTTI(Db::Database, Foundation::RefCounted)

namespace Db
{

//------------------------------------------------------------------------------
Database::Database() :
    isOpen(false)
{
}

//------------------------------------------------------------------------------
Database::~Database()
{
    // Destruction closes an open database, so an owner need not call Close first.
    if (this->isOpen) {
        this->Close();
    }
}

//------------------------------------------------------------------------------
kString
Database::GetFileName() const
{
    return FileNameOf(this->name);
}

//------------------------------------------------------------------------------
kString
Database::FileNameOf(const kString& databaseName)
{
    // For example, the name "db" gives "data:tables/db.xml".
    return kString("data:tables/") + databaseName + ".xml";
}

//------------------------------------------------------------------------------
bool
Database::Open()
{
    k_assert(!this->isOpen);
    k_assert(!this->name.IsEmpty());
    const kString fileName = this->GetFileName();
    kXmlSpreadSheet sheet;
    sheet.SetFilename(fileName);
    if (!sheet.Open()) {
        kError("Database::Open(): could not open database file '%s'", fileName.Get());
    }
    for (int i = 0; i < sheet.NumTables(); i++) {
        Ptr<Table> table = kNew(Table);
        // Every worksheet must parse as a table; a failure is asserted rather than skipped.
        const bool xmlTableParsed = table->Parse(*sheet.TableAt(i));
        k_assert(xmlTableParsed);
        this->tables.Append(table);
    }
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Database::Close()
{
    k_assert(this->isOpen);
    this->tables.Clear();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
Table*
Database::FindTable(const kString& tableName) const
{
    // Linear search in worksheet order, so if two worksheets share a name only the first is found.
    for (int i = 0; i < this->tables.Size(); i++) {
        if (this->tables[i]->GetName() == tableName) {
            return this->tables[i].get();
        }
    }
    return nullptr;
}

} // namespace Db
