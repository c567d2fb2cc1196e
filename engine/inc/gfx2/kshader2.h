#ifndef K_SHADER2_H
#define K_SHADER2_H
//------------------------------------------------------------------------------
/**
    @class kShader2
    A shader resource: one effect file with techniques of passes and the
    parameters the renderer sets through the well-known kShaderState names.
    The device server's subclass does the work; the base answers as an
    empty shader (no technique, no parameter, no pass).

    The renderer's protocol: SetTechnique when the render path asks for one,
    SetParams and the single setters, Begin (the pass count), then for each
    pass BeginPass ... draws, with CommitChanges after parameters changed
    inside the pass ... EndPass; finally End.
*/
#include "gfx2/kinstancestream.h"
#include "gfx2/kshaderarg.h"
#include "gfx2/kshaderparams.h"
#include "gfx2/kshaderstate.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "resource/kresource.h"

class kTexture2;

class kShader2 : public kResource
{
public:
    //--- techniques -------------------------------------------------------------
    virtual bool HasTechnique(const char* t) const;
    /// Selects a technique by name; false when the effect refuses it.
    virtual bool SetTechnique(const char* t);
    /// The name of the selected technique, null in the base.
    virtual const char* GetTechnique() const;
    /// Appends the effect's per-instance parameters missing from the
    /// declaration; returns how many were appended.
    virtual int UpdateInstanceStreamDecl(kInstanceStream::Declaration& decl);

    //--- parameters ---------------------------------------------------------------
    /// Whether the effect has the parameter.
    virtual bool IsParameterUsed(kShaderState::Param p);
    virtual void SetBool(kShaderState::Param p, bool val);
    virtual void SetInt(kShaderState::Param p, int val);
    virtual void SetFloat(kShaderState::Param p, float val);
    virtual void SetVector4(kShaderState::Param p, const vector4& val);
    /// Sent with w = 1.
    virtual void SetVector3(kShaderState::Param p, const vector3& val);
    virtual void SetFloat4(kShaderState::Param p, const float4& val);
    virtual void SetMatrix(kShaderState::Param p, const matrix44& val);
    /// Null sets no texture.
    virtual void SetTexture(kShaderState::Param p, kTexture2* tex);
    // The array setters send count values from the parameter's first on;
    // they bypass the cache of values last sent.
    virtual void SetBoolArray(kShaderState::Param p, const bool* array, int count);
    virtual void SetIntArray(kShaderState::Param p, const int* array, int count);
    virtual void SetFloatArray(kShaderState::Param p, const float* array, int count);
    virtual void SetFloat4Array(kShaderState::Param p, const float4* array, int count);
    virtual void SetVector4Array(kShaderState::Param p, const vector4* array, int count);
    virtual void SetMatrixArray(kShaderState::Param p, const matrix44* array, int count);
    virtual void SetMatrixPointerArray(kShaderState::Param p, const matrix44** array, int count);
    /// Sends the block's arguments that differ from the ones last sent.
    virtual void SetParams(const kShaderParams& params);

    //--- passes ---------------------------------------------------------------------
    /// Starts the selected technique (saveState: End restores the device
    /// states the passes change); returns the number of passes.
    virtual int Begin(bool saveState);
    virtual void BeginPass(int pass);
    /// Sends what changed inside the current pass.
    virtual void CommitChanges();
    virtual void EndPass();
    virtual void End();

    /// The class module of kshader2.
    static const kClassModule Module;
};

#endif
