#ifndef TOLL_CONTROL_DISTAUDIOCONTROLLER_H
#define TOLL_CONTROL_DISTAUDIOCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::DistAudioController
    A sound that fades with the distance to the camera-focus entity: full
    volume inside the inner radius, silent beyond the outer one, linear in
    between. The sound starts when it becomes audible and stops when it
    falls silent; without fade-in a silent sound only starts once the
    listener is inside the inner radius. Equal radii switch between full
    volume and silence at that radius.
*/
#include "control/audiocontroller.h"

namespace Control
{

class DistAudioController : public AudioController
{
public:
    TOLL_DECLARE_RTTI

    DistAudioController();
    virtual ~DistAudioController();

    void OnFrame() override;

    void SetInnerRadius(float r);
    float GetInnerRadius() const;
    void SetOuterRadius(float r);
    float GetOuterRadius() const;
    void SetFadeIn(bool b);
    bool GetFadeIn() const;
    bool IsPlaying() const;

    /// The volume at distance d, for a sound that is playing or not.
    static float Volume(float d, float innerRadius, float outerRadius, bool fadeIn, bool playing);

private:
    bool playing;
    bool fadeIn;
    float innerRadius;
    float outerRadius;
};

//------------------------------------------------------------------------------
inline void
DistAudioController::SetInnerRadius(float r)
{
    this->innerRadius = r;
}

inline float
DistAudioController::GetInnerRadius() const
{
    return this->innerRadius;
}

inline void
DistAudioController::SetOuterRadius(float r)
{
    this->outerRadius = r;
}

inline float
DistAudioController::GetOuterRadius() const
{
    return this->outerRadius;
}

inline void
DistAudioController::SetFadeIn(bool b)
{
    this->fadeIn = b;
}

inline bool
DistAudioController::GetFadeIn() const
{
    return this->fadeIn;
}

inline bool
DistAudioController::IsPlaying() const
{
    return this->playing;
}

} // namespace Control

#endif
