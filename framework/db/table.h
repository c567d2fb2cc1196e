#ifndef TOLL_DB_TABLE_H
#define TOLL_DB_TABLE_H
//------------------------------------------------------------------------------
/**
    @class Db::Table
    One worksheet of a database file, parsed into typed columns. The sheet's
    row 0 names the columns, row 1 gives their type names ("int", "float",
    "bool", "vector3", "vector4", "string", "void"), row 2 holds the word
    "instance" in the columns that are instance attributes; every row below
    is a data row. Each cell is typed by its column once, when the table is
    parsed; a cell the sheet leaves empty is void.

    Data rows are counted from 0 (the sheet's row 3). Malformed sheets are
    fatal errors naming the table and its file.
*/
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/karray2.h"
#include "util/kfixedarray.h"
#include "util/khashmap.h"
#include "util/kstring.h"
#include "util/kvariant.h"

class kXmlTable;
class kXmlTableCell;

namespace Db
{

class Table : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Table();
    virtual ~Table();

    /// Reads the worksheet; true, or a fatal error. A sheet of only its
    /// three header rows makes a table without columns.
    bool Parse(const kXmlTable& xmlTable);

    const kString& GetName() const;
    /// The file the table was read from.
    const kString& GetFileName() const;
    int GetNumColumns() const;
    int GetNumRows() const;

    /// The index of a column, -1 when the table has none of that name.
    int GetColumnIndex(const char* name) const;
    const kString& GetColumnName(int col) const;
    kVariant::Type GetColumnType(int col) const;
    bool IsInstanceColumn(int col) const;
    /// The names of the instance columns, in column order.
    kArray<kString> GetInstanceColumns() const;

    /// The value of a data row in a column (void when the cell was empty).
    const kVariant& GetValue(int col, int row) const;
    /// The same by column name; a name the table lacks is a fatal error.
    const kVariant& GetCell(int row, const char* column) const;

    /// Sets value from a cell read as type (void leaves it void).
    static void ReadValue(const kXmlTableCell& cell, kVariant::Type type, kVariant& outValue);
    /// The type of a type name; false for a name that names no type.
    static bool TypeFromName(const kString& typeName, kVariant::Type& outType);

private:
    void ParseColumn(const kXmlTable& xmlTable, int col);

    kString name;
    kString fileName;
    int numColumns;
    int numRows;
    /// Lookups of names that exist leave the map as it is.
    mutable kHashMap columnIndex;
    kFixedArray<kString> columnNames;
    kFixedArray<bool> instanceFlags;
    kFixedArray<int> columnTypes;
    /// Column x data row.
    kArray2<kVariant> values;
};

//------------------------------------------------------------------------------
inline const kString&
Table::GetName() const
{
    return this->name;
}

inline const kString&
Table::GetFileName() const
{
    return this->fileName;
}

inline int
Table::GetNumColumns() const
{
    return this->numColumns;
}

inline int
Table::GetNumRows() const
{
    return this->numRows;
}

inline const kString&
Table::GetColumnName(int col) const
{
    return this->columnNames[col];
}

inline kVariant::Type
Table::GetColumnType(int col) const
{
    return kVariant::Type(this->columnTypes[col]);
}

inline bool
Table::IsInstanceColumn(int col) const
{
    return this->instanceFlags[col];
}

inline const kVariant&
Table::GetValue(int col, int row) const
{
    return this->values.At(col, row);
}

} // namespace Db

#endif
