/*
 * Tests how a location of three colon-separated names (database, table and row id) resolves
 * against the sample database, and what it reports when it does not. Names match exactly and
 * case-sensitively, and the row index counts from the first data row. Reading values from a
 * location that does not resolve is fatal, with a message naming the part that failed.
 */
#include "db/locator.h"
#include "dbfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using LocatorTest = DbFixture;

TEST_F(LocatorTest, LocationsResolveByExactId)
{
    WriteSampleDb();
    struct Case
    {
        const char* location;
        bool valid;
        int row;
    };
    const Case cases[] = {
        {"db:NPC:Luftmine", true, 0},
        {"db:NPC:Kraehe", true, 1},
        {"db:NPC:luftmine", false, -1},
        {"db:NPC:Luft", false, -1},
        {"db:npc:Luftmine", false, -1},
        {"other:NPC:Luftmine", false, -1},
        {"db:Bullet:PlayerRakete", true, 0},
    };
    for (const Case& c : cases) {
        const Db::Locator loc(c.location);
        EXPECT_EQ(c.valid, loc.IsValid()) << c.location;
        EXPECT_EQ(c.row, loc.GetRow()) << c.location;
        // The string is returned as given, whether or not it resolved.
        EXPECT_STREQ(c.location, loc.GetString().Get());
    }
    const Db::Locator mine("db:NPC:Luftmine");
    EXPECT_STREQ("db", mine.GetDatabaseName().Get());
    EXPECT_STREQ("NPC", mine.GetTableName().Get());
    EXPECT_STREQ("Luftmine", mine.GetRowId().Get());
    EXPECT_EQ(10, mine.GetAttr("Health").GetInt());
    EXPECT_STREQ("npc/mine", mine.GetAttr("Graphics").GetString());
}

TEST_F(LocatorTest, AttributesNeedAColumnAndAValue)
{
    WriteSampleDb();
    const Db::Locator crow("db:NPC:Kraehe");
    EXPECT_TRUE(crow.HasAttr("Speed"));
    EXPECT_FALSE(crow.HasAttr("Armour"));
    // The empty int cell: no attribute, and its value is void.
    EXPECT_FALSE(crow.HasAttr("Health"));
    EXPECT_EQ(kVariant::Void, crow.GetAttr("Health").GetType());
    // A row that is not there has no attributes at all.
    EXPECT_FALSE(Db::Locator("db:NPC:Nobody").HasAttr("Speed"));
    // A default-constructed locator also has no attributes.
    EXPECT_FALSE(Db::Locator().HasAttr("Speed"));
}

TEST_F(LocatorTest, RowsWithoutIdAreSkipped)
{
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "T", {{"Name", "string"}, {"Id", "string"}});
    w.Row({"first", ""});
    w.Row({"second", "b"});
    Save(w, "db");
    server->OpenDatabase("db");
    const Db::Locator loc("db:T:b");
    // The row without an Id is skipped for lookup but still counted, so "b" is row 1.
    EXPECT_EQ(1, loc.GetRow());
    EXPECT_STREQ("second", loc.GetAttr("Name").GetString());
}

TEST_F(LocatorTest, SetForgetsTheResolution)
{
    WriteSampleDb();
    Db::Locator loc("db:NPC:Luftmine");
    ASSERT_EQ(0, loc.GetRow());
    // Set drops the earlier row 0, so the new location resolves against the Bullet table.
    loc.Set("db:Bullet:PlayerRakete");
    EXPECT_EQ(30, loc.GetAttr("Damage").GetInt());
}

using LocatorDeathTest = LocatorTest;

TEST_F(LocatorDeathTest, LocationsNeedThreeNames)
{
    // Too few names, too many names, an empty middle name and an empty string all fail in the
    // constructor.
    for (const char* location : {"db:NPC", "db:NPC:Luft:mine", "Luftmine", "db::Luftmine", ""}) {
        EXPECT_DEATH(Db::Locator loc(location), "invalid database location '.*', it needs three names")
            << location;
    }
}

// The message says which of the three names does not resolve, and in which
// file; a database that is not open names the file it would be read from.
TEST_F(LocatorDeathTest, ValuesOfAMissingRowAreFatal)
{
    WriteSampleDb();
    const struct
    {
        const char* location;
        const char* failure;
    } cases[] = {
        {"db:NPC:Nobody",
         "table 'NPC' of the database file 'data:tables/db.xml' has no row 'Nobody'"},
        {"db:Boss:Luftmine", "the database file 'data:tables/db.xml' has no table 'Boss'"},
        {"level:NPC:Luftmine",
         "no database 'level' is open; its file would be 'data:tables/level.xml'"},
    };
    for (const auto& c : cases) {
        const Db::Locator loc(c.location);
        // GetFailure gives the reason without dying, so it can be checked before the fatal read.
        EXPECT_STREQ(c.failure, loc.GetFailure().Get()) << c.location;
        // The death message joins the location, the attribute and the failure text; the
        // parenthesis before the failure text is escaped for the pattern.
        EXPECT_DEATH(loc.GetAttr("Speed"), std::string("no database entry '") + c.location +
                                               "' to read 'Speed' from!\n\\(" + c.failure)
            << c.location;
    }
    EXPECT_STREQ("", Db::Locator("db:NPC:Kraehe").GetFailure().Get());
}

TEST_F(LocatorDeathTest, TableWithoutStringIdIsFatal)
{
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "T", {{"Id", "int"}});
    w.Row({"1"});
    Save(w, "db");
    server->OpenDatabase("db");
    // The Id column is declared int, and even asking IsValid is expected to be fatal.
    EXPECT_DEATH(Db::Locator("db:T:1").IsValid(), "table 'T' has no string column 'Id'.*db.xml");
}

} // namespace
