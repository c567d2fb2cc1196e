#ifndef K_TRANSFORM44_H
#define K_TRANSFORM44_H
//------------------------------------------------------------------------------
/**
    A transform made of translation, rotation (euler angles in radians or a
    quaternion), scale and pivots, with its matrix cached until a setter
    changes something. A point p becomes
    ((p - scalePivot) S + scalePivot - rotatePivot) R + rotatePivot
    + rotatePivotTranslation + translation, where each pivot takes part only
    while its flag is set. A locked transform keeps returning its cached
    matrix.
*/
#include "mathlib/matrix44.h"

class transform44
{
public:
    enum Flags
    {
        Dirty = (1 << 0),
        UseEuler = (1 << 1),
        HasRotatePivot = (1 << 2),
        HasRotatePivotTranslation = (1 << 3),
        HasScalePivot = (1 << 4),
        Locked = (1 << 5),
    };

    transform44() : scale(1.0f, 1.0f, 1.0f), flags(0) {}

    //--- setters: each marks the matrix dirty -----------------------------------
    void SetTranslation(const vector3& v)
    {
        translation = v;
        flags |= Dirty;
    }
    /// Euler angles in radians; switches to euler rotation.
    void SetEuler(const vector3& v)
    {
        euler = v;
        flags |= Dirty | UseEuler;
    }
    /// Switches to quaternion rotation.
    void SetQuat(const quaternion& q)
    {
        quat = q;
        flags = uchar((flags | Dirty) & ~UseEuler);
    }
    void SetScale(const vector3& v)
    {
        scale = v;
        flags |= Dirty;
    }
    /// With balance, the rotate pivot translation becomes -pivot too.
    void SetRotatePivot(const vector3& p, bool balance)
    {
        rotatePivot = p;
        flags |= Dirty | HasRotatePivot;
        if (balance) {
            SetRotatePivotTranslation(-p);
        }
    }
    void SetRotatePivotTranslation(const vector3& p)
    {
        rotatePivotTranslation = p;
        flags |= Dirty | HasRotatePivotTranslation;
    }
    void SetScalePivot(const vector3& p)
    {
        scalePivot = p;
        flags |= Dirty | HasScalePivot;
    }
    /// A locked transform keeps its cached matrix whatever the setters do.
    void SetLocked(bool locked)
    {
        flags = uchar(locked ? (flags | Locked) : (flags & ~Locked));
    }

    /// Takes m as the matrix as it is and locks it.
    void SetMatrix(const matrix44& m)
    {
        matrix = m;
        flags = uchar((flags & ~Dirty) | Locked);
    }

    //--- getters ----------------------------------------------------------------
    const vector3& GetTranslation() const { return translation; }
    const vector3& GetEuler() const { return euler; }
    const quaternion& GetQuat() const { return quat; }
    const vector3& GetScale() const { return scale; }
    const vector3& GetRotatePivot() const { return rotatePivot; }
    const vector3& GetRotatePivotTranslation() const { return rotatePivotTranslation; }
    const vector3& GetScalePivot() const { return scalePivot; }
    bool IsEuler() const { return (flags & UseEuler) != 0; }
    bool HasRotatePivotFlag() const { return (flags & HasRotatePivot) != 0; }
    bool HasRotatePivotTranslationFlag() const { return (flags & HasRotatePivotTranslation) != 0; }
    bool HasScalePivotFlag() const { return (flags & HasScalePivot) != 0; }
    bool IsLocked() const { return (flags & Locked) != 0; }
    bool IsDirty() const { return (flags & Dirty) != 0; }
    uchar GetFlags() const { return flags; }

    /// The composed matrix, rebuilt when dirty and not locked.
    const matrix44& GetMatrix();

private:
    vector3 translation;
    vector3 euler;
    quaternion quat;
    vector3 scale;
    vector3 rotatePivot;
    vector3 rotatePivotTranslation;
    vector3 scalePivot;
    matrix44 matrix;
    uchar flags;
};

#endif
