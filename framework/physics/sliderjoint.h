#ifndef TOLL_PHYSICS_SLIDERJOINT_H
#define TOLL_PHYSICS_SLIDERJOINT_H
//------------------------------------------------------------------------------
/**
    @class Physics::SliderJoint
    A slider: the bodies move along one axis against each other and keep
    their orientation. It has no anchor.
*/
#include "physics/axisparams.h"
#include "physics/joint.h"

namespace Physics
{

class SliderJoint : public Joint
{
public:
    TOLL_DECLARE_RTTI

    /// Axis (1, 0, 0).
    SliderJoint();

    void Attach(dWorldID world, dJointGroupID group, const matrix44& m) override;
    void UpdateTransform(const matrix44& m) override;

    void SetAxisParams(const AxisParams& p);
    const AxisParams& GetAxisParams() const;

private:
    AxisParams axisParams;
};

} // namespace Physics

#endif
