/*
 * Tests loading the material table from a spreadsheet file written into a temporary directory. The
 * file has a materials sheet of names and densities, and square pair sheets for friction, bounce
 * and sound. Lookups by index must give the same value for both orders of a pair. Each test writes
 * the file, then calls MaterialTable::Setup. Reloading replaces the whole table, a duplicate name
 * is logged, and malformed files or out-of-range lookups abort with messages naming the problem.
 */
#include "physics/materialtable.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kmaterialtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Physics::MaterialTable;

namespace
{

class MaterialTableTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // The log is muted so that expected errors do not clutter the output, while tests can
        // still search it.
        kernel.log.Mute();
        // The data assign points into the temporary directory, so Setup reads the file saved under
        // tables there.
        kFileServer2::Instance()->SetAssign("data", dir.Path().c_str());
        dir.MakeDir("tables");
    }

    // Saving must succeed before Setup runs, or Setup would read no file or an older one.
    void Load(const kSpreadsheetWriter& w)
    {
        ASSERT_TRUE(w.Save(dir / "tables/materials.xml"));
        MaterialTable::Setup();
    }
    void Load(const kMaterialTableWriter& m)
    {
        ASSERT_TRUE(m.Save(dir / "tables/materials.xml"));
        MaterialTable::Setup();
    }

    // Returns the material's index, and fails the test without stopping it when the name is
    // unknown (-1).
    static int M(const char* name)
    {
        const int t = MaterialTable::StringToMaterial(name);
        EXPECT_NE(-1, t) << name;
        return t;
    }

    /// A pair sheet written whole: titles, the second header, then the rows.
    static void PairSheet(kSpreadsheetWriter& w, const char* sheet, const std::vector<std::string>& names,
                          const std::vector<std::vector<std::string>>& rows)
    {
        // The first column of each row holds a material name, so the title row starts with a
        // Material cell before the names.
        std::vector<std::string> titles{"Material"};
        titles.insert(titles.end(), names.begin(), names.end());
        w.Sheet(sheet).Row(titles).Row({"-"});
        // Row r of the body belongs to names[r]. The body rows must therefore follow the same
        // order as the title columns.
        for (size_t r = 0; r < rows.size(); r++) {
            std::vector<std::string> cells{names[r]};
            cells.insert(cells.end(), rows[r].begin(), rows[r].end());
            w.Row(cells);
        }
    }

    kTestTempDir dir;
};

TEST_F(MaterialTableTest, UpperHalfHoldsForBothOrders)
{
    kSpreadsheetWriter w;
    // The materials sheet lists them in another order than the pair sheets.
    w.Sheet("materials").Row({"Name", "Density"}).Row({"-", "-"});
    w.Row({"Wood", "0.7"}).Row({"Metal", "7.8"}).Row({"Soil", "1.6"});
    // The pair sheets list Metal, Soil, Wood, while the indices follow the materials sheet: Wood
    // 0, Metal 1, Soil 2.
    const std::vector<std::string> order{"Metal", "Soil", "Wood"};
    // The lower-left half holds other values; they are never read.
    PairSheet(w, "friction", order, {{"0.3", "0.6", "0.4"}, {"9", "0.9", "0.8"}, {"9", "9", "0.5"}});
    PairSheet(w, "bouncyness", order, {{"0.2", "0.1", "0.15"}, {"9", "0", "0.05"}, {"9", "9", "0.3"}});
    PairSheet(w, "sound", order, {{"clang", "", "knock"}, {"x", "", "thud"}, {"x", "x", ""}});
    Load(w);

    // Name lookup is case-sensitive.
    ASSERT_EQ(3, MaterialTable::GetNumMaterials());
    EXPECT_EQ(0, M("Wood"));
    EXPECT_EQ(-1, MaterialTable::StringToMaterial("wood"));
    EXPECT_FLOAT_EQ(7.8f, MaterialTable::GetDensity(M("Metal")));

    struct Case
    {
        const char* a;
        const char* b;
        float friction;
        float bounce;
        const char* sound;
    };
    const Case cases[] = {
        {"Metal", "Metal", 0.3f, 0.2f, "clang"},
        {"Metal", "Soil", 0.6f, 0.1f, ""},
        {"Metal", "Wood", 0.4f, 0.15f, "knock"},
        {"Soil", "Soil", 0.9f, 0.0f, ""},
        {"Soil", "Wood", 0.8f, 0.05f, "thud"},
        {"Wood", "Wood", 0.5f, 0.3f, ""},
    };
    for (const Case& c : cases) {
        // Each pair is looked up in both orders, and both must read the upper-right cell.
        // Metal/Soil, for example, is 0.6 in row Metal, column Soil, while the 9 below the
        // diagonal is ignored.
        for (int flip = 0; flip < 2; flip++) {
            const int a = M(flip ? c.b : c.a);
            const int b = M(flip ? c.a : c.b);
            EXPECT_FLOAT_EQ(c.friction, MaterialTable::GetFriction(a, b)) << c.a << "/" << c.b;
            EXPECT_FLOAT_EQ(c.bounce, MaterialTable::GetBounce(a, b)) << c.a << "/" << c.b;
            EXPECT_STREQ(c.sound, MaterialTable::GetCollisionSound(a, b).Get()) << c.a << "/" << c.b;
        }
    }
}

TEST_F(MaterialTableTest, SecondSetupReplacesEverything)
{
    kMaterialTableWriter first;
    first.Material("Metal", 7.8f).Material("Wood", 0.7f).Material("Soil", 1.6f);
    // The writer is given the pair in Wood, Metal order, but the lookup below asks for Metal,
    // Wood.
    first.Pair("Wood", "Metal", 0.4f, 0.1f, "knock");
    Load(first);
    ASSERT_EQ(3, MaterialTable::GetNumMaterials());
    EXPECT_STREQ("knock", MaterialTable::GetCollisionSound(M("Metal"), M("Wood")).Get());
    // Pairs the file does not give have no friction, bounce or sound.
    EXPECT_FLOAT_EQ(0.0f, MaterialTable::GetFriction(M("Soil"), M("Wood")));
    // A pair without a sound gives an empty string, never a null.
    EXPECT_STREQ("", MaterialTable::GetCollisionSound(M("Soil"), M("Soil")).Get());

    // Without a sound sheet every pair is silent.
    kSpreadsheetWriter w;
    // The second file has Character in place of Soil and new densities. Setup must drop everything
    // the first file gave.
    w.Sheet("materials").Row({"Name", "Density"}).Row({"-"});
    w.Row({"Wood", "0.5"}).Row({"Metal", "8"}).Row({"Character", "1"});
    const std::vector<std::string> order{"Wood", "Metal", "Character"};
    PairSheet(w, "friction", order, {{"0", "0.7", "0"}, {"", "0", "0"}, {"", "", "0"}});
    PairSheet(w, "bouncyness", order, {{"0", "0.2", "0"}, {"", "0", "0"}, {"", "", "0"}});
    // Saved directly rather than through Load, since this file has no sound sheet.
    ASSERT_TRUE(w.Save(dir / "tables/materials.xml"));
    MaterialTable::Setup();
    ASSERT_EQ(3, MaterialTable::GetNumMaterials());
    // Soil existed only in the first file and is gone after the reload.
    EXPECT_EQ(-1, MaterialTable::StringToMaterial("Soil"));
    EXPECT_EQ(0, M("Wood"));
    EXPECT_FLOAT_EQ(0.5f, MaterialTable::GetDensity(M("Wood")));
    EXPECT_FLOAT_EQ(0.7f, MaterialTable::GetFriction(M("Wood"), M("Metal")));
    EXPECT_STREQ("", MaterialTable::GetCollisionSound(M("Wood"), M("Metal")).Get());
}

TEST_F(MaterialTableTest, HeadersOnlyMakeNoMaterials)
{
    // A writer with no materials still writes the header rows, and those alone make an empty
    // table.
    Load(kMaterialTableWriter());
    EXPECT_EQ(0, MaterialTable::GetNumMaterials());
    EXPECT_EQ(-1, MaterialTable::StringToMaterial("Metal"));
}

TEST_F(MaterialTableTest, DuplicateNamesAreReported)
{
    Load(kMaterialTableWriter().Material("Metal", 7.8f).Material("Wood", 0.7f).Material("Metal", 1.0f));
    EXPECT_TRUE(kernel.log.Contains("material 'Metal' is listed twice"));
    // On a duplicate the first row wins: Metal keeps 7.8, not 1.0.
    EXPECT_FLOAT_EQ(7.8f, MaterialTable::GetDensity(M("Metal")));
}

using MaterialTableDeathTest = MaterialTableTest;

TEST_F(MaterialTableDeathTest, BrokenFilesAreFatal)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pairNames;
        std::vector<std::vector<std::string>> friction;
        bool withBounce;
        const char* message;
    };
    // Worked size: a pair sheet for 2 materials needs the 2 header rows plus 2 body rows, which is
    // 4. The second case gives only one body row, so the sheet has 3 rows, and 3 columns from the
    // title row.
    const Case cases[] = {
        {"unknown name", {"Metal", "Stone"}, {{"1", "2"}, {"", "3"}}, true,
         "sheet 'friction' of '.*materials.xml' names the material 'Stone', which the sheet 'materials' does not hold"},
        {"pair sheet of the wrong size", {"Metal", "Wood"}, {{"1", "2"}}, true,
         "sheet 'friction' of '.*materials.xml' has 3 rows and 3 columns; 2 materials need 4 rows"},
        {"no bouncyness sheet", {"Metal", "Wood"}, {{"1", "2"}, {"", "3"}}, false,
         "materials.xml' has no sheet 'bouncyness'"},
    };
    for (const Case& c : cases) {
        kSpreadsheetWriter w;
        w.Sheet("materials").Row({"Name", "Density"}).Row({"-"}).Row({"Metal", "7"}).Row({"Wood", "1"});
        PairSheet(w, "friction", c.pairNames, c.friction);
        if (c.withBounce) {
            PairSheet(w, "bouncyness", {"Metal", "Wood"}, {{"1", "2"}, {"", "3"}});
        }
        ASSERT_TRUE(w.Save(dir / "tables/materials.xml"));
        // Every case has a valid materials sheet, so each failure comes from the pair sheets
        // alone.
        EXPECT_DEATH(MaterialTable::Setup(), c.message) << c.what;
    }
}

TEST_F(MaterialTableDeathTest, PairSheetsListTheMaterialsInOneOrder)
{
    kSpreadsheetWriter w;
    w.Sheet("materials").Row({"Name", "Density"}).Row({"-"}).Row({"Metal", "7"}).Row({"Wood", "1"});
    w.Sheet("friction").Row({"Material", "Metal", "Wood"}).Row({"-"});
    // The rows name Wood first, while the columns name Metal first.
    w.Row({"Wood", "1", "2"}).Row({"Metal", "", "3"});
    ASSERT_TRUE(w.Save(dir / "tables/materials.xml"));
    // Rows are counted from 1 including both header rows, so the first body row is row 3. Columns
    // are counted the same way, so Metal's title is column 2.
    EXPECT_DEATH(MaterialTable::Setup(), "lists 'Wood' in row 3 but 'Metal' in column 2");
}

TEST_F(MaterialTableDeathTest, MissingFileOrSheetIsFatal)
{
    // Nothing has been saved yet, so Setup cannot find the file.
    EXPECT_DEATH(MaterialTable::Setup(), "failed to open file '.*/tables/materials.xml'");
    kSpreadsheetWriter w;
    w.Sheet("Materials").Row({"Name", "Density"}).Row({"-"});
    ASSERT_TRUE(w.Save(dir / "tables/materials.xml"));
    // Sheet names are matched exactly, so Materials does not count as materials.
    EXPECT_DEATH(MaterialTable::Setup(), "materials.xml' has no sheet 'materials'");
}

TEST_F(MaterialTableDeathTest, LookupsOutsideTheTableAreFatal)
{
    // With one material the only valid index is 0.
    Load(kMaterialTableWriter().Material("Metal", 7.8f));
    EXPECT_DEATH(MaterialTable::GetDensity(-1), "t >= 0 && t < materialCount");
    // Index 1 is out of range here, and the check on the first index fires.
    EXPECT_DEATH(MaterialTable::GetFriction(1, 0), "t0 >= 0 && t0 < materialCount");
    EXPECT_DEATH(MaterialTable::GetCollisionSound(0, -1), "t1 >= 0 && t1 < materialCount");
}

} // namespace
