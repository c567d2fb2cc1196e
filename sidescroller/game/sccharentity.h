#ifndef SC_GAME_SCCHARENTITY_H
#define SC_GAME_SCCHARENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::ScCharEntity
    The character graphics entity of the side-scroller's enemies, turrets
    and riders. It runs its own animation clock, which advances by the
    time factor times the frame time in each rendered frame while the
    application is not paused, drives the character's "time" by it and
    fires the character's animation events on it, to the server and to
    its owner enemy. The owner is set before activation.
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

    /// Not counted; receives the "start" and "stop" events.
    void SetOwner(Game::ScNpcEntity* owner);
    Game::ScNpcEntity* GetOwner() const;
    /// Seconds of the character's own animation time.
    double GetClock() const;

private:
    double clock;
    Game::ScNpcEntity* owner;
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
