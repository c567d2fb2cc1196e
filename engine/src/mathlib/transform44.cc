/*
 * Builds the cached local matrix in this order: scale around an optional pivot, rotation around an
 * optional pivot, pivot translation, then translation. It rebuilds only when Dirty is set and
 * Locked is not.
 */
#include "mathlib/transform44.h"

const matrix44& transform44::GetMatrix()
{
    if ((flags & Locked) || !(flags & Dirty)) {
        return matrix;
    }
    matrix.Ident();
    if (flags & HasScalePivot) {
        matrix.Translate(-scalePivot);
    }
    matrix.Scale(scale);
    if (flags & HasScalePivot) {
        matrix.Translate(scalePivot);
    }
    if (flags & HasRotatePivot) {
        matrix.Translate(-rotatePivot);
    }
    if (flags & UseEuler) {
        matrix.RotateX(euler.x);
        matrix.RotateY(euler.y);
        matrix.RotateZ(euler.z);
    } else {
        matrix44 rot;
        rot.FromQuaternion(quat);
        matrix.MultAffine(rot);
    }
    if (flags & HasRotatePivot) {
        matrix.Translate(rotatePivot);
    }
    if (flags & HasRotatePivotTranslation) {
        matrix.Translate(rotatePivotTranslation);
    }
    matrix.Translate(translation);
    // Clearing Dirty makes later calls return the cached matrix until Dirty is set again.
    flags &= uchar(~Dirty);
    return matrix;
}
