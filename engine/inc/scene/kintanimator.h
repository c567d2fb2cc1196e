#ifndef K_INTANIMATOR_H
#define K_INTANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kIntAnimator
    Int keys written into the shader parameter (SetInt); blends
    between keys are truncated toward zero.

    Script class "kintanimator".
*/
#include "scene/kshaderkeyanimator.h"

class kIntAnimator : public kShaderKeyAnimator<int>
{
public:
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    void SetValue(kSceneNode* sceneNode, const int& value) override;
};

#endif
