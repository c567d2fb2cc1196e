// A replayed run: the base player flies through a generated level on a
// recorded stream of keys, on the locked clock and the seeded generator,
// and shoots an enemy dead; two runs give the same frames.
#include "scfixture.h"
#include "game/scbulletentity.h"
#include "game/scnpcentity.h"
#include "game/scplayerentity.h"
#include "input/kinputevent.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "input/server.h"
#include "kernel/ktimeserver.h"
#include "loader/server.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int KeySpace = 13;
const int KeyUp = 19;
const double Step = 1.0 / 60.0;

class ScPlayerReplayTest : public ScFixture
{
protected:
    static kInputReplay::Record Key(int frame, int type, int key)
    {
        return kInputReplay::Record{ frame, type, kInputEvent::Keyboard, key, 0.0f, 0, 0, 0.0f, 0.0f };
    }

    /// The bullet that joined the level most recently, or null.
    Game::ScBulletEntity* LastBullet() const
    {
        for (int i = this->level->GetNumEntities() - 1; i >= 0; i--) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (e->IsA(Game::ScBulletEntity::RTTI)) {
                return static_cast<Game::ScBulletEntity*>(e);
            }
        }
        return nullptr;
    }

    /// One run of the replay; per frame the player's place, the bullets
    /// and the enemy's hitpoints. The enemy appears ahead of the first
    /// bullet, at its depth.
    std::vector<std::string> Run(bool& killed)
    {
        this->Frame(0.0);
        Game::Level* loaded = Loader::Server::Instance()->LoadLevel("levels:scrollevel1_part1.xml");
        EXPECT_NE(nullptr, loaded);
        this->level = loaded;
        EXPECT_TRUE(this->server->HasPlayer());
        Game::ScPlayerEntity* player = this->server->GetPlayer();

        kInputServer* input = kInputServer::Instance();
        input->BeginMap();
        input->Map("keyb0:space.pressed", "fireWeapon");
        input->Map("keyb0:space.up", "fireWeaponOff");
        input->Map("keyb0:up.pressed", "mouseUp");
        input->EndMap();

        kInputReplay replay;
        replay.SetStep(Step);
        replay.SetSeed(11);
        replay.AddRecord(Key(20, kInputEvent::KeyDown, KeyUp));
        replay.AddRecord(Key(50, kInputEvent::KeyUp, KeyUp));
        replay.AddRecord(Key(60, kInputEvent::KeyDown, KeySpace));
        replay.AddRecord(Key(400, kInputEvent::KeyUp, KeySpace));
        replay.Play(input);

        kTimeServer* clock = kTimeServer::Instance();
        clock->Trigger();
        const double start = clock->GetTime();
        Ptr<Game::ScNpcEntity> enemy;
        killed = false;
        std::vector<std::string> trace;
        for (int frame = 0; frame < 480; frame++) {
            clock->Trigger();
            const double t = clock->GetTime() - start;
            Input::Server::Instance()->Trigger(true);
            this->Frame(t, Step);
            input->FlushEvents();

            Game::ScBulletEntity* bullet = this->LastBullet();
            if (!enemy.isvalid() && bullet) {
                vector3 at = bullet->GetTransform().GetTranslation();
                // Bullets fly in the screen plane: the depth stays.
                at.y -= bullet->GetDirection().y * 25.0f;
                at.z -= bullet->GetDirection().z * 25.0f;
                enemy = this->Add<Game::ScNpcEntity>("NPC", "db:NPC:Luftmine", at);
                enemy->SetHitpoints(35.0f);
            }
            if (enemy.isvalid() && enemy->IsDying()) {
                killed = true;
            }
            const vector3 p = player->GetTransform().GetTranslation();
            char line[160];
            std::snprintf(line, sizeof(line), "%d %.4f %.5f %.5f %.5f %d %.1f", frame, t, p.x, p.y, p.z,
                          bullet ? 1 : 0, enemy.isvalid() ? enemy->GetHitpoints() : -1.0f);
            trace.push_back(line);
        }
        replay.Stop();
        this->server->SetCurrentLevel(nullptr);
        this->level = 0;
        return trace;
    }
};

} // namespace

TEST_F(ScPlayerReplayTest, ShootsAnEnemyDeadTheSameWayTwice)
{
    bool killed = false;
    const std::vector<std::string> first = this->Run(killed);
    EXPECT_TRUE(killed) << first.back();
    // Steering up raised the vehicle: 0.8 a standard frame for 30 frames.
    float x, y, z;
    ASSERT_EQ(3, std::sscanf(first.back().c_str(), "%*d %*f %f %f %f", &x, &y, &z));
    EXPECT_NEAR(24.0f, y, 0.01f);
    const std::vector<std::string> second = this->Run(killed);
    EXPECT_TRUE(killed);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++) {
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    }
}
