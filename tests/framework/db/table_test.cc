/*
 * Tests how a database table is read from a sheet with three header rows and typed columns. Cells
 * take their column's type, empty or missing cells are void, and rows without an Id are logged.
 * Malformed tables, unknown columns and missing files are fatal. Tables keep their sheet order in
 * the database, and table and column names match case-sensitively.
 */
#include "db/database.h"
#include "db/table.h"
#include "dbfixture.h"

#include <gtest/gtest.h>

namespace
{

using TableTest = DbFixture;

TEST_F(TableTest, CellsAreTypedByTheirColumn)
{
    WriteSampleDb();
    Db::Database* db = server->FindDatabase("db");
    ASSERT_NE(nullptr, db);
    ASSERT_EQ(2, db->GetNumTables());
    const Db::Table* npc = db->FindTable("NPC");
    // Tables are indexed in sheet order, NPC first and Bullet second.
    ASSERT_EQ(db->GetTableAt(0), npc);
    EXPECT_EQ(db->GetTableAt(1), db->FindTable("Bullet"));
    EXPECT_EQ(nullptr, db->FindTable("npc"));

    ASSERT_EQ(7, npc->GetNumColumns());
    ASSERT_EQ(2, npc->GetNumRows());
    // Hostile is column 3, counting Id as column 0.
    EXPECT_EQ(3, npc->GetColumnIndex("Hostile"));
    EXPECT_EQ(-1, npc->GetColumnIndex("hostile"));
    EXPECT_EQ(kVariant::Vector3, npc->GetColumnType(4));

    EXPECT_STREQ("Luftmine", npc->GetCell(0, "Id").GetString());
    EXPECT_EQ(10, npc->GetCell(0, "Health").GetInt());
    EXPECT_FLOAT_EQ(2.5f, npc->GetCell(0, "Speed").GetFloat());
    EXPECT_TRUE(npc->GetCell(0, "Hostile").GetBool());
    EXPECT_FALSE(npc->GetCell(1, "Hostile").GetBool());
    // Vectors parse whether their numbers are separated by spaces or commas: "1 2 3" gives z 3,
    // "0,0,1" gives z 1, and "0.5, 0.25, 1, 1" gives y 0.25.
    EXPECT_FLOAT_EQ(3.0f, npc->GetCell(0, "Offset").GetVector3().z);
    EXPECT_FLOAT_EQ(1.0f, npc->GetCell(1, "Offset").GetVector3().z);
    const vector4 colour = npc->GetCell(0, "Colour").GetVector4();
    EXPECT_FLOAT_EQ(0.25f, colour.y);
    EXPECT_FLOAT_EQ(1.0f, colour.w);
    EXPECT_STREQ("npc/crow", npc->GetCell(1, "Graphics").GetString());
    // The empty Health cell of the second row holds no value at all.
    EXPECT_EQ(kVariant::Void, npc->GetCell(1, "Health").GetType());

    // Only the columns marked as instance columns, Health and Colour, are listed, in column order.
    const kArray<kString> instance = npc->GetInstanceColumns();
    ASSERT_EQ(2, instance.Size());
    EXPECT_STREQ("Health", instance[0].Get());
    EXPECT_STREQ("Colour", instance[1].Get());
}

TEST_F(TableTest, HeaderOnlyTableHasNoColumns)
{
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "Empty", {{"Id", "string"}, {"Health", "int"}});
    Save(w, "db");
    server->OpenDatabase("db");
    const Db::Table* t = server->FindDatabase("db")->FindTable("Empty");
    ASSERT_NE(nullptr, t);
    // With no data rows the table reports no columns at all, so every name, even Id, gives -1.
    EXPECT_EQ(0, t->GetNumColumns());
    EXPECT_EQ(0, t->GetNumRows());
    for (const char* name : {"Id", "Health", ""}) {
        EXPECT_EQ(-1, t->GetColumnIndex(name)) << name;
    }
}

TEST_F(TableTest, ShortRowsLeaveTheirLastCellsVoid)
{
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "T", {{"Id", "string"}, {"A", "int"}, {"B", "string"}});
    w.Row({"one"});
    // The first row has only its Id, leaving A and B void. In the second, A is expected to be void
    // and B to hold x, and the cell past the last column is not read.
    w.BeginRow().Cell("two").Cell("x", 3).Cell("past the last column").EndRow();
    Save(w, "db");
    server->OpenDatabase("db");
    const Db::Table* t = server->FindDatabase("db")->FindTable("T");
    ASSERT_EQ(2, t->GetNumRows());
    EXPECT_EQ(kVariant::Void, t->GetCell(0, "A").GetType());
    EXPECT_EQ(kVariant::Void, t->GetCell(0, "B").GetType());
    EXPECT_EQ(kVariant::Void, t->GetCell(1, "A").GetType());
    EXPECT_STREQ("x", t->GetCell(1, "B").GetString());
}

TEST_F(TableTest, RowsWithoutIdAreReported)
{
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "T", {{"Name", "string"}, {"Id", "string"}});
    w.Row({"first", "a"});
    w.Row({"second", ""});
    Save(w, "db");
    server->OpenDatabase("db");
    // After three header rows the data rows are sheet rows 4 and 5, so the second row, which has
    // no Id, is reported as row 5 and the table still opens.
    EXPECT_TRUE(kernel.log.Contains("row 5 of table 'T' has no Id"));
}

using TableDeathTest = TableTest;

TEST_F(TableDeathTest, MalformedTablesAreFatal)
{
    struct Case
    {
        const char* what;
        std::vector<kDbTableWriter::Column> columns;
        std::vector<std::string> row;
        const char* message;
    };
    // Each case writes a table with one flaw and expects opening the database to die, with a
    // message naming the table and the column or the file.
    const Case cases[] = {
        {"duplicate column", {{"Id", "string"}, {"Speed", "float"}, {"Speed", "int"}}, {"a", "1", "2"},
         "duplicate column 'Speed' in table 'T'!.*db.xml"},
        {"unknown type", {{"Id", "string"}, {"Offset", "vec3"}}, {"a", "1 2 3"},
         "invalid type string 'vec3' of column 'Offset' in table 'T'!.*db.xml"},
        {"void column with data", {{"Id", "string"}, {"Note", "void"}}, {"a", "text"},
         "unhandled datatype 'void' in table 'T'!.*column 'Note'"},
    };
    for (const Case& c : cases) {
        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "T", c.columns);
        w.Row(c.row);
        Save(w, "db");
        EXPECT_DEATH(server->OpenDatabase("db"), c.message) << c.what;
    }
}

TEST_F(TableDeathTest, TableWithoutHeaderRowsIsFatal)
{
    kSpreadsheetWriter w;
    w.Sheet("T").Row({"Id", "Speed"}).Row({"string", "float"});
    Save(w, "db");
    // Two sheet rows are fewer than the three header rows a table needs.
    EXPECT_DEATH(server->OpenDatabase("db"), "table 'T' has 2 rows, fewer than its three header rows");
}

TEST_F(TableDeathTest, UnknownColumnIsFatal)
{
    WriteSampleDb();
    const Db::Table* npc = server->FindDatabase("db")->FindTable("NPC");
    // GetCell on an unknown column is fatal rather than returning void.
    EXPECT_DEATH(npc->GetCell(0, "Armour"), "table 'NPC' has no column 'Armour'");
}

TEST_F(TableDeathTest, MissingDatabaseFileIsFatal)
{
    EXPECT_DEATH(server->OpenDatabase("nosuch"), "failed to open file '.*/tables/nosuch.xml'");
}

} // namespace
