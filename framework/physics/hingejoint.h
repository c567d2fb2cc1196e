#ifndef TOLL_PHYSICS_HINGEJOINT_H
#define TOLL_PHYSICS_HINGEJOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::HingeJoint
    A hinge: the bodies turn about one axis through the anchor.
*/
#include "physics/axisparams.h"
#include "physics/joint.h"

namespace Physics
{

class HingeJoint : public Joint
{
public:
    TOLL_DECLARE_RTTI

    /// Anchor (0, 0, 0), axis (0, 1, 0).
    HingeJoint();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;
    void RenderDebug() override;

    /// In the composite's frame.
    void SetAnchor(const vector3& v);
    const vector3& GetAnchor() const;
    void SetAxisParams(const AxisParams& p);
    const AxisParams& GetAxisParams() const;

private:
    vector3 anchor;
    AxisParams axisParams;
};

} // namespace Physics

#endif
