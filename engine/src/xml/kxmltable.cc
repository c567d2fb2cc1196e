/*
 * Holds one worksheet as a grid of cells, rows by columns, whose first row is the title row naming
 * the columns. Cell looks a column up by its title, and ColumnIndex reports an unknown title with
 * the table name, file and line set through SetSource.
 */
#include "xml/kxmltable.h"

kXmlTable::kXmlTable() :
    line(0),
    numRows(0),
    numColumns(0)
{
}

void kXmlTable::SetSource(const kString& file, int lineNumber)
{
    this->fileName = file;
    this->line = lineNumber;
}

void kXmlTable::SetSize(int rows, int cols)
{
    // The size is set once, with both counts positive; FillTable returns before calling this for
    // an empty sheet, so such a table stays 0 by 0.
    k_assert((rows > 0) && (cols > 0));
    this->numRows = rows;
    this->numColumns = cols;
    this->cells.SetSize(rows);
    for (int row = 0; row < rows; row++) {
        this->cells[row].SetSize(cols);
    }
}

kXmlTableCell& kXmlTable::CellAt(int row, int col)
{
    k_assert((row >= 0) && (row < this->numRows));
    k_assert((col >= 0) && (col < this->numColumns));
    return this->cells[row][col];
}

const kXmlTableCell& kXmlTable::CellAt(int row, int col) const
{
    k_assert((row >= 0) && (row < this->numRows));
    k_assert((col >= 0) && (col < this->numColumns));
    return this->cells[row][col];
}

int kXmlTable::FindColumn(const kString& colName) const
{
    k_assert(!colName.IsEmpty());
    for (int col = 0; col < this->numColumns; col++) {
        // Titles are matched exactly against row 0's text; with duplicate titles the leftmost
        // column is returned, and a 0-column table returns -1 without touching any row.
        if (this->cells[0][col].AsString() == colName) {
            return col;
        }
    }
    return -1;
}

bool kXmlTable::HasColumn(const kString& colName) const
{
    return this->FindColumn(colName) >= 0;
}

int kXmlTable::ColumnIndex(const kString& colName) const
{
    const int col = this->FindColumn(colName);
    if (col >= 0) {
        return col;
    }
    kError("kXmlTable::Cell: invalid column title '%s'!\n(table '%s' of file '%s', title row at line %d)\n",
           colName.Get(), this->name.Get(), this->fileName.Get(), this->line);
}

kXmlTableCell& kXmlTable::Cell(int row, const kString& colName)
{
    return this->CellAt(row, this->ColumnIndex(colName));
}

const kXmlTableCell& kXmlTable::Cell(int row, const kString& colName) const
{
    return this->CellAt(row, this->ColumnIndex(colName));
}
