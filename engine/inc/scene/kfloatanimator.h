#ifndef K_FLOATANIMATOR_H
#define K_FLOATANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kFloatAnimator
    Float keys written into the shader parameter (SetFloat).

    Script class "kfloatanimator".
*/
#include "scene/kshaderkeyanimator.h"

class kFloatAnimator : public kShaderKeyAnimator<float>
{
public:
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    void SetValue(kSceneNode* sceneNode, const float& value) override;
};

#endif
