/*
 * Builds a SpreadsheetML document as text in memory. Each call appends XML to body while three
 * flags track an open sheet, whether it has a Table, and an open row; starting a sheet or row
 * closes whatever is open first, so callers never close anything explicitly. ToString closes on a
 * copy and wraps body in the prologue and closing Workbook tag, so the writer can keep receiving
 * rows afterwards. LooksNumeric chooses between the Number and String cell types.
 */
#include "content/kspreadsheetwriter.h"
#include "content/kcontenttext.h"

#include <cctype>

namespace
{

// The x prefix is used by the Table attributes and the html prefix by RichCell's Font colour
// attribute.
const char* const Prologue =
    "<?xml version=\"1.0\"?>\n"
    "<?mso-application progid=\"Excel.Sheet\"?>\n"
    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
    " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
    " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n";

/// A plain decimal number ("-1", "2.5", "1e3"), the only kind an office
/// program reads back as a Number; "nan", "0x10" or " 5" stay texts.
bool LooksNumeric(const std::string& text)
{
    // Accepts an optional sign, digits, an optional fraction and an optional exponent, with at
    // least one mantissa digit: "5.", ".5" and "1e+5" pass, while "", "-", "." and "1e" fail.
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        i++;
    }
    size_t digits = 0;
    for (; i < n && isdigit((unsigned char)text[i]); i++) {
        digits++;
    }
    if (i < n && text[i] == '.') {
        for (i++; i < n && isdigit((unsigned char)text[i]); i++) {
            digits++;
        }
    }
    // Rejects a lone sign or point before any exponent is looked at.
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        i++;
        if (i < n && (text[i] == '-' || text[i] == '+')) {
            i++;
        }
        const size_t expStart = i;
        for (; i < n && isdigit((unsigned char)text[i]); i++) {
        }
        // An exponent marker needs at least one digit after it.
        if (i == expStart) {
            return false;
        }
    }
    // Any trailing character, as in "5 " or "5px", makes the text a String.
    return i == n;
}

} // namespace

std::string kSpreadsheetWriter::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each character is handled on its own, so "a<b&c" becomes "a&lt;b&amp;c" without escaping
        // anything twice.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:  out += c; break;
        }
    }
    return out;
}

void kSpreadsheetWriter::CloseRow()
{
    // Does nothing when no row is open, so every path can call it.
    if (this->inRow) {
        this->body += "   </Row>\n";
        this->inRow = false;
    }
}

void kSpreadsheetWriter::CloseSheet()
{
    this->CloseRow();
    if (this->inSheet) {
        // The Table end tag is written only for sheets started by Sheet.
        if (this->sheetHasTable) {
            this->body += "  </Table>\n";
        }
        this->body += " </Worksheet>\n";
        this->inSheet = false;
    }
}

kSpreadsheetWriter& kSpreadsheetWriter::Sheet(const std::string& name)
{
    this->CloseSheet();
    this->body += " <Worksheet ss:Name=\"" + Escape(name) + "\">\n";
    this->body += "  <Table x:FullColumns=\"1\" x:FullRows=\"1\">\n";
    this->inSheet = true;
    this->sheetHasTable = true;
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::SheetWithoutTable(const std::string& name)
{
    this->CloseSheet();
    this->body += " <Worksheet ss:Name=\"" + Escape(name) + "\">\n";
    this->inSheet = true;
    this->sheetHasTable = false;
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::Row(std::initializer_list<std::string> cells)
{
    return this->Row(std::vector<std::string>(cells));
}

kSpreadsheetWriter& kSpreadsheetWriter::Row(const std::vector<std::string>& cells)
{
    this->BeginRow();
    // skipped records whether the previous cell was left out; the next written cell then carries
    // its 1-based position, so {"a", "", "c"} writes "a" and then "c" with ss:Index="3". Trailing
    // empty texts write nothing.
    bool skipped = false;
    for (size_t i = 0; i < cells.size(); i++) {
        if (cells[i].empty()) {
            skipped = true;
            continue;
        }
        this->WriteDataCell(cells[i], skipped ? int(i) + 1 : 0);
        skipped = false;
    }
    return this->EndRow();
}

kSpreadsheetWriter& kSpreadsheetWriter::BeginRow()
{
    // Closes an open row first, so rows never nest.
    this->CloseRow();
    this->body += "   <Row>\n";
    this->inRow = true;
    return *this;
}

void kSpreadsheetWriter::WriteDataCell(const std::string& text, int index)
{
    this->body += "    <Cell";
    // Zero or a negative index writes no Index attribute.
    if (index > 0) {
        this->body += " ss:Index=\"" + std::to_string(index) + "\"";
    }
    this->body += "><Data ss:Type=\"";
    this->body += LooksNumeric(text) ? "Number" : "String";
    this->body += "\">" + Escape(text) + "</Data></Cell>\n";
}

kSpreadsheetWriter& kSpreadsheetWriter::Cell(const std::string& text, int index)
{
    this->WriteDataCell(text, index);
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::EmptyDataCell()
{
    this->body += "    <Cell><Data ss:Type=\"String\"></Data></Cell>\n";
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::EmptyCell()
{
    // A cell with only a style reference and no Data child.
    this->body += "    <Cell ss:StyleID=\"s21\"/>\n";
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::RichCell(const std::vector<std::string>& pieces)
{
    // Each piece is escaped and wrapped in its own red Font element inside one Data element.
    this->body += "    <Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">";
    for (const std::string& piece : pieces) {
        this->body += "<Font html:Color=\"#FF0000\">" + Escape(piece) + "</Font>";
    }
    this->body += "</ss:Data></Cell>\n";
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::EndRow()
{
    this->CloseRow();
    return *this;
}

kSpreadsheetWriter& kSpreadsheetWriter::Raw(const std::string& xml)
{
    // Appended unescaped and without touching the flags, so later calls may close elements around
    // it.
    this->body += xml;
    return *this;
}

std::string kSpreadsheetWriter::ToString() const
{
    // Closing on a copy keeps the method const and leaves this writer's sheet and row open.
    kSpreadsheetWriter copy = *this;
    copy.CloseSheet();
    return std::string(Prologue) + copy.body + "</Workbook>\n";
}

bool kSpreadsheetWriter::Save(const std::string& path) const
{
    return kSaveText(path, this->ToString());
}
