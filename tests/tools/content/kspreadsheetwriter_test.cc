/*
 * Checks how kSpreadsheetWriter writes one cell. Text that reads as a plain decimal number gets
 * ss:Type="Number", and anything else gets ss:Type="String". Text is also XML-escaped. DataOf
 * writes a one-row sheet and cuts its Data element out of the XML.
 */
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// The Data element the writer makes for one cell text.
std::string DataOf(const std::string& text)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({text});
    const std::string xml = w.ToString();
    const size_t begin = xml.find("<Data");
    const size_t end = xml.find("</Data>");
    // Adding 7 takes in the closing "</Data>", which is seven characters long.
    return xml.substr(begin, end + 7 - begin);
}

TEST(kSpreadsheetWriterTest, OnlyDecimalNumbersAreWrittenAsNumbers)
{
    // Office programs refuse a Number that is not a plain decimal.
    struct Case
    {
        const char* text;
        const char* type;
    };
    // Signs, a leading or trailing point and exponents still count as numbers. Words such as nan
    // and inf, hex, surrounding spaces, a lone sign or point, a dangling exponent, a comma decimal
    // and several numbers all stay strings.
    const Case cases[] = {
        {"7", "Number"},    {"-2.5", "Number"}, {"+1", "Number"},    {".5", "Number"},
        {"1.", "Number"},   {"1e3", "Number"},  {"2E-4", "Number"},  {"nan", "String"},
        {"inf", "String"},  {"0x10", "String"}, {" 5", "String"},    {"5 ", "String"},
        {"1e", "String"},   {"-", "String"},    {".", "String"},     {"1,5", "String"},
        {"1 2 3", "String"},
    };
    for (const Case& c : cases) {
        const std::string expected = std::string("<Data ss:Type=\"") + c.type + "\">" + c.text + "</Data>";
        EXPECT_EQ(expected, DataOf(c.text)) << c.text;
    }
}

TEST(kSpreadsheetWriterTest, TextsAreEscaped)
{
    // The double quote is escaped as &quot; besides the three markup characters.
    EXPECT_EQ("<Data ss:Type=\"String\">a &lt;b&gt; &amp; &quot;c&quot;</Data>", DataOf("a <b> & \"c\""));
}

} // namespace
