/*
 * Tests the application's state machine using handlers that log each enter, leave and frame call
 * to one shared journal, so each test checks a single ordered list of strings. The fixture mutes
 * the kernel log and locks the time server's step to 0.01 s, so state time grows by exactly that
 * much per frame. Add builds a ScriptedHandler, registers it with the app and keeps the raw
 * pointer for the destructor. Each frame, a handler answers from its script and then with its own
 * name. Its onFrame hook lets a test act in the middle of a frame, for example to request a state.
 */
#include "application/app.h"
#include "application/statehandler.h"
#include "kernel/ktimeserver.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/// A handler that writes what happens to it into a shared journal and
/// answers each frame from a script of state names; after the script it
/// answers its own name.
class ScriptedHandler : public Application::StateHandler
{
public:
    // The journal is held by reference, so the caller's vector must outlive every call made on the
    // handler.
    ScriptedHandler(const char* name, std::vector<std::string>& journal,
                    std::vector<std::string> answers) :
        journal(journal),
        answers(std::move(answers))
    {
        this->SetName(name);
    }

    void OnStateEnter(const kString& prevState) override
    {
        this->Note("enter", prevState);
    }
    void OnStateLeave(const kString& nextState) override
    {
        this->Note("leave", nextState);
    }
    kString OnFrame() override
    {
        this->Note("frame", "");
        if (this->onFrame) {
            // onFrame receives the same zero-based count, so frame 1 is the handler's second
            // frame.
            this->onFrame(this->frames);
        }
        // The answer is indexed by the frame count taken before the increment, so the first frame
        // uses answers[0]. With {"Menu", "Exit"} the handler answers Menu, then Exit, then its own
        // name for ever after.
        const size_t i = size_t(this->frames++);
        return (i < this->answers.size()) ? kString(this->answers[i].c_str()) : this->GetName();
    }

    /// Runs in every frame before the answer, with the frame's number.
    std::function<void(int)> onFrame;

private:
    void Note(const char* what, const kString& other)
    {
        // Journal lines read "<name> <what>" with " <other>" appended only when other is
        // non-empty; this is why the first entry is plain "Menu enter", since no state came before
        // it.
        std::string line = std::string(this->GetName().Get()) + " " + what;
        if (other.Length() > 0) {
            line += " " + std::string(other.Get());
        }
        this->journal.push_back(line);
    }

    std::vector<std::string>& journal;
    std::vector<std::string> answers;
    int frames = 0;
};

class AppStates : public ::testing::Test
{
protected:
    AppStates()
    {
        this->kernel.log.Mute();
        // A fixed step of 0.01 s per time-server trigger makes GetStateTime exact multiples of
        // 0.01, which StateTimeRestartsWithEachState checks to 1e-9.
        kTimeServer::Instance()->LockDeltaT(0.01);
    }
    ~AppStates() override
    {
        // Without Open and Close the handlers are detached here.
        for (ScriptedHandler* h : this->handlers) {
            h->OnRemoveFromApplication();
        }
    }

    ScriptedHandler* Add(const char* name, std::vector<std::string> answers)
    {
        ScriptedHandler* h = kNew(ScriptedHandler)(name, this->journal, std::move(answers));
        // AddStateHandler links the handler to this app, which
        // FindStateHandlerIsExactAndTakesTheFirst confirms through GetApplication.
        this->app.AddStateHandler(h);
        this->handlers.push_back(h);
        return h;
    }

    kTestKernel kernel;
    Application::App app;
    std::vector<std::string> journal;
    std::vector<ScriptedHandler*> handlers;
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(AppStates, OwnNameStaysAndExitEndsTheLoop)
{
    // The first two answers equal the handler's own name, so the state stays; the third answer,
    // Exit, calls OnStateLeave with "Exit", and Run returns with Exit as the current state.
    this->Add("Menu", {"Menu", "Menu", "Exit"});
    this->app.SetState("Menu");
    this->app.Run();
    EXPECT_EQ((Journal{"Menu enter", "Menu frame", "Menu frame", "Menu frame", "Menu leave Exit"}),
              this->journal);
    EXPECT_STREQ("Exit", this->app.GetCurrentState().Get());
}

TEST_F(AppStates, LeaveComesBeforeEnter)
{
    this->Add("Intro", {"Menu"});
    this->Add("Menu", {"Exit"});
    this->app.SetState("Intro");
    this->app.Run();
    // A switch always calls the old handler's leave, with the next state, before the new handler's
    // enter, with the previous state.
    EXPECT_EQ((Journal{"Intro enter", "Intro frame", "Intro leave Menu", "Menu enter Intro",
                       "Menu frame", "Menu leave Exit"}),
              this->journal);
}

TEST_F(AppStates, RequestedStateOverridesAnswersUntilItIsCurrent)
{
    ScriptedHandler* game = this->Add("Game", {"Game", "Game", "Exit"});
    this->Add("Pause", {"Game"});
    // Game's frame counter keeps running across leave and enter, so after Pause hands back, Game's
    // next frame uses answers[2], Exit, and the run ends after one more frame.
    game->onFrame = [this](int frame) {
        if (1 == frame) {
            this->app.SetRequestedState("Pause");
        }
    };
    this->app.SetState("Game");
    this->app.Run();
    // The request replaces Game's answer in frame 1, clears on entering
    // Pause, and Pause's own answer counts again.
    EXPECT_EQ((Journal{"Game enter", "Game frame", "Game frame", "Game leave Pause",
                       "Pause enter Game", "Pause frame", "Pause leave Game", "Game enter Pause",
                       "Game frame", "Game leave Exit"}),
              this->journal);
}

TEST_F(AppStates, RequestOfTheCurrentStateIsCleared)
{
    this->Add("Menu", {"Menu", "Exit"});
    this->app.SetState("Menu");
    // A request naming the state that is already current is dropped rather than causing a leave
    // and enter; Menu's own answers, Menu then Exit, decide the run.
    this->app.SetRequestedState("Menu");
    this->app.Run();
    EXPECT_TRUE(this->app.GetRequestedState().IsEmpty());
    EXPECT_STREQ("Exit", this->app.GetCurrentState().Get());
}

TEST_F(AppStates, StateTimeRestartsWithEachState)
{
    ScriptedHandler* first = this->Add("First", {"First", "First", "Second"});
    ScriptedHandler* second = this->Add("Second", {"Exit"});
    double firstStateTime = 0.0;
    double secondStateTime = 0.0;
    // Each capture keeps the last frame's value: First's three frames see 0.01, 0.02 and 0.03, and
    // Second's single frame sees 0.01. State time therefore resets on entry, and the first frame
    // already counts one step.
    first->onFrame = [&](int) { firstStateTime = this->app.GetStateTime(); };
    second->onFrame = [&](int) { secondStateTime = this->app.GetStateTime(); };
    this->app.SetState("First");
    this->app.Run();
    EXPECT_NEAR(0.03, firstStateTime, 1e-9);
    EXPECT_NEAR(0.01, secondStateTime, 1e-9);
}

TEST_F(AppStates, FindStateHandlerIsExactAndTakesTheFirst)
{
    // Empty scripts are fine here because no frame runs; two handlers share the name "Menu".
    ScriptedHandler* a = this->Add("Menu", {});
    this->Add("Menu", {});
    // Lookup is case-sensitive, returns the first handler added among duplicates, and finds
    // nothing for an empty name.
    EXPECT_EQ(a, this->app.FindStateHandler("Menu"));
    EXPECT_EQ(nullptr, this->app.FindStateHandler("menu"));
    EXPECT_EQ(nullptr, this->app.FindStateHandler(""));
    EXPECT_EQ(&this->app, a->GetApplication());
}

TEST_F(AppStates, UnknownNextStateIsEnteredWithoutHandler)
{
    this->Add("Menu", {"Nowhere"});
    this->app.SetState("Menu");
    // Answering a name that has no handler makes Run die, and the death message must mention
    // curStateHandler.
    EXPECT_DEATH(this->app.Run(), "curStateHandler");
}
