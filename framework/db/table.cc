/*
 * Turns one worksheet into a typed table: Parse checks the three header rows, then ParseColumn
 * reads each column's name, type name and instance marker and converts its data cells with
 * ReadValue. The column-name map, names, flags, types and the column-by-row value array are sized
 * once in Parse and filled column by column, so a column's index always equals its position in the
 * sheet. After parsing, lookups go by name through GetColumnIndex and GetCell, or by index through
 * the inline getters. A table is parsed once; malformed headers or cells are fatal errors.
 */
#include "db/table.h"
#include "xml/kxmltable.h"

TOLL_IMPLEMENT_RTTI(Db::Table, Foundation::RefCounted)

namespace Db
{

namespace
{

/// The type names of the tables, by kVariant type code.
const char* const TypeNames[] = { "void", "int", "float", "bool", "vector3", "vector4", "string" };
/// Column names, type names and instance markers come before the data.
const int NumHeaderRows = 3;
/// The reader's text of a cell the sheet leaves empty.
const char* const UnsetText = "<invalid>";

} // namespace

//------------------------------------------------------------------------------
Table::Table() :
    numColumns(0),
    numRows(0)
{
}

//------------------------------------------------------------------------------
Table::~Table()
{
}

//------------------------------------------------------------------------------
bool
Table::TypeFromName(const kString& typeName, kVariant::Type& outType)
{
    // The loop indexes TypeNames by type code, so the array must list the names in code order from
    // Void to String; "string", for example, matches last and gives kVariant::Type(String).
    for (int t = kVariant::Void; t <= kVariant::String; t++) {
        if (typeName == TypeNames[t]) {
            outType = kVariant::Type(t);
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
void
Table::ReadValue(const kXmlTableCell& cell, kVariant::Type type, kVariant& outValue)
{
    switch (type) {
        case kVariant::Int:
            outValue.SetInt(cell.AsInt());
            break;
        case kVariant::Float:
            outValue.SetFloat(cell.AsFloat());
            break;
        case kVariant::Bool:
            outValue.SetBool(cell.AsBool());
            break;
        case kVariant::Vector3:
            outValue.SetVector3(cell.AsVector3());
            break;
        case kVariant::Vector4:
            outValue.SetVector4(cell.AsVector4());
            break;
        case kVariant::String:
            outValue.SetString(cell.AsString().Get());
            break;
        // Void leaves outValue as it was, so the cell stays unset.
        case kVariant::Void:
            break;
    }
}

//------------------------------------------------------------------------------
bool
Table::Parse(const kXmlTable& xmlTable)
{
    k_assert(0 == this->numColumns);
    this->name = xmlTable.Name();
    this->fileName = xmlTable.FileName();
    const int sheetRows = xmlTable.NumRows();
    if (sheetRows < NumHeaderRows) {
        kError("Db::Table::Parse(): table '%s' has %d rows, fewer than its three header rows "
               "(names, types, instance markers)!\n(file '%s')\n",
               this->name.Get(), sheetRows, this->fileName.Get());
    }
    // A sheet of 10 rows gives 7 data rows, numbered 0 to 6.
    this->numRows = sheetRows - NumHeaderRows;
    // With no data rows the columns are never read, so numColumns stays 0, every GetColumnIndex
    // gives -1 and every GetCell is fatal.
    if (0 == this->numRows) {
        return true;
    }
    this->numColumns = xmlTable.NumColumns();
    this->columnNames.SetSize(this->numColumns);
    this->instanceFlags.SetSize(this->numColumns);
    this->columnTypes.SetSize(this->numColumns);
    this->values.SetSize(this->numColumns, this->numRows);
    for (int col = 0; col < this->numColumns; col++) {
        this->ParseColumn(xmlTable, col);
    }

    // Lookups skip rows without an Id; say so once, where the file is read.
    const int idCol = this->GetColumnIndex("Id");
    // Only tables with an Id column are checked; the message is a warning, not an error.
    for (int row = 0; (idCol >= 0) && (row < this->numRows); row++) {
        if (kVariant::Void == this->GetValue(idCol, row).GetType()) {
            kPrintf("Db::Table::Parse(): row %d of table '%s' has no Id and cannot be located!\n(file '%s')\n",
                    row + NumHeaderRows + 1, this->name.Get(), this->fileName.Get());
        }
    }
    return true;
}

//------------------------------------------------------------------------------
void
Table::ParseColumn(const kXmlTable& xmlTable, int col)
{
    const kString& colName = xmlTable.CellAt(0, col).AsString();
    const kString& typeName = xmlTable.CellAt(1, col).AsString();
    const kString& marker = xmlTable.CellAt(2, col).AsString();
    if (this->columnIndex.Exists(colName.Get())) {
        kError("Db::Table::Parse(): duplicate column '%s' in table '%s'!\n(file '%s')\n",
               colName.Get(), this->name.Get(), this->fileName.Get());
    }
    // The map's entry for a new name must equal the column's position, which holds only while
    // columns are parsed in order from 0.
    const int index = this->columnIndex[colName.Get()];
    k_assert(index == col);
    this->columnNames[col] = colName;

    kVariant::Type type = kVariant::Void;
    if (!TypeFromName(typeName, type)) {
        kError("Db::Table::Parse(): invalid type string '%s' of column '%s' in table '%s'!\n(file '%s')\n",
               typeName.Get(), colName.Get(), this->name.Get(), this->fileName.Get());
    }
    this->columnTypes[col] = type;
    // Any marker other than exactly "instance" leaves the column an ordinary one.
    this->instanceFlags[col] = (marker == "instance");

    for (int row = 0; row < this->numRows; row++) {
        const kXmlTableCell& cell = xmlTable.CellAt(row + NumHeaderRows, col);
        // Empty cells are skipped before the type check, so a "void" column is accepted as long as
        // all its data cells are empty.
        if (cell.AsString() == UnsetText) {
            continue;
        }
        if (kVariant::Void == type) {
            kError("Db::Table::Parse(): unhandled datatype '%s' in table '%s'!\n(column '%s', file '%s')\n",
                   typeName.Get(), this->name.Get(), colName.Get(), this->fileName.Get());
        }
        ReadValue(cell, type, this->values.At(col, row));
    }
}

//------------------------------------------------------------------------------
int
Table::GetColumnIndex(const char* colName) const
{
    k_assert(colName);
    // Checking Exists first keeps a lookup of an unknown name from going through operator[].
    if (!this->columnIndex.Exists(colName)) {
        return -1;
    }
    return this->columnIndex[colName];
}

//------------------------------------------------------------------------------
kArray<kString>
Table::GetInstanceColumns() const
{
    kArray<kString> names;
    for (int col = 0; col < this->numColumns; col++) {
        if (this->instanceFlags[col]) {
            names.Append(this->columnNames[col]);
        }
    }
    return names;
}

//------------------------------------------------------------------------------
const kVariant&
Table::GetCell(int row, const char* column) const
{
    const int col = this->GetColumnIndex(column);
    if (-1 == col) {
        kError("Db::Table::GetCell(): table '%s' has no column '%s'!\n(file '%s')\n",
               this->name.Get(), column, this->fileName.Get());
    }
    // The row is not checked here; it goes straight to the value array.
    return this->GetValue(col, row);
}

} // namespace Db
