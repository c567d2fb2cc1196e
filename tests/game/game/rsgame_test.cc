// The rules in the opened game: a level with the player, the camera and
// the exit, played by setting the camera's depth frame by frame, and a
// whole game's end that writes the highscore file below a temporary home.
#include "game/game/rsserver.h"
#include "game/application/rsapp.h"
#include "game/audio/jukebox.h"
#include "game/level.h"
#include "game/loader/rsgamedataloader.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "graphics/celltreebuilder.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "application/loadlevelhandler.h"
#include "kernel/kfileserver2.h"
#include "physics/level.h"
#include "physics/server.h"
#include "util/kcmdlineargs.h"
#include "common/ktestenv.h"
#include "common/ktestlogcapture.h"
#include "common/ktesttempdir.h"
#include "rslevelfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

class RsGameTest : public RsLevelFixture
{
protected:
    /// The camera's category stands 100 units before the others.
    Game::Entity* Add(const char* category, const char* location, float z)
    {
        const float x = category == std::string("SideScrollCamera") ? -100.0f : 0.0f;
        return RsLevelFixture::Add(category, location, vector3(x, 0.0f, z));
    }

    /// A level of the table with the player, the camera at 0 and the exit.
    void Start(int index, float exitZ)
    {
        this->rules->SetCurrentLevelIndex(index);
        this->app.SetStartLevel(this->rules->GetLevelInfo(index).name);
        this->player = static_cast<Game::ScPlayerEntity*>(this->Add("PC", "db:PC:Beginner", 0.0f));
        this->camera = this->Add("SideScrollCamera", "db:SideScrollCamera:Default SideScrollCamera", 0.0f);
        this->Add("LoadLevel", "db:LoadLevel:Exit", exitZ);
        this->app.SetRequestedState("");
    }
};

} // namespace

TEST_F(RsGameTest, PassingTheExitEndsTheLevel)
{
    this->Start(2, 100.0f);
    EXPECT_EQ(2, this->rules->GetLevelIndex());
    this->Frame(0.5, 0.0f);
    EXPECT_STREQ("GetReady", this->rules->GetCurrentImage().Get());
    EXPECT_FALSE(this->player->IsImmortal());
    this->Frame(5.0, 59.0f);
    EXPECT_FALSE(this->player->IsImmortal());
    this->Frame(5.1, 61.0f);
    EXPECT_STREQ("LevelComplete", this->rules->GetCurrentImage().Get());
    EXPECT_TRUE(this->player->IsImmortal());
    EXPECT_TRUE(this->rules->GetJukebox()->IsPlaying("levelComplete"));
    this->Frame(5.2, 100.0f);
    EXPECT_TRUE(this->app.GetRequestedState().IsEmpty());
    this->Frame(5.3, 100.5f);
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    EXPECT_TRUE(this->rules->GetLevelInfo(2).completed);
    EXPECT_EQ(3, this->rules->GetLevelIndex());
    EXPECT_TRUE(this->rules->IsChained());
    EXPECT_FALSE(this->rules->IsImageShown());
}

TEST_F(RsGameTest, TheLastBossEndsTheLevelWhileTheExitIsStillAhead)
{
    this->Start(5, 1000.0f);
    this->rules->AddBoss();
    this->Frame(10.0, 50.0f);
    this->rules->OnBossKilled();
    this->Frame(12.0, 60.0f);
    EXPECT_TRUE(this->player->IsImmortal());
    EXPECT_TRUE(this->app.GetRequestedState().IsEmpty());
    this->Frame(15.0, 70.0f);
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    EXPECT_TRUE(this->rules->IsPaused());
    EXPECT_FALSE(this->rules->IsChained());
    // Level 5 counts the time that was left: 110 - 15.
    EXPECT_DOUBLE_EQ(95.0, this->rules->GetStatTime());
}

TEST_F(RsGameTest, OutOfTimeCrashesThePlayerThreeSecondsLater)
{
    this->Start(5, 1000.0f);
    this->Frame(80.5, 10.0f);
    EXPECT_STREQ("HurryUp", this->rules->GetCurrentImage().Get());
    this->Frame(110.5, 20.0f);
    EXPECT_STREQ("OutOfTime", this->rules->GetCurrentImage().Get());
    EXPECT_TRUE(this->player->IsImmortal());
    EXPECT_FALSE(this->rules->GetJukebox()->IsPlaying("timeAlarm"));
    this->Frame(113.5, 20.0f);
    EXPECT_EQ(3, this->rules->GetLives());
    this->Frame(113.6, 20.0f);
    EXPECT_EQ(0, this->rules->GetLives());
    EXPECT_EQ(0, this->rules->GetPlayerHitpoints());
    EXPECT_FALSE(this->rules->LoseLife());
    EXPECT_EQ(0, this->rules->GetLives());
}

// The last level won through its boss: the tally, then the named entry is
// saved below the temporary home and reads back.
TEST_F(RsGameTest, AWonGameWritesTheHighscoreFile)
{
    this->app.StartNewGame();
    EXPECT_FALSE(this->rules->GetCurrentLevel());
    // The level handler would load the first level; this test's level
    // stands in.
    this->rules->SetCurrentLevel(this->level);
    EXPECT_EQ(2, this->rules->GetDifficulty());
    EXPECT_EQ(10, this->rules->GetHighscore()->GetNumPlayerRecords());
    this->rules->SetPaused(false);
    this->Start(16, 1000.0f);
    this->rules->AddScore(30500);
    this->rules->AddBoss();
    this->Frame(100.0, 10.0f);
    this->rules->OnBossKilled();
    this->Frame(105.0, 20.0f);
    EXPECT_TRUE(this->rules->IsGameCompleted());
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    ASSERT_TRUE(this->rules->HasNewEntry());
    // 4 lives x 500 + 100 x 255 s left
    const int position = this->rules->GetNewEntryPosition();
    EXPECT_EQ(0, position);
    EXPECT_EQ(30500 + 2000 + 25500, this->rules->GetHighscore()->GetRecord(position).score);
    EXPECT_EQ(30500, this->rules->GetScore());

    this->rules->SetHighscoreName("m\xf6we", position);
    ASSERT_TRUE(this->rules->SaveHighscore());
    const kString path = kFileServer2::Instance()->ManglePath("appdata:highscore.xml");
    EXPECT_EQ(0u, std::string(path.Get()).find(this->dir / "home")) << path.Get();
    Game::RsHighscore list;
    Loader::RsGameDataLoader loader(&list);
    ASSERT_TRUE(loader.Load("appdata:highscore.xml"));
    ASSERT_EQ(10, list.GetNumPlayerRecords());
    EXPECT_STREQ("M\xd6WE", list.GetRecord(0).name.Get());
    EXPECT_EQ(58000, list.GetRecord(0).score);
}
