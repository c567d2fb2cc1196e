/*
 * Turns the column list into three header rows (names, types and markers), one cell per column,
 * and returns the writer so data rows can follow.
 */
#include "content/kdbtablewriter.h"

kSpreadsheetWriter& kDbTableWriter::Table(kSpreadsheetWriter& w, const std::string& name,
                                          const std::vector<Column>& columns)
{
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<std::string> markers;
    for (const Column& c : columns) {
        names.push_back(c.name);
        types.push_back(c.type);
        markers.push_back(c.instance ? "instance" : "-");
    }
    return w.Sheet(name).Row(names).Row(types).Row(markers);
}
