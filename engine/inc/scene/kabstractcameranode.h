#ifndef K_ABSTRACTCAMERANODE_H
#define K_ABSTRACTCAMERANODE_H
//------------------------------------------------------------------------------
/**
    @class kAbstractCameraNode
    A transform node that renders a render-path section of its own from a
    second point of view. The scene server looks the section up (a missing
    one is skipped), calls RenderCamera with the camera group's model
    matrix and the current view and projection, and renders the section
    with the camera's view and projection pushed.

    The helpers below are the matrix steps the camera classes share; rows of
    a matrix are row vectors and points are transformed as p x M.

    Script class "kabstractcameranode".
*/
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "scene/ktransformnode.h"
#include "util/kstring.h"

class kAbstractCameraNode : public kTransformNode
{
public:
    kAbstractCameraNode();

    bool SaveCmds(kPersistServer* ps) override;
    bool HasCamera() const override;
    /// What the scene server reads: the section and the matrices below.
    const kString& GetCameraSection() const override;
    const matrix44& GetCameraView() const override;
    const matrix44& GetCameraProjection() const override;

    void SetRenderPathSection(const char* name);
    const char* GetRenderPathSection() const;
    /// Written by RenderCamera.
    const matrix44& GetViewMatrix() const;
    const matrix44& GetProjectionMatrix() const;

    /// A view from a position looking along a direction (from the polar
    /// angles of the normalized direction).
    static matrix44 ViewFromPositionAndDirection(const vector3& position, const vector3& direction);
    /// The projection with its near plane moved onto the plane through q
    /// with normal n (world space) as seen by the view. A projection whose
    /// depth terms would divide by about zero is returned unchanged.
    static matrix44 ClipProjection(const matrix44& view, const matrix44& projection,
                                   const vector3& n, const vector3& q);
    /// The view mirrored at the horizontal plane of the model matrix.
    static matrix44 ReflectView(const matrix44& view, const matrix44& model);
    /// The eye of a view: the translation of its inverse.
    static vector3 EyePosition(const matrix44& view);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    matrix44 viewMatrix;
    matrix44 projectionMatrix;
    kString renderPathSection;
};

//------------------------------------------------------------------------------
inline const kString& kAbstractCameraNode::GetCameraSection() const
{
    return this->renderPathSection;
}

inline const matrix44& kAbstractCameraNode::GetCameraView() const
{
    return this->viewMatrix;
}

inline const matrix44& kAbstractCameraNode::GetCameraProjection() const
{
    return this->projectionMatrix;
}

inline const char* kAbstractCameraNode::GetRenderPathSection() const
{
    return this->renderPathSection.Get();
}

inline const matrix44& kAbstractCameraNode::GetViewMatrix() const
{
    return this->viewMatrix;
}

inline const matrix44& kAbstractCameraNode::GetProjectionMatrix() const
{
    return this->projectionMatrix;
}

#endif
