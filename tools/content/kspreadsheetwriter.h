#ifndef K_SPREADSHEETWRITER_H
#define K_SPREADSHEETWRITER_H
//------------------------------------------------------------------------------
/**
    Writes XML spreadsheets (SpreadsheetML, as office programs save them)
    for the content generators and the test fixtures: a Workbook of named
    Worksheets, each with one Table of Rows of Cells. Texts are UTF-8 and
    escaped as XML needs. A cell whose whole text is a decimal number is
    written as a Number, every other one as a String, so office programs
    open the files as well as the engine does.

    Row() writes whole rows the way office programs do: an empty text leaves
    the cell out and the next cell carries its 1-based "ss:Index". The
    Begin/End calls write single cells for the unusual cases a reader must
    handle (empty Data elements, rich text, cells without data, raw XML).

        kSpreadsheetWriter w;
        w.Sheet("Texts").Row({"ID", "Text"}).Row({"hello", "Hallo"});
        w.Save(dir / "locale.xml");
*/
#include <initializer_list>
#include <string>
#include <vector>

class kSpreadsheetWriter
{
public:
    /// Starts a worksheet with its Table; ends the previous one.
    kSpreadsheetWriter& Sheet(const std::string& name);
    /// Starts a worksheet that has no Table element.
    kSpreadsheetWriter& SheetWithoutTable(const std::string& name);
    /// A row of data cells; empty texts are left out (see above).
    kSpreadsheetWriter& Row(std::initializer_list<std::string> cells);
    kSpreadsheetWriter& Row(const std::vector<std::string>& cells);

    /// Starts a row for single cells.
    kSpreadsheetWriter& BeginRow();
    /// A data cell; index is the 1-based "ss:Index", 0 writes none.
    kSpreadsheetWriter& Cell(const std::string& text, int index = 0);
    /// A cell whose Data element is empty.
    kSpreadsheetWriter& EmptyDataCell();
    /// A cell without any Data element (a formatted empty cell).
    kSpreadsheetWriter& EmptyCell();
    /// A rich text cell: an "ss:Data" element with one Font child per piece.
    kSpreadsheetWriter& RichCell(const std::vector<std::string>& pieces);
    kSpreadsheetWriter& EndRow();

    /// Inserts text as it is, for malformed fixtures.
    kSpreadsheetWriter& Raw(const std::string& xml);

    /// The whole document.
    std::string ToString() const;
    /// Writes the document to a file; false when that fails.
    bool Save(const std::string& path) const;

    /// Text with the XML special characters escaped.
    static std::string Escape(const std::string& text);

private:
    void CloseSheet();
    void CloseRow();
    void WriteDataCell(const std::string& text, int index);

    std::string body;
    bool inSheet = false;
    bool sheetHasTable = false;
    bool inRow = false;
};

#endif
