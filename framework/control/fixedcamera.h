#ifndef TOLL_CONTROL_FIXEDCAMERA_H
#define TOLL_CONTROL_FIXEDCAMERA_H
//------------------------------------------------------------------------------
/**
    @class Control::FixedCamera
    Puts the graphics level's current camera at its entity's transform,
    with an angle of view given in degrees (60 unless set).
*/
#include "control/camera.h"

namespace Control
{

class FixedCamera : public Camera
{
public:
    TOLL_DECLARE_RTTI

    FixedCamera();
    virtual ~FixedCamera();

    /// Drops the queued messages, then places the camera (asserts an
    /// entity and a current camera).
    void OnFrame() override;

    void SetAngleOfView(float degrees);
    float GetAngleOfView() const;

private:
    float angleOfView;
};

//------------------------------------------------------------------------------
inline void
FixedCamera::SetAngleOfView(float degrees)
{
    this->angleOfView = degrees;
}

inline float
FixedCamera::GetAngleOfView() const
{
    return this->angleOfView;
}

} // namespace Control

#endif
