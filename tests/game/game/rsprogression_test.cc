// The level table, the end of a level and of a game, the new game, and the
// highscore list with its file as the rules server keeps them.
#include "game/game/rsserver.h"
#include "game/loader/rsgamedataloader.h"
#include "kernel/kfileserver2.h"
#include "game/game/rsfixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Game::RsServer;

namespace
{

class RsProgressionTest : public RsServerFixture
{
protected:
    // The list file's path on disk; saving leaves no ".tmp" beside it, and a damaged load moves it
    // to ".bad" beside it, as the tests below check.
    std::string HighscoreFile() const { return this->dir / "appdata/highscore.xml"; }

    // Reads the whole file as raw bytes so encoded names can be compared exactly; a file that
    // cannot be opened yields an empty string.
    std::string Read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// The names and scores of the list, "ROB 40000, ...".
    std::string List()
    {
        // Joins the records as "NAME score" in list order, putting ", " before every record but
        // the first, so an empty list yields an empty string.
        std::string text;
        Game::RsHighscore* list = this->Rules().GetHighscore();
        for (int i = 0; i < list->GetNumPlayerRecords(); i++) {
            text += (i ? ", " : "") + std::string(list->GetRecord(i).name.Get()) + " " +
                    std::to_string(list->GetRecord(i).score);
        }
        return text;
    }

    // Reads only the score of record i, for checks that ignore the name.
    static int Score(Game::RsHighscore* list, int i) { return list->GetRecord(i).score; }
};

} // namespace

TEST_F(RsProgressionTest, TheLevelTableHasEighteenEntries)
{
    // Expected entries in index order: parts that lead straight into the next part are chained
    // with 360 s, the last part of worlds one and two is unchained with its own limit (110, 240),
    // and index 16 ends the game; index 17 is a spare with an empty name.
    const struct
    {
        const char* name;
        bool chained;
        double limit;
    } table[] = {
        { "levels:scrollevel1_part1.xml", true, 360 }, { "levels:scrollevel1_part2.xml", true, 360 },
        { "levels:scrollevel1_part3.xml", true, 360 }, { "levels:scrollevel1_part4.xml", true, 360 },
        { "levels:scrollevel1_part5.xml", true, 360 }, { "levels:scrollevel1_part6.xml", false, 110 },
        { "levels:scrollevel2_part1.xml", true, 360 }, { "levels:scrollevel2_part2.xml", true, 360 },
        { "levels:scrollevel2_part3.xml", true, 360 }, { "levels:scrollevel2_part4.xml", true, 360 },
        { "levels:scrollevel2_part5.xml", true, 360 }, { "levels:scrollevel2_part6.xml", false, 240 },
        { "levels:scrollevel3_part1.xml", true, 360 }, { "levels:scrollevel3_part2.xml", true, 360 },
        { "levels:scrollevel3_part3.xml", true, 360 }, { "levels:scrollevel3_part4.xml", true, 360 },
        { "levels:scrollevel3_part5.xml", false, 360 }, { "", false, 360 },
    };
    // Fails the build if the level table grows or shrinks without this expectation table following
    // it.
    static_assert(std::size(table) == RsServer::NumLevels, "eighteen entries");
    for (int i = 0; i < RsServer::NumLevels; i++) {
        const RsServer::LevelInfo& info = this->Rules().GetLevelInfo(i);
        EXPECT_STREQ(table[i].name, info.name.Get()) << i;
        EXPECT_EQ(table[i].chained, info.chained) << i;
        EXPECT_DOUBLE_EQ(table[i].limit, info.timeLimit) << i;
        EXPECT_FALSE(info.completed) << i;
        // The empty-named spare at index 17 is not looked up here; the next test shows that
        // unknown names are placed there.
        if (i < 17) {
            EXPECT_EQ(i, this->Rules().FindLevelIndex(table[i].name));
        }
    }
}

TEST_F(RsProgressionTest, ANameOutsideTheTableTakesTheSpareEntry)
{
    // An unknown name is written into the spare entry, and the known entries keep their names and
    // indices.
    EXPECT_EQ(17, this->Rules().FindLevelIndex("levels:scrollevel9_test.xml"));
    EXPECT_STREQ("levels:scrollevel3_part4.xml", this->Rules().GetLevelInfo(15).name.Get());
    EXPECT_STREQ("levels:scrollevel9_test.xml", this->Rules().GetLevelInfo(17).name.Get());
    EXPECT_EQ(15, this->Rules().FindLevelIndex("levels:scrollevel3_part4.xml"));

    // Loading the spare sets both the level index and the current index to 17 and takes its 360 s
    // limit.
    this->Rules().LoadLevel("levels:scrollevel9_test.xml");
    EXPECT_EQ(17, this->Rules().GetLevelIndex());
    EXPECT_EQ(17, this->Rules().GetCurrentLevelIndex());
    EXPECT_DOUBLE_EQ(360.0, this->Rules().GetRemainingTime());
    // Finishing it ends the game.
    this->Rules().FinishLevel();
    EXPECT_STREQ("Highscore", this->app.GetRequestedState().Get());
}

TEST_F(RsProgressionTest, LoadLevelStartsTheLevelThroughTheApplication)
{
    // LoadLevel finds the index by name, hands the name to the application, requests the
    // "LoadLevel" state and resets the clock to that entry's limit, here 110 s for index 5.
    this->Rules().LoadLevel("levels:scrollevel1_part6.xml");
    EXPECT_EQ(5, this->Rules().GetLevelIndex());
    EXPECT_EQ(5, this->Rules().GetCurrentLevelIndex());
    EXPECT_STREQ("levels:scrollevel1_part6.xml", this->app.GetStartLevel().Get());
    EXPECT_STREQ("LoadLevel", this->app.GetRequestedState().Get());
    EXPECT_DOUBLE_EQ(110.0, this->Rules().GetRemainingTime());

    // LoadCurrentLevel uses the index set beforehand: 11 gives world two's last part and its 240
    // s.
    this->Rules().SetCurrentLevelIndex(11);
    this->Rules().LoadCurrentLevel();
    EXPECT_STREQ("levels:scrollevel2_part6.xml", this->app.GetStartLevel().Get());
    EXPECT_DOUBLE_EQ(240.0, this->Rules().GetRemainingTime());

    // A name without the scrollevel prefix aborts with this message, and an empty name fails the
    // validity assertion before any lookup.
    EXPECT_DEATH(this->Rules().LoadLevel("levels:bonus.xml"),
                 "Could not load level 'levels:bonus.xml'! Doesn't begin with scrollevel.");
    EXPECT_DEATH(this->Rules().LoadLevel(""), "level.IsValid()");
}

TEST_F(RsProgressionTest, FinishLevelTable)
{
    // Columns: finished index, whether it ends by killing the last boss, the requested state,
    // paused afterwards, chained afterwards, and the level index afterwards.
    const struct
    {
        int index;
        bool won;
        const char* state;
        bool paused;
        bool chained;
        int next;
    } cases[] = {
        { 4, false, "LevelEnd", false, true, 5 },   { 5, false, "LevelEnd", true, false, 6 },
        { 11, false, "LevelEnd", true, false, 12 }, { 15, false, "LevelEnd", false, true, 16 },
        { 16, true, "LevelEnd", true, false, 16 },  { 16, false, "Highscore", true, false, 16 },
        { 17, false, "Highscore", true, false, 17 },
    };
    for (const auto& c : cases) {
        // Each row starts from a reset, unpaused game with no requested state, so nothing is
        // carried over from the row before.
        this->Rules().ResetForNewGame();
        this->Rules().SetPaused(false);
        this->app.SetRequestedState("");
        this->Rules().SetCurrentLevelIndex(c.index);
        // Marks hint 2 as already shown in this level before the finish.
        this->Rules().ShowItemHint(2);
        if (c.won) {
            // The end delay after the last boss wins the game.
            this->Rules().AddBoss();
            // The second argument of the last frame is five past that of the first, the same gap
            // that ends a level in the rules server's end-delay test.
            this->Frame(10.0, 20.0);
            this->Rules().OnBossKilled();
            this->Frame(11.0, 25.0);
        } else {
            this->Rules().FinishLevel();
        }
        EXPECT_STREQ(c.state, this->app.GetRequestedState().Get()) << c.index;
        EXPECT_EQ(c.paused, this->Rules().IsPaused()) << c.index;
        EXPECT_EQ(c.chained, this->Rules().IsChained()) << c.index;
        EXPECT_EQ(c.next, this->Rules().GetLevelIndex()) << c.index;
        EXPECT_EQ(c.won, this->Rules().IsGameCompleted()) << c.index;
        // Every way of finishing marks the finished level completed in the table.
        EXPECT_TRUE(this->Rules().GetLevelInfo(c.index).completed) << c.index;
        // Hints start again only after a level that does not go on.
        this->Rules().OnScreenImage("GetReady");
        this->Rules().ShowItemHint(2);
        EXPECT_EQ(!c.chained, this->Rules().GetCurrentImage() == "Item2") << c.index;
    }
}

TEST_F(RsProgressionTest, TheLastLevelsBonusCountsForTheHighscoreEntryOnly)
{
    this->Rules().SetCurrentLevelIndex(16);
    this->Frame(300.0); // 60 s left
    this->Rules().SetScore(20000);
    this->Rules().FinishLevel();
    // 3 lives x 500 + 100 x 60 s
    const int entry = 20000 + 1500 + 6000;
    // The bonus goes into the highscore record only; the running score stays at 20000.
    EXPECT_EQ(20000, this->Rules().GetScore());
    EXPECT_TRUE(this->Rules().HasNewEntry());
    // 27500 lies between the default 30000 and 25000, so it takes zero-based position 3.
    EXPECT_EQ(3, this->Rules().GetNewEntryPosition());
    EXPECT_EQ(entry, Score(this->Rules().GetHighscore(), 3));
    // The record waits with an empty name until one is entered.
    EXPECT_STREQ("", this->Rules().GetHighscore()->GetRecord(3).name.Get());
    EXPECT_DOUBLE_EQ(0.0, this->Rules().GetTime());
}

TEST_F(RsProgressionTest, ALowestScoreOfElevenTwentyFiveNeedsElevenTwentySix)
{
    // The default list is full, and its lowest score is 1125 at position 9.
    ASSERT_EQ(10, this->Rules().GetHighscore()->GetNumPlayerRecords());
    const struct
    {
        int score;
        bool entry;
    } cases[] = { { 0, false }, { 1125, false }, { 1126, true } };
    for (const auto& c : cases) {
        // Reloading before each round puts the defaults back, so a round never sees the entry of
        // the round before.
        this->Rules().LoadHighscore();
        this->Rules().SetScore(c.score);
        this->Rules().EndGame();
        EXPECT_EQ(c.entry, this->Rules().HasNewEntry()) << c.score;
        // A score equal to the lowest does not enter the list; one more does, replacing 1125 at
        // position 9.
        EXPECT_EQ(c.entry ? 1126 : 1125, Score(this->Rules().GetHighscore(), 9)) << c.score;
        EXPECT_STREQ("Highscore", this->app.GetRequestedState().Get());
    }
    EXPECT_EQ(9, this->Rules().GetNewEntryPosition());
    // A short list takes any score of at least 1.
    this->Rules().ResetForNewGame();
    this->Rules().SetScore(1);
    this->Rules().EndGame();
    EXPECT_TRUE(this->Rules().HasNewEntry());
    EXPECT_EQ(0, this->Rules().GetNewEntryPosition());
}

TEST_F(RsProgressionTest, ResetForNewGameKeepsOnlyTheLevelTable)
{
    // Finishing level 7 marks it completed, and this mark survives the reset.
    this->Rules().SetCurrentLevelIndex(7);
    this->Rules().FinishLevel();
    this->Rules().AddScore(15000);
    this->Rules().LoseLife();
    this->Rules().SetDifficulty(1);
    this->Rules().SetReturnState("Highscore");
    this->Rules().SetPlayerName("ann");
    this->Rules().SetPlayerClass(2);
    this->Rules().AddStation(vector3(0.0f, 0.0f, 5.0f));
    this->Rules().RegisterKill(3, 10);
    this->app.SetTimeFactor(0.5f);

    this->Rules().ResetForNewGame();
    EXPECT_EQ(3, this->Rules().GetLives());
    EXPECT_EQ(0, this->Rules().GetScore());
    EXPECT_EQ(RsServer::DifficultyNotSet, this->Rules().GetDifficulty());
    EXPECT_STREQ("MainMenu", this->Rules().GetReturnState().Get());
    EXPECT_STREQ("", this->Rules().GetPlayerName().Get());
    EXPECT_EQ(0, this->Rules().GetPlayerClass());
    EXPECT_EQ(0, this->Rules().GetNumStations());
    EXPECT_EQ(0, this->Rules().GetKillStat(3));
    EXPECT_EQ(0, this->Rules().GetLevelIndex());
    EXPECT_FALSE(this->Rules().IsChained());
    EXPECT_FALSE(this->Rules().IsHighscoreLoaded());
    EXPECT_FLOAT_EQ(1.0f, this->app.GetTimeFactor());
    EXPECT_TRUE(this->Rules().GetLevelInfo(7).completed);
    // The list comes back on demand, empty until loaded.
    EXPECT_EQ(0, this->Rules().GetHighscore()->GetNumPlayerRecords());
    this->Rules().LoadHighscore();
    EXPECT_EQ(10, this->Rules().GetHighscore()->GetNumPlayerRecords());
    // The extra-life steps start again too.
    this->Rules().AddScore(10000);
    EXPECT_EQ(4, this->Rules().GetLives());
}

//------------------------------------------------------------------------------
TEST_F(RsProgressionTest, WithoutAFileTheDefaultListIsUsed)
{
    EXPECT_TRUE(this->Rules().IsHighscoreLoaded());
    EXPECT_EQ("ROB 40000, ANN 35000, TIM 30000, EVA 25000, MAX 20000, LEA 15000, JAN 10000, UTE 5000, "
              "KAI 2250, IDA 1125",
              this->List());
}

TEST_F(RsProgressionTest, NamedEntriesAreSavedAndReadBack)
{
    // 26000 lies between the default 30000 and 25000, so the new record takes position 3.
    const int position = this->Rules().AddHighscoreEntry("j\xf6rg", 26000);
    EXPECT_EQ(3, position);
    // The stored name is upper-cased, and the non-ASCII byte passes through unchanged.
    this->Rules().SetHighscoreName("z\xe9o", position);
    EXPECT_STREQ("Z\xe9O", this->Rules().GetHighscore()->GetRecord(3).name.Get());
    this->Rules().SetHighscoreName("\xf6x", position);
    // Only the name set last is saved, and no temporary file is left behind.
    ASSERT_TRUE(this->Rules().SaveHighscore());
    const std::string text = this->Read(this->HighscoreFile());
    // Each record is written as a Record element whose Range attribute holds the score.
    EXPECT_NE(std::string::npos, text.find("<Record Name=\"\xc3\x96X\" Range=\"26000\" />")) << text;
    EXPECT_FALSE(std::filesystem::exists(this->HighscoreFile() + ".tmp"));

    this->Rules().ResetForNewGame();
    // Loading twice still yields ten records, so a second load does not add to the first; the
    // default 1125 has dropped off the end.
    this->Rules().LoadHighscore();
    this->Rules().LoadHighscore();
    EXPECT_EQ("ROB 40000, ANN 35000, TIM 30000, \xd6X 26000, EVA 25000, MAX 20000, LEA 15000, JAN 10000, "
              "UTE 5000, KAI 2250",
              this->List());
}

TEST_F(RsProgressionTest, ADamagedFileIsKeptAsideAndTheDefaultsUsed)
{
    // A truncated file, a file with another AppName, and a file with another root element.
    const char* const damaged[] = {
        "<GameData AppName=\"Pennyroyal - Gale Rigs\" Version=\"0.01\"><GameHighscore><Record",
        "<?xml version=\"1.0\" ?><GameData AppName=\"Other\" Version=\"0.01\"></GameData>",
        "<?xml version=\"1.0\" ?><Profiles/>",
    };
    for (const char* text : damaged) {
        this->dir.Write("appdata/highscore.xml", text);
        // Clears the previous round's copy so the check below sees only this round's.
        std::filesystem::remove(this->HighscoreFile() + ".bad");
        this->kernel.log.Clear();
        this->Rules().ResetForNewGame();
        this->Rules().LoadHighscore();
        EXPECT_EQ(10, this->Rules().GetHighscore()->GetNumPlayerRecords()) << text;
        // The damaged file is moved aside byte for byte, nothing is left at the original path, and
        // the log names both paths.
        EXPECT_EQ(text, this->Read(this->HighscoreFile() + ".bad"));
        EXPECT_FALSE(std::filesystem::exists(this->HighscoreFile())) << text;
        EXPECT_TRUE(this->kernel.log.Contains("highscore.xml")) << text;
        EXPECT_TRUE(this->kernel.log.Contains("highscore.xml.bad")) << text;
    }
    // Another version is skipped and left alone: a newer game may read it.
    const std::string newer = "<?xml version=\"1.0\" ?><GameData AppName=\"Pennyroyal - Gale Rigs\" "
                              "Version=\"0.02\"><GameHighscore/></GameData>";
    this->dir.Write("appdata/highscore.xml", newer);
    this->Rules().ResetForNewGame();
    this->Rules().LoadHighscore();
    EXPECT_EQ(10, this->Rules().GetHighscore()->GetNumPlayerRecords());
    EXPECT_EQ(newer, this->Read(this->HighscoreFile()));
}

TEST_F(RsProgressionTest, AFailedSaveIsLoggedAndKeepsTheOldFile)
{
    ASSERT_TRUE(this->Rules().SaveHighscore());
    const std::string old = this->Read(this->HighscoreFile());
    // 99999 would head the list, but this entry is never written to disk.
    this->Rules().AddHighscoreEntry("NEW", 99999);
    // The place of the temporary file is taken by a folder.
    this->dir.Write("appdata/highscore.xml.tmp/keep", "");
    this->kernel.log.Clear();
    EXPECT_FALSE(this->Rules().SaveHighscore());
    EXPECT_TRUE(this->kernel.log.Contains("could not write highscore file 'appdata:highscore.xml'"));
    // The failed save left the old file exactly as it was.
    EXPECT_EQ(old, this->Read(this->HighscoreFile()));
}

// A child saves again and again until it is killed; whenever that happens
// the file on disk is a whole one.
TEST_F(RsProgressionTest, AKillDuringTheSaveLeavesAWholeFile)
{
    // Makes sure a whole file exists before the first kill.
    ASSERT_TRUE(this->Rules().SaveHighscore());
    for (int round = 0; round < 5; round++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (0 == child) {
            for (int i = 0;; i++) {
                // Alternating a long and a short name changes the file's length on each save, so a
                // partly written file would not load as ten records.
                this->Rules().SetHighscoreName(i % 2 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "A", 0);
                this->Rules().SaveHighscore();
            }
        }
        // The wait grows 7 ms per round, from 20 ms to 48 ms, so the kill lands at different
        // points of a save.
        usleep(20000 + 7000 * round);
        // SIGKILL cannot be caught, so no cleanup runs in the child.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A fresh list and loader read the file without the rules server's state.
        Game::RsHighscore list;
        Loader::RsGameDataLoader loader(&list);
        EXPECT_TRUE(loader.Load(this->HighscoreFile().c_str())) << round;
        EXPECT_EQ(10, list.GetNumPlayerRecords()) << round;
    }
}
