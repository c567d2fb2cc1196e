#ifndef K_SHADERKEYANIMATOR_H
#define K_SHADERKEYANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kShaderKeyAnimator
    What the float, int and vector animators share: keys of one value type
    (appended by "addkey" in time order, the first at time 0, saved as one
    "addkey" each) and an Animate that samples them at the channel's time
    and hands the value to SetValue, which writes the node's parameter.
    Instantiated for float, int and vector4 only.
*/
#include "mathlib/vector4.h"
#include "scene/kanimkeyarray.h"
#include "scene/kshaderanimator.h"

template<class TYPE>
class kShaderKeyAnimator : public kShaderAnimator
{
public:
    bool SaveCmds(kPersistServer* ps) override;
    void Animate(kSceneNode* sceneNode, kRenderContext* renderContext) override;

    /// Appends a key.
    void AddKey(float time, const TYPE& value);
    int GetNumKeys() const;
    const kAnimKey<TYPE>& GetKeyAt(int index) const;

    /// "addkey", "getnumkeys" and "getkeyat" with the value type's prototypes.
    static void InitKeyCmds(kClass* cl, const char* addKeyProto, const char* getKeyAtProto);

protected:
    kShaderKeyAnimator();
    /// Writes a sampled value into the shader node's parameter.
    virtual void SetValue(kSceneNode* sceneNode, const TYPE& value) = 0;

    kAnimKeyArray<TYPE> keyArray;
};

extern template class kShaderKeyAnimator<float>;
extern template class kShaderKeyAnimator<int>;
extern template class kShaderKeyAnimator<vector4>;

#endif
