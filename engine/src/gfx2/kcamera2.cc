/*
 * Holds a camera's lens settings and builds its projection matrices lazily. Whenever projDirty is
 * set, any getter rebuilds the projection, its inverse and a shadow projection together, so the
 * three always match. The const getters can do this because the matrices and the flag can be
 * changed from const methods.
 */
#include "gfx2/kcamera2.h"
#include "kernel/ktypes.h"

kCamera2::kCamera2() :
    type(Perspective),
    width(0.0f),
    height(0.0f),
    angleOfView(K_PI / 3.0f),
    aspectRatio(4.0f / 3.0f),
    nearPlane(0.1f),
    farPlane(5000.0f),
    projDirty(true),
    shadowOffset(0.00007f)
{
}

kCamera2::kCamera2(float angleOfViewDeg, float aspect, float zNear, float zFar) :
    type(Perspective),
    width(0.0f),
    height(0.0f),
    angleOfView(kDegToRad(angleOfViewDeg)),
    aspectRatio(aspect),
    nearPlane(zNear),
    farPlane(zFar),
    projDirty(true),
    shadowOffset(0.00007f)
{
}

const matrix44& kCamera2::GetProjection() const
{
    if (this->projDirty) {
        this->UpdateProjection();
    }
    return this->projection;
}

const matrix44& kCamera2::GetInvProjection() const
{
    if (this->projDirty) {
        this->UpdateProjection();
    }
    return this->invProjection;
}

const matrix44& kCamera2::GetShadowProjection() const
{
    if (this->projDirty) {
        this->UpdateProjection();
    }
    return this->shadowProjection;
}

matrix44 kCamera2::BuildProjection(float zNear, float zFar) const
{
    matrix44 m;
    // A perspective projection uses the angle of view and aspect ratio; any other type uses width
    // and height.
    if (Perspective == this->type) {
        m.PerspFovRh(this->angleOfView, this->aspectRatio, zNear, zFar);
    } else {
        m.OrthoRh(this->width, this->height, zNear, zFar);
    }
    return m;
}

void kCamera2::UpdateProjection() const
{
    k_assert(this->projDirty);
    this->projDirty = false;
    this->projection = this->BuildProjection(this->nearPlane, this->farPlane);
    this->invProjection = this->projection;
    this->invProjection.Invert();
    // Both planes move nearer by shadowOffset, so a near plane of 0.1 becomes 0.09993.
    this->shadowProjection = this->BuildProjection(this->nearPlane - this->shadowOffset,
                                                   this->farPlane - this->shadowOffset);
}
