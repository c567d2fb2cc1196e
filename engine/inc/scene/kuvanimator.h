/*
 * Holds the key tracks that animate texture coordinates, per texture layer and per kind. Each
 * entry of layers is one texture stage, and each Layer holds one vector2 key list for each
 * KeyKind. Every add, count and KeyAt method goes through GetKeys(kind, texLayer), so the layer
 * check there covers all of them. Keys are appended in call order, and the lists of one layer are
 * independent of another's.
 */
#ifndef K_UVANIMATOR_H
#define K_UVANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kUvAnimator
    Animates the texture-layer transforms of a shader node: each layer 0..3
    has position, euler (radians; degrees in the script commands) and
    scale keys. A layer without keys of a kind is left as it is.

    Script class "kuvanimator".
*/
#include "gfx2/kgfxserver2.h"
#include "mathlib/vector2.h"
#include "scene/kanimator.h"
#include "scene/kanimkeyarray.h"

class kUvAnimator : public kAnimator
{
public:
    // The values index Layer::keys, so they must stay 0, 1, 2; NumKeyKinds only sizes that array.
    enum KeyKind
    {
        PosKeys = 0,
        EulerKeys = 1,
        ScaleKeys = 2,
        NumKeyKinds = 3,
    };

    kUvAnimator();
    bool SaveCmds(kPersistServer* ps) override;
    Type GetAnimatorType() const override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    /// The keys of one kind on a layer (asserts the layer).
    kAnimKeyArray<vector2>& GetKeys(KeyKind kind, int texLayer);
    const kAnimKeyArray<vector2>& GetKeys(KeyKind kind, int texLayer) const;

    void AddPosKey(int texLayer, float time, const vector2& key);
    /// Radians.
    void AddEulerKey(int texLayer, float time, const vector2& key);
    void AddScaleKey(int texLayer, float time, const vector2& key);
    int GetNumPosKeys(int texLayer) const;
    int GetNumEulerKeys(int texLayer) const;
    int GetNumScaleKeys(int texLayer) const;
    const kAnimKey<vector2>& GetPosKeyAt(int texLayer, int index) const;
    const kAnimKey<vector2>& GetEulerKeyAt(int texLayer, int index) const;
    const kAnimKey<vector2>& GetScaleKeyAt(int texLayer, int index) const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    // Groups the three kind lists of one texture layer; a layer's lists can differ in length.
    struct Layer
    {
        Layer();
        kAnimKeyArray<vector2> keys[NumKeyKinds];
    };
    // texLayer picks the entry, so it runs from 0 to kGfxServer2::MaxTextureStages - 1.
    Layer layers[kGfxServer2::MaxTextureStages];
};

//------------------------------------------------------------------------------
inline void kUvAnimator::AddPosKey(int texLayer, float time, const vector2& key)
{
    // Going through GetKeys means a bad texLayer is caught by its assert before anything is
    // appended.
    this->GetKeys(PosKeys, texLayer).Append(kAnimKey<vector2>(time, key));
}

inline void kUvAnimator::AddEulerKey(int texLayer, float time, const vector2& key)
{
    this->GetKeys(EulerKeys, texLayer).Append(kAnimKey<vector2>(time, key));
}

inline void kUvAnimator::AddScaleKey(int texLayer, float time, const vector2& key)
{
    this->GetKeys(ScaleKeys, texLayer).Append(kAnimKey<vector2>(time, key));
}

inline int kUvAnimator::GetNumPosKeys(int texLayer) const
{
    // Counts one kind on one layer only; keys of other layers or kinds do not add to it.
    return this->GetKeys(PosKeys, texLayer).Size();
}

inline int kUvAnimator::GetNumEulerKeys(int texLayer) const
{
    return this->GetKeys(EulerKeys, texLayer).Size();
}

inline int kUvAnimator::GetNumScaleKeys(int texLayer) const
{
    return this->GetKeys(ScaleKeys, texLayer).Size();
}

inline const kAnimKey<vector2>& kUvAnimator::GetPosKeyAt(int texLayer, int index) const
{
    // index must be below GetNumPosKeys for the same texLayer, since each layer's list has its own
    // length.
    return this->GetKeys(PosKeys, texLayer)[index];
}

inline const kAnimKey<vector2>& kUvAnimator::GetEulerKeyAt(int texLayer, int index) const
{
    return this->GetKeys(EulerKeys, texLayer)[index];
}

inline const kAnimKey<vector2>& kUvAnimator::GetScaleKeyAt(int texLayer, int index) const
{
    return this->GetKeys(ScaleKeys, texLayer)[index];
}

#endif
