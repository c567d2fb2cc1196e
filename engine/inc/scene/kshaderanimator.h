#ifndef K_SHADERANIMATOR_H
#define K_SHADERANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kShaderAnimator
    The base of the animators that write one shader parameter of a shader
    node. An unknown parameter name leaves the invalid parameter, which
    the node then warns about whenever it is animated.

    Script class "kshaderanimator".
*/
#include "gfx2/kshaderstate.h"
#include "scene/kanimator.h"

class kShaderAnimator : public kAnimator
{
public:
    kShaderAnimator();
    bool SaveCmds(kPersistServer* ps) override;
    Type GetAnimatorType() const override;

    void SetParamName(const char* paramName);
    /// The parameter's name, or null for the invalid parameter.
    const char* GetParamName() const;
    kShaderState::Param GetParam() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    kShaderState::Param param;
};

//------------------------------------------------------------------------------
inline kShaderState::Param kShaderAnimator::GetParam() const
{
    return this->param;
}

#endif
