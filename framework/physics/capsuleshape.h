#ifndef TOLL_PHYSICS_CAPSULESHAPE_H
#define TOLL_PHYSICS_CAPSULESHAPE_H
//------------------------------------------------------------------------------
/**
    @class Physics::CapsuleShape
    A capped cylinder along its local z axis: a cylinder of `length` with a
    half sphere of `radius` at each end. Its mass comes from the material's
    density.
*/
#include "physics/shape.h"

namespace Physics
{

class CapsuleShape : public Shape
{
public:
    TOLL_DECLARE_RTTI

    /// Radius 1, length 1.
    CapsuleShape();

    void RenderDebug(const matrix44& t) override;
    /// False, with a line, for a radius that is not positive and finite or
    /// a length that is negative or not finite.
    bool Attach(dSpaceID space) override;

    /// Only while detached.
    void SetRadius(float r);
    float GetRadius() const;
    /// The length of the cylinder part; only while detached.
    void SetLength(float l);
    float GetLength() const;

private:
    float radius;
    float length;
};

//------------------------------------------------------------------------------
inline float
CapsuleShape::GetRadius() const
{
    return this->radius;
}

inline float
CapsuleShape::GetLength() const
{
    return this->length;
}

} // namespace Physics

#endif
