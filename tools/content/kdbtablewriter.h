#ifndef K_DBTABLEWRITER_H
#define K_DBTABLEWRITER_H
//------------------------------------------------------------------------------
/**
    Writes the framework's database tables into a spreadsheet: a worksheet
    per table whose three header rows hold the column names, their type
    names ("int", "float", "bool", "vector3", "vector4", "string") and the
    "instance" markers; the data rows follow through kSpreadsheetWriter::Row.
    Every header row starts with a text, so no reader takes one for the
    blank row that ends a table.

        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "NPC", {{"Id", "string"}, {"Health", "int", true}});
        w.Row({"Luftmine", "10"});
*/
#include "content/kspreadsheetwriter.h"

#include <string>
#include <vector>

class kDbTableWriter
{
public:
    struct Column
    {
        std::string name;
        std::string type;
        bool instance = false;
    };

    /// Starts the worksheet of a table with its three header rows.
    static kSpreadsheetWriter& Table(kSpreadsheetWriter& w, const std::string& name,
                                     const std::vector<Column>& columns);
};

#endif
