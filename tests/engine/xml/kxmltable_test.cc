/*
 * Checks kXmlTable, a grid of kXmlTableCell whose row 0 holds the column titles. Cell(row, title)
 * finds the column by its title in that row, and a bad title or index stops the program.
 */
#include "xml/kxmltable.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

kXmlTable MakeTable()
{
    kXmlTable table;
    table.SetName("Sounds");
    table.SetSource("/data/sounds.xml", 12);
    table.SetSize(2, 2);
    table.CellAt(0, 0).Set("Name");
    table.CellAt(0, 1).Set("Volume");
    table.CellAt(1, 0).Set("jump");
    table.CellAt(1, 1).Set("0.5");
    return table;
}

TEST(kXmlTableTest, CellsAreFoundByRowAndColumnTitle)
{
    const kXmlTable table = MakeTable();
    EXPECT_STREQ("jump", table.Cell(1, "Name").AsString().Get());
    EXPECT_FLOAT_EQ(0.5f, table.Cell(1, "Volume").AsFloat());
    // Row 0 is an ordinary row, so asking it for a title's column returns the title itself.
    EXPECT_STREQ("Volume", table.Cell(0, "Volume").AsString().Get());
}

using kXmlTableDeathTest = kKernelFixture;

TEST_F(kXmlTableDeathTest, UnknownColumnTitleNamesTableAndFile)
{
    const kXmlTable table = MakeTable();
    // Titles are compared exactly.
    EXPECT_DEATH(table.Cell(1, "volume"),
                 "kXmlTable::Cell: invalid column title 'volume'!.*'Sounds' of file '/data/sounds.xml'.*line 12");
}

TEST_F(kXmlTableDeathTest, CellOutsideTheGridAsserts)
{
    kXmlTable table = MakeTable();
    EXPECT_DEATH(table.CellAt(0, 2), "");
    EXPECT_DEATH(table.CellAt(2, 0), "");
    // A size with zero rows is refused as well as indexes past the grid.
    EXPECT_DEATH(table.SetSize(0, 3), "");
}

} // namespace
