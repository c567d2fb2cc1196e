/*
 * Owns a skeleton's joints in one array where each parent index is below its child's, linking each
 * joint to its parent by a pointer into that array. Evaluate clears every joint's up-to-date flag
 * and then evaluates all of them, each pulling its parent in first.
 */
#include "character/kcharskeleton.h"
#include "kernel/kkernelserver.h"

kCharSkeleton::kCharSkeleton()
{
}

kCharSkeleton::kCharSkeleton(const kCharSkeleton& src) :
    jointArray(src.jointArray)
{
    // Copied joints still point into the source array, so parent pointers are rebuilt for this
    // one.
    this->ConnectParents();
}

kCharSkeleton& kCharSkeleton::operator=(const kCharSkeleton& src)
{
    k_assert(&src != this);
    this->jointArray = src.jointArray;
    this->ConnectParents();
    return *this;
}

void kCharSkeleton::ConnectParents()
{
    for (int i = 0; i < this->jointArray.Size(); i++) {
        kCharJoint& joint = this->jointArray[i];
        const int parent = joint.GetParentJointIndex();
        joint.SetParentJoint(parent == -1 ? nullptr : &this->jointArray[parent]);
    }
}

void kCharSkeleton::BeginJoints(int num)
{
    k_assert(num > 0);
    if (num != this->jointArray.Size()) {
        this->jointArray.SetSize(num);
    }
}

bool kCharSkeleton::SetJoint(int index, int parentIndex, const vector3& poseTranslate,
                             const quaternion& poseRotate, const vector3& poseScale,
                             const kString& name)
{
    k_assert(index >= 0 && index < this->jointArray.Size());
    bool ok = true;
    // A parent must come before its child so its pose is already set when SetPose combines them;
    // otherwise the joint becomes a root and false is returned.
    if (parentIndex < -1 || parentIndex >= index) {
        kPrintf("kCharSkeleton::SetJoint(): joint %d '%s' names parent %d, which does not "
                "come before it; the joint becomes a root\n",
                index, name.Get(), parentIndex);
        parentIndex = -1;
        ok = false;
    }
    kCharJoint joint;
    joint.SetParentJointIndex(parentIndex);
    joint.SetParentJoint(parentIndex == -1 ? nullptr : &this->jointArray[parentIndex]);
    joint.SetPose(poseTranslate, poseRotate, poseScale);
    joint.SetName(name);
    this->jointArray[index] = joint;
    return ok;
}

int kCharSkeleton::GetJointIndexByName(const kString& name) const
{
    for (int i = 0; i < this->jointArray.Size(); i++) {
        if (this->jointArray[i].GetName() == name) {
            return i;
        }
    }
    return -1;
}

void kCharSkeleton::Evaluate()
{
    const int num = this->jointArray.Size();
    // All flags are cleared before any evaluation, so a child's recursive call never finds a
    // parent still marked current from the last frame.
    for (int i = 0; i < num; i++) {
        this->jointArray[i].ClearUptodateFlag();
    }
    for (int i = 0; i < num; i++) {
        this->jointArray[i].Evaluate();
    }
}
