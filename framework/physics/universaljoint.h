#ifndef TOLL_PHYSICS_UNIVERSALJOINT_H
#define TOLL_PHYSICS_UNIVERSALJOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::UniversalJoint
    A universal joint: the bodies turn about two perpendicular axes through
    the anchor, axis 1 fixed in the first body, axis 2 in the second. The
    axes must not be parallel.
*/
#include "physics/axisparams.h"
#include "physics/joint.h"
#include "util/kfixedarray.h"

namespace Physics
{

class UniversalJoint : public Joint
{
public:
    TOLL_DECLARE_RTTI

    /// Anchor (0, 0, 0), axes (0, 0, 1) and (0, 1, 0).
    UniversalJoint();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;
    void RenderDebug() override;

    /// In the composite's frame.
    void SetAnchor(const vector3& v);
    const vector3& GetAnchor() const;
    /// Axis 0 or 1.
    void SetAxisParams(int index, const AxisParams& p);
    const AxisParams& GetAxisParams(int index) const;

private:
    vector3 anchor;
    kFixedArray<AxisParams> axisParams;
};

} // namespace Physics

#endif
