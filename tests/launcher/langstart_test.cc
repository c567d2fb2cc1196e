/*
 * These tests cover the launcher's three entry points: HasTraceSwitch decides from the command
 * line whether to trace, MakePlan derives the game's path and working folder from the launcher's
 * own path, and Run starts the game and hands back its exit code. The fixture builds a temporary
 * tree with a mixed-case folder and installs a shell script at bin/linux/tumblerun that sleeps
 * before writing its record. The last test copies the built launcher binary into that tree and
 * runs it as its own process.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ktestprocess.h"
#include "common/ktesttempdir.h"
#include "launcher/langstart.h"

namespace
{

// A stand-in game: it records its working folder and arguments once it has
// run a while, so the record exists only if the launcher waited for it.
const char* const StubGame =
    "#!/bin/sh\n"
    "sleep 0.2\n"
    "{ pwd; echo \"args=$#\"; } > \"$(dirname \"$0\")/record.txt\"\n"
    "exit ";

// Each test gets a fresh temporary folder, so every expected path carries that folder's prefix.
class LangstartTree : public ::testing::Test
{
protected:
    /// A launcher folder with a mixed-case name, as users name theirs.
    std::string Root() const { return this->dir / "Games/Run"; }
    // Matches what MakePlan should produce: bin/linux/tumblerun beneath the launcher's folder.
    std::string Game() const { return this->Root() + "/bin/linux/tumblerun"; }

    /// The stand-in game, ending with that exit code.
    void InstallGame(int exitCode = 0) const
    {
        // The script text ends with "exit ", so appending the number completes its last command;
        // for example, exitCode 3 gives "exit 3\n".
        this->dir.Write("Games/Run/bin/linux/tumblerun",
                        StubGame + std::to_string(exitCode) + "\n");
        // owner_all replaces the file's permission bits with read, write and execute for the
        // owner; without execute the launcher could not start the script.
        std::filesystem::permissions(this->Game(), std::filesystem::perms::owner_all);
    }
    // The script writes record.txt beside itself through dirname "$0", so the record lands in
    // bin/linux whatever the working folder is.
    std::string Record() const { return this->dir.Read("Games/Run/bin/linux/record.txt"); }

    kTestTempDir dir;
};

// Only "/v" or "/verbose" in lower case counts, even after other arguments; an upper-case letter
// or a dash does not.
TEST(LangstartSwitch, TraceIsOnlyTheLowerCaseSwitchAnywhere)
{
    const struct { const char* commandLine; bool verbose; } cases[] = {
        { "", false },
        { "/v", true },
        { "-difficulty 1 /verbose", true },
        { "/V", false },
        { "-v", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.verbose, Launcher::HasTraceSwitch(c.commandLine)) << "'" << c.commandLine << "'";
    }
}

TEST(LangstartPlan, GameLiesTwoLevelsBelowTheLauncherInItsOwnCase)
{
    const struct { const char* own; const char* game; const char* folder; } cases[] = {
        { "/home/Ann/Games/Run/langstart", "/home/Ann/Games/Run/bin/linux/tumblerun",
          "/home/Ann/Games/Run/bin/linux" },
        { "/langstart", "/bin/linux/tumblerun", "/bin/linux" },
        // No folder at all: the whole path stands for it.
        { "langstart", "langstart/bin/linux/tumblerun", "langstart/bin/linux" },
    };
    for (const auto& c : cases) {
        const Launcher::LaunchPlan plan = Launcher::MakePlan(c.own);
        EXPECT_EQ(c.game, plan.gamePath) << c.own;
        EXPECT_EQ(c.folder, plan.gameFolder) << c.own;
        // The relative path never changes; only the prefix taken from the launcher's path differs
        // between cases.
        EXPECT_EQ("bin/linux/tumblerun", plan.relativePath);
    }
}

TEST_F(LangstartTree, VerboseShowsThreeStepsThenWaitsForTheGame)
{
    this->InstallGame(3);
    std::vector<std::string> traces;
    // "/v" after other arguments turns tracing on, and each trace is appended to the vector.
    const int rc = Launcher::Run("-difficulty 1 /v", this->Root() + "/langstart",
                                 [&](const std::string& t) { traces.push_back(t); });

    // A game that failed makes the launcher fail with the game's exit code.
    EXPECT_EQ(3, rc);
    // The working folder is bin/linux, and args=0 shows that none of the launcher's arguments
    // reach the game.
    EXPECT_EQ(this->Root() + "/bin/linux\nargs=0\n", this->Record());
    // Exactly three traces; the first one's text is not checked.
    ASSERT_EQ(3u, traces.size());
    EXPECT_EQ("...got this back: bin/linux/tumblerun", traces[1]);
    EXPECT_EQ("About to launch process\n\nfile: " + this->Game() + "\n\ndirectory: " + this->Root() +
                  "/bin/linux",
              traces[2]);
}

TEST_F(LangstartTree, QuietRunShowsNothing)
{
    this->InstallGame();
    int shown = 0;
    // With no trace switch the callback must never be called.
    EXPECT_EQ(0, Launcher::Run("-difficulty 1", this->Root() + "/langstart",
                               [&](const std::string&) { shown++; }));
    EXPECT_EQ(0, shown);
    // A non-empty record shows that the game still ran.
    EXPECT_FALSE(this->Record().empty());
}

TEST_F(LangstartTree, ProgramStartsTheGameBesideItAndFailsWithoutIt)
{
    const std::string launcher = this->Root() + "/langstart";
    this->dir.MakeDir("Games/Run");
    // The copied binary resolves the game from its own location, so it looks inside the temporary
    // tree.
    std::filesystem::copy_file(KESTREL_HOME_DIR "/langstart", launcher);

    {
        // No game is installed yet, so the launcher must exit with 1 and name the full path it
        // tried to start.
        kTestProcess missing({ launcher, "/v" }, {});
        const std::string& out = missing.ReadAll();
        EXPECT_EQ(1, missing.Wait());
        EXPECT_NE(std::string::npos, out.find("langstart: cannot start '" + this->Game() + "': "))
            << out;
    }

    this->InstallGame();
    // As with Run, the launcher's own arguments are not passed on, so the record at the next check
    // still reads args=0.
    kTestProcess run({ launcher, "-level", "levels:x.xml" }, {});
    EXPECT_EQ(0, run.Wait()) << run.ReadAll();
    EXPECT_EQ(this->Root() + "/bin/linux\nargs=0\n", this->Record());
}

} // namespace
