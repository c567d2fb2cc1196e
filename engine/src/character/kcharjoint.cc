/*
 * Builds joint matrices from translate, rotation and scale: SetPose fixes the bind pose and its
 * inverse, and Evaluate turns the current transform into world and skin matrices, bringing the
 * parent up to date first.
 */
#include "character/kcharjoint.h"

matrix44 kCharJoint::Compose(const vector3& t, const quaternion& q, const vector3& s)
{
    matrix44 m;
    m.Scale(s);
    matrix44 rot;
    rot.FromQuaternion(q);
    m *= rot;
    m.Translate(t);
    return m;
}

void kCharJoint::SetPose(const vector3& t, const quaternion& q, const vector3& s)
{
    this->poseTranslate = t;
    this->poseRotate = q;
    this->poseScale = s;
    this->poseMatrix = Compose(t, q, s);
    this->localMatrix = this->poseMatrix;
    this->worldMatrix = this->poseMatrix;
    if (this->parentJoint) {
        // Needs the parent's pose already set, so parents must be posed before their children.
        this->poseMatrix *= this->parentJoint->poseMatrix;
    }
    this->invPoseMatrix = this->poseMatrix;
    this->invPoseMatrix.InvertSimple();
}

void kCharJoint::Evaluate()
{
    if (this->isUptodate) {
        return;
    }
    if (this->matrixDirty) {
        this->localMatrix = Compose(this->translate, this->rotate, this->scale);
        this->matrixDirty = false;
    }
    // A locked joint keeps whatever world matrix it already has.
    if (!this->lockMatrix) {
        this->worldMatrix = this->localMatrix;
        if (this->parentJoint) {
            if (!this->parentJoint->isUptodate) {
                this->parentJoint->Evaluate();
            }
            this->worldMatrix *= this->parentJoint->worldMatrix;
        }
    }
    // The skin matrix maps from the bind pose to the current world pose.
    this->skinMatrix44 = this->invPoseMatrix * this->worldMatrix;
    this->skinMatrix33 = matrix33(this->skinMatrix44);
    this->isUptodate = true;
}
