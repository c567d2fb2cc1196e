#ifndef SC_GAME_SCCHARENTITY_H
#define SC_GAME_SCCHARENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::ScCharEntity
    The character graphics entity of the side-scroller's enemies, turrets
    and riders. It runs its own animation clock, which advances by the
    time factor times the frame time once a frame while the application
    is not paused, drives the character's "time" by it and fires the
    character's animation events on it, to the server and to its owner
    enemy. The owner is set before activation.

    Owners advance the clock in their frame step (UpdateAnimation), so
    that their events fire whether or not the frame is drawn; a frame
    drawn after that step neither advances nor fires again. Characters
    nobody advances (riders) advance when they are drawn.
*/
#include "graphics/charentity.h"

namespace Game
{
class ScNpcEntity;
}

namespace Graphics
{

class ScCharEntity : public CharEntity
{
public:
    TOLL_DECLARE_RTTI

    ScCharEntity();
    ~ScCharEntity() override;

    /// Nothing while paused; else the character's variables on its own
    /// clock, and the events between the last and this frame.
    void UpdateRenderContextVariables() override;
    /// A side-scroller handler that knows the owner.
    void CreateAnimEventHandler() override;
    /// The frame's animation step: ends an overlay that has run out, then
    /// advances the clock, fires the events between the last and this
    /// frame and picks the state to play, as drawing would; a new state's
    /// clip weights, which weigh its events, are taken from an evaluation.
    void UpdateAnimation();

    /// Not counted; receives the "start" and "stop" events.
    void SetOwner(Game::ScNpcEntity* owner);
    Game::ScNpcEntity* GetOwner() const;
    /// Seconds of the character's own animation time.
    double GetClock() const;

private:
    /// The clock one frame on, and the "time" variable set to it.
    double AdvanceClock();
    /// The state the render variables name, started at t when it changes
    /// or restarts, as the skin animator does when drawing; true then.
    bool SelectActiveState(double t);

    double clock;
    Game::ScNpcEntity* owner;
    kVariable::Handle stateVarHandle;
    kVariable::Handle offsetVarHandle;
    kVariable::Handle restartVarHandle;
    /// UpdateAnimation ran since the last drawing.
    bool advanced;
};

//------------------------------------------------------------------------------
inline Game::ScNpcEntity*
ScCharEntity::GetOwner() const
{
    return this->owner;
}

inline double
ScCharEntity::GetClock() const
{
    return this->clock;
}

} // namespace Graphics

#endif
