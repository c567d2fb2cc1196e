/*
 * Checks kXmlTableCell, which keeps the text set into it and reads it back as a string, int,
 * float, bool or a 3 or 4 float vector. Set converts UTF-8 input to Latin-1. Numeric reads take
 * leading digits the way atoi does and ignore the locale. A vector read fills only the components
 * that have a piece of text and keeps the rest from earlier sets.
 */
#include "xml/kxmltablecell.h"
#include "common/ktestskip.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{

TEST(kXmlTableCellTest, UnsetCellReadsInvalidAndZero)
{
    const kXmlTableCell cell;
    EXPECT_STREQ("<invalid>", cell.AsString().Get());
    EXPECT_EQ(0, cell.AsInt());
    EXPECT_EQ(0.0f, cell.AsFloat());
    EXPECT_FALSE(cell.AsBool());
    EXPECT_EQ(0.0f, cell.AsVector4().w);
}

TEST(kXmlTableCellTest, TextIsTypedOnTheSpot)
{
    struct Case
    {
        const char* text;
        int intValue;
        float floatValue;
        bool boolValue;
    };
    // Bool is true only for a whole word from a fixed list, matched in any case, so "yes please"
    // and the number "1" read false. Int keeps the leading digits, so "2.7" gives 2 and "1e3"
    // gives 1 while float reads 1000. "0x10" reads 0 both ways, and "99999999999" clamps to
    // 2147483647.
    const Case cases[] = {
        {"Yes", 0, 0.0f, true},
        {"NEIN", 0, 0.0f, false},
        {"ja", 0, 0.0f, true},
        {"Ein", 0, 0.0f, true},
        {"aus", 0, 0.0f, false},
        {"oN", 0, 0.0f, true},
        {"WAHR", 0, 0.0f, true},
        {"True", 0, 0.0f, true},
        {"false", 0, 0.0f, false},
        {"yes please", 0, 0.0f, false},
        {"maybe", 0, 0.0f, false},
        {"1", 1, 1.0f, false},
        {"2.7", 2, 2.7f, false},
        {"-12abc", -12, -12.0f, false},
        {"1e3", 1, 1000.0f, false},
        {"+4.5", 4, 4.5f, false},
        {" 3", 3, 3.0f, false},
        {"0x10", 0, 0.0f, false},
        {"abc", 0, 0.0f, false},
        {"99999999999", 2147483647, 99999999999.0f, false},
    };
    for (const Case& c : cases) {
        kXmlTableCell cell;
        cell.Set(c.text);
        EXPECT_STREQ(c.text, cell.AsString().Get());
        EXPECT_EQ(c.intValue, cell.AsInt()) << c.text;
        EXPECT_FLOAT_EQ(c.floatValue, cell.AsFloat()) << c.text;
        EXPECT_EQ(c.boolValue, cell.AsBool()) << c.text;
    }
}

TEST(kXmlTableCellTest, VectorFromBlankAndCommaSeparatedPieces)
{
    kXmlTableCell cell;
    // Blanks and commas both split pieces, so the pieces are 1.5, 2 and 3; AsFloat and AsInt read
    // only the first piece.
    cell.Set("1.5, 2,3");
    EXPECT_FLOAT_EQ(1.5f, cell.AsFloat());
    EXPECT_EQ(1, cell.AsInt());
    const vector3 v = cell.AsVector3();
    EXPECT_FLOAT_EQ(1.5f, v.x);
    EXPECT_FLOAT_EQ(2.0f, v.y);
    EXPECT_FLOAT_EQ(3.0f, v.z);

    // Leading separators and runs of them are skipped, giving 4, 5, 6 and 7, and the fifth piece,
    // 8, has no component left to fill.
    cell.Set(" ,,4  5 6 7 8");
    const vector4 w = cell.AsVector4();
    EXPECT_FLOAT_EQ(4.0f, w.x);
    EXPECT_FLOAT_EQ(5.0f, w.y);
    EXPECT_FLOAT_EQ(6.0f, w.z);
    EXPECT_FLOAT_EQ(7.0f, w.w);
}

TEST(kXmlTableCellTest, MissingPiecesKeepEarlierVectorValues)
{
    kXmlTableCell cell;
    cell.Set("1 2 3 4");
    // The vector from the earlier Set is kept, so only x is taken from "9".
    cell.Set("9");
    const vector4 v = cell.AsVector4();
    EXPECT_FLOAT_EQ(9.0f, v.x);
    EXPECT_FLOAT_EQ(2.0f, v.y);
    EXPECT_FLOAT_EQ(3.0f, v.z);
    EXPECT_FLOAT_EQ(4.0f, v.w);
}

TEST(kXmlTableCellTest, PiecesAreReadEachOnTheirOwn)
{
    // A piece of other white space reads as 0 and never takes the next piece.
    kXmlTableCell cell;
    // Only blanks and commas split, so the pieces are a tab, "5", "x" and a tab followed by 6,
    // read as 0, 5, 0 and 6.
    cell.Set("\t 5 x,\t6");
    const vector4 v = cell.AsVector4();
    EXPECT_FLOAT_EQ(0.0f, v.x);
    EXPECT_FLOAT_EQ(5.0f, v.y);
    EXPECT_FLOAT_EQ(0.0f, v.z);
    EXPECT_FLOAT_EQ(6.0f, v.w);
}

TEST(kXmlTableCellTest, NumbersReadTheSameInEveryLocale)
{
    // The name is copied because a later setlocale call may overwrite the buffer it returns.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool found = false;
    for (const char* name : commaLocales) {
        if (setlocale(LC_NUMERIC, name)) {
            found = true;
            break;
        }
    }
    if (!found) {
        K_TEST_CANNOT_RUN() << "no locale with a decimal comma is installed";
    }
    kXmlTableCell cell;
    // Under a decimal-comma locale strtof would stop "2.5" at the point and give 2, so 2.5 shows
    // the cell reads with a point; the comma in "1,5" still splits it into 1 and 5.
    cell.Set("2.5, 0.25 1,5");
    const float floatValue = cell.AsFloat();
    const vector4 v = cell.AsVector4();
    // Every value is read first, and the locale is put back before any check, so later tests run
    // in the previous locale.
    setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_FLOAT_EQ(2.5f, floatValue);
    EXPECT_FLOAT_EQ(2.5f, v.x);
    EXPECT_FLOAT_EQ(0.25f, v.y);
    EXPECT_FLOAT_EQ(1.0f, v.z);
    EXPECT_FLOAT_EQ(5.0f, v.w);
}

TEST(kXmlTableCellTest, Utf8BecomesLatin1)
{
    struct Case
    {
        const char* utf8;
        const char* latin1;
    };
    // Two-byte sequences for Latin-1 characters become one byte each, while any character above
    // Latin-1, of three or four bytes, becomes a single '?'.
    const Case cases[] = {
        {"Gr\xc3\xb6\xc3\x9f" "e \xc3\x84rger \xc3\xbc" "ber", "Gr\xf6\xdf" "e \xc4rger \xfc" "ber"},
        {"5 \xe2\x82\xac", "5 ?"},
        {"\xf0\x9f\x98\x80!", "?!"},
        // A sequence cut off by the end of the text ends the conversion there.
        {"ab\xe2\x82", "ab?"},
    };
    for (const Case& c : cases) {
        kXmlTableCell cell;
        cell.Set(c.utf8);
        EXPECT_STREQ(c.latin1, cell.AsString().Get()) << c.utf8;
    }
}

} // namespace
