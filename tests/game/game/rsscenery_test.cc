// The scenery in the player's plane of the generated levels, on the game's
// entities and physics: what falls comes to rest on the ground, on rocks
// and on towers, and the plane skimming the ground at the bottom of the
// screen stays unhurt.
#include "content/kgameartlist.h"
#include "game/game/rslevelfixture.h"
#include "game/game/rsplayerentity.h"
#include "game/scitementity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

const double FrameTime = 1.0 / 60.0;
const char* const DroppedItem = "db:Items:Power";

struct RestCase
{
    int levelIndex;
    const char* scenery;
    /// How far below the drawn top the item settles: into the grass of a
    /// ground, onto the deck below a tower's mast.
    float below;
    /// Where to drop it, along the level from the scenery's middle.
    float dz;
};

std::ostream& operator<<(std::ostream& out, const RestCase& c)
{
    return out << "level " << c.levelIndex << " " << c.scenery;
}

/// The drawn height of an art resource.
float HeightOf(const std::string& resource)
{
    const kArtResource* r = kFindArtResource(resource.c_str());
    return r ? r->y : 0.0f;
}

class RsSceneryTest : public RsLevelFixture
{
protected:
    /// The first piece of a scenery row in the player's plane, a little
    /// into the level, or null.
    Game::Entity* InPlane(const char* scenery) const
    {
        const std::string loc = std::string("db:Simple:") + scenery;
        for (Game::Entity* e : this->AllOf<Game::Entity>()) {
            const vector3 p = e->GetTransform().GetTranslation();
            if (e->IsA(Game::ScSimpleEntity::RTTI) && loc == e->GetDbLocation().Get() && std::fabs(p.x) < 0.01f &&
                p.z > 100.0f) {
                return e;
            }
        }
        return nullptr;
    }

    /// The camera stops over z and nothing shoots.
    void HoldCameraAt(float z)
    {
        this->RemoveEnemiesBut({});
        Game::ScSidescrollCamera* camera = this->rules->GetCamera();
        camera->StopScrolling();
        matrix44 m = camera->GetTransform();
        const vector3 at = m.GetTranslation();
        m.SetTranslation(vector3(at.x, at.y, z));
        camera->SetTransform(m);
    }

    /// Runs game frames from a time on, the plane kept fuelled.
    void Run(double& time, int frames)
    {
        auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
        for (int i = 0; i < frames; i++, time += FrameTime) {
            plane->AddFuel(plane->GetMaxFuel() - plane->GetFuel());
            this->GameFrame(time, FrameTime);
        }
    }
};

class RsSceneryRestTest : public RsSceneryTest, public ::testing::WithParamInterface<RestCase>
{
};

} // namespace

TEST_P(RsSceneryRestTest, AnItemDroppedOverItComesToRestOnIt)
{
    const RestCase c = GetParam();
    this->LoadGeneratedLevel(c.levelIndex);
    Game::Entity* scenery = this->InPlane(c.scenery);
    ASSERT_NE(nullptr, scenery) << c << ": none in the player's plane";
    const vector3 base = scenery->GetTransform().GetTranslation();
    const float surface = base.y + 0.5f * HeightOf(c.scenery) - c.below;
    // The plane, in the middle of the screen, keeps away from the item.
    this->HoldCameraAt(base.z - 30.0f);
    double time = FrameTime;
    this->Run(time, 2);

    const float itemHalf = 0.5f * HeightOf("items/power");
    auto* item = this->Add<Game::ScItemEntity>("Items", DroppedItem, vector3(0.0f, surface + itemHalf + 2.0f, base.z + c.dz));
    Ptr<Game::ScItemEntity> held(item);
    // Items fall slowly: within their lifetime, a few units.
    for (int i = 0; i < 480 && !item->IsStuck() && !item->IsMarkedForRemoval(); i++) {
        this->Run(time, 1);
    }
    ASSERT_TRUE(item->IsStuck()) << c << ": the item fell to " << item->GetTransform().GetTranslation().y
                                 << " past " << surface;
    // The item's box reaches a quarter unit below its art.
    const float bottom = item->GetTransform().GetTranslation().y - itemHalf;
    EXPECT_NEAR(surface, bottom, 0.35f) << c;
    // And stays there.
    this->Run(time, 30);
    EXPECT_FALSE(item->IsMarkedForRemoval()) << c;
    EXPECT_NEAR(bottom + itemHalf, item->GetTransform().GetTranslation().y, 0.01f) << c;
}

// The grounds of the three worlds, a rock of the peaks and a tower of the
// citadel where the generated levels first stand them in the plane.
const RestCase RestCases[] = {
    { 0, "levels/w1_ground", kArtGroundSink, 0.0f },   { 6, "levels/w2_ground", kArtGroundSink, 20.0f },
    { 12, "levels/w3_ground", kArtGroundSink, -30.0f }, { 6, "levels/w2_rock", 0.0f, 0.0f },
    { 12, "levels/w3_tower", 4.6f, 2.5f },
};

INSTANTIATE_TEST_SUITE_P(GeneratedLevels, RsSceneryRestTest, ::testing::ValuesIn(RestCases));

/// Held down, the plane flies along the bottom of the screen without
/// touching the ground.
TEST_F(RsSceneryTest, ThePlaneSkimmingTheGroundStaysUnhurt)
{
    this->LoadGeneratedLevel(0);
    this->HoldCameraAt(this->rules->GetCamera()->GetTransform().GetTranslation().z);
    kInputServer* input = kInputServer::Instance();
    input->BeginMap();
    input->Map("keyb0:down.pressed", "moveDown");
    input->EndMap();
    this->Key(kInputEvent::KeyDown, 21);
    auto* plane = static_cast<Game::RsPlayerEntity*>(this->rules->GetPlayer());
    const float hitpoints = plane->GetHitpoints();
    float lowest = 0.0f;
    double time = FrameTime;
    for (int i = 0; i < 240; i++, time += FrameTime) {
        plane->AddFuel(plane->GetMaxFuel() - plane->GetFuel());
        this->GameFrame(time, FrameTime);
        lowest = std::min(lowest, plane->GetTransform().GetTranslation().y);
        ASSERT_EQ(hitpoints, plane->GetHitpoints()) << "hurt at " << plane->GetTransform().GetTranslation().y;
    }
    EXPECT_LT(lowest, -26.5f) << "the plane never reached the bottom of the screen";
}
