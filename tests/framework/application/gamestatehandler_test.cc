/*
 * Tests the game state handler. Each frame it hands the application's time on to the game and its
 * servers, runs the game frame and renders and presents it. It also turns pause, the debug
 * toggles, a script quit and a closed window into state answers. The fixture registers the handler
 * as "Game" and makes a level current that holds a Ticker entity counting its frames. It then
 * enters Game, so each Frame call runs one game frame through HandlerFixture.
 */
#include "handlerfixture.h"
#include "application/gamestatehandler.h"
#include "game/level.h"
#include "message/msgids.h"
#include "physics/level.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"

namespace
{

/// An entity that counts its frames.
class Ticker : public Game::Entity
{
public:
    void OnBeginFrame() override
    {
        // The base call keeps the entity's own frame work; only the counter is added.
        Game::Entity::OnBeginFrame();
        this->frames++;
    }

    int frames = 0;
};

class GameStateTest : public HandlerFixture
{
protected:
    GameStateTest()
    {
        Ptr<Application::GameStateHandler> handler = kNew(Application::GameStateHandler);
        this->state = this->Add(handler.get(), "Game");
        this->level = this->game->CreateLevel();
        this->game->SetCurrentLevel(this->level);
        this->ticker = kNew(Ticker);
        this->level->AddEntity(this->ticker);
        // Entered last, so the handler's OnStateEnter already finds the level current with the
        // ticker in it.
        this->app.SetState("Game");
    }

    Application::GameStateHandler* state = nullptr;
    Ptr<Game::Level> level;
    Ptr<Ticker> ticker;
};

} // namespace

TEST_F(GameStateTest, AFrameHandsTheTimeOnAndRunsTheGame)
{
    // w is mapped to moveForward, so one frame must post exactly one MoveForward message and use
    // up the input events.
    this->Tap("w");
    EXPECT_EQ("Game", this->Frame());
    const double t = this->app.GetTime();
    EXPECT_DOUBLE_EQ(t, this->game->GetTime());
    EXPECT_DOUBLE_EQ(this->app.GetFrameTime(), this->game->GetFrameTime());
    EXPECT_DOUBLE_EQ(t, this->physics->GetTime());
    EXPECT_DOUBLE_EQ(t, this->inputServer->GetTime());
    EXPECT_DOUBLE_EQ(t, this->gui->GetTime());
    EXPECT_DOUBLE_EQ(t, this->vfx->GetTime());
    EXPECT_DOUBLE_EQ(t, this->audioServer->GetTime());
    EXPECT_DOUBLE_EQ(t, this->ui->GetTime());
    EXPECT_DOUBLE_EQ(this->app.GetFrameTime(), this->ui->GetFrameTime());
    EXPECT_FALSE(this->audio->InBeginScene());
    EXPECT_EQ(1u, this->gfx->Calls("present").size());
    EXPECT_EQ(1, this->game->GetFrameCounter());
    EXPECT_EQ(1, this->ticker->frames);
    EXPECT_EQ(std::vector<int>{ Message::MoveForward }, this->Messages());
    // triggers counts kHandlerGfxServer::Trigger calls, one per rendered frame.
    EXPECT_EQ(1, this->handlerGfx->triggers);
    EXPECT_EQ(nullptr, this->input->FirstEvent());
    // Each phase is measured.
    for (const char* name : { "profTollTriggerGame", "profTollRenderFrame", "profTollRenderFrame_ParticleTrigger",
                              "profTollRenderFrame_GfxTrigger", "profTollRenderFrame_VfxBegin",
                              "profTollRenderFrame_UIRender", "profTollRenderFrame_GfxEndRender",
                              "profTollRenderFrame_VfxEnd" }) {
        // Each profiler name must exist as a variable under /sys/var once a frame has run.
        EXPECT_NE(nullptr, kernel->Lookup((std::string("/sys/var/") + name).c_str())) << name;
    }
}

TEST_F(GameStateTest, WhilePausedItRendersButNeitherEntitiesNorInputMove)
{
    this->Frame();
    // Empties the port so the pause check starts from no messages.
    this->Messages();
    this->app.SetPaused(true);
    for (int i = 0; i < 3; i++) {
        this->Tap("w");
        EXPECT_EQ("Game", this->Frame());
    }
    // Three paused frames leave the game counter and ticker at 1 and post no messages, but they
    // still trigger and present: 1 + 3 = 4 of each.
    EXPECT_EQ(1, this->game->GetFrameCounter());
    EXPECT_EQ(1, this->ticker->frames);
    EXPECT_TRUE(this->Messages().empty());
    EXPECT_EQ(4, this->handlerGfx->triggers);
    EXPECT_EQ(4u, this->gfx->Calls("present").size());
    this->app.SetPaused(false);
    this->Tap("w");
    this->Frame();
    EXPECT_EQ(2, this->ticker->frames);
    EXPECT_EQ(std::vector<int>{ Message::MoveForward }, this->Messages());
}

TEST_F(GameStateTest, TogglesFlipOncePerFrameInWhichTheyAreSet)
{
    // A state set by a frame's input is read in the next frame.
    this->Tap("f1");
    // f1 toggles physics and f3 the field-of-view display; f2, used below, toggles graphics.
    this->Tap("f3");
    this->Frame();
    EXPECT_FALSE(this->state->GetPhysicsVisualization());
    this->Frame();
    // The taps are read in the frame after the one that saw them, and each toggle flips only once,
    // so a third frame without taps keeps physics on.
    EXPECT_TRUE(this->state->GetPhysicsVisualization());
    EXPECT_FALSE(this->state->GetGraphicsVisualization());
    EXPECT_TRUE(this->state->GetFOVVisualization());
    this->Frame();
    EXPECT_TRUE(this->state->GetPhysicsVisualization());
    this->Tap("f1");
    this->Tap("f2");
    this->Frame();
    this->Frame();
    // The second tap of f1 turns physics off while f2 turns graphics on.
    EXPECT_FALSE(this->state->GetPhysicsVisualization());
    EXPECT_TRUE(this->state->GetGraphicsVisualization());
    this->Tap("f1");
    this->Frame();
    this->Frame();
    EXPECT_TRUE(this->state->GetPhysicsVisualization());
    // Entering again turns physics and graphics off; field of view stays.
    this->state->OnStateEnter("Game");
    EXPECT_FALSE(this->state->GetPhysicsVisualization());
    EXPECT_FALSE(this->state->GetGraphicsVisualization());
    EXPECT_TRUE(this->state->GetFOVVisualization());
}

TEST_F(GameStateTest, LeavingRemovesTheLevels)
{
    // Opens the GUI with a root window so the test can show that leaving also removes it.
    OpenGui();
    MakeRootWindow();
    Ptr<Game::Level> running = this->level;
    this->Add(kNew(Application::StateHandler), "Menu");
    this->app.SetState("Menu");
    // Leaving Game clears the root window and the current level, empties the old level of
    // entities, detaches the ticker and removes the physics level.
    EXPECT_EQ(nullptr, this->gui->GetRootWindowPointer());
    EXPECT_EQ(nullptr, this->game->GetCurrentLevel());
    EXPECT_EQ(0, running->GetNumEntities());
    EXPECT_EQ(nullptr, this->ticker->GetLevel());
    EXPECT_EQ(nullptr, this->physics->GetLevel());
}

TEST_F(GameStateTest, AScriptQuitGivesTheExitState)
{
    // A script quit answers the configured exit state, not Exit.
    this->state->SetExitState("Shutdown");
    this->Add(kNew(Application::StateHandler), "Shutdown");
    this->tcl->SetQuitRequested(true);
    EXPECT_EQ("Shutdown", this->Frame());
    // The game still ran its frame.
    EXPECT_EQ(1, this->game->GetFrameCounter());
}

TEST_F(GameStateTest, AClosedWindowGivesExit)
{
    // The exit state is Exit by default, and a closed window answers it.
    EXPECT_STREQ("Exit", this->state->GetExitState().Get());
    this->handlerGfx->windowOpen = false;
    EXPECT_EQ("Exit", this->Frame());
}
