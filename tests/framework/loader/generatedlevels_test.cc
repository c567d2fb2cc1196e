// The game's seventeen generated levels, loaded through an opened
// application on the Null graphics device with the generated tables.
#include "loaderfixture.h"
#include "foundation/server.h"
#include "common/ktestenv.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

/// The application on the repository's own data, opened whole; entities
/// of every type are plain entities.
class LevelApp : public ProgressApp
{
public:
    // Points the "home" assign at the source tree and then runs the base setup, so the application
    // opens on the repository's data instead of the fixture's temporary folder.
    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", KESTREL_SOURCE_DIR);
        App::SetupFoundationServer();
    }
    Game::Server* CreateGameServer() override
    {
        // With anyType set, every type other than "Simple" and "Light" becomes a plain
        // Game::Entity, so a generated level may name any entity type.
        LoaderTestServer* server = kNew(LoaderTestServer);
        server->anyType = true;
        return server;
    }
};

class GeneratedLevels : public ::testing::Test
{
protected:
    // The initializers use dir, which works only because dir is declared before data and home and
    // is therefore constructed first. The overrides last for the fixture's lifetime: data and home
    // point inside the temporary folder, and graphics use the null backend.
    GeneratedLevels() :
        data("XDG_DATA_HOME", (dir / "share").c_str()),
        home("HOME", dir.Path().c_str()),
        backend("KESTREL_GFX", "null")
    {
    }

    kTestTempDir dir;
    kTestScopedEnv data;
    kTestScopedEnv home;
    kTestScopedEnv backend;
};

/// The number of elements of that name in the file's level.
int Count(const TiXmlElement* level, const char* section, const char* item)
{
    // Sums over every section of that name, so two Objects sections both count; no section gives
    // 0. The level pointer must not be null.
    int n = 0;
    for (const TiXmlElement* s = level->FirstChildElement(section); s; s = s->NextSiblingElement(section)) {
        for (const TiXmlElement* e = s->FirstChildElement(item); e; e = e->NextSiblingElement(item)) {
            n++;
        }
    }
    return n;
}

} // namespace

TEST_F(GeneratedLevels, EveryLevelLoads)
{
    LevelApp app;
    app.SetupDisplayMode();
    ASSERT_TRUE(app.Open());
    Loader::Server* loader = app.GetLoaderServer();
    std::vector<std::string> names;
    // Only .xml entries are taken, and they are sorted next because directory iteration order is
    // unspecified; failures then appear in name order.
    for (const auto& entry : std::filesystem::directory_iterator(KESTREL_SOURCE_DIR "/export/levels")) {
        if (entry.path().extension() == ".xml") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    // A fixed count keeps an empty or partial export from passing with no levels checked.
    ASSERT_EQ(17u, names.size());
    for (const std::string& name : names) {
        const std::string file = "levels:" + name;
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile((std::string(KESTREL_SOURCE_DIR "/export/levels/") + name).c_str())) << file;
        const TiXmlElement* levelElement = doc.RootElement()->FirstChildElement("Level");
        const int objects = Count(levelElement, "Objects", "Object");
        const int lights = Count(levelElement, "Lights", "Light");

        // Cleared for each level so that back() is this level's last report and not a leftover
        // from the previous file.
        app.progress.clear();
        Game::Level* level = loader->LoadLevel(file.c_str());
        ASSERT_NE(nullptr, level) << file;
        // One entity per Object and one per Light.
        EXPECT_EQ(objects + lights, level->GetNumEntities()) << file;
        // Progress is reported per object, so this requires every generated level to hold at least
        // one object.
        ASSERT_FALSE(app.progress.empty()) << file;
        // Lights send no progress: a level with 3 objects and 2 lights ends on (3, 3), as in the
        // full-level test.
        EXPECT_EQ(std::make_pair(objects, objects), app.progress.back()) << file;
    }
    app.Close();
}
