/*
 * Sends one axis's stops, motor settings and constraint softness to an ODE joint through the
 * setter the caller passes in.
 */
#include "physics/axisparams.h"

namespace Physics
{

//------------------------------------------------------------------------------
void
AxisParams::Apply(dJointID joint, OdeSetter setter, int axisIndex) const
{
    // Each further axis has its parameters one ODE group further on.
    const int group = dParamGroup * axisIndex;
    if (this->loStopEnabled) {
        // For axisIndex 2, the low stop goes to dParamLoStop + 2 * dParamGroup, which is ODE's
        // dParamLoStop3.
        setter(joint, dParamLoStop + group, this->loStop);
    }
    if (this->hiStopEnabled) {
        setter(joint, dParamHiStop + group, this->hiStop);
    }
    // Velocity, fmax and the remaining values are sent unconditionally, so each Apply overwrites
    // whatever ODE held for them.
    setter(joint, dParamVel + group, this->velocity);
    setter(joint, dParamFMax + group, this->fmax);
    setter(joint, dParamFudgeFactor + group, this->fudgeFactor);
    setter(joint, dParamBounce + group, this->bounce);
    setter(joint, dParamCFM + group, this->cfm);
    setter(joint, dParamStopERP + group, this->stopErp);
    setter(joint, dParamStopCFM + group, this->stopCfm);
}

} // namespace Physics
