// The program tumblerun run as a player runs it, headless, with its user
// folders and temporary files in a temporary folder.
#include "platform/os/osinstance.h"

#include "common/ktestenv.h"
#include "common/ktestprocess.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string Tumblerun = KESTREL_HOME_DIR "/bin/linux/tumblerun";
const std::string Langstart = KESTREL_HOME_DIR "/langstart";
const char* const Title = "Veridane - Pennyroyal - Gale Rigs";

class TumblerunRun : public ::testing::Test
{
protected:
    kTestProcess::Env Env() const
    {
        return {{"HOME", this->dir / "user"},
                {"XDG_DATA_HOME", this->dir / "user/share"},
                {"XDG_DOCUMENTS_DIR", this->dir / "user/docs"},
                {"XDG_CONFIG_HOME", this->dir / "user/config"},
                {"TMPDIR", this->dir.Path()},
                {"KESTREL_NONINTERACTIVE", "1"}};
    }

    std::string Log() const
    {
        return kTestTempDir::ReadFile(this->dir /
                                      "user/share/TamberWorks/Kestrel2/Pennyroyal - Gale Rigs.log");
    }

    kTestTempDir dir;
};

} // namespace

TEST_F(TumblerunRun, HeadlessRunEndsOnItsOwnAndSucceeds)
{
    kTestProcess game({Tumblerun, "-w", "320", "-h", "240"}, this->Env());
    const std::string out = game.ReadAll();
    ASSERT_EQ(0, game.Wait()) << out;
    const std::string log = this->Log();
    EXPECT_NE(std::string::npos, log.find("RsApp: not interactive, ending after 300 frames in state '"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("still referenced")) << log;
}

TEST_F(TumblerunRun, ASecondInstanceEndsWithExitCodeOne)
{
    kTestScopedEnv tmp("TMPDIR", this->dir.Path().c_str());
    os::InstanceLock first;
    ASSERT_EQ(os::InstanceLock::Acquired, first.Acquire(Title));
    kTestProcess game({Tumblerun}, this->Env());
    const std::string out = game.ReadAll();
    EXPECT_EQ(1, game.Wait()) << out;
    EXPECT_NE(std::string::npos, (out + this->Log()).find("is running already")) << out;
}

// OpenAL opens no device when no back end it knows is named: as on a
// machine without a sound card, the start-up check fails and says so. The
// launcher, as players start the game, ends with the game's exit code.
TEST_F(TumblerunRun, WithoutASoundDeviceItSaysSoAndEndsWithExitCodeOne)
{
    kTestProcess::Env env = this->Env();
    env.push_back({"ALSOFT_DRIVERS", "nosuchdriver"});
    for (const std::string& program : {Tumblerun, Langstart}) {
        kTestProcess game({program}, env);
        const std::string out = game.ReadAll();
        EXPECT_EQ(1, game.Wait()) << program << "\n" << out;
        EXPECT_NE(std::string::npos,
                  out.find("Die Soundkarte konnte nicht initialisiert werden (Fehlercode: '"))
            << program << "\n" << out;
        EXPECT_EQ(std::string::npos, this->Log().find("RsApp: not interactive")) << this->Log();
    }
}
