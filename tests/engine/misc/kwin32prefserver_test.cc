/*
 * Tests the file-backed preference server, which keeps every value as text in the .prefs file
 * named for the application, inside the company folder under XDG_CONFIG_HOME. Here that variable
 * points at a temp folder. Typed writes store ints as plain numbers, floats with six decimals,
 * bools as true or false, and vectors as comma-separated floats. Reads parse the text back and
 * give zero, false or empty when it does not match. Stored reads the file through
 * os::ReadPrefFile, so the tests check the exact texts rather than the server's own reading. A
 * broken file is logged once on Open and replaced by the next write. A child process shows that
 * values are read from the file on each call.
 */
#include "misc/kwin32prefserver.h"
#include "misc/kmiscclasses.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "platform/os/osprefs.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

/// The kernel's pref server, opened on the settings folder of a temp folder.
class kWin32PrefServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // Muting stops the log from printing; its text can still be checked with Contains and
        // GetText, as the broken-file test does.
        kernel.log.Mute();
        // The variable must be set before Open resolves the settings folder; overwrite 1 replaces
        // any value the environment already had.
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
        kAddModules(kernel.Get(), kMiscClasses);
        server = static_cast<kWin32PrefServer*>(kernel->New("kwin32prefserver", "/sys/servers/pref"));
        server->SetCompanyName("TamberWorks");
        server->SetApplicationName("Tumble");
    }

    /// The texts as stored in the file.
    os::PrefValues Stored() const
    {
        os::PrefValues values;
        std::string error;
        // Fails the test unless the file parses as PrefsRead, and prints the reader's error text.
        EXPECT_EQ(os::PrefsRead, os::ReadPrefFile(path, values, error)) << error;
        return values;
    }

    kTestTempDir dir;
    // dir is declared before path, so it is constructed first and path can be built from it.
    std::string path = dir / "TamberWorks/Tumble.prefs";
    kWin32PrefServer* server = nullptr;
};

TEST_F(kWin32PrefServerTest, TypedValuesAreStoredAsText)
{
    ASSERT_TRUE(server->Open());
    EXPECT_TRUE(server->IsA(kernel->FindClass("kprefserver")));
    // The text holds an equals sign, quotes and a newline, and it must come back unchanged.
    EXPECT_TRUE(server->WriteString("name", "Ann = \"A\"\nB"));
    EXPECT_TRUE(server->WriteInt("count", -42));
    EXPECT_TRUE(server->WriteFloat("volume", 0.5f));
    EXPECT_TRUE(server->WriteBool("fullscreen", false));
    EXPECT_TRUE(server->WriteBool("sound", true));
    EXPECT_TRUE(server->WriteVector3("pos", vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(server->WriteVector4("colour", vector4(0.25f, 0.5f, 0.75f, 1.0f)));

    const os::PrefValues stored = Stored();
    EXPECT_EQ("Ann = \"A\"\nB", stored.at("name"));
    EXPECT_EQ("-42", stored.at("count"));
    // The float 0.5f is written with six decimals, as printf's %f would write it.
    EXPECT_EQ("0.500000", stored.at("volume"));
    EXPECT_EQ("false", stored.at("fullscreen"));
    EXPECT_EQ("true", stored.at("sound"));
    EXPECT_EQ("1.000000,2.000000,3.000000", stored.at("pos"));
    EXPECT_EQ("0.250000,0.500000,0.750000,1.000000", stored.at("colour"));

    EXPECT_STREQ("Ann = \"A\"\nB", server->ReadString("name").Get());
    EXPECT_EQ(-42, server->ReadInt("count"));
    // ReadInt on the text 0.500000 returns 0.
    EXPECT_EQ(0, server->ReadInt("volume"));
    EXPECT_FLOAT_EQ(0.5f, server->ReadFloat("volume"));
    EXPECT_FALSE(server->ReadBool("fullscreen"));
    EXPECT_TRUE(server->ReadBool("sound"));
    const vector3 pos = server->ReadVector3("pos");
    EXPECT_FLOAT_EQ(3.0f, pos.z);
    const vector4 colour = server->ReadVector4("colour");
    EXPECT_FLOAT_EQ(0.75f, colour.z);
    EXPECT_FLOAT_EQ(1.0f, colour.w);
}

TEST_F(kWin32PrefServerTest, OddTextsReadAsTheTableSays)
{
    ASSERT_TRUE(server->Open());
    EXPECT_FALSE(server->KeyExists("never"));
    EXPECT_EQ(0, server->ReadInt("never"));
    EXPECT_FALSE(server->ReadBool("never"));

    server->WriteString("upper", "TRUE");
    // Only the exact lower-case text true reads as true; TRUE reads as false even though the key
    // exists.
    EXPECT_FALSE(server->ReadBool("upper"));
    EXPECT_TRUE(server->KeyExists("upper"));
    server->WriteString("two", "1,2");
    server->WriteString("five", "1,2,3,4,5");
    // A vector read needs exactly its number of comma-separated parts: two parts for a vector3, or
    // five parts for either kind, read as zeros.
    EXPECT_FLOAT_EQ(0.0f, server->ReadVector3("two").x);
    EXPECT_FLOAT_EQ(0.0f, server->ReadVector4("five").x);
    EXPECT_FLOAT_EQ(0.0f, server->ReadVector3("five").x);

    // Reads are limited as the store always was: 1023 characters.
    server->WriteString("fits", std::string(1023, 'a').c_str());
    // All 1024 characters are written, but the read limit of 1023 makes the read return empty
    // while the key stays.
    server->WriteString("toolong", std::string(1024, 'a').c_str());
    EXPECT_EQ(1023, server->ReadString("fits").Length());
    EXPECT_TRUE(server->ReadString("toolong").IsEmpty());
    EXPECT_TRUE(server->KeyExists("toolong"));
}

TEST_F(kWin32PrefServerTest, ScriptCommandsWriteAndReadVectors)
{
    ASSERT_TRUE(server->Open());
    // The prototype b_writevector3_sfff takes the key and then three floats, in the order SetS and
    // SetF fill them.
    kCmdProto* write = server->GetClass()->FindCmdByName("writevector3");
    kCmd* cmd = write->NewCmd();
    cmd->In()->SetS("pos");
    cmd->In()->SetF(1.5f);
    cmd->In()->SetF(-2.0f);
    cmd->In()->SetF(4.0f);
    server->Dispatch(cmd);
    EXPECT_TRUE(cmd->Out()->GetB());
    write->RelCmd(cmd);

    kCmdProto* read = server->GetClass()->FindCmdByName("readvector3");
    cmd = read->NewCmd();
    cmd->In()->SetS("pos");
    server->Dispatch(cmd);
    // The three outputs come back in x, y, z order from consecutive GetF calls.
    EXPECT_FLOAT_EQ(1.5f, cmd->Out()->GetF());
    EXPECT_FLOAT_EQ(-2.0f, cmd->Out()->GetF());
    EXPECT_FLOAT_EQ(4.0f, cmd->Out()->GetF());
    read->RelCmd(cmd);
}

TEST_F(kWin32PrefServerTest, BrokenFileIsReportedOnceAndRewritten)
{
    dir.Write("TamberWorks/Tumble.prefs", "volume=9\n");
    ASSERT_TRUE(server->Open());
    EXPECT_TRUE(kernel.log.Contains(("broken preferences file '" + path + "' (line 1").c_str()));
    EXPECT_FALSE(server->KeyExists("volume"));
    EXPECT_EQ(0, server->ReadInt("volume"));
    kernel.log.Clear();
    // A second read of the broken file logs nothing, because the report is made only once.
    EXPECT_EQ(0, server->ReadInt("volume"));
    EXPECT_EQ("", kernel.log.GetText());

    ASSERT_TRUE(server->WriteInt("lives", 3));
    const os::PrefValues stored = Stored();
    // The first write replaces the broken file, so only the new key remains.
    EXPECT_EQ(1u, stored.size());
    EXPECT_EQ("3", stored.at("lives"));
    EXPECT_EQ("", kernel.log.GetText());
}

TEST_F(kWin32PrefServerTest, OpenFailsWhenTheFolderCannotBeMade)
{
    // A plain file where the company folder belongs makes folder creation fail, so Open returns
    // false and the server stays closed.
    dir.Write("TamberWorks", "a file where the folder should be");
    EXPECT_FALSE(server->Open());
    EXPECT_FALSE(server->IsOpen());
}

TEST_F(kWin32PrefServerTest, CloseAndReopenKeepsValues)
{
    ASSERT_TRUE(server->Open());
    server->WriteInt("lives", 3);
    server->Close();
    EXPECT_FALSE(server->IsOpen());
    ASSERT_TRUE(server->Open());
    EXPECT_EQ(3, server->ReadInt("lives"));
    // Destroying an open server closes it.
}

/// Runs this test program again for the child test, with the given settings folder.
int RunChild(const std::string& configFolder)
{
    // On Linux, /proc/self/exe names this test program, so the child runs the same binary.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // KESTREL_PREFS_CHILD lets the disabled test run, and XDG_CONFIG_HOME sends it to the parent's
    // folder. The filter and --gtest_also_run_disabled_tests select only that test, and all output
    // is thrown away.
    const std::string command = "KESTREL_PREFS_CHILD=1 XDG_CONFIG_HOME='" + configFolder + "' '" + exe +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=kWin32PrefServerChild.DISABLED_WritesForTheParent > /dev/null 2>&1";
    // std::system returns the shell's status, which is 0 only when the child test passed.
    return std::system(command.c_str());
}

// Disabled: it runs only as the second process of ValuesSurviveAcrossProcesses.
TEST(kWin32PrefServerChild, DISABLED_WritesForTheParent)
{
    // Without the variable, a run that enables disabled tests skips this one instead of writing to
    // the real settings folder.
    if (!getenv("KESTREL_PREFS_CHILD")) {
        GTEST_SKIP() << "runs only as the second process of ValuesSurviveAcrossProcesses";
    }
    kTestKernel kernel;
    kAddModules(kernel.Get(), kMiscClasses);
    kPrefServer* server = static_cast<kPrefServer*>(kernel->New("kwin32prefserver", "/sys/servers/pref"));
    server->SetCompanyName("TamberWorks");
    server->SetApplicationName("Tumble");
    ASSERT_TRUE(server->Open());
    EXPECT_EQ(7, server->ReadInt("fromParent"));
    ASSERT_TRUE(server->WriteString("fromChild", "hello"));
    ASSERT_TRUE(server->WriteFloat("volume", 0.25f));
    server->Close();
}

TEST_F(kWin32PrefServerTest, ValuesSurviveAcrossProcesses)
{
    ASSERT_TRUE(server->Open());
    ASSERT_TRUE(server->WriteInt("fromParent", 7));
    // What a crash in the middle of an earlier save left behind.
    dir.Write("TamberWorks/Tumble.prefs.tmp", "# kestrel preferences\nfromParent=");

    // The child must read fromParent as 7 despite the half-written .tmp file left beside the prefs
    // file.
    ASSERT_EQ(0, RunChild(dir.Path()));

    // The open server sees the other process's values: nothing is cached.
    EXPECT_STREQ("hello", server->ReadString("fromChild").Get());
    EXPECT_FLOAT_EQ(0.25f, server->ReadFloat("volume"));
    EXPECT_EQ(7, server->ReadInt("fromParent"));
    // After the child's saves, the leftover .tmp file no longer exists.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

using kWin32PrefServerDeathTest = kWin32PrefServerTest;

TEST_F(kWin32PrefServerDeathTest, ClosedServerAsserts)
{
    // Any access before Open asserts.
    EXPECT_DEATH(server->ReadInt("a"), "");
    EXPECT_DEATH(server->WriteInt("a", 1), "");
    EXPECT_DEATH(server->KeyExists("a"), "");
    ASSERT_TRUE(server->Open());
    // An empty key asserts even on an open server.
    EXPECT_DEATH(server->ReadString(""), "");
}

} // namespace
