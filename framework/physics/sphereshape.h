#ifndef TOLL_PHYSICS_SPHERESHAPE_H
#define TOLL_PHYSICS_SPHERESHAPE_H
//------------------------------------------------------------------------------
/**
    @class Physics::SphereShape
    A sphere around its transform's position; its mass comes from the
    material's density.
*/
#include "physics/shape.h"

namespace Physics
{

class SphereShape : public Shape
{
public:
    TOLL_DECLARE_RTTI

    /// Radius 1.
    SphereShape();

    void RenderDebug(const matrix44& t) override;
    /// False, with a line, for a radius that is negative or not finite.
    bool Attach(dSpaceID space) override;

    /// Only while detached.
    void SetRadius(float r);
    float GetRadius() const;

private:
    float radius;
};

//------------------------------------------------------------------------------
inline float
SphereShape::GetRadius() const
{
    return this->radius;
}

} // namespace Physics

#endif
