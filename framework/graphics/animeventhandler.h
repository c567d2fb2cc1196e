#ifndef TOLL_GRAPHICS_ANIMEVENTHANDLER_H
#define TOLL_GRAPHICS_ANIMEVENTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::AnimEventHandler
    Turns the animation events of a character entity's engine character
    into broadcast messages: play a sound (PlaySound) at the event's world
    position and play a visual effect (PlayVisualEffect) with the event's
    world matrix, both named by the event track. Each kind goes out at most
    once per entity time. Layers above override the two Handle operations.

    Reference counted through the engine: the character entity holds one
    reference, the engine character another.
*/
#include "anim2/kanimeventhandler.h"
#include "foundation/ptr.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

class kAnimEventTrack;

namespace Graphics
{

class CharEntity;

class AnimEventHandler : public kAnimEventHandler
{
public:
    AnimEventHandler();

    /// Places event eventIndex of the track at the entity, then hands it
    /// to HandleSoundEvent and HandleEffectEvent.
    void HandleEvent(const kAnimEventTrack& track, int eventIndex) override;
    virtual void HandleSoundEvent(const kAnimEventTrack& track, const vector3& position);
    virtual void HandleEffectEvent(const kAnimEventTrack& track, const matrix44& transform);

    void SetCharEntity(CharEntity* entity);
    CharEntity* GetCharEntity() const;

protected:
    ~AnimEventHandler() override;

private:
    /// Calls the sound hook; true (and the time kept) when the entity's
    /// time differs from lastTime.
    bool IsNewEntityTime(const kAnimEventTrack& track, double& lastTime);

    Ptr<CharEntity> charEntity;
    double lastSoundTime;
    double lastEffectTime;
};

} // namespace Graphics

#endif
