#ifndef TOLL_PHYSICS_BALLJOINT_H
#define TOLL_PHYSICS_BALLJOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::BallJoint
    A ball and socket: the bodies keep one point, the anchor, in common.
*/
#include "physics/joint.h"

namespace Physics
{

class BallJoint : public Joint
{
public:
    TOLL_DECLARE_RTTI

    BallJoint();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;
    void RenderDebug() override;

    /// In the composite's frame.
    void SetAnchor(const vector3& v);
    const vector3& GetAnchor() const;

private:
    vector3 anchor;
};

} // namespace Physics

#endif
