/*
 * Holds the key tracks of a transform animation and gives them to the script and persistence code.
 * The keys array holds one vector3 key list per KeyKind, indexed by the enum's value, so every
 * accessor is a direct index into it. The Add methods append a key built from time and value, the
 * count methods report list sizes, and the KeyAt methods return one stored key by position.
 * Animate reads these lists each frame.
 */
#ifndef K_TRANSFORMANIMATOR_H
#define K_TRANSFORMANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kTransformAnimator
    Animates a transform node from position, euler (radians; degrees in
    the script commands) and scale keys. A kind without keys leaves that
    part of the node alone; euler keys switch the node to euler rotation.
    A context without the channel variable is warned about and animated at
    time 0.

    Script class "ktransformanimator".
*/
#include "mathlib/vector3.h"
#include "scene/kanimator.h"
#include "scene/kanimkeyarray.h"

class kTransformAnimator : public kAnimator
{
public:
    // The values double as indices into keys, so they must stay 0, 1, 2 in this order; NumKeyKinds
    // is the array size, not a kind.
    enum KeyKind
    {
        PosKeys = 0,
        EulerKeys = 1,
        ScaleKeys = 2,
        NumKeyKinds = 3,
    };

    kTransformAnimator();
    bool SaveCmds(kPersistServer* ps) override;
    Type GetAnimatorType() const override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    kAnimKeyArray<vector3>& GetKeys(KeyKind kind);
    const kAnimKeyArray<vector3>& GetKeys(KeyKind kind) const;

    void AddPosKey(float time, const vector3& key);
    /// Radians.
    void AddEulerKey(float time, const vector3& key);
    void AddScaleKey(float time, const vector3& key);
    int GetNumPosKeys() const;
    int GetNumEulerKeys() const;
    int GetNumScaleKeys() const;
    const kAnimKey<vector3>& GetPosKeyAt(int index) const;
    const kAnimKey<vector3>& GetEulerKeyAt(int index) const;
    const kAnimKey<vector3>& GetScaleKeyAt(int index) const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    // One list per kind: keys[EulerKeys] holds the euler keys whatever was added to the others.
    kAnimKeyArray<vector3> keys[NumKeyKinds];
};

//------------------------------------------------------------------------------
inline kAnimKeyArray<vector3>& kTransformAnimator::GetKeys(KeyKind kind)
{
    // kind must be PosKeys, EulerKeys or ScaleKeys; NumKeyKinds itself would index one past the
    // array.
    return this->keys[kind];
}

inline const kAnimKeyArray<vector3>& kTransformAnimator::GetKeys(KeyKind kind) const
{
    return this->keys[kind];
}

inline void kTransformAnimator::AddPosKey(float time, const vector3& key)
{
    // Each call appends at the end, so a list keeps call order; these methods do not reorder keys
    // by time.
    this->keys[PosKeys].Append(kAnimKey<vector3>(time, key));
}

inline void kTransformAnimator::AddEulerKey(float time, const vector3& key)
{
    this->keys[EulerKeys].Append(kAnimKey<vector3>(time, key));
}

inline void kTransformAnimator::AddScaleKey(float time, const vector3& key)
{
    this->keys[ScaleKeys].Append(kAnimKey<vector3>(time, key));
}

inline int kTransformAnimator::GetNumPosKeys() const
{
    // The count of one kind only; a zero here is the case where that part of the node is left
    // alone.
    return this->keys[PosKeys].Size();
}

inline int kTransformAnimator::GetNumEulerKeys() const
{
    return this->keys[EulerKeys].Size();
}

inline int kTransformAnimator::GetNumScaleKeys() const
{
    return this->keys[ScaleKeys].Size();
}

inline const kAnimKey<vector3>& kTransformAnimator::GetPosKeyAt(int index) const
{
    // index must be below GetNumPosKeys(); the other KeyAt methods pair with their own counts in
    // the same way.
    return this->keys[PosKeys][index];
}

inline const kAnimKey<vector3>& kTransformAnimator::GetEulerKeyAt(int index) const
{
    return this->keys[EulerKeys][index];
}

inline const kAnimKey<vector3>& kTransformAnimator::GetScaleKeyAt(int index) const
{
    return this->keys[ScaleKeys][index];
}

#endif
