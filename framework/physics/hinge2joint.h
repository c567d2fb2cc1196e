#ifndef TOLL_PHYSICS_HINGE2JOINT_H
#define TOLL_PHYSICS_HINGE2JOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::Hinge2Joint
    A hinge-2, the joint of a steered wheel: axis 1 (steering, fixed in the
    first body) and axis 2 (the wheel's axle, in the second body) through
    the anchor, with a suspension along axis 1. It needs two bodies and
    axes that are not parallel.
*/
#include "physics/axisparams.h"
#include "physics/joint.h"
#include "util/kfixedarray.h"

namespace Physics
{

class Hinge2Joint : public Joint
{
public:
    TOLL_DECLARE_RTTI

    /// Anchor (0, 0, 0), axes (0, 1, 0) and (0, 0, 1), suspension ERP 0.2
    /// and CFM 0.
    Hinge2Joint();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;
    void RenderDebug() override;

    /// In the composite's frame.
    void SetAnchor(const vector3& v);
    const vector3& GetAnchor() const;
    /// Axis 0 or 1.
    void SetAxisParams(int index, const AxisParams& p);
    const AxisParams& GetAxisParams(int index) const;
    void SetSuspensionErp(float v);
    float GetSuspensionErp() const;
    void SetSuspensionCfm(float v);
    float GetSuspensionCfm() const;

private:
    vector3 anchor;
    kFixedArray<AxisParams> axisParams;
    float suspensionErp;
    float suspensionCfm;
};

} // namespace Physics

#endif
