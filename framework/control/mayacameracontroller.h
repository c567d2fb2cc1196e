#ifndef TOLL_CONTROL_MAYACAMERACONTROLLER_H
#define TOLL_CONTROL_MAYACAMERACONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::MayaCameraController
    An orbit, pan and zoom viewer for the graphics level's current camera,
    driven by the mouse buttons and the viewer sliders while Ctrl is held;
    with Ctrl up the last values read keep applying. Activation resets the
    view to the orbit camera's defaults.
*/
#include "control/camera.h"
#include "control/orbitcamera.h"

namespace Control
{

class MayaCameraController : public Camera
{
public:
    TOLL_DECLARE_RTTI

    MayaCameraController();
    virtual ~MayaCameraController();

    void OnActivate(Game::Entity* gameEntity) override;
    /// Reads the input, moves the orbit camera and places the current
    /// camera (asserts an entity and a current camera).
    void OnFrame() override;

    /// The viewer; the entity sets its defaults.
    OrbitCamera& GetOrbitCamera();

private:
    void ReadInput();

    OrbitCamera orbitCamera;
};

//------------------------------------------------------------------------------
inline OrbitCamera&
MayaCameraController::GetOrbitCamera()
{
    return this->orbitCamera;
}

} // namespace Control

#endif
