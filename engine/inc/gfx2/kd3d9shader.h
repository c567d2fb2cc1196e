#ifndef K_D3D9SHADER_H
#define K_D3D9SHADER_H
//------------------------------------------------------------------------------
/**
    @class kD3D9Shader
    A shader of the Direct3D 9 server (script class "kd3d9shader"): an
    effect file (the "kfx" format of the device layer, see
    platform/gfx/effect/gfxeffect.h) made into an effect in the server's
    effect pool, so that parameters declared shared are one for all
    shaders. The effect's parameters whose names are kShaderState names are
    reached through those; others only through the effect's own file.

    Loading validates at once and selects the first technique the device
    can run (trying software vertex processing next): technique 0 when it
    runs, else the fallback after it. A shader none of whose techniques validates says so once and
    draws nothing (Begin gives 0 passes). A missing file, an effect that
    does not build (the message carries the reasons, file and line) and a
    technique name the effect lacks are fatal errors.

    Single setters keep what they sent (curParams); SetParams sends only
    the arguments that differ from those; the same texture object is not
    sent twice. Every value sent counts as a render-state change of the
    server, every texture as a texture change. After a device loss
    everything is sent again.
*/
#include "gfx2/kshader2.h"
#include "kernel/kautoref.h"
#include "platform/gfx/effect/gfxeffect.h"

class kD3D9Server;

class kD3D9Shader : public kShader2
{
public:
    kD3D9Shader();
    /// Unloads a loaded shader.
    ~kD3D9Shader() override;

    void OnLost() override;
    void OnRestored() override;

    bool HasTechnique(const char* t) const override;
    bool SetTechnique(const char* t) override;
    const char* GetTechnique() const override;
    int UpdateInstanceStreamDecl(kInstanceStream::Declaration& decl) override;

    bool IsParameterUsed(kShaderState::Param p) override;
    void SetBool(kShaderState::Param p, bool val) override;
    void SetInt(kShaderState::Param p, int val) override;
    void SetFloat(kShaderState::Param p, float val) override;
    void SetVector4(kShaderState::Param p, const vector4& val) override;
    void SetVector3(kShaderState::Param p, const vector3& val) override;
    void SetFloat4(kShaderState::Param p, const float4& val) override;
    void SetMatrix(kShaderState::Param p, const matrix44& val) override;
    void SetTexture(kShaderState::Param p, kTexture2* tex) override;
    void SetBoolArray(kShaderState::Param p, const bool* array, int count) override;
    void SetIntArray(kShaderState::Param p, const int* array, int count) override;
    void SetFloatArray(kShaderState::Param p, const float* array, int count) override;
    void SetFloat4Array(kShaderState::Param p, const float4* array, int count) override;
    void SetVector4Array(kShaderState::Param p, const vector4* array, int count) override;
    void SetMatrixArray(kShaderState::Param p, const matrix44* array, int count) override;
    void SetMatrixPointerArray(kShaderState::Param p, const matrix44** array, int count) override;
    void SetParams(const kShaderParams& params) override;

    int Begin(bool saveState) override;
    void BeginPass(int pass) override;
    void CommitChanges() override;
    void EndPass() override;
    void End() override;

    /// The effect, null while not loaded.
    gfx::Effect* GetEffect() const;
    /// True when no technique validated: the shader draws nothing.
    bool DidNotValidate() const;

    /// The class module of kd3d9shader.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    void ValidateEffect();
    void UpdateParameterHandles();
    /// Sets the device's vertex processing for the current technique.
    void SelectVertexProcessing();
    void CountRenderStateChange();

    kAutoRef<kD3D9Server> refGfxServer;
    gfx::Effect* effect;
    bool hasBeenValidated;
    bool didNotValidate;
    bool needsSoftwareVertexProcessing;
    gfx::ParameterHandle parameterHandles[kShaderState::NumParameters];
    kShaderParams curParams;
};

//------------------------------------------------------------------------------
inline gfx::Effect* kD3D9Shader::GetEffect() const
{
    return this->effect;
}

inline bool kD3D9Shader::DidNotValidate() const
{
    return this->didNotValidate;
}

#endif
