#ifndef SC_GAME_SCNPCOVERLAY_H
#define SC_GAME_SCNPCOVERLAY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScNpcOverlay
    The overlay animation an enemy plays over its base animation: its name
    and the game time at which it ends. A new one starts only when the last
    one has ended.
*/
#include "util/kstring.h"

namespace Graphics
{
class Entity;
}

namespace Game
{

class ScNpcOverlay
{
public:
    ScNpcOverlay();

    /// Starts the overlay for that long unless one runs; true when started.
    bool Play(const kString& name, double time, float duration);
    bool IsRunning(double time) const;
    /// The overlay running at the time, "idle" when none.
    kString GetName(double time) const;
    /// Seconds the last started overlay runs.
    float GetDuration() const;
    /// The length of the character state of that name under the graphics
    /// entity's resource, 0 when there is none.
    static float FindStateDuration(const Graphics::Entity* graphicsEntity, const kString& name);

private:
    kString name;
    double endTime;
    float duration;
};

} // namespace Game

#endif
