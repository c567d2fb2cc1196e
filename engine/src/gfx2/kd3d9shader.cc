/*
 * Wraps an effect file as a shader resource. LoadResource compiles the file with macros naming the
 * device's shader profiles and feature set, ValidateEffect picks a technique the device can run,
 * and UpdateParameterHandles maps each effect parameter named after a kShaderState parameter into
 * a handle table. Scalar, vector, matrix and texture setters record each value in curParams and
 * send it only when a handle exists, while SetParams and SetTexture use curParams to skip
 * unchanged values. Drawing runs Begin, then BeginPass, CommitChanges and EndPass for each pass,
 * then End, and each call switches the server to the vertex processing the technique needs. OnLost
 * empties curParams so that everything is resent after OnRestored.
 */
#include "gfx2/kd3d9shader.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9shaderinclude.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kdxtrace.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"

#include <string>
#include <vector>

namespace
{

// Sets the class's proper name and instance size, then registers it with the kernel server under
// kshader2.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9Shader");
    cl->SetInstanceSize(sizeof(kD3D9Shader));
    ks->AddClass("kshader2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kD3D9Shader);
}

// These asserts back the reinterpret_cast in DeviceMatrix and the &x pointers passed as four-float
// vectors. They check sizes only, and a mismatch stops the build.
static_assert(sizeof(gfx::Matrix) == sizeof(matrix44), "matrices share their layout");
static_assert(sizeof(vector4) == 4 * sizeof(float), "a vector4 is four floats");
static_assert(sizeof(float4) == 4 * sizeof(float), "a float4 is four floats");

// Reinterprets the engine matrix in place without copying. The reference is valid only while m
// lives.
const gfx::Matrix& DeviceMatrix(const matrix44& m)
{
    return *reinterpret_cast<const gfx::Matrix*>(&m.m[0][0]);
}

gfx::BaseTexture* DeviceTexture(kTexture2* tex)
{
    // A null texture maps to a null device texture, which unbinds the effect's slot.
    return tex ? static_cast<kD3D9Texture*>(tex)->GetBaseTexture() : nullptr;
}

} // namespace

const kClassModule kD3D9Shader::Module = { "kd3d9shader", InitClass, NewObject };

kD3D9Shader::kD3D9Shader() :
    refGfxServer("/sys/servers/gfx"),
    effect(nullptr),
    hasBeenValidated(false),
    didNotValidate(false),
    needsSoftwareVertexProcessing(false)
{
    // All handles start null, so every parameter counts as unused until UpdateParameterHandles
    // runs.
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        this->parameterHandles[i] = nullptr;
    }
}

kD3D9Shader::~kD3D9Shader()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

void kD3D9Shader::CountRenderStateChange()
{
    // Each setter calls this even when the effect lacks the parameter and nothing is sent.
    this->refGfxServer->numRenderStateChanges++;
}

//------------------------------------------------------------------------------
bool kD3D9Shader::LoadResource()
{
    // Must run on an unloaded shader that holds no effect.
    k_assert(!this->IsLoaded());
    k_assert(0 == this->effect);
    kD3D9Server* server = this->refGfxServer.Get();
    gfx::Device* d3d9Dev = server->GetD3D9Device();
    k_assert(d3d9Dev);

    const kString filename = this->GetFilename();
    const kString mangledPath = this->refFileServer->ManglePath(filename);
    kFile* file = this->refFileServer->NewFileObject();
    if (!file->Open(filename.Get(), "r")) {
        file->Release();
        kError("kD3D9Shader: could not load shader file '%s'!", mangledPath.Get());
    }
    const int fileSize = file->GetSize();
    // The buffer is one byte longer than the file, so an empty file still gives a nonempty buffer
    // with a valid data() pointer. A negative size counts as 0, and only bytesRead bytes are
    // passed to the compiler.
    std::vector<char> buffer(size_t(fileSize > 0 ? fileSize : 0) + 1);
    k_assert(!buffer.empty());
    const int bytesRead = fileSize > 0 ? file->Read(buffer.data(), fileSize) : 0;
    file->Close();
    file->Release();

    // Includes are resolved relative to the directory of the mangled shader path.
    kD3D9ShaderInclude includeHandler(mangledPath.ExtractDirName());
    gfx::EffectPool* effectPool = server->GetEffectPool();
    k_assert(effectPool);

    const char* vsProfile = gfx::GetVertexShaderProfile(d3d9Dev);
    const char* psProfile = gfx::GetPixelShaderProfile(d3d9Dev);
    // A missing profile falls back to shader model 2.0 for that stage.
    if (!vsProfile) {
        kPrintf("Invalid Vertex Shader profile! Fallback to vs_2_0!\n");
        vsProfile = "vs_2_0";
    }
    if (!psProfile) {
        kPrintf("Invalid Pixel Shader profile! Fallback to ps_2_0!\n");
        psProfile = "ps_2_0";
    }
    kPrintf("Shader profiles: %s %s\n", vsProfile, psProfile);

    // The feature set lets an effect leave out what the device cannot run.
    const std::string featureSet = std::to_string(int(server->GetFeatureSet()));
    // Along with the profiles and the current feature set, the KFX_ macros give each named
    // feature-set level its number. The array ends with a null pair.
    const gfx::EffectMacro macros[] = {
        { "VS_PROFILE", vsProfile }, { "PS_PROFILE", psProfile }, { "KFX_FEATURESET", featureSet.c_str() },
        { "KFX_DX7", "0" },          { "KFX_DX8", "1" },          { "KFX_DX8SB", "2" },
        { "KFX_DX9", "3" },          { "KFX_DX9FLT", "4" },       { nullptr, nullptr },
    };
    std::string errors;
    gfx::Result hr = gfx::CreateEffect(d3d9Dev, buffer.data(), uint32_t(bytesRead > 0 ? bytesRead : 0),
                                       mangledPath.Get(), macros, &includeHandler, 0, effectPool, &this->effect,
                                       &errors);
    if (gfx::Failed(hr)) {
        kError("kD3D9Shader: failed to load fx file '%s' with:\n\n%s\n", mangledPath.Get(),
               errors.empty() ? "No D3DX error message." : errors.c_str());
    }
    k_assert(this->effect);
    // Validation state is reset before SetState(Valid). ValidateEffect asserts it has not yet run,
    // and it also chooses the technique and fills the handle table.
    this->hasBeenValidated = false;
    this->didNotValidate = false;
    this->SetState(Valid);
    this->ValidateEffect();
    return true;
}

void kD3D9Shader::UnloadResource()
{
    k_assert(this->IsLoaded());
    k_assert(this->effect);
    kD3D9Server* server = this->refGfxServer.Get();
    k_assert(server->GetD3D9Device());
    // Clears the server's current shader when it is this one, before the effect is released.
    if (server->GetShader() == this) {
        server->SetShader(nullptr);
    }
    this->effect->Release();
    this->effect = nullptr;
    this->hasBeenValidated = false;
    this->didNotValidate = false;
    // Handles and cached values are emptied, so a later load starts from nothing.
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        this->parameterHandles[i] = nullptr;
    }
    this->curParams.Clear();
    this->SetState(Unloaded);
}

void kD3D9Shader::OnLost()
{
    // Lets the effect drop its device-dependent objects. Calling it twice without OnRestored in
    // between trips the assert.
    k_assert(Lost != this->GetState());
    k_assert(this->effect);
    this->effect->OnLostDevice();
    this->SetState(Lost);
    // Everything is sent again once the device is back.
    this->curParams.Clear();
}

void kD3D9Shader::OnRestored()
{
    k_assert(Lost == this->GetState());
    k_assert(this->effect);
    // Must follow OnLost. curParams is already empty at this point, so the next setters send
    // everything again.
    this->effect->OnResetDevice();
    this->SetState(Valid);
}

void kD3D9Shader::ValidateEffect()
{
    k_assert(!this->hasBeenValidated);
    k_assert(this->effect);
    kD3D9Server* server = this->refGfxServer.Get();
    k_assert(server->GetD3D9Device());

    // Tries hardware vertex processing first and software only if no technique is valid. The
    // caller's setting is restored at the end.
    const bool softwareProcessing = server->GetSoftwareProcessing();
    server->SetSoftwareProcessing(false);
    gfx::TechniqueHandle valid = nullptr;
    // A successful call that yields a null technique still counts as no valid technique.
    bool anyValid = gfx::Succeeded(this->effect->FindNextValidTechnique(nullptr, &valid)) && valid;
    if (!anyValid) {
        server->SetSoftwareProcessing(true);
        anyValid = gfx::Succeeded(this->effect->FindNextValidTechnique(nullptr, &valid)) && valid;
        if (anyValid) {
            kPrintf("kD3D9Shader() info: shader '%s' needs software vertex processing\n", this->GetName());
        } else {
            kPrintf("kD3D9Shader() warning: shader '%s' did not validate!\n", this->GetName());
        }
    }
    this->hasBeenValidated = true;

    // Technique 0 when the device runs it, else the first one it runs: a
    // fallback technique is there to be drawn with.
    gfx::TechniqueHandle selected = anyValid ? valid : this->effect->GetTechnique(0);
    // When nothing validated, technique 0 is still set so the shader has a current technique.
    // didNotValidate then makes Begin return 0 passes.
    if (selected) {
        gfx::TechniqueDesc desc;
        this->effect->GetTechniqueDesc(selected, desc);
        this->SetTechnique(desc.name);
    }
    // Without any technique the device runs, the shader draws nothing.
    this->didNotValidate = !anyValid;
    // Runs after the technique is chosen, whether or not validation succeeded.
    this->UpdateParameterHandles();
    server->SetSoftwareProcessing(softwareProcessing);
}

// Rebuilds the table from scratch. Each parameter whose name StringToParam recognises gets its
// handle, and other names are ignored. If two parameters map to the same Param, the later one
// wins. When GetDesc fails, every entry stays null.
void kD3D9Shader::UpdateParameterHandles()
{
    k_assert(this->effect);
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        this->parameterHandles[i] = nullptr;
    }
    gfx::EffectDesc effectDesc;
    gfx::Result hr = this->effect->GetDesc(effectDesc);
    kDxTrace(hr, "GetDesc() failed in UpdateParameterHandles()");
    for (uint32_t i = 0; gfx::Succeeded(hr) && i < effectDesc.parameters; i++) {
        gfx::ParameterHandle curParamHandle = this->effect->GetParameter(i);
        k_assert(NULL != curParamHandle);
        gfx::ParameterDesc paramDesc;
        gfx::Result descResult = this->effect->GetParameterDesc(curParamHandle, paramDesc);
        kDxTrace(descResult, "GetParameterDesc() failed in UpdateParameterHandles()");
        if (gfx::Failed(descResult)) {
            continue;
        }
        kShaderState::Param p = kShaderState::StringToParam(paramDesc.name);
        if (kShaderState::InvalidParameter != p) {
            this->parameterHandles[p] = curParamHandle;
        }
    }
}

//------------------------------------------------------------------------------
bool kD3D9Shader::HasTechnique(const char* t) const
{
    k_assert(t);
    k_assert(this->effect);
    // True when the effect has a technique of that exact name.
    return nullptr != this->effect->GetTechniqueByName(t);
}

bool kD3D9Shader::SetTechnique(const char* t)
{
    k_assert(t);
    k_assert(this->effect);
    // A missing technique is reported through kError.
    gfx::TechniqueHandle technique = this->effect->GetTechniqueByName(t);
    if (!technique) {
        kError("kD3D9Shader::SetTechnique(%s): technique not found in shader file %s!\n", t,
               this->GetFilename().Get());
    }
    // Decided from pass 0 alone, and only when the server emulates vertex shaders: a vertex
    // program in that pass means software processing. The flag is set before the effect's
    // SetTechnique, so it stays even if that call fails.
    this->needsSoftwareVertexProcessing = false;
    if (this->refGfxServer->AreVertexShadersEmulated()) {
        gfx::PassHandle hPass = this->effect->GetPass(technique, 0);
        k_assert(0 != hPass);
        gfx::PassDesc passDesc;
        gfx::Result hr = this->effect->GetPassDesc(hPass, passDesc);
        k_assert(gfx::Succeeded(hr));
        this->needsSoftwareVertexProcessing = passDesc.hasVertexProgram;
    }
    if (gfx::Failed(this->effect->SetTechnique(technique))) {
        kPrintf("kD3D9Shader::SetTechnique(%s) on shader %s failed!\n", t, this->GetFilename().Get());
        return false;
    }
    return true;
}

// Returns null when no technique is current or its description cannot be read.
const char* kD3D9Shader::GetTechnique() const
{
    k_assert(this->effect);
    gfx::TechniqueHandle technique = this->effect->GetCurrentTechnique();
    gfx::TechniqueDesc desc;
    if (!technique || gfx::Failed(this->effect->GetTechniqueDesc(technique, desc))) {
        return nullptr;
    }
    return desc.name;
}

// For each parameter with a bool Instance annotation that is true, appends a component to decl. A
// float scalar becomes Float, a vector Float4 and a row-major matrix Matrix44, and anything else
// is an error. Params already in decl are not added twice. With two instance parameters, one
// already present, it returns 1.
int kD3D9Shader::UpdateInstanceStreamDecl(kInstanceStream::Declaration& decl)
{
    k_assert(this->effect);
    int numAdded = 0;
    gfx::EffectDesc effectDesc;
    this->effect->GetDesc(effectDesc);
    for (uint32_t i = 0; i < effectDesc.parameters; i++) {
        gfx::ParameterHandle handle = this->effect->GetParameter(i);
        const gfx::Annotation* instance = this->effect->GetAnnotation(handle, "Instance");
        // The annotation's value is read as a float, so 0 means false.
        if (!instance || instance->type != gfx::PARAMTYPE_BOOL || 0.0f == instance->number) {
            continue;
        }
        gfx::ParameterDesc desc;
        this->effect->GetParameterDesc(handle, desc);
        kShaderState::Param param = kShaderState::StringToParam(desc.name);
        k_assert(kShaderState::InvalidParameter != param);
        kShaderArg::Type type = kShaderArg::Void;
        if (gfx::PARAMTYPE_FLOAT == desc.type) {
            switch (desc.parameterClass) {
                case gfx::PARAMCLASS_SCALAR:
                    type = kShaderArg::Float;
                    break;
                case gfx::PARAMCLASS_VECTOR:
                    type = kShaderArg::Float4;
                    break;
                case gfx::PARAMCLASS_MATRIX_ROWS:
                    type = kShaderArg::Matrix44;
                    break;
                default:
                    break;
            }
        }
        if (kShaderArg::Void == type) {
            kError("kShader2: Invalid data type for instance parameter '%s' in shader '%s'!", desc.name,
                   this->GetFilename().Get());
        }
        bool known = false;
        // Scans the whole declaration; once known is true it stays true.
        for (int c = 0; c < decl.Size(); c++) {
            known = known || decl[c].GetParam() == param;
        }
        if (!known) {
            decl.Append(kInstanceStream::Component(type, param));
            numAdded++;
        }
    }
    return numAdded;
}

//------------------------------------------------------------------------------
bool kD3D9Shader::IsParameterUsed(kShaderState::Param p)
{
    // True only when the loaded effect has a parameter of that name, which lets callers such as
    // AddLight skip work.
    k_assert(p < kShaderState::NumParameters);
    return nullptr != this->parameterHandles[p];
}

void kD3D9Shader::SetBool(kShaderState::Param p, bool val)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    // The value is recorded before sending, so curParams also holds parameters the effect lacks.
    this->curParams.SetArg(p, kShaderArg(val));
    // A parameter the effect lacks is remembered but not sent.
    if (this->parameterHandles[p]) {
        kDxTrace(this->effect->SetBool(this->parameterHandles[p], val), "SetBool() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetInt(kShaderState::Param p, int val)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    this->curParams.SetArg(p, kShaderArg(val));
    if (this->parameterHandles[p]) {
        kDxTrace(this->effect->SetInt(this->parameterHandles[p], val), "SetInt() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetFloat(kShaderState::Param p, float val)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    this->curParams.SetArg(p, kShaderArg(val));
    if (this->parameterHandles[p]) {
        kDxTrace(this->effect->SetFloat(this->parameterHandles[p], val), "SetFloat() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetFloat4(kShaderState::Param p, const float4& val)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    this->curParams.SetArg(p, kShaderArg(val));
    if (this->parameterHandles[p]) {
        kDxTrace(this->effect->SetVector(this->parameterHandles[p], &val.x), "SetVector() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetVector4(kShaderState::Param p, const vector4& val)
{
    // Goes through SetFloat4, so the cached argument has type Float4.
    this->SetFloat4(p, float4{ val.x, val.y, val.z, val.w });
}

void kD3D9Shader::SetVector3(kShaderState::Param p, const vector3& val)
{
    // A vector3 is widened with w = 1.
    this->SetFloat4(p, float4{ val.x, val.y, val.z, 1.0f });
}

void kD3D9Shader::SetMatrix(kShaderState::Param p, const matrix44& val)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    this->curParams.SetArg(p, kShaderArg(&val));
    if (this->parameterHandles[p]) {
        kDxTrace(this->effect->SetMatrix(this->parameterHandles[p], DeviceMatrix(val)),
                 "SetMatrix() on shader failed!");
    }
    this->CountRenderStateChange();
}

// A non-null texture is skipped when the cached argument is a texture with the same unique id and,
// if the effect has the parameter, the effect still holds that same device texture. The early
// return does not count a texture change. A texture whose device object was replaced is sent
// again, and null always clears both cache and slot.
void kD3D9Shader::SetTexture(kShaderState::Param p, kTexture2* tex)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    gfx::ParameterHandle handle = this->parameterHandles[p];
    if (tex) {
        if (this->curParams.IsParameterValid(p)) {
            const kShaderArg& cached = this->curParams.GetArg(p);
            kTexture2* cachedTex = kShaderArg::Texture == cached.GetType() ? cached.GetTexture() : nullptr;
            // The same texture object, still on the same device texture.
            if (cachedTex && cachedTex->GetUniqueId() == tex->GetUniqueId() &&
                (!handle || this->effect->GetTexture(handle) == DeviceTexture(tex))) {
                return;
            }
        }
        this->curParams.SetArg(p, kShaderArg(tex));
        if (handle) {
            kDxTrace(this->effect->SetTexture(handle, DeviceTexture(tex)), "SetTexture() on shader failed!");
        }
    } else {
        this->curParams.SetArg(p, kShaderArg(static_cast<kTexture2*>(nullptr)));
        if (handle) {
            kDxTrace(this->effect->SetTexture(handle, nullptr), "SetTexture(0) on shader failed!");
        }
    }
    this->refGfxServer->numTextureChanges++;
}

// Array setters leave curParams untouched and send straight to the effect. A count of zero or less
// sends nothing but is still counted.
void kD3D9Shader::SetBoolArray(kShaderState::Param p, const bool* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        kDxTrace(this->effect->SetBoolArray(this->parameterHandles[p], array, uint32_t(count)),
                 "SetBoolArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetIntArray(kShaderState::Param p, const int* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        kDxTrace(this->effect->SetIntArray(this->parameterHandles[p], array, uint32_t(count)),
                 "SetIntArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetFloatArray(kShaderState::Param p, const float* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        kDxTrace(this->effect->SetFloatArray(this->parameterHandles[p], array, uint32_t(count)),
                 "SetFloatArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetFloat4Array(kShaderState::Param p, const float4* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        kDxTrace(this->effect->SetVectorArray(this->parameterHandles[p], &array[0].x, uint32_t(count)),
                 "SetVectorArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetVector4Array(kShaderState::Param p, const vector4* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        kDxTrace(this->effect->SetVectorArray(this->parameterHandles[p], &array[0].x, uint32_t(count)),
                 "SetVectorArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetMatrixArray(kShaderState::Param p, const matrix44* array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        // Passes the first matrix's storage directly, relying on the matrices lying contiguously
        // with the device layout.
        kDxTrace(this->effect->SetMatrixArray(this->parameterHandles[p], &DeviceMatrix(array[0]), uint32_t(count)),
                 "SetMatrixArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

void kD3D9Shader::SetMatrixPointerArray(kShaderState::Param p, const matrix44** array, int count)
{
    k_assert(this->effect && (p < kShaderState::NumParameters));
    if (this->parameterHandles[p] && count > 0) {
        // One buffer for the converted pointers: only the main thread draws.
        static std::vector<const gfx::Matrix*> pointers;
        // The static buffer keeps its storage between calls, so it grows to the largest count
        // seen.
        pointers.resize(size_t(count));
        for (int i = 0; i < count; i++) {
            pointers[size_t(i)] = &DeviceMatrix(*array[i]);
        }
        kDxTrace(this->effect->SetMatrixPointerArray(this->parameterHandles[p], pointers.data(), uint32_t(count)),
                 "SetMatrixPointerArray() on shader failed!");
    }
    this->CountRenderStateChange();
}

// Sends only params that have a handle, a non-void argument and a value different from the cached
// one, and counts each sent one. With 5 params, 2 of them lacking handles and 1 unchanged, 2 are
// sent.
void kD3D9Shader::SetParams(const kShaderParams& params)
{
    k_assert(this->effect);
    const int numValidParams = params.GetNumValidParams();
    for (int i = 0; i < numValidParams; i++) {
        const kShaderState::Param curParam = params.GetParamByIndex(i);
        gfx::ParameterHandle handle = this->parameterHandles[curParam];
        const kShaderArg& curArg = params.GetArgByIndex(i);
        if (!handle || kShaderArg::Void == curArg.GetType()) {
            continue;
        }
        if (this->curParams.IsParameterValid(curParam) && this->curParams.GetArg(curParam) == curArg) {
            continue;
        }
        this->curParams.SetArg(curParam, curArg);
        gfx::Result hr = gfx::OK;
        switch (curArg.GetType()) {
            case kShaderArg::Bool:
                hr = this->effect->SetBool(handle, curArg.GetBool());
                break;
            case kShaderArg::Int:
                hr = this->effect->SetInt(handle, curArg.GetInt());
                break;
            case kShaderArg::Float:
                hr = this->effect->SetFloat(handle, curArg.GetFloat());
                break;
            case kShaderArg::Float4:
                hr = this->effect->SetVector(handle, &curArg.GetFloat4().x);
                break;
            case kShaderArg::Matrix44: {
                // Copied into a local so the reference from DeviceMatrix points at storage that
                // lives through the call.
                const matrix44 m = curArg.GetMatrix44();
                hr = this->effect->SetMatrix(handle, DeviceMatrix(m));
                break;
            }
            case kShaderArg::Texture: {
                kTexture2* tex = curArg.GetTexture();
                if (tex) {
                    k_assert(tex->IsLoaded());
                }
                hr = this->effect->SetTexture(handle, DeviceTexture(tex));
                break;
            }
            default:
                break;
        }
        kDxTrace(hr, "Failed to set shader parameter in kD3D9Shader::SetParams");
        this->CountRenderStateChange();
    }
}

//------------------------------------------------------------------------------
void kD3D9Shader::SelectVertexProcessing()
{
    // Called before every effect call in a draw, so switching between shaders keeps the device
    // mode right.
    this->refGfxServer->SetSoftwareProcessing(this->needsSoftwareVertexProcessing);
}

// Validates lazily on the first Begin. Returns 0 passes for a shader with no valid technique, so
// the caller's pass loop draws nothing. With saveState false, the effect does not save or restore
// device, shader or sampler state.
int kD3D9Shader::Begin(bool saveState)
{
    k_assert(this->effect);
    if (!this->hasBeenValidated) {
        this->ValidateEffect();
    }
    if (this->didNotValidate) {
        return 0;
    }
    this->SelectVertexProcessing();
    const uint32_t flags = saveState ? 0
                                     : (gfx::FX_DONOTSAVESTATE | gfx::FX_DONOTSAVESHADERSTATE |
                                        gfx::FX_DONOTSAVESAMPLERSTATE);
    uint32_t numPasses = 0;
    kDxTrace(this->effect->Begin(&numPasses, flags), "kD3D9Shader: Begin() failed on effect");
    return int(numPasses);
}

void kD3D9Shader::BeginPass(int pass)
{
    k_assert(this->effect);
    // BeginPass, CommitChanges and EndPass assert a validated technique. They belong only between
    // a Begin that returned passes and End.
    k_assert(this->hasBeenValidated && !this->didNotValidate);
    this->SelectVertexProcessing();
    kDxTrace(this->effect->BeginPass(uint32_t(pass)), "kD3D9Shader:BeginPass() failed on effect");
}

void kD3D9Shader::CommitChanges()
{
    k_assert(this->effect);
    k_assert(this->hasBeenValidated && !this->didNotValidate);
    this->SelectVertexProcessing();
    kDxTrace(this->effect->CommitChanges(), "kD3D9Shader: CommitChanges() failed on effect");
}

void kD3D9Shader::EndPass()
{
    k_assert(this->effect);
    k_assert(this->hasBeenValidated && !this->didNotValidate);
    this->SelectVertexProcessing();
    kDxTrace(this->effect->EndPass(), "kD3D9Shader: EndPass() failed on effect");
}

void kD3D9Shader::End()
{
    k_assert(this->effect);
    k_assert(this->hasBeenValidated);
    // Returns silently for a shader that did not validate, matching the 0 passes from Begin.
    if (this->didNotValidate) {
        return;
    }
    this->SelectVertexProcessing();
    kDxTrace(this->effect->End(), "End() failed on effect");
}
