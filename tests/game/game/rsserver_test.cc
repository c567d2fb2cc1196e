// The rules server on its own: lives and score, the level timer with its
// time items, the end delay, mute, item hints, stations and statistics.
#include "game/game/rsserver.h"
#include "game/game/rsfixture.h"

#include "vfx/effect.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST_F(RsServerFixture, ExtraLivesAtTenTwentyFortyThousandAndNoneBeyondFive)
{
    // score added, lives and extra-life steps afterwards
    const struct
    {
        // Columns: score added, whether a life is lost first, lives afterwards, and whether the
        // "Extralife" image appears.
        int add;
        bool loseLife;
        int lives;
        bool shown;
    } steps[] = {
        { 9999, false, 3, false },  { 1, false, 4, true },     // 10000
        { 9999, false, 4, false },  { 1, false, 5, true },     // 20000
        { 20000, false, 5, false },                           // 40000: full, the step passes
        { 0, true, 4, false },      { 19999, false, 4, false }, // 59999
        { 1, false, 5, true },                                // 60000
    };
    for (const auto& s : steps) {
        if (s.loseLife) {
            EXPECT_TRUE(this->Rules().LoseLife());
        }
        // GetReady replaces any earlier image, so each row sees only its own extra-life image.
        this->Rules().OnScreenImage("GetReady");
        this->Rules().AddScore(s.add);
        EXPECT_EQ(s.lives, this->Rules().GetLives()) << this->Rules().GetScore();
        EXPECT_EQ(s.shown, this->Rules().IsImageShown() && this->Rules().GetCurrentImage() == "Extralife")
            << this->Rules().GetScore();
    }
}

TEST_F(RsServerFixture, OneExtraLifePerCallAndNegativeScoresDoNothing)
{
    // One large addition passes several steps but gives only one life.
    this->Rules().AddScore(50000);
    EXPECT_EQ(4, this->Rules().GetLives());
    EXPECT_EQ(50000, this->Rules().GetScore());
    // A negative addition leaves the score unchanged.
    this->Rules().AddScore(-50);
    EXPECT_EQ(50000, this->Rules().GetScore());
    // The level-end screen sets the score with its bonuses.
    this->Rules().SetScore(120);
    EXPECT_EQ(120, this->Rules().GetScore());
}

TEST_F(RsServerFixture, LivesNeverGoBelowZero)
{
    // Lives start at 3; LoseLife returns false once lives reach 0, and further calls keep them at
    // 0.
    EXPECT_TRUE(this->Rules().LoseLife());
    EXPECT_TRUE(this->Rules().LoseLife());
    EXPECT_FALSE(this->Rules().LoseLife());
    EXPECT_FALSE(this->Rules().LoseLife());
    EXPECT_EQ(0, this->Rules().GetLives());
}

// Level 0 has 360 s. A positive item holds the clock for its length; a
// negative one drains it faster, without its bonus, for its length.
TEST_F(RsServerFixture, TimeItemsHoldOrDrainTheClock)
{
    struct Step
    {
        double t;
        float item;
        double remaining;
    };
    const Step steps[] = {
        { 100.0, 0.0f, 260.0 },     { 100.0, 10.0f, 260.0 }, { 105.0, 0.0f, 260.0 },
        { 110.5, 0.0f, 260.0 },     // the item ends in this frame
        { 111.0, 0.0f, 259.0 },     // 360 - 111 + 10
        { 200.0, -10.0f, 259.0 },   { 201.0, 0.0f, 159.0 },  { 202.0, 0.0f, 157.995 },
        { 203.0, 0.0f, 156.99 },    { 211.0, 0.0f, 148.985 }, // ends here
        { 212.0, 0.0f, 148.0 },     // 360 - 212 + 0
    };
    for (const Step& s : steps) {
        // Item rows set the application's clock and add the item without running a frame; all
        // other rows run a frame at that time.
        if (0.0f != s.item) {
            this->app.SetTime(s.t);
            this->Rules().AddTime(s.item);
        } else {
            this->Frame(s.t);
        }
        EXPECT_NEAR(s.remaining, this->Rules().GetRemainingTime(), 1e-6) << s.t;
    }
    EXPECT_DOUBLE_EQ(0.0, this->Rules().GetTimeBonus());
}

TEST_F(RsServerFixture, HurryUpInTheThirtiethSecondAndNoOutOfTimeWithoutCameraAndPlayer)
{
    // At 330.5 less than 30 s of the 360 remain, so the clock shows HurryUp and plays the alarm.
    this->Frame(330.5);
    EXPECT_EQ("HurryUp", std::string(this->Rules().GetCurrentImage().Get()));
    EXPECT_TRUE(this->Rules().GetJukebox()->IsPlaying("timeAlarm"));
    this->Frame(340.0);
    EXPECT_EQ("HurryUp", std::string(this->Rules().GetCurrentImage().Get()));
    // By 340 the image is hidden, though it remains the current one.
    EXPECT_FALSE(this->Rules().IsImageShown());

    // Past the limit the clock goes negative, but with no camera and no player no life is lost.
    this->Frame(361.0);
    EXPECT_LT(this->Rules().GetRemainingTime(), 0.0);
    EXPECT_FALSE(this->Rules().IsImageShown());
    this->Frame(370.0);
    EXPECT_EQ(3, this->Rules().GetLives());
}

TEST_F(RsServerFixture, TheLastBossEndsTheLevelFiveSecondsLater)
{
    this->Rules().SetCurrentLevelIndex(3);
    this->Rules().AddBoss();
    this->Rules().AddBoss();
    this->Frame(20.0, 40.0);
    this->Rules().OnBossKilled();
    // The first of two kills leaves the delay off; only the last boss starts it.
    EXPECT_FALSE(this->Rules().IsEndDelay());
    this->Rules().OnBossKilled();
    EXPECT_TRUE(this->Rules().IsEndDelay());
    // The kill came with 40 as the second argument, so at 44.9 nothing has changed yet; at 45 the
    // level ends.
    this->Frame(24.0, 44.9);
    EXPECT_EQ(3, this->Rules().GetLevelIndex());
    EXPECT_TRUE(this->app.GetRequestedState().IsEmpty());
    this->Frame(25.0, 45.0);
    EXPECT_FALSE(this->Rules().IsEndDelay());
    EXPECT_TRUE(this->Rules().GetLevelInfo(3).completed);
    // The level index advances to 4 and "LevelEnd" is requested, and a mid-game level does not
    // complete the game.
    EXPECT_EQ(4, this->Rules().GetLevelIndex());
    EXPECT_STREQ("LevelEnd", this->app.GetRequestedState().Get());
    EXPECT_FALSE(this->Rules().IsGameCompleted());
}

TEST_F(RsServerFixture, MuteTwiceRestartsTheLevelMusic)
{
    const struct
    {
        int level;
        const char* music;
    } cases[] = { { 1, "PRRSLevel1" }, { 2, "PRRSLevel2" }, { 11, "PRRSLevel3" }, { 12, "PRRSLevel4" } };
    Jukebox* box = this->Rules().GetJukebox();
    for (const auto& c : cases) {
        box->StopAll();
        this->Rules().SetCurrentLevelIndex(c.level);
        box->Play(c.music);
        box->Update();
        this->ClearLog();
        this->input->pressed = { "mute" };
        this->Frame(5.0);
        EXPECT_TRUE(this->Rules().IsMusicMuted());
        // The first press only stops the current track.
        EXPECT_EQ((Strings{ std::string("stop ") + c.music }), this->Log());
        // Releasing for a frame lets the second press count as a new one, which restarts the same
        // track.
        this->input->pressed.clear();
        this->Frame(5.1);
        this->input->pressed = { "mute" };
        this->Frame(5.2);
        EXPECT_FALSE(this->Rules().IsMusicMuted());
        EXPECT_TRUE(box->IsPlaying(c.music)) << c.music;
        this->input->pressed.clear();
    }
}

TEST_F(RsServerFixture, TheFirstSecondShowsGetReadyOrTimeIsRunningOnBossLevels)
{
    const struct
    {
        int level;
        const char* image;
    } cases[] = { { 0, "GetReady" }, { 5, "TimeIsRunning" }, { 6, "GetReady" }, { 11, "TimeIsRunning" },
                  { 16, "TimeIsRunning" } };
    for (const auto& c : cases) {
        this->Rules().SetCurrentLevelIndex(c.level);
        this->Frame(0.5);
        EXPECT_STREQ(c.image, this->Rules().GetCurrentImage().Get()) << c.level;
    }
    // An image set after the first second is kept.
    this->Rules().OnScreenImage("Tankstelle");
    this->Frame(1.0);
    EXPECT_STREQ("Tankstelle", this->Rules().GetCurrentImage().Get());
}

TEST_F(RsServerFixture, TextsAndImagesHideAfterThreeSeconds)
{
    this->app.SetTime(10.0);
    this->Rules().OnScreenText("200");
    this->Rules().OnScreenImage("Cloudlord");
    EXPECT_EQ(500, this->Rules().GetScore());
    this->Frame(13.0);
    // At exactly three seconds the text and image are still shown; 0.01 s later both are gone.
    EXPECT_TRUE(this->Rules().IsTextShown());
    EXPECT_TRUE(this->Rules().IsImageShown());
    this->Frame(13.01);
    EXPECT_FALSE(this->Rules().IsTextShown());
    EXPECT_FALSE(this->Rules().IsImageShown());
}

TEST_F(RsServerFixture, ItemHintsShowOncePerLevel)
{
    this->Rules().ShowItemHint(3);
    EXPECT_STREQ("Item3", this->Rules().GetCurrentImage().Get());
    this->Rules().ShowItemHint(14);
    EXPECT_STREQ("Item14", this->Rules().GetCurrentImage().Get());
    // A hint already shown in this level leaves the current image unchanged until ResetItemHints.
    this->Rules().ShowItemHint(3);
    EXPECT_STREQ("Item14", this->Rules().GetCurrentImage().Get());
    this->Rules().ResetItemHints();
    this->Rules().ShowItemHint(3);
    EXPECT_STREQ("Item3", this->Rules().GetCurrentImage().Get());
}

TEST_F(RsServerFixture, StationsStaySortedByDepthAndEmptyAfterTheLast)
{
    // Added out of order and with a duplicate; the stations come back sorted in ascending order,
    // the duplicate is kept, and NextStation drops the front one.
    for (float z : { 300.0f, 100.0f, 200.0f, 200.0f }) {
        this->Rules().AddStation(vector3(0.0f, 0.0f, z));
    }
    ASSERT_EQ(4, this->Rules().GetNumStations());
    std::vector<float> seen;
    while (this->Rules().GetNumStations() > 0) {
        seen.push_back(this->Rules().GetCurrentStation().z);
        this->Rules().NextStation();
    }
    EXPECT_EQ((std::vector<float>{ 100.0f, 200.0f, 200.0f, 300.0f }), seen);

    // Refuelling plays "energy" and shows an image, and stopping ends both.
    this->Rules().OnRefuelStart();
    EXPECT_TRUE(this->Rules().GetJukebox()->IsPlaying("energy"));
    EXPECT_TRUE(this->Rules().IsImageShown());
    this->Rules().OnRefuelStop();
    EXPECT_FALSE(this->Rules().IsImageShown());
    EXPECT_FALSE(this->Rules().GetJukebox()->IsPlaying("energy"));
}

TEST_F(RsServerFixture, SnapshotCountsUsedTimeOrOnBossLevelsRemainingTime)
{
    const struct
    {
        int level;
        double t;
        double time;
    } cases[] = { { 0, 100.0, 100.0 }, { 5, 30.0, 80.0 }, { 11, 40.0, 200.0 }, { 16, 400.0, 0.0 }, { 2, 400.0, 400.0 } };
    for (const auto& c : cases) {
        this->Rules().SetCurrentLevelIndex(c.level);
        for (int i = 0; i < 4; i++) {
            this->Rules().AddEnemy();
        }
        for (int i = 0; i < 6; i++) {
            this->Rules().RegisterKill(17, 25);
        }
        this->Frame(c.t);
        this->Rules().SnapshotStatistics();
        EXPECT_DOUBLE_EQ(c.time, this->Rules().GetStatTime()) << c.level;
        EXPECT_EQ(this->Rules().GetStatEnemies(), this->Rules().GetStatKills());
        EXPECT_EQ(3, this->Rules().GetStatLives());
    }
    // Nothing resets the kill statistic between the five rows, so 5 rows × 6 kills × 50 = 1500.
    EXPECT_EQ(5 * 6 * 50, this->Rules().GetKillStat(17));
    this->Rules().ResetKillStats();
    EXPECT_EQ(0, this->Rules().GetKillStat(17));
}

TEST_F(RsServerFixture, DifficultySetsTheSideScrollerLevel)
{
    EXPECT_EQ(Game::RsServer::DifficultyNotSet, this->Rules().GetDifficulty());
    for (int d = 0; d < 3; d++) {
        this->Rules().SetDifficulty(d);
        EXPECT_EQ(d, this->Rules().GetDifficulty());
        // Difficulty 0 to 2 maps to side-scroller level 1 to 3.
        EXPECT_EQ(d + 1, this->Rules().GetDifficultyLevel());
    }
    // Out-of-range difficulty, a null entity type and a second server instance each fail an
    // assertion.
    EXPECT_DEATH(this->Rules().SetDifficulty(3), "diff >= 0 && diff < RsHighscore::NumDifficulty");
    EXPECT_DEATH(this->Rules().CreateEntity("0"), "type != 0");
    EXPECT_DEATH(kNew(Game::RsServer), "0 == Singleton");
}

TEST_F(RsServerFixture, PausedRulesDoNothing)
{
    this->Rules().SetPaused(true);
    this->Frame(100.0);
    // While paused the clock does not run, so the full 360 s remain.
    EXPECT_DOUBLE_EQ(360.0, this->Rules().GetRemainingTime());
}

// An effect left running would start the next level with the old level's
// graphics and, on that level's younger clock, run on for minutes.
TEST_F(RsServerFixture, LevelChangesLetGoOfTheRunningEffects)
{
    const struct
    {
        const char* name;
        std::function<void(Game::RsServer&)> change;
    } cases[] = {
        { "LoadLevel", [](Game::RsServer& r) { r.LoadLevel("levels:scrollevel1_part5.xml"); } },
        { "FinishLevel", [](Game::RsServer& r) { r.SetCurrentLevelIndex(3); r.FinishLevel(); } },
        { "ResetForNewGame", [](Game::RsServer& r) { r.ResetForNewGame(); } },
    };
    for (const auto& c : cases) {
        this->Frame(137.0);
        matrix44 at;
        Ptr<VFX::Effect> effect = this->Rules().CreateEffect("Default Explosion", at);
        ASSERT_TRUE(effect) << c.name;
        // An effect created through the rules counts as running.
        ASSERT_EQ(1, this->Rules().GetNumRunningEffects()) << c.name;
        c.change(this->Rules());
        EXPECT_EQ(0, this->Rules().GetNumRunningEffects()) << c.name;
        // After the change only the local pointer holds the effect.
        EXPECT_EQ(1, effect->GetRefCount()) << c.name;
        // Moving the clock back to 1 s brings no effect back.
        this->Frame(1.0);
        EXPECT_EQ(0, this->Rules().GetNumRunningEffects()) << c.name;
    }
}
