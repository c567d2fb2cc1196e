#ifndef K_CHARSKELETON_H
#define K_CHARSKELETON_H
//------------------------------------------------------------------------------
/**
    @class kCharSkeleton
    The joints of a character, in an array where every joint's parent comes
    before it. A copy re-points every parent pointer into the copy.
*/
#include "character/kcharjoint.h"
#include "util/kfixedarray.h"

class kCharSkeleton
{
public:
    kCharSkeleton();
    kCharSkeleton(const kCharSkeleton& src);
    /// Asserts that src is not this skeleton.
    kCharSkeleton& operator=(const kCharSkeleton& src);

    /// num default joints when num is a new count (asserts num > 0);
    /// otherwise the joints stay.
    void BeginJoints(int num);
    /// Sets joint index (asserted) from its pose. A parent must come before
    /// the joint: another parent index is refused with a line and the joint
    /// becomes a root, so evaluation can never loop. False then.
    bool SetJoint(int index, int parentIndex, const vector3& poseTranslate,
                  const quaternion& poseRotate, const vector3& poseScale, const kString& name);
    void EndJoints();

    int GetNumJoints() const;
    kCharJoint& GetJointAt(int index);
    const kCharJoint& GetJointAt(int index) const;
    /// The first joint of that name, or -1.
    int GetJointIndexByName(const kString& name) const;

    /// Evaluates every joint once, in index order.
    void Evaluate();

private:
    /// Points every joint at the parent its index names.
    void ConnectParents();

    kFixedArray<kCharJoint> jointArray;
};

//------------------------------------------------------------------------------
inline int kCharSkeleton::GetNumJoints() const
{
    return this->jointArray.Size();
}

inline kCharJoint& kCharSkeleton::GetJointAt(int index)
{
    return this->jointArray[index];
}

inline const kCharJoint& kCharSkeleton::GetJointAt(int index) const
{
    return this->jointArray[index];
}

inline void kCharSkeleton::EndJoints()
{
}

#endif
