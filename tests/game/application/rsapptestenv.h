#ifndef TESTS_GAME_APPLICATION_RSAPPTESTENV_H
#define TESTS_GAME_APPLICATION_RSAPPTESTENV_H
// The game opened in tests on the repository's generated data, with its
// user folders in a temporary directory, on the OpenGL back end.
#include "game/application/rsapp.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "mathlib/kmath.h"
#include "mathlib/vector2.h"
#include "mathlib/vector3.h"
#include "util/kcmdlineargs.h"

#include "common/ktestenv.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/// The game with "home:" at a folder that holds data/ and export/.
class RsHomeApp : public RsApp
{
public:
    explicit RsHomeApp(const std::string& home) : home(home + "/") {}

    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", this->home.c_str());
        RsApp::SetupFoundationServer();
    }

private:
    std::string home;
};

/// The game with "home:" at the repository, where the generated data lie.
class RsRepoApp : public RsHomeApp
{
public:
    RsRepoApp() : RsHomeApp(KESTREL_SOURCE_DIR) {}
};

/// The repository game that notes each state it enters.
class RsTracingApp : public RsRepoApp
{
public:
    void DoStateTransition() override
    {
        RsApp::DoStateTransition();
        this->states.push_back(this->GetCurrentState().Get());
    }

    std::vector<std::string> states;
};

/// Fixed steps of game time from 0, as a replay runs them. Locking alone
/// goes on from the time the start took, and the steps then round
/// differently in the sums of time the rules compare.
inline void RsLockSteps(double step)
{
    kTimeServer* time = kTimeServer::Instance();
    time->LockDeltaT(step);
    time->SetTime(0.0);
}

/// Runs frames until the application is in the state, at most limit of
/// them; whether it got there.
inline bool RsStepUntil(RsApp& app, const char* state, int limit)
{
    for (int i = 0; i < limit && app.GetCurrentState() != state; i++) {
        app.RunFrame();
    }
    return app.GetCurrentState() == state;
}

/// Runs n frames.
inline void RsSteps(RsApp& app, int n)
{
    for (int i = 0; i < n; i++) {
        app.RunFrame();
    }
}

/// Where a point in front of the side-scroll camera at eye, with its field
/// of view in degrees, shows on its screen of width x height pixels.
inline vector2 RsOnScreen(const vector3& p, const vector3& eye, float fov, int width, int height)
{
    const float half = std::tan(kDegToRad(fov) * 0.5f) * (p.x - eye.x);
    return vector2(float(width) * 0.5f * (1.0f + (p.z - eye.z) / (half * float(width) / float(height))),
                   float(height) * 0.5f * (1.0f - (p.y - eye.y) / half));
}

/// The records of the "highscore.xml" below a folder, best first, as
/// "NAME points"; none without the file.
inline std::vector<std::string> RsHighscoreRecords(const std::filesystem::path& dir)
{
    std::string xml;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().filename() == "highscore.xml") {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            xml = text.str();
        }
    }
    std::vector<std::string> records;
    const std::string tag = "<Record Name=\"";
    for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
        const size_t name = at + tag.size();
        const size_t range = xml.find("Range=\"", name) + 7;
        records.push_back(xml.substr(name, xml.find('"', name) - name) + " "
                          + xml.substr(range, xml.find('"', range) - range));
    }
    return records;
}

/// A widget of a screen's form layout, or null.
inline kGuiWidget* RsScreenChild(kGuiWindow* window, const char* name)
{
    auto* client = static_cast<kGuiClientWindow*>(window);
    kGuiFormLayout* layout = client ? client->GetFormLayout() : nullptr;
    return layout ? static_cast<kGuiWidget*>(layout->Find(name)) : nullptr;
}

/// A temporary directory holding the user's folders; a base of fixtures,
/// so that it exists before and outlives the application they hold.
class RsAppTestEnv
{
protected:
    RsAppTestEnv() :
        tmp("TMPDIR", dir.Path().c_str()),
        data("XDG_DATA_HOME", (dir / "user/share").c_str()),
        docs("XDG_DOCUMENTS_DIR", (dir / "user/docs").c_str()),
        config("XDG_CONFIG_HOME", (dir / "user/config").c_str()),
        gfx("KESTREL_GFX", "opengl")
    {
    }

    kTestTempDir dir;
    kTestScopedEnv tmp;
    kTestScopedEnv data;
    kTestScopedEnv docs;
    kTestScopedEnv config;
    kTestScopedEnv gfx;
};

/// A base of fixtures: the tracing game on the test's folders, opened from
/// a command line and closed before they go.
class RsAppFixture : public ::testing::Test, protected RsAppTestEnv
{
protected:
    ~RsAppFixture() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    /// PreOpen and Open with that command line.
    void Open(const char* cmdLine)
    {
        kCmdLineArgs args(cmdLine);
        ASSERT_TRUE(this->app.PreOpen(args));
        ASSERT_TRUE(this->app.Open());
    }

    RsTracingApp app;
};

#endif
