#ifndef SC_TEST_GAME_SCFIXTURE_H
#define SC_TEST_GAME_SCFIXTURE_H
//------------------------------------------------------------------------------
/**
    The side-scroller tests' world: an application opened on the Null
    graphics device with the repository's generated tables and art, whose
    game server is a side-scroller server that records its hooks, and an
    empty current level with physics and graphics levels. The game's own
    categories (exits, filling stations, clouds) become plain entities, so
    generated levels load whole.
*/
#include "application/app.h"
#include "application/loadlevelhandler.h"
#include "game/level.h"
#include "game/scserver.h"
#include "game/scsimpleentity.h"
#include "graphics/cell.h"
#include "graphics/celltreebuilder.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "kernel/kfileserver2.h"
#include "physics/boxshape.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/server.h"
#include "common/ktestenv.h"
#include "common/ktestlogcapture.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ScTestServer : public Game::ScServer
{
public:
    Game::Entity* CreateEntity(const kString& category) override
    {
        static const char* const elsewhere[] = { "LoadLevel", "Tankstelle", "Gewitterwolke" };
        for (const char* name : elsewhere) {
            if (category == name) {
                return kNew(Game::Entity);
            }
        }
        return Game::ScServer::CreateEntity(category);
    }
    void PlayNamedSound(kString name) override { this->sounds.push_back(name.Get()); }
    void OnScreenImage(kString name) override { this->images.push_back(name.Get()); }

    std::vector<std::string> sounds;
    std::vector<std::string> images;
};

/// A ground piece with a box of the given size in the physics level.
class BoxScenery : public Game::ScSimpleEntity
{
public:
    explicit BoxScenery(float size = 10.0f) : size(size) { this->SetDbLocation("db:Simple:levels/w1_ground"); }

    void OnAttachToLevel(Game::Level* l) override
    {
        Game::ScSimpleEntity::OnAttachToLevel(l);
        Physics::Server* physics = Physics::Server::Instance();
        this->shape = physics->CreateBoxShape(this->GetTransform(), Physics::MaterialTable::StringToMaterial("Soil"),
                                              vector3(this->size, this->size, this->size));
        this->shape->SetUserData(uint(this->GetUniqueId()));
        physics->GetLevel()->AttachShape(this->shape);
    }
    void OnRemoveFromLevel() override
    {
        Physics::Server::Instance()->GetLevel()->RemoveShape(this->shape);
        this->shape = nullptr;
        Game::ScSimpleEntity::OnRemoveFromLevel();
    }

    Physics::Shape* shape = nullptr;

private:
    float size;
};

class ScTestApp : public Application::App
{
public:
    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", KESTREL_SOURCE_DIR);
        App::SetupFoundationServer();
    }
    Game::Server* CreateGameServer() override { return kNew(ScTestServer); }
};

class ScFixture : public ::testing::Test
{
protected:
    ScFixture() :
        data("XDG_DATA_HOME", (dir / "share").c_str()),
        home("HOME", dir.Path().c_str()),
        backend("KESTREL_GFX", "null")
    {
        this->app.SetupDisplayMode();
        EXPECT_TRUE(this->app.Open());
        // After the application's own log target: keeps lines for the
        // tests and sends fatal errors to standard error.
        this->log.reset(new kTestLogCapture);
        this->server = static_cast<ScTestServer*>(Game::ScServer::Instance());
        Physics::Server::Instance()->SetLevel(kNew(Physics::Level));
        Ptr<Graphics::Level> graphicsLevel(kNew(Graphics::Level));
        Graphics::CellTreeBuilder builder;
        builder.BuildCellTree(graphicsLevel, Application::LoadLevelHandler::LevelTreeDepth,
                              bbox3(vector3(0.0f, 0.0f, 0.0f), vector3(400.0f, 100.0f, 400.0f)));
        Graphics::Server::Instance()->SetLevel(graphicsLevel);
        this->level = this->server->CreateLevel();
        this->server->SetCurrentLevel(this->level);
    }

    ~ScFixture() override
    {
        this->server->SetCurrentLevel(nullptr);
        this->level = 0;
        Physics::Server::Instance()->SetLevel(nullptr);
        this->app.Close();
        this->log.reset();
    }

    static matrix44 At(float x, float y, float z)
    {
        matrix44 m;
        m.SetTranslation(vector3(x, y, z));
        return m;
    }

    /// A new entity of a category at a location and position, in the level.
    template <class T = Game::Entity>
    T* Add(const char* category, const char* location, const vector3& pos)
    {
        Game::Entity* entity = this->server->CreateEntity(category);
        entity->SetDbLocation(location);
        entity->SetTransform(At(pos.x, pos.y, pos.z));
        this->level->AddEntity(entity);
        return static_cast<T*>(entity);
    }

    /// The player 100 units in front of the camera, which looks along x,
    /// parked: it neither flies to its place nor picks up items.
    void AddPlayerAndCamera()
    {
        this->Add("PC", "db:PC:Beginner", vector3(0.0f, 0.0f, 0.0f))->SetPaused(true);
        this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera", vector3(-100.0f, 0.0f, 0.0f));
    }

    /// One game frame at a time, as the rules server runs it.
    void Frame(double time, double frameTime = 1.0 / 60.0)
    {
        this->server->SetTime(time);
        this->server->SetFrameTime(frameTime);
        this->server->OnFrame();
        this->server->Trigger();
    }

    /// Shapes in the physics level.
    static int NumShapes() { return Physics::Server::Instance()->GetLevel()->GetNumShapes(); }
    /// Shape graphics entities in the graphics level.
    static int NumGraphics()
    {
        return Graphics::Server::Instance()->GetLevel()->GetRootCell()->GetNumEntitiesInHierarchy(Graphics::Entity::Shape);
    }
    /// One rendered graphics frame.
    static void Render()
    {
        Graphics::Server* graphics = Graphics::Server::Instance();
        graphics->Trigger();
        if (graphics->BeginRender()) {
            graphics->Render();
            graphics->EndRender();
        }
    }

    /// The level's entities of a class, in level order.
    template <class T>
    std::vector<T*> AllOf() const
    {
        std::vector<T*> found;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(T::RTTI)) {
                found.push_back(static_cast<T*>(e));
            }
        }
        return found;
    }

    bool InLevel(const Game::Entity* entity) const
    {
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            if (this->level->GetEntityAt(i) == entity) {
                return true;
            }
        }
        return false;
    }

    kTestTempDir dir;
    kTestScopedEnv data;
    kTestScopedEnv home;
    kTestScopedEnv backend;
    ScTestApp app;
    std::unique_ptr<kTestLogCapture> log;
    ScTestServer* server = nullptr;
    Ptr<Game::Level> level;
};

#endif
