#ifndef K_XMLTABLE_H
#define K_XMLTABLE_H
//------------------------------------------------------------------------------
/**
    @class kXmlTable
    One worksheet of an XML spreadsheet: a grid of typed cells, stored row by
    row. Row 0 holds the column titles and data rows follow, so code asks for
    a cell by row number and column title. Tables are filled by
    kXmlSpreadSheet and are read-only afterwards.
*/
#include "util/kfixedarray.h"
#include "util/kstring.h"
#include "xml/kxmltablecell.h"

class kXmlTable
{
public:
    kXmlTable();

    /// The worksheet's name.
    const kString& Name() const { return this->name; }
    void SetName(const kString& n) { this->name = n; }
    /// Where the table came from, for messages: file name and the line of its title row.
    void SetSource(const kString& fileName, int line);
    /// The file the table was read from.
    const kString& FileName() const { return this->fileName; }

    int NumRows() const { return this->numRows; }
    int NumColumns() const { return this->numColumns; }
    /// Resizes the grid; rows whose length stays are kept as they are.
    void SetSize(int rows, int cols);

    /// The cell at row and column (both asserted in range).
    kXmlTableCell& CellAt(int row, int col);
    const kXmlTableCell& CellAt(int row, int col) const;
    /// The cell at row in the column whose title (row 0) equals colName
    /// exactly; a title that row 0 does not hold is a fatal error.
    kXmlTableCell& Cell(int row, const kString& colName);
    const kXmlTableCell& Cell(int row, const kString& colName) const;
    /// True when row 0 holds the title colName.
    bool HasColumn(const kString& colName) const;

private:
    /// The first column whose title equals colName, or -1.
    int FindColumn(const kString& colName) const;
    /// FindColumn, fatal when there is none.
    int ColumnIndex(const kString& colName) const;

    kString name;
    kString fileName;
    int line;
    int numRows;
    int numColumns;
    /// One array per row: freeing a table as one big block makes the C
    /// library give the heap back and fault it in again on the next load,
    /// which costs more than reading the table.
    kFixedArray<kFixedArray<kXmlTableCell>> cells;
};

#endif
