#ifndef TOLL_TEST_LOADER_LOADERFIXTURE_H
#define TOLL_TEST_LOADER_LOADERFIXTURE_H
//------------------------------------------------------------------------------
/**
    The level loader tests' world: a muted kernel, a temporary project
    folder (it is "proj:" and "data:", so levels go to export/levels), the
    servers the loader feeds (message, database, game, navigation, loader)
    and an application that is never opened but notes the load progress.

    The database "db" holds the table "Enemy" (every column type, rows
    Mine, Crow and Bird); the game server makes entities of the types
    "Enemy" and "Simple" (an entity without database entity that keeps its
    attributes itself) besides its own, or of any type when anyType is set.
*/
#include "application/app.h"
#include "game/lightentity.h"
#include "game/server.h"
#include "gfx2/kmesh2.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kdbtablewriter.h"
#include "content/klevelwriter.h"
#include "content/kmeshwriter.h"
#include "content/kspreadsheetwriter.h"
#include "loaderservers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

/// An entity that keeps its attributes itself, as the simple entities do.
class SimpleProbe : public Game::Entity
{
public:
    void CreateDbEntity() override {}
    void SetAttr(const kString& name, const kVariant& value) override
    {
        this->attrs.push_back({ name.Get(), value });
    }
    const kVariant* GetAttr(const char* name) const override
    {
        for (const auto& a : this->attrs) {
            if (a.first == name) {
                return &a.second;
            }
        }
        return nullptr;
    }

    std::vector<std::pair<std::string, kVariant>> attrs;
};

class LoaderTestServer : public Game::Server
{
public:
    Game::Entity* CreateEntity(const kString& typeName) override
    {
        if (typeName == "Simple") {
            return kNew(SimpleProbe);
        }
        if (typeName == "Light") {
            return kNew(GraphicsFreeLight);
        }
        if (!this->anyType && typeName != "Enemy") {
            return Game::Server::CreateEntity(typeName);
        }
        return kNew(Game::Entity);
    }

    bool anyType = false;
};

class ProgressApp : public Application::App
{
public:
    void OnLoadProgress(int current, int total) override
    {
        this->progress.push_back({ current, total });
    }

    std::vector<std::pair<int, int>> progress;
};

class LoaderFixture : public ::testing::Test, public LoaderServers<LoaderTestServer>
{
protected:
    LoaderFixture()
    {
        this->kernel.log.Mute();
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("proj", this->dir.Path().c_str());
        fs->SetAssign("data", this->dir.Path().c_str());
        this->dir.MakeDir("tables");
        this->dir.MakeDir("export/levels");
        this->WriteDatabase();

        this->OpenServers();
    }

    ~LoaderFixture() override
    {
        this->CloseServers();
    }

    /// Enemy: one column of each type; Bird leaves Hitpoints and AllowScale
    /// empty.
    void WriteDatabase() const
    {
        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "Enemy",
                              { { "Id", "string" },
                                { "Hitpoints", "int" },
                                { "Speed", "float" },
                                { "Shielded", "bool" },
                                { "Offset", "vector3" },
                                { "Tint", "vector4" },
                                { "Graphics", "string" },
                                { "AllowScale", "bool" } });
        w.Row({ "Mine", "10", "1.5", "true", "1 2 3", "1 1 1 1", "enemies/mine", "true" });
        w.Row({ "Crow", "5", "4", "false", "0 0 0", "0 0 0 1", "enemies/crow", "false" });
        w.Row({ "Bird", "", "2", "false", "0 0 0", "0 0 0 1", "enemies/bird", "" });
        EXPECT_TRUE(w.Save(this->dir / "tables/db.xml"));
    }

    /// Saves the level as export/levels/<name>; its "levels:" file name.
    std::string Save(const kLevelWriter& level, const std::string& name = "test.xml") const
    {
        EXPECT_TRUE(level.Save(this->dir / ("export/levels/" + name)));
        return "levels:" + name;
    }

    /// A level object at a location.
    static kLevelWriter::Object Object(const std::string& loc, const std::string& name = "")
    {
        kLevelWriter::Object o;
        o.loc = loc;
        o.name = name;
        return o;
    }

    /// Writes a navigation mesh of two unit squares; its file name.
    std::string SaveNavMesh(const std::string& name) const
    {
        EXPECT_TRUE(kMeshWriter::Save(TwoSquaresNavMesh(), this->dir / name));
        return "data:" + name;
    }

    /// Reads a level text; the level, or null with the message in error.
    Game::Level* Read(const std::string& text, const char* fileName = "levels:test.xml")
    {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        return this->loader->ReadLevel(doc, fileName, this->error);
    }

    /// The entity of that name in the current level, or null.
    Game::Entity* Find(const char* name) const
    {
        Game::Level* level = this->game->GetCurrentLevel();
        for (int i = 0; level && i < level->GetNumEntities(); i++) {
            if (level->GetEntityAt(i)->GetName() == name) {
                return level->GetEntityAt(i);
            }
        }
        return nullptr;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    ProgressApp app;
    kString error;
};

#endif
