// A generated level run headless: its items, platform and scenery come
// from the level file; items dropped during the run drift and expire.
#include "scfixture.h"
#include "game/scactorentity.h"
#include "game/scitementity.h"
#include "game/scplatformentity.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "loader/server.h"
#include "physics/shape.h"

#include <cmath>
#include <vector>

namespace
{

class ScGeneratedLevelTest : public ScFixture
{
protected:
    void Load(const char* file)
    {
        Game::Level* loaded = Loader::Server::Instance()->LoadLevel(file);
        ASSERT_NE(nullptr, loaded) << file;
        this->level = loaded;
    }

    void Run(int frames, double& time)
    {
        for (int i = 0; i < frames; i++) {
            time += 1.0 / 60.0;
            this->Frame(time);
        }
    }
};

} // namespace

TEST_F(ScGeneratedLevelTest, ItemsPlatformAndSceneryOfALevel)
{
    this->Frame(0.0);
    this->Load("levels:scrollevel1_part3.xml");
    const auto items = this->AllOf<Game::ScItemEntity>();
    const auto platforms = this->AllOf<Game::ScPlatformEntity>();
    ASSERT_FALSE(items.empty());
    ASSERT_FALSE(platforms.empty());
    EXPECT_FALSE(this->AllOf<Game::ScSimpleEntity>().empty());
    ASSERT_TRUE(this->server->HasPlayer());
    ASSERT_TRUE(this->server->HasCamera());

    // The level's camera stands 80 in front of the player.
    const float depth = std::fabs(this->server->GetCamera()->GetTransform().GetTranslation().x -
                                  this->server->GetPlayer()->GetTransform().GetTranslation().x);
    EXPECT_FLOAT_EQ(std::tan(22.5f * float(M_PI) / 180.0f) * depth * 1.3333334f + 5.0f,
                    this->server->GetScreenExtent());

    for (Game::ScPlatformEntity* platform : platforms) {
        ASSERT_NE(nullptr, platform->GetCollideShape());
        EXPECT_EQ(uint(platform->GetUniqueId()), platform->GetCollideShape()->GetUserData());
        EXPECT_EQ(platform, this->server->FindEntityByUniqueId(int(platform->GetCollideShape()->GetUserData())));
    }
    // The level places its items with "Moves" off: they wait for the player.
    std::vector<vector3> placed;
    for (Game::ScItemEntity* item : items) {
        EXPECT_FALSE(item->IsMoving()) << item->GetName().Get();
        placed.push_back(item->GetTransform().GetTranslation());
    }

    double t = 0.0;
    this->Run(10 * 60, t);
    const auto after = this->AllOf<Game::ScItemEntity>();
    ASSERT_EQ(items.size(), after.size()) << "still items never expire";
    for (size_t i = 0; i < items.size(); i++) {
        EXPECT_TRUE(items[i]->GetTransform().GetTranslation().IsEqual(placed[i], 0.0f));
    }
}

TEST_F(ScGeneratedLevelTest, DroppedItemsDriftAndExpire)
{
    this->Frame(0.0);
    this->Load("levels:scrollevel1_part1.xml");
    // The camera scrolls from the start; here the items are watched in place.
    this->server->GetCamera()->StopScrolling();
    const size_t levelItems = this->AllOf<Game::ScItemEntity>().size();
    const vector3 player = this->server->GetPlayer()->GetTransform().GetTranslation();
    const float extent = this->server->GetScreenExtent();

    Game::ScActorEntity* crow = kNew(Game::ScActorEntity);
    crow->SetDbLocation("db:NPC:Kraehe");
    crow->SetTransform(At(player.x, player.y, player.z + 10.0f));
    this->level->AddEntity(crow);
    crow->CreateItem("db:Items:Health Item");
    Game::ScItemEntity* offScreen = crow->CreateItemAt("db:Items:Power");
    offScreen->SetTransform(At(player.x, 0.0f, player.z + extent + 20.0f));
    const auto dropped = this->AllOf<Game::ScItemEntity>();
    ASSERT_EQ(levelItems + 2, dropped.size());
    Game::ScItemEntity* item = dropped[dropped.size() - 2];
    const Ptr<Game::Entity> holdItem(item);
    const Ptr<Game::Entity> holdOff(offScreen);

    double t = 0.0;
    const vector3 start = item->GetTransform().GetTranslation();
    this->Run(2, t);
    EXPECT_FALSE(this->InLevel(offScreen)) << "off screen at once";
    this->Run(58, t);
    const vector3 drifted = item->GetTransform().GetTranslation();
    EXPECT_TRUE(this->InLevel(item));
    EXPECT_GT(drifted.z, start.z);
    EXPECT_FLOAT_EQ(start.x, drifted.x);
    // Its lifetime is 9 s.
    this->Run(8 * 60, t);
    EXPECT_TRUE(this->InLevel(item));
    this->Run(90, t);
    EXPECT_FALSE(this->InLevel(item));
    EXPECT_EQ(levelItems, this->AllOf<Game::ScItemEntity>().size());
}

TEST_F(ScGeneratedLevelTest, ItemsStickToTheLevelsRoofs)
{
    this->Frame(0.0);
    this->Load("levels:scrollevel3_part2.xml");
    // Under the girder at z 600, with the camera moved there.
    Game::ScSidescrollCamera* camera = this->server->GetCamera();
    const vector3 cam = camera->GetTransform().GetTranslation();
    camera->SetTransform(At(cam.x, cam.y, 600.0f));
    // The camera stays there, so the item stays on screen.
    camera->StopScrolling();
    // The level's player stays where it is, out of the item's way.
    if (this->server->HasPlayer()) {
        this->server->GetPlayer()->SetPaused(true);
    }
    Game::ScActorEntity* crow = kNew(Game::ScActorEntity);
    crow->SetDbLocation("db:NPC:Kraehe");
    crow->SetTransform(At(0.0f, 34.0f, 600.0f));
    this->level->AddEntity(crow);
    // On the girder's lower face: a mesh touches what crosses its surface.
    Game::Entity* girder = nullptr;
    for (Game::ScSimpleEntity* piece : this->AllOf<Game::ScSimpleEntity>()) {
        if (piece->GetName() == "roof_013") {
            girder = piece;
        }
    }
    ASSERT_NE(nullptr, girder);
    const float bottom = girder->GetGraphicsEntityAt(0)->GetBox().vmin.y;
    crow->SetItemOffset(bottom - 34.0f);
    crow->CreateItem("db:Items:Health Item");
    const auto items = this->AllOf<Game::ScItemEntity>();
    // Held here: the checks below may outlive its place in the level.
    Ptr<Game::ScItemEntity> item = items.back();
    ASSERT_TRUE(item->IsMoving());

    double t = 0.0;
    this->Run(1, t);
    EXPECT_TRUE(item->IsStuck());
    const vector3 stuckAt = item->GetTransform().GetTranslation();
    this->Run(60, t);
    EXPECT_TRUE(item->GetTransform().GetTranslation().IsEqual(stuckAt, 0.0f));
    // Stuck items still expire.
    this->Run(9 * 60, t);
    EXPECT_FALSE(this->InLevel(item.get()));
}
