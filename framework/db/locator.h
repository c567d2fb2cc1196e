#ifndef TOLL_DB_LOCATOR_H
#define TOLL_DB_LOCATOR_H
//------------------------------------------------------------------------------
/**
    @class Db::Locator
    A location in the database: "database:table:row id", such as
    "db:Bullet:PlayerRakete". The three names are resolved lazily, when a
    value is first asked for, and the result is kept: the database through
    Db::Server, the table by name, the row by its "Id" column (the first
    exact, case-sensitive match). A plain value, copied freely.
*/
#include "db/database.h"
#include "db/table.h"
#include "foundation/ptr.h"
#include "util/kstring.h"
#include "util/kvariant.h"

namespace Db
{

class Locator
{
public:
    /// Empty: three empty names, nothing resolved.
    Locator();
    /// Set (location).
    explicit Locator(const kString& location);

    /// Splits the location into its three names and forgets any resolution;
    /// a location of fewer or more names is a fatal error.
    void Set(const kString& location);
    /// "database:table:row id".
    kString GetString() const;
    const kString& GetDatabaseName() const;
    const kString& GetTableName() const;
    const kString& GetRowId() const;

    /// True when the database, the table and the row all exist.
    bool IsValid() const;
    /// True when the row exists, its table has that column and the row's
    /// value in it is not void.
    bool HasAttr(const char* name) const;
    /// The row's value in that column; a location that does not resolve or
    /// a column its table lacks is a fatal error.
    const kVariant& GetAttr(const char* name) const;

    /// Why the location does not resolve, naming the database's file; empty
    /// when it does.
    kString GetFailure() const;

    /// The resolved database, table and data row, or null and -1.
    Database* GetDatabase() const;
    Table* GetTable() const;
    int GetRow() const;

private:
    kString dbName;
    kString tableName;
    kString rowId;
    /// The resolution is a cache of what the names lead to.
    mutable Ptr<Database> database;
    mutable Ptr<Table> table;
    mutable int row;
};

//------------------------------------------------------------------------------
inline const kString&
Locator::GetDatabaseName() const
{
    return this->dbName;
}

inline const kString&
Locator::GetTableName() const
{
    return this->tableName;
}

inline const kString&
Locator::GetRowId() const
{
    return this->rowId;
}

} // namespace Db

#endif
