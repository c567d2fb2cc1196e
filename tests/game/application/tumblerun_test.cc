// The program tumblerun run as a player runs it, headless, with its user
// folders and temporary files in a temporary folder.
#include "platform/os/osinstance.h"

#include "common/ktestenv.h"
#include "common/ktestprocess.h"
#include "common/ktestskip.h"
#include "common/ktesttempdir.h"
#include "common/ktestxdisplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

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

/// Links the entries of `from` into `to`, except along `left` (a path
/// relative to `from`), whose folders are made for real and whose last
/// part is left out.
void MirrorWithout(const fs::path& from, const fs::path& to, const fs::path& left)
{
    fs::create_directories(to);
    const fs::path first = *left.begin();
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name != first) {
            fs::create_symlink(entry.path(), to / name);
        } else if (entry.is_directory()) {
            MirrorWithout(entry.path(), to / name, left.lexically_relative(first));
        }
    }
}

/// A program started with its output in a file, so that the test can
/// signal it and stop waiting for it; killed when it outlives the test.
class SignalledProcess
{
public:
    SignalledProcess(const std::string& program, const kTestProcess::Env& env, const std::string& output)
    {
        this->pid = fork();
        if (0 == this->pid) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
            for (const auto& var : env) {
                setenv(var.first.c_str(), var.second.c_str(), 1);
            }
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~SignalledProcess()
    {
        if (this->pid > 0) {
            kill(this->pid, SIGKILL);
            waitpid(this->pid, nullptr, 0);
        }
    }
    SignalledProcess(const SignalledProcess&) = delete;
    SignalledProcess& operator=(const SignalledProcess&) = delete;

    void Signal(int sig) const { kill(this->pid, sig); }
    /// True, with the wait status, once the program has ended; looks again
    /// every 100 ms for at most `tenths` tenths of a second.
    bool Ended(int tenths, int& status)
    {
        for (int i = 0; this->pid > 0; i++) {
            if (waitpid(this->pid, &status, WNOHANG) == this->pid) {
                this->pid = -1;
            } else if (i >= tenths) {
                return false;
            } else {
                usleep(100000);
            }
        }
        return true;
    }

private:
    pid_t pid = -1;
};

/// The box captioned name, when it is shown.
bool FindShownWindow(const std::string& name, kTestXWindow& outWindow)
{
    return kTestXFindWindow(name, outWindow) && outWindow.viewable;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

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
// machine without a sound card, the start-up check fails and says so, on
// standard output and, as fatal errors do, on standard error. The launcher,
// as players start the game, ends with the game's exit code.
TEST_F(TumblerunRun, WithoutASoundDeviceItSaysSoAndEndsWithExitCodeOne)
{
    kTestProcess::Env env = this->Env();
    env.push_back({"ALSOFT_DRIVERS", "nosuchdriver"});
    const char* const text = "Die Soundkarte konnte nicht initialisiert werden (Fehlercode: '";
    for (const std::string& program : {Tumblerun, Langstart}) {
        kTestProcess game({program}, env, kTestProcess::SeparateErrors);
        const std::string out = game.ReadAll();
        EXPECT_EQ(1, game.Wait()) << program << "\n" << out;
        EXPECT_NE(std::string::npos, out.find(text)) << program << "\n" << out;
        EXPECT_NE(std::string::npos, game.ErrorOutput().find(text)) << program << "\n" << game.ErrorOutput();
        EXPECT_EQ(std::string::npos, this->Log().find("RsApp: not interactive")) << this->Log();
    }
}

// A missing skin file ends the game on a fatal error naming it. On a
// 1024x768 screen its box fits, the text also reaches standard error, and
// a SIGTERM while the box waits for OK ends the game as the fatal error
// does, box and all.
TEST_F(TumblerunRun, MissingSkinsFatalBoxFitsTheScreenAndASigtermEndsIt)
{
    kTestXDisplay x;
    if (!x.Start(false, 1024, 768)) {
        K_TEST_CANNOT_RUN() << x.Failure();
    }
    kTestScopedEnv display("DISPLAY", x.Name().c_str());
    // The game finds its data beside the folder of its program file, so it
    // runs from a copy in a home without the system GUI's skin.
    const fs::path home = fs::path(this->dir.Path()) / "home";
    fs::create_directories(home);
    fs::create_directory_symlink(fs::path(KESTREL_HOME_DIR) / "data", home / "data");
    MirrorWithout(fs::path(KESTREL_HOME_DIR) / "export", home / "export", "gui/systemskin.tcl");
    MirrorWithout(fs::path(Tumblerun).parent_path(), home / "bin/linux", "tumblerun");
    fs::copy_file(Tumblerun, home / "bin/linux/tumblerun");

    kTestProcess::Env env = this->Env();
    env.push_back({"KESTREL_NONINTERACTIVE", "0"});
    env.push_back({"SDL_VIDEODRIVER", "x11"});
    env.push_back({"DISPLAY", x.Name()});
    const std::string output = this->dir / "output.txt";
    SignalledProcess game((home / "bin/linux/tumblerun").string(), env, output);
    const std::string caption = "Pennyroyal - Gale Rigs";
    kTestXWindow box;
    int status = 0;
    bool shown = false;
    for (int tries = 0; tries < 1200 && !shown; tries++) {
        ASSERT_FALSE(game.Ended(1, status)) << "the game ended before its box\n"
                                            << kTestTempDir::ReadFile(output) << this->Log();
        shown = FindShownWindow(caption, box);
    }
    ASSERT_TRUE(shown) << "no box '" << caption << "' on the screen";
    if (const char* folder = getenv("KESTREL_WINDOW_SHOTS")) {
        kTestXGrabScreen(std::string(folder) + "/missing_skin_box.png");
    }
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 1024);
    EXPECT_LE(box.y + box.height, 768);

    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Ended(300, status)) << "after SIGTERM the game still waits for OK";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "wait status " << status;
    bool gone = false;
    for (int tries = 0; tries < 100 && !gone; tries++) {
        gone = !FindShownWindow(caption, box);
        usleep(gone ? 0 : 100000);
    }
    EXPECT_TRUE(gone) << "the box outlived the game";
    const std::string fatal = "rsLoadSkin: could not load the skin file '" +
                              (home / "export/gui/systemskin.tcl").string() + "'";
    EXPECT_EQ(1u, Count(kTestTempDir::ReadFile(output), fatal)) << kTestTempDir::ReadFile(output);
    EXPECT_EQ(1u, Count(this->Log(), fatal)) << this->Log();
}
