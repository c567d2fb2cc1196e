#ifndef K_SHADERPARAMS_H
#define K_SHADERPARAMS_H
//------------------------------------------------------------------------------
/**
    @class kShaderParams
    A block of shader parameter values: at most one argument per well-known
    parameter, kept in the order the parameters were first set, with a
    table from each parameter to its entry. Scene nodes keep their values
    in one and hand the whole block to a shader (kShader2::SetParams);
    shaders keep the values they last sent in one.
*/
#include "gfx2/kshaderarg.h"
#include "gfx2/kshaderstate.h"
#include "util/karray.h"

class kShaderParams
{
public:
    /// No parameter set.
    kShaderParams();

    /// Sets or replaces the parameter's argument (asserts a valid parameter).
    void SetArg(kShaderState::Param p, const kShaderArg& arg);
    /// The parameter's argument; it must be set.
    const kShaderArg& GetArg(kShaderState::Param p) const;
    /// Whether the parameter is set.
    bool IsParameterValid(kShaderState::Param p) const;
    int GetNumValidParams() const;
    kShaderState::Param GetParamByIndex(int index) const;
    const kShaderArg& GetArgByIndex(int index) const;
    /// Forgets every parameter.
    void Clear();

private:
    struct ParamAndArg
    {
        kShaderState::Param param;
        kShaderArg arg;
    };

    signed char paramIndex[kShaderState::NumParameters];
    kArray<ParamAndArg> paramArray;
};

#endif
