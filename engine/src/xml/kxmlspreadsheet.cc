#include "xml/kxmlspreadsheet.h"
#include "xml/kxmldocument.h"
#include "kernel/kfileserver2.h"

#include <climits>
#include <cstdlib>

#include <tinyxml.h>

namespace
{

/// The text of an element's first child node when that node is text, else null.
const char* FirstText(const TiXmlElement* element)
{
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    return text ? text->Value() : nullptr;
}

bool RowHasData(const TiXmlElement* row)
{
    const TiXmlElement* cell = row->FirstChildElement("Cell");
    return cell && cell->FirstChildElement("Data");
}

/// Consecutive rows whose first cell holds data; a blank row ends the table.
int CountRows(const TiXmlElement* table)
{
    int numRows = 0;
    for (const TiXmlElement* row = table->FirstChildElement("Row"); row && RowHasData(row);
         row = row->NextSiblingElement("Row")) {
        numRows++;
    }
    return numRows;
}

/// The cells of the title row that hold data.
int CountColumns(const TiXmlElement* titleRow)
{
    int numColumns = 0;
    for (const TiXmlElement* cell = titleRow->FirstChildElement("Cell"); cell;
         cell = cell->NextSiblingElement("Cell")) {
        if (cell->FirstChildElement("Data")) {
            numColumns++;
        }
    }
    return numColumns;
}

/// The 0-based column a cell's 1-based "ss:Index" names; far out of range
/// values stay out of range instead of wrapping.
long ColumnFromIndex(const char* attr)
{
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
    const TiXmlElement* data = cellElement->FirstChildElement("Data");
    const char* text = data ? FirstText(data) : nullptr;
    if (text) {
        cell.Set(text);
        return;
    }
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
    for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
         cell = cell->NextSiblingElement("Cell"), col++) {
        const char* indexAttr = cell->Attribute("ss:Index");
        if (indexAttr) {
            col = ColumnFromIndex(indexAttr);
        }
        if (col < 0 || col >= table.NumColumns()) {
            break;
        }
        ReadCell(cell, table.CellAt(rowIndex, int(col)));
    }
}

void FillTable(kXmlTable& table, const TiXmlElement* tableElement)
{
    const int numRows = CountRows(tableElement);
    const TiXmlElement* row = tableElement->FirstChildElement("Row");
    const int numColumns = (numRows > 0) ? CountColumns(row) : 0;
    if (numRows <= 0 || numColumns <= 0) {
        return;
    }
    table.SetSize(numRows, numColumns);
    for (int rowIndex = 0; rowIndex < numRows; rowIndex++, row = row->NextSiblingElement("Row")) {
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

    const kString mangledName = kFileServer2::Instance()->ManglePath(this->filename);
    TiXmlDocument doc;
    if (!kXmlLoadDocument(doc, mangledName)) {
        kString reason;
        if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE) {
            reason = "The file cannot be opened.";
        } else if (!doc.Error()) {
            reason = "The file is empty.";
        } else {
            reason = kXmlErrorText(doc);
        }
        kError("kXmlSpreadSheet failed to open file '%s'!\n%s\n", mangledName.Get(), reason.Get());
    }
    TiXmlNode* workbookNode = doc.FirstChild("Workbook");
    TiXmlElement* workbook = workbookNode ? workbookNode->ToElement() : nullptr;
    if (!workbook) {
        kError("kXmlSpreadSheet failed to open file '%s'!\nIt holds no Workbook element.\n",
               mangledName.Get());
    }
    this->ParseTables(workbook, mangledName);
    this->isOpen = true;
    return true;
}

void kXmlSpreadSheet::ParseTables(TiXmlElement* workbook, const kString& mangledName)
{
    // Check every worksheet first, so no partial set of tables is ever built.
    int numSheets = 0;
    for (const TiXmlElement* sheet = workbook->FirstChildElement("Worksheet"); sheet;
         sheet = sheet->NextSiblingElement("Worksheet")) {
        if (!sheet->FirstChildElement("Table")) {
            const char* sheetName = sheet->Attribute("ss:Name");
            kError("kXmlSpreadSheet failed to open file '%s'!\nline %d: worksheet '%s' has no Table element.\n",
                   mangledName.Get(), sheet->Row(), sheetName ? sheetName : "");
        }
        numSheets++;
    }

    this->tables.SetSize(numSheets);
    int index = 0;
    for (const TiXmlElement* sheet = workbook->FirstChildElement("Worksheet"); sheet;
         sheet = sheet->NextSiblingElement("Worksheet"), index++) {
        kXmlTable* table = kNew(kXmlTable);
        const char* sheetName = sheet->Attribute("ss:Name");
        table->SetName(Latin1(sheetName ? sheetName : ""));
        const TiXmlElement* tableElement = sheet->FirstChildElement("Table");
        const TiXmlElement* titleRow = tableElement->FirstChildElement("Row");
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
