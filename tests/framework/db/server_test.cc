/*
 * Tests the database server's three kinds of file, each read from a spreadsheet under
 * "data:tables". These are a Globals sheet of typed values, resource sets that give a random
 * resource per name, and databases opened by name. It also runs the startup script to check that
 * it points "data:" at the project's data folder. Death tests cover bad types, repeated opens,
 * missing files and empty sheets.
 */
#include "db/server.h"
#include "db/locator.h"
#include "dbfixture.h"
#include "kernel/kclassmodule.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using DbServerTest = DbFixture;

TEST_F(DbServerTest, GlobalsAreTypedByTheirTypeColumn)
{
    kSpreadsheetWriter w;
    // The columns are found by title, in any order.
    w.Sheet("Globals").Row({"Type", "Value", "Id"});
    // Each row gives a type, a value and an id; "on" reads as true, and an empty string value
    // still makes an attribute, which is why seven are counted.
    w.Row({"int", "800", "DisplayWidth"});
    w.Row({"float", "0.5", "FogDensity"});
    w.Row({"bool", "on", "Fog"});
    w.Row({"vector3", "1 2 3", "Gravity"});
    w.Row({"vector4", "0.1 0.2 0.3 1", "FogColor"});
    w.Row({"string", "hello world", "Title"});
    w.Row({"string", "", "EmptyText"});
    // Only the sheet named Globals is read, so Other never becomes a global.
    w.Sheet("Ignored").Row({"Id", "Type", "Value"}).Row({"Other", "int", "1"});
    Save(w, "globals");
    ASSERT_TRUE(server->OpenGlobals("globals"));

    EXPECT_EQ(7, server->GetNumGlobalAttrs());
    EXPECT_EQ(800, server->GetGlobalAttr("DisplayWidth").GetInt());
    EXPECT_FLOAT_EQ(0.5f, server->GetGlobalAttr("FogDensity").GetFloat());
    EXPECT_TRUE(server->GetGlobalAttr("Fog").GetBool());
    EXPECT_FLOAT_EQ(2.0f, server->GetGlobalAttr("Gravity").GetVector3().y);
    EXPECT_FLOAT_EQ(1.0f, server->GetGlobalAttr("FogColor").GetVector4().w);
    EXPECT_STREQ("hello world", server->GetGlobalAttr("Title").GetString());
    EXPECT_STREQ("", server->GetGlobalAttr("EmptyText").GetString());
    EXPECT_TRUE(server->HasGlobalAttr("Fog"));
    // Global names match case-sensitively.
    EXPECT_FALSE(server->HasGlobalAttr("fog"));
    EXPECT_FALSE(server->HasGlobalAttr("Other"));

    // Closing forgets everything, so the globals may be read again.
    server->Close();
    server->Open();
    EXPECT_FALSE(server->HasGlobalAttr("Fog"));
    ASSERT_TRUE(server->OpenGlobals("globals"));
    EXPECT_TRUE(server->HasGlobalAttr("Fog"));
}

/// Every resource the set gives for a name over many draws, with counts.
std::map<std::string, int> Draws(const Db::ResourceSet& set, const char* name, int numDraws)
{
    // A null resource is counted under "<null>", so misses show up in the map.
    std::map<std::string, int> counts;
    for (int i = 0; i < numDraws; i++) {
        const char* r = set.GetRandomResource(name);
        counts[r ? r : "<null>"]++;
    }
    return counts;
}

TEST_F(DbServerTest, ResourceSetsReadByColumnAndByRow)
{
    kSpreadsheetWriter w;
    // By column: each column is a set, each row an entry.
    w.Sheet("States").Row({"State", "Crow", "Mine"});
    // The Mine text for idle is split on semicolons and whitespace into three resources.
    w.Row({"idle", "crow_idle", "mine_a; mine_b mine_c"});
    w.Row({"dead", "", "mine_dead"});
    w.Row({"blank", "crow_blank", "  ;  "});
    // By row: each row is a set named by its Id, each column an entry.
    w.Sheet("Sounds").Row({"Id", "hit", "die"});
    // A tab also separates entries, so hit in Plane has two resources.
    w.Row({"Plane", "bang\tboom", "crash"});
    w.Row({"Cloud", "", "thunder"});
    Save(w, "resources");
    ASSERT_TRUE(server->OpenResourceSets("resources"));
    // The four sets are the columns Crow and Mine and the rows Plane and Cloud; the first column's
    // title, State, is not a set.
    ASSERT_EQ(4, server->GetNumResourceSets());

    const Db::ResourceSet* mine = server->FindResourceSet("Mine");
    ASSERT_NE(nullptr, mine);
    EXPECT_STREQ("Mine", mine->GetId().Get());
    // 3000 draws over three resources average 1000 each, so more than 800 for each means all three
    // are drawn about evenly.
    const std::map<std::string, int> idle = Draws(*mine, "idle", 3000);
    ASSERT_EQ(3u, idle.size());
    for (const auto& d : idle) {
        EXPECT_GT(d.second, 800) << d.first;
    }
    EXPECT_EQ(1u, Draws(*mine, "dead", 20).count("mine_dead"));
    // A text of nothing but separators adds no entry.
    EXPECT_EQ(nullptr, mine->GetRandomResource("blank"));
    // Mine holds only idle and dead, since blank added nothing.
    EXPECT_EQ(2, mine->GetNumEntries());

    const Db::ResourceSet* crow = server->FindResourceSet("Crow");
    ASSERT_NE(nullptr, crow);
    // The empty dead cell gives Crow no entry for dead.
    EXPECT_EQ(nullptr, crow->GetRandomResource("dead"));
    EXPECT_STREQ("crow_blank", crow->GetRandomResource("blank"));

    const Db::ResourceSet* plane = server->FindResourceSet("Plane");
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(2u, Draws(*plane, "hit", 200).size());
    EXPECT_STREQ("crash", plane->GetRandomResource("die"));
    const Db::ResourceSet* cloud = server->FindResourceSet("Cloud");
    ASSERT_NE(nullptr, cloud);
    EXPECT_EQ(nullptr, cloud->GetRandomResource("hit"));
    EXPECT_EQ(nullptr, server->FindResourceSet("State"));
}

TEST_F(DbServerTest, StartupScriptPointsDataAtTheProjectsDataFolder)
{
    // Script classes are added and a Tcl server is created so the startup script can run.
    kAddModules(kernel.Get(), kScriptClasses);
    kTclServer* tcl = static_cast<kTclServer*>(kernel->New("ktclserver", "/sys/servers/script"));
    kFileServer2* fs = kFileServer2::Instance();
    // "data:" points at a folder that does not exist and "proj:" at the temporary folder. The
    // database therefore opens only if the script points "data:" at the project's data folder.
    fs->SetAssign("data", "nowhere/");
    fs->SetAssign("proj", dir.Path().c_str());
    dir.MakeDir("data/tables");
    kSpreadsheetWriter w;
    kDbTableWriter::Table(w, "NPC", {{"Id", "string"}});
    w.Row({"Luftmine"});
    ASSERT_TRUE(w.Save(dir / "data/tables/db.xml"));

    kString result;
    ASSERT_TRUE(tcl->RunScript(KESTREL_SOURCE_DIR "/data/scripts/startup.tcl", result)) << result.Get();
    EXPECT_TRUE(fs->FileExists("proj:data/tables/db.xml"));
    ASSERT_TRUE(server->OpenDatabase("db"));
    EXPECT_TRUE(Db::Locator("db:NPC:Luftmine").IsValid());
}

using DbServerDeathTest = DbServerTest;

TEST_F(DbServerDeathTest, BadGlobalsAreFatal)
{
    struct Case
    {
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"void", "Invalid type string 'void' in global attribute table!.*attribute 'Bad'.*globals.xml"},
        {"vec3", "Invalid type string 'vec3' in global attribute table!.*attribute 'Bad'.*globals.xml"},
    };
    for (const Case& c : cases) {
        kSpreadsheetWriter w;
        // A good row comes first, so the failure is tied to the Bad row and its file.
        w.Sheet("Globals").Row({"Id", "Type", "Value"}).Row({"Good", "int", "1"}).Row({"Bad", c.type, "1"});
        Save(w, "globals");
        EXPECT_DEATH(server->OpenGlobals("globals"), c.message) << c.type;
    }
}

TEST_F(DbServerDeathTest, GlobalsAreReadOnceAndKnownByName)
{
    kSpreadsheetWriter w;
    w.Sheet("Globals").Row({"Id", "Type", "Value"}).Row({"Fog", "bool", "on"});
    Save(w, "globals");
    ASSERT_TRUE(server->OpenGlobals("globals"));
    EXPECT_DEATH(server->GetGlobalAttr("fog"), "unknown global attribute 'fog'");
    // Globals may be read only once; a second read fails the assertion that the table is still
    // empty.
    EXPECT_DEATH(server->OpenGlobals("globals"), "this->globalAttrs.Size\\(\\) == 0");
}

TEST_F(DbServerDeathTest, MissingAndEmptyTablesAreFatal)
{
    // A missing file is fatal for globals and resource sets alike, and the message names the path
    // under tables.
    EXPECT_DEATH(server->OpenGlobals("nosuch"), "failed to open file '.*/tables/nosuch.xml'");
    EXPECT_DEATH(server->OpenResourceSets("nosuch"), "failed to open file '.*/tables/nosuch.xml'");
    Save(kSpreadsheetWriter(), "nosheet");
    EXPECT_DEATH(server->OpenGlobals("nosheet"), "globals attribute file '.*nosheet.xml' has no table");
    EXPECT_DEATH(server->OpenResourceSets("nosheet"), "resource table '.*nosheet.xml' has no worksheet");
    kSpreadsheetWriter w;
    // The Sounds sheet has only the Id column, so the set Plane would have no entries.
    w.Sheet("Sounds").Row({"Id"}).Row({"Plane"});
    Save(w, "nocolumn");
    EXPECT_DEATH(server->OpenResourceSets("nocolumn"), "worksheet 'Sounds' of '.*nocolumn.xml' has resource sets");
}

TEST_F(DbServerDeathTest, OneDatabasePerName)
{
    WriteSampleDb();
    // Opening the same database name twice fails the assertion that none of that name is open.
    EXPECT_DEATH(server->OpenDatabase("db"), "0 == this->FindDatabase\\(name\\)");
}

} // namespace
