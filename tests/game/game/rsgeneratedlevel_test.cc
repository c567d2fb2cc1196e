// The first generated level part played headless through the game's
// entities: the camera flies to the exit while every enemy that comes on
// screen is shot down; stations advance, kills count and the level ends.
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsloadlevelentity.h"
#include "game/game/rsnpcentity.h"
#include "game/scsidescrollcamera.h"
#include "loader/server.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

class RsGeneratedLevelTest : public RsLevelFixture
{
protected:
    template <class T>
    std::vector<T*> All() const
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
};

} // namespace

TEST_F(RsGeneratedLevelTest, TheFirstPartEndsAtItsExitWithEveryKindKilled)
{
    this->Frame(0.0);
    Game::Level* loaded = Loader::Server::Instance()->LoadLevel("levels:scrollevel1_part1.xml");
    ASSERT_NE(nullptr, loaded);
    this->level = loaded;
    if (this->rules->GetCurrentLevel() != loaded) {
        this->rules->SetCurrentLevel(loaded);
    }
    ASSERT_TRUE(this->rules->HasCamera());
    this->camera = this->rules->GetCamera();
    // The test flies the camera itself instead of along its path.
    this->rules->GetCamera()->StopScrolling();
    const auto exits = this->All<Game::RsLoadLevelEntity>();
    ASSERT_EQ(1u, exits.size());
    EXPECT_EQ(1, exits[0]->GetNextLevelIndex());
    const float exitZ = exits[0]->GetTransform().GetTranslation().z;
    EXPECT_EQ(2u, this->All<Game::RsFillingStationEntity>().size());
    EXPECT_EQ(2, this->rules->GetNumStations());
    ASSERT_EQ(1u, this->All<Game::RsGroupNpcEntity>().size());

    std::set<int> kinds;
    for (Game::RsNpcEntity* npc : this->All<Game::RsNpcEntity>()) {
        if (Game::RsNpcEntity::NoKind != npc->GetEnemyKind()) {
            kinds.insert(npc->GetEnemyKind());
        }
    }
    ASSERT_FALSE(kinds.empty());

    double time = 0.0;
    for (float z = 0.0f; z < exitZ + 20.0f && this->app.GetRequestedState().IsEmpty(); z += 1.0f) {
        time += 1.0 / 60.0;
        this->Frame(time, z);
        for (Game::RsNpcEntity* npc : this->All<Game::RsNpcEntity>()) {
            if (npc->IsOnScreen()) {
                npc->Die();
            }
        }
    }
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    EXPECT_TRUE(this->rules->GetLevelInfo(0).completed);
    for (int kind : kinds) {
        EXPECT_GT(this->rules->GetKillStat(Game::RsNpcEntity::GetStatisticsSlot(kind)), 0) << kind;
    }
    // Both stations came on screen and were left behind.
    EXPECT_EQ(0, this->rules->GetNumStations());
    for (Game::RsFillingStationEntity* station : this->All<Game::RsFillingStationEntity>()) {
        EXPECT_FALSE(station->IsActive());
    }
}
