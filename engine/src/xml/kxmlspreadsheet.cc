/*
 * Reads a SpreadsheetML workbook into one kXmlTable per worksheet. Open loads the file, finds the
 * Workbook element and lets ParseTables build the tables; each table's size comes from its rows
 * before the first blank row and from the data cells of its first row. FillRow then places every
 * cell at its column, following ss:Index jumps. The spreadsheet owns the tables until Close
 * deletes them, and TableAt and FindTable hand out pointers that are valid only until then.
 */
#include "xml/kxmlspreadsheet.h"
#include "xml/kxmldocument.h"
#include "kernel/kfileserver2.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

namespace
{

/// SpreadsheetML elements come bare or with the spreadsheet namespace's
/// "ss:" prefix; some office programs write "ss:Worksheet" among bare
/// elements.
bool IsSheetElement(const TiXmlElement* element, const char* name)
{
    const char* value = element->Value();
    // Only a literal "ss:" prefix is stripped; any other prefix makes the name differ.
    if (0 == strncmp(value, "ss:", 3)) {
        value += 3;
    }
    return 0 == strcmp(value, name);
}

/// The first child element of that name, with or without the prefix.
const TiXmlElement* FirstSheetChild(const TiXmlNode* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement();
    while (child && !IsSheetElement(child, name)) {
        child = child->NextSiblingElement();
    }
    return child;
}

/// The next sibling element of that name, with or without the prefix.
const TiXmlElement* NextSheetSibling(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* sibling = element->NextSiblingElement();
    while (sibling && !IsSheetElement(sibling, name)) {
        sibling = sibling->NextSiblingElement();
    }
    return sibling;
}

/// The text of an element's first child node when that node is text, else null.
const char* FirstText(const TiXmlElement* element)
{
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    return text ? text->Value() : nullptr;
}

bool RowHasData(const TiXmlElement* row)
{
    const TiXmlElement* cell = FirstSheetChild(row, "Cell");
    // A row counts only when its first cell has a Data child, so a row that begins with an empty
    // cell also ends the table.
    return cell && FirstSheetChild(cell, "Data");
}

/// Consecutive rows whose first cell holds data; a blank row ends the table.
int CountRows(const TiXmlElement* table)
{
    int numRows = 0;
    for (const TiXmlElement* row = FirstSheetChild(table, "Row"); row && RowHasData(row);
         row = NextSheetSibling(row, "Row")) {
        numRows++;
    }
    return numRows;
}

/// The cells of the title row that hold data.
int CountColumns(const TiXmlElement* titleRow)
{
    int numColumns = 0;
    for (const TiXmlElement* cell = FirstSheetChild(titleRow, "Cell"); cell;
         cell = NextSheetSibling(cell, "Cell")) {
        // Title cells without Data are not counted, so the column count is the number of filled
        // titles rather than the position of the last one.
        if (FirstSheetChild(cell, "Data")) {
            numColumns++;
        }
    }
    return numColumns;
}

/// The 0-based column a cell's 1-based "ss:Index" names; far out of range
/// values stay out of range instead of wrapping.
long ColumnFromIndex(const char* attr)
{
    // Text with no digits and "0" both map to -1 and stop the row, as do values beyond int range,
    // so the int cast in FillRow never wraps; "3" gives column 2.
    const long index = strtol(attr, nullptr, 10);
    if (index < 0 || index > INT_MAX) {
        return -1;
    }
    return index - 1;
}

/// Sets a cell from its Data text or, for rich text, from its Font pieces;
/// a cell with neither stays unset.
void ReadCell(const TiXmlElement* cellElement, kXmlTableCell& cell)
{
    const TiXmlElement* data = FirstSheetChild(cellElement, "Data");
    const char* text = data ? FirstText(data) : nullptr;
    if (text) {
        const char* type = data->Attribute("ss:Type");
        // Boolean cells go through SetBoolean so that a "1" also reads as true.
        if (type && 0 == strcmp(type, "Boolean")) {
            cell.SetBoolean(text);
        } else {
            cell.Set(text);
        }
        return;
    }
    // Rich text sits under the exact name "ss:Data" with Font children instead of a first text
    // node; the Font texts are joined in order, e.g. "Red" and " text" give "Red text".
    const TiXmlElement* richData = cellElement->FirstChildElement("ss:Data");
    if (richData) {
        kString joined;
        for (const TiXmlElement* font = richData->FirstChildElement("Font"); font;
             font = font->NextSiblingElement("Font")) {
            const char* piece = FirstText(font);
            if (piece) {
                joined.Append(piece);
            }
        }
        if (!joined.IsEmpty()) {
            cell.Set(joined.Get());
        }
    }
}

void FillRow(kXmlTable& table, int rowIndex, const TiXmlElement* row)
{
    long col = 0;
    for (const TiXmlElement* cell = FirstSheetChild(row, "Cell"); cell;
         cell = NextSheetSibling(cell, "Cell"), col++) {
        const char* indexAttr = cell->Attribute("ss:Index");
        if (indexAttr) {
            col = ColumnFromIndex(indexAttr);
        }
        // The first cell beyond the table's width, or with an unusable index, ends the row; the
        // rest of that row is ignored.
        if (col < 0 || col >= table.NumColumns()) {
            break;
        }
        ReadCell(cell, table.CellAt(rowIndex, int(col)));
    }
}

void FillTable(kXmlTable& table, const TiXmlElement* tableElement)
{
    const int numRows = CountRows(tableElement);
    const TiXmlElement* row = FirstSheetChild(tableElement, "Row");
    // The column count comes from the first row, which is taken as the title row; with no rows
    // there is nothing to measure.
    const int numColumns = (numRows > 0) ? CountColumns(row) : 0;
    // A sheet with no data rows or no titled columns keeps its table at zero size.
    if (numRows <= 0 || numColumns <= 0) {
        return;
    }
    table.SetSize(numRows, numColumns);
    for (int rowIndex = 0; rowIndex < numRows; rowIndex++, row = NextSheetSibling(row, "Row")) {
        FillRow(table, rowIndex, row);
    }
}

kString Latin1(const char* utf8)
{
    kString text(utf8);
    text.Utf8ToLatin1();
    return text;
}

} // namespace

kXmlSpreadSheet::kXmlSpreadSheet() :
    isOpen(false)
{
}

kXmlSpreadSheet::~kXmlSpreadSheet()
{
    if (this->isOpen) {
        this->Close();
    }
}

void kXmlSpreadSheet::SetFilename(const kString& name)
{
    this->filename = name;
}

bool kXmlSpreadSheet::Open()
{
    k_assert(!this->filename.IsEmpty());
    k_assert(!this->isOpen);

    // The mangled path is used both to load and in every message and table source, so reports name
    // the file actually read.
    const kString mangledName = kFileServer2::Instance()->ManglePath(this->filename);
    TiXmlDocument doc;
    if (!kXmlLoadDocument(doc, mangledName)) {
        kString reason;
        // The three failure kinds are told apart by the document's state: the opening error set by
        // kXmlLoadDocument, no error at all for an empty file, or a parse error with its line.
        if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE) {
            reason = "The file cannot be opened.";
        } else if (!doc.Error()) {
            reason = "The file is empty.";
        } else {
            reason = kXmlErrorText(doc);
        }
        kError("kXmlSpreadSheet failed to open file '%s'!\n%s\n", mangledName.Get(), reason.Get());
    }
    const TiXmlElement* workbook = FirstSheetChild(&doc, "Workbook");
    if (!workbook) {
        kError("kXmlSpreadSheet failed to open file '%s'!\nIt holds no Workbook element.\n",
               mangledName.Get());
    }
    this->ParseTables(workbook, mangledName);
    this->isOpen = true;
    return true;
}

void kXmlSpreadSheet::ParseTables(const TiXmlElement* workbook, const kString& mangledName)
{
    // Check every worksheet first, so no partial set of tables is ever built.
    int numSheets = 0;
    for (const TiXmlElement* sheet = FirstSheetChild(workbook, "Worksheet"); sheet;
         sheet = NextSheetSibling(sheet, "Worksheet")) {
        if (!FirstSheetChild(sheet, "Table")) {
            const char* sheetName = sheet->Attribute("ss:Name");
            kError("kXmlSpreadSheet failed to open file '%s'!\nline %d: worksheet '%s' has no Table element.\n",
                   mangledName.Get(), sheet->Row(), sheetName ? sheetName : "");
        }
        numSheets++;
    }

    this->tables.SetSize(numSheets);
    int index = 0;
    for (const TiXmlElement* sheet = FirstSheetChild(workbook, "Worksheet"); sheet;
         sheet = NextSheetSibling(sheet, "Worksheet"), index++) {
        kXmlTable* table = kNew(kXmlTable);
        const char* sheetName = sheet->Attribute("ss:Name");
        table->SetName(Latin1(sheetName ? sheetName : ""));
        const TiXmlElement* tableElement = FirstSheetChild(sheet, "Table");
        const TiXmlElement* titleRow = FirstSheetChild(tableElement, "Row");
        // Table errors later report the title row's line, or the Table element's line when the
        // sheet has no row.
        table->SetSource(mangledName, titleRow ? titleRow->Row() : tableElement->Row());
        FillTable(*table, tableElement);
        this->tables[index] = table;
    }
}

void kXmlSpreadSheet::Close()
{
    k_assert(this->isOpen);
    for (int i = 0; i < this->tables.Size(); i++) {
        k_assert(0 != this->tables[i]);
        kDelete(this->tables[i]);
    }
    this->tables.Delete();
    this->isOpen = false;
}

kXmlTable* kXmlSpreadSheet::TableAt(int index) const
{
    return this->tables[index];
}

kXmlTable* kXmlSpreadSheet::FindTable(const kString& name) const
{
    k_assert(this->isOpen);
    for (int i = 0; i < this->tables.Size(); i++) {
        if (this->tables[i]->Name() == name) {
            return this->tables[i];
        }
    }
    return nullptr;
}
