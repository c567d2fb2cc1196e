#ifndef TOLL_APPLICATION_GAMESTATEHANDLER_H
#define TOLL_APPLICATION_GAMESTATEHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::GameStateHandler
    The running game. Each frame hands the application time on to the
    servers, reads input (game input only while the application is not
    paused), runs the game server's frame (the level's entities and the
    physics step; skipped while paused) and renders, measuring each phase
    into "/sys/var/profToll...". The state lasts until the script or the
    window asks to quit, when it answers its exit state ("Exit").

    Three debug views, each flipped by an input state: physics
    ("togglePhysicsVisualization"), graphics ("toggleGraphicsVisualization")
    and field of view ("toggleFOVVisualization"); entering the state turns
    the first two off.
*/
#include "application/statehandler.h"
#include "kernel/kprofiler.h"

namespace Application
{

class GameStateHandler : public StateHandler
{
public:
    TOLL_DECLARE_RTTI

    GameStateHandler();

    /// Turns the physics and graphics views off.
    void OnStateEnter(const kString& prevState) override;
    /// Removes the GUI root window, the game level and the physics level.
    void OnStateLeave(const kString& nextState) override;
    /// One frame of the game; the own state, or the exit state on a quit.
    kString OnFrame() override;

    /// "Exit" by default.
    void SetExitState(const kString& state);
    const kString& GetExitState() const;
    bool GetPhysicsVisualization() const;
    bool GetGraphicsVisualization() const;
    bool GetFOVVisualization() const;

private:
    /// Flips each view whose input state is set this frame.
    void ReadDebugToggles();
    /// The game server's frame between the audio scene's brackets.
    void TriggerGame(bool paused);
    /// The rendering phases; false once the display is closed.
    bool RenderFrame();
    /// The debug views that are switched on.
    void RenderDebug();

    kString exitState;
    bool physicsVisualization;
    bool graphicsVisualization;
    bool fovVisualization;

    kProfiler profRenderFrame;
    kProfiler profVfxBegin;
    kProfiler profParticleTrigger;
    kProfiler profGfxTrigger;
    kProfiler profGfxBeginRender;
    kProfiler profUIRender;
    kProfiler profGfxRender;
    kProfiler profGfxRenderDebug;
    kProfiler profGfxEndRender;
    kProfiler profVfxEnd;
    kProfiler profTriggerGame;
};

//------------------------------------------------------------------------------
inline void
GameStateHandler::SetExitState(const kString& state)
{
    this->exitState = state;
}

inline const kString&
GameStateHandler::GetExitState() const
{
    return this->exitState;
}

inline bool
GameStateHandler::GetPhysicsVisualization() const
{
    return this->physicsVisualization;
}

inline bool
GameStateHandler::GetGraphicsVisualization() const
{
    return this->graphicsVisualization;
}

inline bool
GameStateHandler::GetFOVVisualization() const
{
    return this->fovVisualization;
}

} // namespace Application

#endif
