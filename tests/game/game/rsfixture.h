#ifndef RS_TEST_GAME_RSFIXTURE_H
#define RS_TEST_GAME_RSFIXTURE_H
//------------------------------------------------------------------------------
/**
    The rules server opened on the generated tables with a recording audio
    server, under an application that is never opened, with an input
    server whose buttons the test presses. Frame runs one game frame at an
    App time (and the same game server time unless given).
*/
#include "game/application/rsapp.h"
#include "game/audio/jukebox.h"
#include "game/game/rsserver.h"
#include "input/server.h"
#include "game/audio/probeaudio.h"

#include <set>
#include <string>

class RsTestInput : public Input::Server
{
public:
    bool GetButton(const char* name) const override { return this->pressed.count(name) > 0; }
    std::set<std::string> pressed;
};

/// The game's application without its menu textures, which need a display.
class RsRulesTestApp : public RsApp
{
public:
    void SetRequestedState(const kString& state) override { Application::App::SetRequestedState(state); }
};

class RsServerFixture : public ProbeAudioFixture
{
protected:
    RsServerFixture()
    {
        this->rules = kNew(Game::RsServer);
        this->input = kNew(RsTestInput);
        EXPECT_TRUE(this->rules->Open());
        this->ClearLog();
        this->kernel.log.Clear();
    }
    ~RsServerFixture() override
    {
        this->rules->Close();
        this->rules = 0;
        this->input = 0;
    }

    void Frame(double appTime, double serverTime = -1.0)
    {
        this->app.SetTime(appTime);
        this->rules->SetTime(serverTime < 0.0 ? appTime : serverTime);
        this->rules->Trigger();
    }

    Game::RsServer& Rules() { return *this->rules; }

    RsRulesTestApp app;
    Ptr<Game::RsServer> rules;
    Ptr<RsTestInput> input;
};

#endif
