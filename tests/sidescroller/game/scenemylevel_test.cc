// A generated level with enemies, a group, turrets and riders, run
// headless for a minute of game time along its camera path.
#include "scfixture.h"
#include "game/scbulletentity.h"
#include "game/scgroupnpcentity.h"
#include "game/schelicoptercharacters.h"
#include "game/scnpcentity.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scturrententity.h"
#include "loader/server.h"

#include <map>
#include <string>
#include <vector>

namespace
{

class ScEnemyLevelTest : public ScFixture
{
};

TEST_F(ScEnemyLevelTest, AMinuteOfALevelCountsEachEnemysEnterAndLeave)
{
    this->Frame(0.0);
    Game::Level* loaded = Loader::Server::Instance()->LoadLevel("levels:scrollevel1_part2.xml");
    ASSERT_NE(nullptr, loaded);
    this->level = loaded;
    ASSERT_TRUE(this->server->HasCamera());
    ASSERT_TRUE(this->server->HasPlayer());
    ASSERT_FALSE(this->AllOf<Game::ScGroupNpcEntity>().empty());
    ASSERT_FALSE(this->AllOf<Game::ScTurrentEntity>().empty());
    ASSERT_GT(this->AllOf<Game::ScGroupNpcEntity>()[0]->GetNumMembers(), 0);

    // Every enemy reports its entering and leaving by its unique id.
    std::vector<Game::ScNpcEntity*> enemies;
    for (Game::ScNpcEntity* npc : this->AllOf<Game::ScNpcEntity>()) {
        if (npc->IsA(Game::ScTurrentEntity::RTTI)) {
            continue;
        }
        const std::string id = std::to_string(npc->GetUniqueId());
        npc->SetEvents("Nothing(0);", "Nothing(0);", ("OnScreenImage(enter " + id + ");").c_str(), "Nothing(0);",
                       "Nothing(0);", ("OnScreenImage(leave " + id + ");").c_str(), "Nothing(0);", "Nothing(0);");
        enemies.push_back(npc);
    }
    ASSERT_GT(enemies.size(), 5u);

    // The player's riders, as the vehicle places them.
    std::vector<Game::ScHelicopterCharacters*> riders;
    const char* const rows[] = { "Rider0", "Rider1", "Rider2" };
    for (int i = 0; i < 3; i++) {
        auto* rider = this->Add<Game::ScHelicopterCharacters>(
            "HelicopterCharacters", (kString("db:CharactersOnHelicopter:") + rows[i]).Get(), vector3(0, 0, 0));
        rider->SetOffset(vector3(0.0f, 1.0f, float(i) - 1.0f));
        riders.push_back(rider);
    }

    Game::ScSidescrollCamera* camera = this->server->GetCamera();
    const float startZ = camera->GetTransform().GetTranslation().z;
    Game::ScPlayerEntity* player = this->server->GetPlayer();
    // Enemy shots may bring the player down; the test keeps flying it.
    const Ptr<Game::Entity> holdPlayer(player);
    int framesWithShots = 0;
    double t = 0.0;
    for (int frame = 0; frame < 60 * 60; frame++) {
        t += 1.0 / 60.0;
        // The player keeps its place in front of the camera.
        matrix44 m = player->GetTransform();
        vector3 p = m.GetTranslation();
        p.z = camera->GetTransform().GetTranslation().z;
        m.SetTranslation(p);
        player->SetTransform(m);
        for (Game::ScHelicopterCharacters* rider : riders) {
            rider->FollowVehicle(m);
        }
        this->Frame(t);
        framesWithShots += this->AllOf<Game::ScBulletEntity>().empty() ? 0 : 1;
    }
    // The enemies on screen fire their weapons.
    EXPECT_GT(framesWithShots, 0);
    EXPECT_GT(camera->GetTransform().GetTranslation().z, startZ + 100.0f);

    std::map<std::string, int> counts;
    for (const std::string& image : this->server->images) {
        counts[image]++;
    }
    int entered = 0;
    int left = 0;
    for (Game::ScNpcEntity* npc : enemies) {
        const std::string id = std::to_string(npc->GetUniqueId());
        const int enter = counts["enter " + id];
        const int leave = counts["leave " + id];
        entered += enter;
        left += leave;
        // Each entering is followed by one leaving, unless still in view.
        EXPECT_LE(leave, enter) << id;
        EXPECT_LE(enter - leave, 1) << id;
        if (enter > leave) {
            EXPECT_TRUE(npc->IsOnScreen()) << id;
        }
    }
    EXPECT_GT(entered, 5);
    EXPECT_GT(left, 0);
    for (Game::ScHelicopterCharacters* rider : riders) {
        EXPECT_TRUE(this->InLevel(rider));
    }
}

} // namespace
