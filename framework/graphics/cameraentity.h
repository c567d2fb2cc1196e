#ifndef TOLL_GRAPHICS_CAMERAENTITY_H
#define TOLL_GRAPHICS_CAMERAENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::CameraEntity
    The viewer of a graphics level: a camera description and its place. It
    lives in the cell tree like other entities but loads no resource; its
    local box is the camera's view box. Its clip test runs the eight box
    corners through the view-projection matrix; at render time it hands
    the camera to the graphics server and renders the entities linked to it.
*/
#include "graphics/entity.h"
#include "gfx2/kcamera2.h"

namespace Graphics
{

class CameraEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    /// Perspective, 60 degrees, aspect 4/3, near 0.1, far 5000.
    CameraEntity();

    Type GetType() const override;
    /// Loads nothing; the local box becomes the view box.
    void OnActivate() override;
    ClipStatus GetBoxClipStatus(const bbox3& box) override;
    /// The camera to the graphics server, then each linked entity's.
    void OnRenderBefore() override;
    void OnRenderAfter() override;
    /// Renders every entity linked to the camera.
    void Render() override;
    void SetTransform(const matrix44& m) override;

    /// The camera description; a change shows in the clip tests from the
    /// next UpdateProjection and in the box from the next activation.
    kCamera2& GetCamera();
    /// Inverse transform times projection, rebuilt when the transform changed.
    const matrix44& GetViewProjection();
    /// Takes changes of the camera description into the view-projection.
    void UpdateProjection();
    /// The box the camera sees in its own space.
    bbox3 GetViewBox() const;

private:
    void UpdateViewProjection();

    kCamera2 camera;
    matrix44 viewProjection;
    bool viewProjDirty;
};

//------------------------------------------------------------------------------
inline kCamera2&
CameraEntity::GetCamera()
{
    return this->camera;
}

} // namespace Graphics

#endif
