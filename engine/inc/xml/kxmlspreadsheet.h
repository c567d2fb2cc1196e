#ifndef K_XMLSPREADSHEET_H
#define K_XMLSPREADSHEET_H
//------------------------------------------------------------------------------
/**
    @class kXmlSpreadSheet
    Reads an XML spreadsheet (SpreadsheetML as office programs save it: a
    Workbook of named Worksheets, each with a Table of Rows of Cells) into one
    kXmlTable per worksheet, in document order. Open builds every table at
    once and throws the XML away; the tables live until Close.

    A table's rows end at the first row whose first cell has no data; its
    columns are the cells with data of the title row. The spreadsheet
    elements are read with or without their "ss:" prefix, as the office
    programs differ in that, and a cell typed Boolean reads "1" as true. A file that does not
    load, or is not a spreadsheet, is a fatal error naming the file and line.
*/
#include "util/kfixedarray.h"
#include "util/kstring.h"
#include "xml/kxmltable.h"

class TiXmlElement;

class kXmlSpreadSheet
{
public:
    kXmlSpreadSheet();
    /// Closes an open spreadsheet.
    ~kXmlSpreadSheet();

    /// The file to read; assigns apply.
    void SetFilename(const kString& name);
    const kString& GetFilename() const { return this->filename; }
    /// Reads the file into tables; true, or a fatal error.
    bool Open();
    /// Deletes every table.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    int NumTables() const { return this->tables.Size(); }
    /// The table of the index-th worksheet.
    kXmlTable* TableAt(int index) const;
    /// The first table of that exact name, or null.
    kXmlTable* FindTable(const kString& name) const;

private:
    void ParseTables(const TiXmlElement* workbook, const kString& mangledName);

    kString filename;
    bool isOpen;
    kFixedArray<kXmlTable*> tables;
};

#endif
