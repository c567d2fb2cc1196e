#ifndef TOLL_DB_DATABASE_H
#define TOLL_DB_DATABASE_H
//------------------------------------------------------------------------------
/**
    @class Db::Database
    One database file, "data:tables/" + name + ".xml", with one table per
    worksheet in worksheet order. Open reads every table at once; the
    spreadsheet is closed again afterwards.
*/
#include "db/table.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Db
{

class Database : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Database();
    /// Closes an open database.
    virtual ~Database();

    void SetName(const kString& n);
    const kString& GetName() const;
    /// "data:tables/" + name + ".xml".
    kString GetFileName() const;
    /// The file of the database of that name.
    static kString FileNameOf(const kString& databaseName);

    /// Reads the file's tables; true, or a fatal error naming the file.
    bool Open();
    /// Releases the tables.
    void Close();
    bool IsOpen() const;

    /// The first table of that exact name, or null.
    Table* FindTable(const kString& tableName) const;
    int GetNumTables() const;
    Table* GetTableAt(int index) const;

private:
    bool isOpen;
    kString name;
    kArray<Ptr<Table>> tables;
};

//------------------------------------------------------------------------------
inline void
Database::SetName(const kString& n)
{
    this->name = n;
}

inline const kString&
Database::GetName() const
{
    return this->name;
}

inline bool
Database::IsOpen() const
{
    return this->isOpen;
}

inline int
Database::GetNumTables() const
{
    return this->tables.Size();
}

inline Table*
Database::GetTableAt(int index) const
{
    return this->tables[index].get();
}

} // namespace Db

#endif
