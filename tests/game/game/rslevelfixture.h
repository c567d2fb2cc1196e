#ifndef RS_TEST_GAME_RSLEVELFIXTURE_H
#define RS_TEST_GAME_RSLEVELFIXTURE_H
//------------------------------------------------------------------------------
/**
    The opened game on the Null device with the generated tables, an empty
    current level with physics and graphics levels, the player at depth 0
    and the camera 100 units before it, so that entities within about 60
    units of the camera in y and z are on screen.
*/
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsserver.h"
#include "game/application/rsapp.h"
#include "game/level.h"
#include "game/scbulletentity.h"
#include "game/scnpcentity.h"
#include "game/scplayerentity.h"
#include "graphics/celltreebuilder.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "application/loadlevelhandler.h"
#include "audio/server.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "input/server.h"
#include "loader/server.h"
#include "vfx/server.h"
#include "kernel/kfileserver2.h"
#include "physics/level.h"
#include "physics/server.h"
#include "util/kcmdlineargs.h"
#include "common/ktestenv.h"
#include "common/ktestlogcapture.h"
#include "common/ktesttempdir.h"
#include "game/application/rsapptestenv.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class RsLevelFixture : public ::testing::Test
{
protected:
    RsLevelFixture() :
        tmp("TMPDIR", dir.Path().c_str()),
        home("HOME", (dir / "home").c_str()),
        data("XDG_DATA_HOME", (dir / "home/.local/share").c_str()),
        docs("XDG_DOCUMENTS_DIR", (dir / "home/docs").c_str()),
        config("XDG_CONFIG_HOME", (dir / "home/.config").c_str()),
        gfx("KESTREL_GFX", "null")
    {
        kCmdLineArgs args("");
        EXPECT_TRUE(this->app.PreOpen(args));
        EXPECT_TRUE(this->app.Open());
        this->log.reset(new kTestLogCapture);
        this->rules = Game::RsServer::Instance();
        Physics::Server::Instance()->SetLevel(kNew(Physics::Level));
        Ptr<Graphics::Level> graphicsLevel(kNew(Graphics::Level));
        Graphics::CellTreeBuilder builder;
        builder.BuildCellTree(graphicsLevel, Application::LoadLevelHandler::LevelTreeDepth,
                              bbox3(vector3(-400.0f, -100.0f, -400.0f), vector3(400.0f, 100.0f, 400.0f)));
        Graphics::Server::Instance()->SetLevel(graphicsLevel);
        this->level = this->rules->CreateLevel();
        this->rules->SetCurrentLevel(this->level);
        // The first level's table entry, for the timer rules.
        this->rules->SetCurrentLevelIndex(0);
        this->app.SetStartLevel(this->rules->GetLevelInfo(0).name);
        this->app.SetRequestedState("");
    }

    ~RsLevelFixture() override
    {
        this->rules->SetCurrentLevel(nullptr);
        this->level = 0;
        Physics::Server::Instance()->SetLevel(nullptr);
        this->app.Close();
        this->log.reset();
    }

    /// A new entity of a category at a location and position, in the level.
    template <class T = Game::Entity>
    T* Add(const char* category, const char* location, const vector3& pos)
    {
        Game::Entity* entity = this->rules->CreateEntity(category);
        entity->SetDbLocation(location);
        matrix44 m;
        m.SetTranslation(pos);
        entity->SetTransform(m);
        this->level->AddEntity(entity);
        return static_cast<T*>(entity);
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

    /// The bullets that joined the level since the last call, in level order.
    std::vector<Game::ScBulletEntity*> NewBullets()
    {
        std::vector<Game::ScBulletEntity*> found;
        for (Game::ScBulletEntity* bullet : this->AllOf<Game::ScBulletEntity>()) {
            if (this->seenBullets.insert(bullet->GetUniqueId()).second) {
                found.push_back(bullet);
            }
        }
        return found;
    }

    /// Loads a generated level by its table index as the current level, on
    /// an empty server as the game's loading state does, so that the
    /// camera's input focus lands in the loaded level.
    void LoadGeneratedLevel(int index)
    {
        this->GameFrame(0.0, 1.0 / 60.0);
        this->rules->SetCurrentLevel(nullptr);
        this->rules->SetCurrentLevelIndex(index);
        const kString name = this->rules->GetLevelInfo(index).name;
        Game::Level* loaded = Loader::Server::Instance()->LoadLevel(name);
        ASSERT_NE(nullptr, loaded) << name.Get();
        this->level = loaded;
        if (this->rules->GetCurrentLevel() != loaded) {
            this->rules->SetCurrentLevel(loaded);
        }
        ASSERT_TRUE(this->rules->HasCamera());
        ASSERT_TRUE(this->rules->HasPlayer());
    }

    /// Removes every enemy and turret but those kept (formations stay).
    void RemoveEnemiesBut(const std::set<Game::Entity*>& keep)
    {
        std::vector<Ptr<Game::Entity>> others;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(Game::ScNpcEntity::RTTI) && !keep.count(e) && !e->IsA(Game::RsGroupNpcEntity::RTTI)) {
                others.push_back(e);
            }
        }
        for (const Ptr<Game::Entity>& e : others) {
            this->level->RemoveEntity(e);
        }
    }

    void AddPlayerAndCamera()
    {
        this->player = this->Add<Game::ScPlayerEntity>("PC", "db:PC:Beginner", vector3(0.0f, 0.0f, 0.0f));
        this->camera = this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera",
                                 vector3(-100.0f, 0.0f, 0.0f));
    }

    /// One game frame at an application time (and the same server time,
    /// unless one is given); the camera moves to depth z.
    void Frame(double time, float cameraZ = 0.0f, double serverTime = -1.0)
    {
        if (this->camera) {
            matrix44 m;
            m.SetTranslation(vector3(-100.0f, 0.0f, cameraZ));
            this->camera->SetTransform(m);
        }
        this->app.SetTime(time);
        this->rules->SetTime(serverTime < 0.0 ? time : serverTime);
        this->rules->SetFrameTime(1.0 / 60.0);
        this->rules->OnFrame();
        this->rules->Trigger();
    }

    /// One game frame in the order of the game's state handler: the rules,
    /// the input, the world inside the audio scene, then the effects, whose
    /// handlers take the messages the input broadcasts.
    void GameFrame(double time, double frameTime)
    {
        this->app.SetTime(time);
        Input::Server::Instance()->SetTime(time);
        Physics::Server::Instance()->SetTime(time);
        VFX::Server* vfx = VFX::Server::Instance();
        vfx->SetTime(time);
        Audio::Server* audio = Audio::Server::Instance();
        audio->SetTime(time);
        this->rules->SetTime(time);
        this->rules->SetFrameTime(frameTime);
        this->rules->Trigger();
        Input::Server::Instance()->Trigger(true);
        audio->BeginScene();
        this->rules->OnFrame();
        audio->EndScene();
        vfx->BeginScene();
        vfx->EndScene();
    }

    /// One key press through the plane's own input step, with space mapped
    /// to "fireWeapon" and 1 to "fireWeaponSlot2".
    void Press(Game::RsPlayerEntity* plane, int key)
    {
        kInputServer* input = kInputServer::Instance();
        input->BeginMap();
        input->Map("keyb0:space.down", "fireWeapon");
        input->Map("keyb0:1.down", "fireWeaponSlot2");
        input->EndMap();
        this->Key(kInputEvent::KeyDown, key);
        plane->HandleInput();
        input->FlushEvents();
        this->Key(kInputEvent::KeyUp, key);
        input->FlushEvents();
    }

    /// A keyboard event, triggered a tenth of a second after the last.
    void Key(kInputEvent::Type type, int key)
    {
        kInputServer* input = kInputServer::Instance();
        kInputEvent* e = input->NewEvent();
        e->SetType(type);
        e->SetDeviceId(kInputEvent::Keyboard);
        e->SetIndex(key);
        input->LinkEvent(e);
        input->Trigger(this->inputTime += 0.1);
    }

    kTestTempDir dir;
    kTestScopedEnv tmp;
    kTestScopedEnv home;
    kTestScopedEnv data;
    kTestScopedEnv docs;
    kTestScopedEnv config;
    kTestScopedEnv gfx;
    RsRepoApp app;
    std::unique_ptr<kTestLogCapture> log;
    Game::RsServer* rules = nullptr;
    Ptr<Game::Level> level;
    Game::ScPlayerEntity* player = nullptr;
    Game::Entity* camera = nullptr;
    double inputTime = 0.0;
    /// The bullets NewBullets has handed out.
    std::set<int> seenBullets;
};

#endif
