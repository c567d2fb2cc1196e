#ifndef K_CHARJOINT_H
#define K_CHARJOINT_H
//------------------------------------------------------------------------------
/**
    @class kCharJoint
    One joint of a character skeleton: its bind pose relative to the parent
    joint, its animated translation, rotation and scale, and the matrices
    skinning needs. Matrices are row-vector matrices; the model-space pose
    of a joint is built from its parent's, so parents come first.

    Evaluate composes the local matrix from the animated values (only when
    they changed), the world matrix from the parent's (evaluated first), and
    the skin matrix invPose x world. A locked joint keeps the world matrix
    that SetMatrix gave it (a ragdoll drives joints this way); its children
    still follow it. The skeleton re-points parent pointers on copies.
*/
#include "mathlib/matrix33.h"
#include "mathlib/matrix44.h"
#include "mathlib/quaternion.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

class kCharJoint
{
public:
    kCharJoint();

    //--- set-up ------------------------------------------------------------------
    void SetParentJointIndex(int index);
    int GetParentJointIndex() const;
    /// The parent in the same skeleton, or null for a root.
    void SetParentJoint(kCharJoint* parent);
    kCharJoint* GetParentJoint() const;
    /// The bind pose: scaled, then rotated, then moved, relative to the
    /// parent (whose pose must be set already).
    void SetPose(const vector3& t, const quaternion& q, const vector3& s);
    const vector3& GetPoseTranslate() const;
    const quaternion& GetPoseRotate() const;
    const vector3& GetPoseScale() const;
    void SetName(const kString& n);
    const kString& GetName() const;

    //--- animation -------------------------------------------------------------
    /// Each marks the local matrix for rebuilding.
    void SetTranslate(const vector3& t);
    const vector3& GetTranslate() const;
    void SetRotate(const quaternion& q);
    const quaternion& GetRotate() const;
    void SetScale(const vector3& s);
    const vector3& GetScale() const;
    /// Sets the model-space matrix and locks it against evaluation.
    void SetMatrix(const matrix44& m);
    /// Lets evaluation compute the world matrix again (false) or keeps it.
    void SetLockMatrix(bool lock);
    bool IsMatrixLocked() const;

    //--- evaluation ----------------------------------------------------------
    void ClearUptodateFlag();
    bool IsUptodate() const;
    void Evaluate();

    const matrix44& GetPoseMatrix() const;
    const matrix44& GetInvPoseMatrix() const;
    const matrix44& GetLocalMatrix() const;
    const matrix44& GetWorldMatrix() const;
    /// invPose x world: bind-pose model space to current model space.
    const matrix44& GetSkinMatrix44() const;
    const matrix33& GetSkinMatrix33() const;

private:
    /// identity x scale x rotation x translation.
    static matrix44 Compose(const vector3& t, const quaternion& q, const vector3& s);

    vector3 poseTranslate;
    quaternion poseRotate;
    vector3 poseScale;
    vector3 translate;
    quaternion rotate;
    vector3 scale;
    matrix44 poseMatrix;
    matrix44 invPoseMatrix;
    matrix44 worldMatrix;
    matrix44 localMatrix;
    matrix44 skinMatrix44;
    matrix33 skinMatrix33;
    int parentJointIndex;
    kCharJoint* parentJoint;
    bool matrixDirty;
    bool lockMatrix;
    bool isUptodate;
    kString name;
};

//------------------------------------------------------------------------------
inline kCharJoint::kCharJoint() :
    poseScale(1.0f, 1.0f, 1.0f),
    scale(1.0f, 1.0f, 1.0f),
    parentJointIndex(-1),
    parentJoint(nullptr),
    matrixDirty(false),
    lockMatrix(false),
    isUptodate(false)
{
}

inline void kCharJoint::SetParentJointIndex(int index)
{
    this->parentJointIndex = index;
}

inline int kCharJoint::GetParentJointIndex() const
{
    return this->parentJointIndex;
}

inline void kCharJoint::SetParentJoint(kCharJoint* parent)
{
    this->parentJoint = parent;
}

inline kCharJoint* kCharJoint::GetParentJoint() const
{
    return this->parentJoint;
}

inline const vector3& kCharJoint::GetPoseTranslate() const
{
    return this->poseTranslate;
}

inline const quaternion& kCharJoint::GetPoseRotate() const
{
    return this->poseRotate;
}

inline const vector3& kCharJoint::GetPoseScale() const
{
    return this->poseScale;
}

inline void kCharJoint::SetName(const kString& n)
{
    this->name = n;
}

inline const kString& kCharJoint::GetName() const
{
    return this->name;
}

inline void kCharJoint::SetTranslate(const vector3& t)
{
    this->translate = t;
    this->matrixDirty = true;
}

inline const vector3& kCharJoint::GetTranslate() const
{
    return this->translate;
}

inline void kCharJoint::SetRotate(const quaternion& q)
{
    this->rotate = q;
    this->matrixDirty = true;
}

inline const quaternion& kCharJoint::GetRotate() const
{
    return this->rotate;
}

inline void kCharJoint::SetScale(const vector3& s)
{
    this->scale = s;
    this->matrixDirty = true;
}

inline const vector3& kCharJoint::GetScale() const
{
    return this->scale;
}

inline void kCharJoint::SetMatrix(const matrix44& m)
{
    this->worldMatrix = m;
    this->lockMatrix = true;
}

inline void kCharJoint::SetLockMatrix(bool lock)
{
    this->lockMatrix = lock;
}

inline bool kCharJoint::IsMatrixLocked() const
{
    return this->lockMatrix;
}

inline void kCharJoint::ClearUptodateFlag()
{
    this->isUptodate = false;
}

inline bool kCharJoint::IsUptodate() const
{
    return this->isUptodate;
}

inline const matrix44& kCharJoint::GetPoseMatrix() const
{
    return this->poseMatrix;
}

inline const matrix44& kCharJoint::GetInvPoseMatrix() const
{
    return this->invPoseMatrix;
}

inline const matrix44& kCharJoint::GetLocalMatrix() const
{
    return this->localMatrix;
}

inline const matrix44& kCharJoint::GetWorldMatrix() const
{
    return this->worldMatrix;
}

inline const matrix44& kCharJoint::GetSkinMatrix44() const
{
    return this->skinMatrix44;
}

inline const matrix33& kCharJoint::GetSkinMatrix33() const
{
    return this->skinMatrix33;
}

#endif
