// A framework application with one test state, "Test", that presents a
// frame per frame. Options besides the application's own:
//   -home <dir>     the folder "home:" names (archives, start-up script)
//   -frames <n>     frames before the state answers "Exit" (default 10)
//   -until <file>   instead run until the file exists
//   -leak           keep one framework object referenced at shutdown
//   -report         print the resident memory after 100 frames
// With "-level <file>" it runs the framework's own states instead: the
// level-loading fade (its picture given by -picture) loads the level, then
// the game state runs -frames frames.
// It prints its progress on standard output; the engine's lines go to the
// log file. The exit code is 0 whenever the program ends normally.
#include "application/app.h"
#include "application/gamestatehandler.h"
#include "application/loadlevelhandler.h"
#include "application/statehandler.h"
#include "game/level.h"
#include "game/server.h"
#include "foundation/server.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kshader2.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "mathlib/matrix44.h"
#include "scene/ksceneserver.h"
#include "util/kcmdlineargs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

/// The resident set of this process in kilobytes, 0 when unknown.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void Say(const char* text)
{
    printf("fwapp: %s\n", text);
    fflush(stdout);
}

class TestState : public Application::StateHandler
{
public:
    int numFrames = 10;
    std::string stopFile;
    bool report = false;

    void OnStateEnter(const kString& /*prevState*/) override
    {
        Say("entered state Test");
    }

    kString OnFrame() override
    {
        Foundation::Server* foundation = Foundation::Server::Instance();
        if (!foundation->GetGfxServer()->Trigger() || !foundation->GetScriptServer()->Trigger()) {
            return "Exit";
        }
        kSceneServer* scene = foundation->GetSceneServer();
        if (scene->BeginScene(matrix44())) {
            scene->EndScene();
            scene->RenderScene();
            scene->PresentScene();
        }
        foundation->GetKernelServer()->Trigger();
        this->framesDone++;
        if (1 == this->framesDone) {
            Say("first frame presented");
        }
        if (this->report && 100 == this->framesDone) {
            printf("fwapp: resident memory after 100 frames: %ld kB\n", ResidentKilobytes());
            fflush(stdout);
        }
        return this->NextState();
    }

private:
    kString NextState()
    {
        if (this->stopFile.empty()) {
            return (this->framesDone >= this->numFrames) ? kString("Exit") : this->GetName();
        }
        // One more frame once the file is there, so that requests sent
        // before it was written are taken.
        if (this->stopSeen) {
            return "Exit";
        }
        this->stopSeen = std::filesystem::exists(this->stopFile);
        return this->GetName();
    }

    int framesDone = 0;
    bool stopSeen = false;
};

/// The level-loading fade that says when the level is there.
class LoadState : public Application::LoadLevelHandler
{
public:
    void OnStateEnter(const kString& prevState) override
    {
        Say("entered state LoadLevel");
        LoadLevelHandler::OnStateEnter(prevState);
    }
    void OnFadeInDone() override
    {
        LoadLevelHandler::OnFadeInDone();
        printf("fwapp: level loaded with %d entities\n", Game::Server::Instance()->GetCurrentLevel()->GetNumEntities());
        fflush(stdout);
    }
};

/// The game state for a number of frames.
class GameState : public Application::GameStateHandler
{
public:
    int numFrames = 10;

    void OnStateEnter(const kString& prevState) override
    {
        Say("entered state Game");
        GameStateHandler::OnStateEnter(prevState);
    }
    kString OnFrame() override
    {
        const kString next = GameStateHandler::OnFrame();
        if (++this->framesDone == this->numFrames) {
            printf("fwapp: %d game frames\n", this->framesDone);
            fflush(stdout);
            return "Exit";
        }
        return next;
    }

private:
    int framesDone = 0;
};

class FwApp : public Application::App
{
public:
    kString home;
    Ptr<TestState> testState;
    kString picture;
    bool guiOpened = false;

    void SetupFoundationServer() override
    {
        if (!this->home.IsEmpty()) {
            kFileServer2::Instance()->SetAssign("home", this->home);
        }
        App::SetupFoundationServer();
    }

    /// The GUI draws through a shader: while the graphics server makes
    /// none, the GUI server stays closed.
    void SetupGuiServer() override
    {
        kShader2* probe = kGfxServer2::Instance()->NewShader(nullptr);
        if (!probe) {
            Say("GUI server left closed: the graphics server makes no shaders");
            return;
        }
        probe->Release();
        this->guiOpened = true;
        App::SetupGuiServer();
    }

    void CleanupGuiServer() override
    {
        if (this->guiOpened) {
            App::CleanupGuiServer();
        }
    }

    bool Open() override
    {
        if (!this->GetStartLevel().IsEmpty() && this->picture.IsEmpty()) {
            Say("-level needs a -picture for its loading screen");
            return false;
        }
        if (!App::Open()) {
            return false;
        }
        Say("opened");
        if (this->GetStartLevel().IsEmpty()) {
            this->AddStateHandler(this->testState);
            this->SetState("Test");
        } else {
            this->AddLevelStates();
        }
        this->testState = 0;
        return true;
    }

private:
    /// A short fade in and none out, as a game's loading screen has.
    void AddLevelStates()
    {
        Ptr<LoadState> load = kNew(LoadState);
        load->SetName("LoadLevel");
        load->SetTexture(this->picture);
        load->SetFadeInTime(0.2);
        load->SetFadeOutTime(0.0);
        load->SetNextState("Game");
        this->AddStateHandler(load);
        Ptr<GameState> game = kNew(GameState);
        game->SetName("Game");
        game->numFrames = this->testState->numFrames;
        this->AddStateHandler(game);
        this->SetState("LoadLevel");
    }
};

} // namespace

int main(int argc, char** argv)
{
    kCmdLineArgs args(argc, argv);
    Ptr<Application::StateHandler> leaked;
    {
        FwApp app;
        app.home = args.GetStringArg("-home", "");
        app.picture = args.GetStringArg("-picture", "");
        app.testState = kNew(TestState);
        app.testState->SetName("Test");
        app.testState->numFrames = args.GetIntArg("-frames", 10);
        app.testState->stopFile = args.GetStringArg("-until", "");
        app.testState->report = args.FindArg("-report") > 0;
        if (args.FindArg("-leak") > 0) {
            leaked = kNew(Application::StateHandler);
        }
        if (!app.PreOpen(args)) {
            Say("not started");
            return 0;
        }
        if (app.Open()) {
            app.Run();
            Say("reached Exit");
            app.Close();
            Say("closed");
        }
    }
    // The leak report lists the object; it may go now.
    leaked = 0;
    return 0;
}
