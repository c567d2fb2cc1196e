// Generated levels run through the game's own frame loop, the camera
// scrolling on its path: every kind of shooting enemy, alone or in a
// formation, fires by itself once it is on screen. Nothing here calls
// Shoot or the animation's events.
#include "game/game/rsgroupnpcentity.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/scbulletentity.h"
#include "game/scsidescrollcamera.h"
#include "loader/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using Game::RsNpcEntity;

namespace {

const double FrameTime = 1.0 / 60.0;
/// Seconds on screen within which a shooter must have fired.
const double FireWithin = 6.0;
/// How far from a shooter a bullet may appear to count as its shot.
const float MuzzleReach = 8.0f;
/// The run ends at the latest after this much game time.
const double RunLimit = 240.0;

struct ShooterCase {
    int levelIndex;
    const char* row;
    bool inFormation;
};

std::ostream& operator<<(std::ostream& out, const ShooterCase& c)
{
    return out << "level " << c.levelIndex << " " << c.row << (c.inFormation ? " (formation)" : "");
}

/// What the run saw of one shooter.
struct Watch {
    double firstOnScreen = -1.0;
    double firstShot = -1.0;
};

class RsEnemyFireTest : public RsLevelFixture, public ::testing::WithParamInterface<ShooterCase> {
protected:
    /// The level's enemies of a row, single or formation members.
    std::vector<RsNpcEntity*> Shooters(const ShooterCase& c) const
    {
        std::vector<RsNpcEntity*> found;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (c.inFormation && e->IsA(Game::RsGroupNpcEntity::RTTI)) {
                auto* group = static_cast<Game::RsGroupNpcEntity*>(e);
                for (int m = 0; m < group->GetNumMembers(); m++) {
                    if (group->GetMember(m)->GetRowId() == c.row) {
                        found.push_back(group->GetMember(m));
                    }
                }
            } else if (!c.inFormation && e->IsA(RsNpcEntity::RTTI)) {
                auto* npc = static_cast<RsNpcEntity*>(e);
                if (!npc->IsGroupMember() && npc->GetRowId() == c.row) {
                    found.push_back(npc);
                }
            }
        }
        return found;
    }

    /// Removes every other enemy and turret, so that the plane lives
    /// through the part and each bullet has one possible source.
    void KeepOnly(const std::vector<RsNpcEntity*>& shooters)
    {
        this->RemoveEnemiesBut(std::set<Game::Entity*>(shooters.begin(), shooters.end()));
    }

    /// The live enemy or turret nearest to where a bullet appeared, within
    /// a muzzle's reach, or null.
    const Game::ScNpcEntity* NearestShooter(const vector3& bullet) const
    {
        const Game::ScNpcEntity* best = nullptr;
        float bestReach = MuzzleReach;
        for (int i = 0; i < this->level->GetNumEntities(); i++) {
            Game::Entity* e = this->level->GetEntityAt(i);
            if (!e->IsA(Game::ScNpcEntity::RTTI)) {
                continue;
            }
            const float reach = Reach(bullet, e->GetTransform().GetTranslation());
            if (reach < bestReach) {
                best = static_cast<const Game::ScNpcEntity*>(e);
                bestReach = reach;
            }
        }
        return best;
    }

    static float Reach(const vector3& a, const vector3& b)
    {
        return std::sqrt((a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_P(RsEnemyFireTest, AShooterOnScreenFiresByItself)
{
    const ShooterCase c = GetParam();
    this->LoadGeneratedLevel(c.levelIndex);
    auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
    const std::vector<RsNpcEntity*> shooters = this->Shooters(c);
    ASSERT_FALSE(shooters.empty()) << c;
    this->KeepOnly(shooters);
    std::map<RsNpcEntity*, Watch> watches;
    bool fired = false;
    bool overdue = false;
    double time = 0.0;
    for (; time < RunLimit && !fired && !overdue && this->app.GetRequestedState().IsEmpty(); time += FrameTime) {
        // The plane stays whole: the test is about the enemies.
        plane->SetHitpoints(100.0f);
        plane->AddFuel(plane->GetMaxFuel() - plane->GetFuel());
        this->GameFrame(time, FrameTime);
        const std::vector<Game::ScBulletEntity*> bullets = this->NewBullets();
        for (RsNpcEntity* npc : shooters) {
            Watch& w = watches[npc];
            if (npc->IsDying() || npc->IsDead() || npc->IsMarkedForRemoval()) {
                continue;
            }
            const bool onScreen = npc->IsOnScreen();
            if (onScreen && w.firstOnScreen < 0.0) {
                w.firstOnScreen = time;
            }
            for (const Game::ScBulletEntity* b : bullets) {
                if (onScreen && this->NearestShooter(b->GetTransform().GetTranslation()) == npc) {
                    w.firstShot = time;
                    fired = true;
                }
            }
            overdue = overdue || (w.firstOnScreen >= 0.0 && time - w.firstOnScreen > FireWithin);
        }
    }
    std::string seenOnScreen;
    for (const auto& w : watches) {
        seenOnScreen += " " + std::to_string(w.second.firstOnScreen);
    }
    EXPECT_TRUE(fired) << c << ": no shot within " << FireWithin << " s on screen (run ended at " << time
                       << " s, state \"" << this->app.GetRequestedState().Get() << "\"; on screen from" << seenOnScreen
                       << ")";
}

// Each shooting kind (and formation) where the generated levels first
// place it, and the meadows' ballons in every part that has them. The bomb
// rider is left out: it fires only on a plane right below it.
const ShooterCase Cases[] = {
    { 0, "g1_ballon", false },  { 1, "g1_ballon", false },     { 2, "g1_ballon", false },
    { 3, "g1_ballon", false },  { 4, "g1_ballon", false },     { 6, "g2_rotor", false },
    { 7, "g2_go_kart", false }, { 8, "g2_rotor", true },       { 8, "g3_turbine", false },
    { 12, "g4_bike", false },   { 12, "g4_plane", false },     { 12, "Blockbot", false },
    { 13, "g5_plane1", true },  { 13, "g6_superplane", false }, { 15, "g5_plane3", false },
    { 16, "g6_megaplane", false },
};

INSTANTIATE_TEST_SUITE_P(GeneratedLevels, RsEnemyFireTest, ::testing::ValuesIn(Cases));

// The bosses come on screen as the camera reaches the arena, which it must
// hold: the meadows' boss idles its first seconds there.
const ShooterCase BossCases[] = {
    { 5, "Megaendgegner3_1_6", false },
    { 11, "Megaendgegner1_2_6", false },
    { 11, "Megaendgegner2_2_6", false },
};

INSTANTIATE_TEST_SUITE_P(BossArenas, RsEnemyFireTest, ::testing::ValuesIn(BossCases));

// A part's camera flies its path once and holds at its end: a boss part's
// camera stays at the arena until the part's time runs out.
class RsCameraPathTest : public RsEnemyFireTest
{
};

TEST_P(RsCameraPathTest, TheCameraNeverGoesBack)
{
    const int index = GetParam().levelIndex;
    this->LoadGeneratedLevel(index);
    auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
    this->KeepOnly({});
    const double end = this->rules->GetLevelInfo(index).timeLimit - 5.0;
    float furthest = 0.0f;
    float lowest = 0.0f;
    for (double time = 0.0; time < end && this->app.GetRequestedState().IsEmpty(); time += FrameTime) {
        plane->SetHitpoints(100.0f);
        plane->AddFuel(plane->GetMaxFuel() - plane->GetFuel());
        this->GameFrame(time, FrameTime);
        const float z = this->rules->GetCamera()->GetTransform().GetTranslation().z;
        furthest = std::max(furthest, z);
        lowest = std::min(lowest, z - furthest);
    }
    EXPECT_GT(furthest, 100.0f);
    EXPECT_GT(lowest, -1.0f) << "the camera went back from z " << furthest;
}

// The three boss parts.
INSTANTIATE_TEST_SUITE_P(BossParts, RsCameraPathTest,
                         ::testing::Values(ShooterCase { 5, "", false }, ShooterCase { 11, "", false },
                                           ShooterCase { 16, "", false }));

} // namespace
