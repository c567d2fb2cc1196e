#ifndef K_VECTORANIMATOR_H
#define K_VECTORANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kVectorAnimator
    Four-float keys written into the shader parameter (SetVector).

    Script class "kvectoranimator".
*/
#include "scene/kshaderkeyanimator.h"

class kVectorAnimator : public kShaderKeyAnimator<vector4>
{
public:
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    void SetValue(kSceneNode* sceneNode, const vector4& value) override;
};

#endif
