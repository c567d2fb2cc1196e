#ifndef K_RPSEQUENCE_H
#define K_RPSEQUENCE_H
//------------------------------------------------------------------------------
/**
    @class kRpSequence
    The innermost step of a render path: inside a phase, it names the shader
    alias whose bucket of scene shapes the scene server draws. Begin sets the
    shader's parameters (constants and those bound to global variables) and
    begins it without saving device state; the scene nodes that draw make
    the shader current themselves.

    A value inside its phase; the back pointers are set by the owner's
    validation.
*/
#include "gfx2/kshaderparams.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "variable/kvariable.h"

class kRenderPath2;
class kRpSection;
class kRpPass;
class kRpPhase;
class kShader2;

class kRpSequence
{
public:
    kRpSequence();

    /// Resolves the shader alias once; a missing alias is fatal.
    void Validate();
    /// Returns the number of shader passes.
    int Begin();
    /// Asserts a pass index >= 0.
    void BeginPass(int pass);
    void EndPass();
    void End();
    /// Sends the global values of the bound variables into the parameters.
    void UpdateVariableShaderParams();

    //--- set up by the reader -------------------------------------------------
    void SetShaderAlias(const kString& a);
    const kString& GetShaderAlias() const;
    void SetTechnique(const kString& t);
    const kString& GetTechnique() const;
    void SetShaderUpdates(bool b);
    bool GetShaderUpdates() const;
    void SetFirstLightAlpha(bool b);
    bool GetFirstLightAlpha() const;
    void SetMvpOnly(bool b);
    bool GetMvpOnly() const;
    /// Constant shader arguments.
    kShaderParams& GetShaderParams();
    const kShaderParams& GetShaderParams() const;
    /// Binds a parameter to a global variable (see kRpPass).
    void AddVariableShaderParam(kVariable::Handle var, kShaderState::Param p, const kShaderArg& arg);

    //--- runtime --------------------------------------------------------------
    /// The index of the resolved shader entry (-1 before validation).
    int GetShaderIndex() const;
    /// The render path shader entry's bucket index.
    int GetShaderBucketIndex() const;
    /// The sequence's shader (asserts a resolved alias).
    kShader2* GetShader() const;

    /// Back pointers (each asserts non-null).
    void SetRenderPath(kRenderPath2* rp);
    void SetSection(kRpSection* s);
    void SetPass(kRpPass* p);
    void SetPhase(kRpPhase* p);

private:
    kRenderPath2* renderPath;
    kString shaderAlias;
    kShaderParams shaderParams;
    kArray<kVariable> varContext;
    kString technique;
    int rpShaderIndex;
    bool firstLightAlpha;
    bool shaderUpdates;
    bool mvpOnly;
    kRpSection* section;
    kRpPass* pass;
    kRpPhase* phase;
};

//------------------------------------------------------------------------------
inline const kString& kRpSequence::GetShaderAlias() const
{
    return this->shaderAlias;
}

inline const kString& kRpSequence::GetTechnique() const
{
    return this->technique;
}

inline bool kRpSequence::GetShaderUpdates() const
{
    return this->shaderUpdates;
}

inline bool kRpSequence::GetFirstLightAlpha() const
{
    return this->firstLightAlpha;
}

inline bool kRpSequence::GetMvpOnly() const
{
    return this->mvpOnly;
}

inline kShaderParams& kRpSequence::GetShaderParams()
{
    return this->shaderParams;
}

inline const kShaderParams& kRpSequence::GetShaderParams() const
{
    return this->shaderParams;
}

inline int kRpSequence::GetShaderIndex() const
{
    return this->rpShaderIndex;
}

#endif
