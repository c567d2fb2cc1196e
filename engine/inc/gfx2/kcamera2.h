#ifndef K_CAMERA2_H
#define K_CAMERA2_H
//------------------------------------------------------------------------------
/**
    @class kCamera2
    A camera description: a right-handed perspective or orthogonal projection
    with depth 0 (near) .. 1 (far), its inverse, and a shadow projection whose
    near and far planes are pulled towards the eye by the shadow offset.

    Every change marks the matrices dirty; the getters rebuild them on first
    use. Angles are radians, except for the constructor that takes degrees.
*/
#include "mathlib/matrix44.h"

class kCamera2
{
public:
    enum Type
    {
        Perspective = 0,
        Orthogonal = 1,
    };

    /// Perspective, 60 degrees, aspect 4/3, near 0.1, far 5000.
    kCamera2();
    /// Perspective with a vertical field of view in degrees.
    kCamera2(float angleOfViewDeg, float aspectRatio, float nearPlane, float farPlane);

    void SetType(Type t);
    Type GetType() const;
    /// View volume width of the orthogonal projection.
    void SetWidth(float w);
    float GetWidth() const;
    /// View volume height of the orthogonal projection.
    void SetHeight(float h);
    float GetHeight() const;
    /// Vertical field of view in radians.
    void SetAngleOfView(float angle);
    float GetAngleOfView() const;
    void SetAspectRatio(float aspect);
    float GetAspectRatio() const;
    void SetNearPlane(float d);
    float GetNearPlane() const;
    void SetFarPlane(float d);
    float GetFarPlane() const;
    /// How far the shadow projection's planes move towards the eye.
    void SetShadowOffset(float d);
    float GetShadowOffset() const;

    const matrix44& GetProjection() const;
    /// The full inverse of the projection.
    const matrix44& GetInvProjection() const;
    const matrix44& GetShadowProjection() const;

private:
    /// Builds the matrices from the settings; asserts that they are dirty.
    void UpdateProjection() const;
    /// The projection of the camera's type with the given planes.
    matrix44 BuildProjection(float zNear, float zFar) const;

    Type type;
    float width;
    float height;
    float angleOfView;
    float aspectRatio;
    float nearPlane;
    float farPlane;
    // The matrices are a cache of the settings above.
    mutable bool projDirty;
    mutable matrix44 projection;
    mutable matrix44 invProjection;
    mutable matrix44 shadowProjection;
    float shadowOffset;
};

//------------------------------------------------------------------------------
inline void kCamera2::SetType(Type t)
{
    this->type = t;
    this->projDirty = true;
}

inline kCamera2::Type kCamera2::GetType() const
{
    return this->type;
}

inline void kCamera2::SetWidth(float w)
{
    this->width = w;
    this->projDirty = true;
}

inline float kCamera2::GetWidth() const
{
    return this->width;
}

inline void kCamera2::SetHeight(float h)
{
    this->height = h;
    this->projDirty = true;
}

inline float kCamera2::GetHeight() const
{
    return this->height;
}

inline void kCamera2::SetAngleOfView(float angle)
{
    this->angleOfView = angle;
    this->projDirty = true;
}

inline float kCamera2::GetAngleOfView() const
{
    return this->angleOfView;
}

inline void kCamera2::SetAspectRatio(float aspect)
{
    this->aspectRatio = aspect;
    this->projDirty = true;
}

inline float kCamera2::GetAspectRatio() const
{
    return this->aspectRatio;
}

inline void kCamera2::SetNearPlane(float d)
{
    this->nearPlane = d;
    this->projDirty = true;
}

inline float kCamera2::GetNearPlane() const
{
    return this->nearPlane;
}

inline void kCamera2::SetFarPlane(float d)
{
    this->farPlane = d;
    this->projDirty = true;
}

inline float kCamera2::GetFarPlane() const
{
    return this->farPlane;
}

inline void kCamera2::SetShadowOffset(float d)
{
    this->shadowOffset = d;
    this->projDirty = true;
}

inline float kCamera2::GetShadowOffset() const
{
    return this->shadowOffset;
}

#endif
