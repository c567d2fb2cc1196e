// Effects and pools: creation, descriptions and the parameter setters.
#include "platform/gfx/effect/gfxfxeffect.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/window/winlog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx
{

// A process-wide counter shared by every caller: the first call gives 1, the next 2.
uint32_t NextFxVersion()
{
    static uint32_t version = 0;
    return ++version;
}

//--- values -------------------------------------------------------------------------

FxValue::~FxValue()
{
    // Drops the reference SetTexture added when the texture was stored.
    SafeRelease(this->texture);
}

float FxValue::FloatAt(size_t i) const
{
    // data holds raw 32-bit words: when IsFloat() holds, the bits are read as a float; otherwise
    // they are read as a signed integer and converted, so an int holding -3 gives -3.0f.
    return this->IsFloat() ? BitsFloat(this->data[i]) : float(int32_t(this->data[i]));
}

int32_t FxValue::IntAt(size_t i) const
{
    // Floats are truncated toward zero: 2.7 gives 2, -2.7 gives -2.
    return this->IsFloat() ? int32_t(BitsFloat(this->data[i])) : int32_t(this->data[i]);
}

// Converts by the value's type: a float keeps the double as a float, a bool stores 1 for any
// nonzero value (0.5 gives 1), and every other type truncates to int32. The result tells callers
// whether the word really changed, so they call Changed only when something differs.
bool FxValue::Store(size_t i, double value)
{
    uint32_t bits = 0;
    switch (this->type) {
    case PARAMTYPE_FLOAT: bits = FloatBits(float(value)); break;
    case PARAMTYPE_BOOL: bits = value != 0.0 ? 1 : 0; break;
    default: bits = uint32_t(int32_t(value)); break;
    }
    // Writing the same bits again, such as 1.0 into a float already holding 1.0, reports no
    // change.
    if (this->data[i] == bits) {
        return false;
    }
    this->data[i] = bits;
    return true;
}

//--- life ---------------------------------------------------------------------------

FxEffect::FxEffect(Device* owner, FxPool* effectPool, const std::string& name) :
    device(owner),
    pool(effectPool),
    fileName(name)
{
    // The effect holds a reference on its device and its pool for its whole life; the destructor
    // releases them last.
    this->device->AddRef();
    this->pool->AddRef();
}

FxEffect::~FxEffect()
{
    // An effect destroyed between Begin and End ends first, while its programs, parameters, pool
    // and device are still held.
    if (this->inBegin) {
        this->End();
    }
    for (auto& p : this->programs) {
        SafeRelease(p->program);
    }
    // Parameters go before the pool and device references are released.
    this->parameters.clear();
    this->pool->Release();
    this->device->Release();
}

Result FxEffect::GetDesc(EffectDesc& outDesc) const
{
    outDesc.parameters = uint32_t(this->parameters.size());
    outDesc.techniques = uint32_t(this->techniques.size());
    return OK;
}

//--- parameters -----------------------------------------------------------------------

ParameterHandle FxEffect::GetParameter(uint32_t index) const
{
    // Indices follow the order of the parameters list; an index past the end gives null.
    return index < this->parameters.size() ? this->parameters[index].get() : nullptr;
}

ParameterHandle FxEffect::GetParameterByName(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    // Linear search; the first parameter with that exact name wins.
    for (const auto& p : this->parameters) {
        if (p->value->name == name) {
            return p.get();
        }
    }
    return nullptr;
}

FxParameter* FxEffect::Writable(ParameterHandle parameter) const
{
    // Handles come from this effect; only null is checked.
    return const_cast<FxParameter*>(parameter);
}

Result FxEffect::GetParameterDesc(ParameterHandle parameter, ParameterDesc& outDesc) const
{
    const FxParameter* p = this->Writable(parameter);
    if (!p) {
        return INVALIDCALL;
    }
    const FxValue& v = *p->value;
    // The strings point into the effect's own storage and stay valid only while the effect lives.
    outDesc.name = v.name.c_str();
    outDesc.semantic = p->semantic.c_str();
    outDesc.parameterClass = v.parameterClass;
    outDesc.type = v.type;
    outDesc.rows = v.rows;
    outDesc.columns = v.columns;
    outDesc.elements = v.elements;
    outDesc.annotations = uint32_t(p->annotations.size());
    outDesc.shared = p->shared;
    return OK;
}

namespace
{

// A null name gives null; the pointer returned points into the list itself.
const Annotation* FindAnnotation(const std::vector<Annotation>& list, const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (const Annotation& a : list) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

} // namespace

const Annotation* FxEffect::GetAnnotation(ParameterHandle parameter, const char* name) const
{
    const FxParameter* p = this->Writable(parameter);
    return p ? FindAnnotation(p->annotations, name) : nullptr;
}

const Annotation* FxEffect::GetAnnotation(TechniqueHandle technique, const char* name) const
{
    return technique ? FindAnnotation(technique->annotations, name) : nullptr;
}

const Annotation* FxEffect::GetAnnotation(PassHandle pass, const char* name) const
{
    return pass ? FindAnnotation(pass->annotations, name) : nullptr;
}

//--- setters ----------------------------------------------------------------------------

Result FxEffect::Misfit(ParameterHandle parameter, const char* setter) const
{
    const FxParameter* p = this->Writable(parameter);
    // Logs the effect's file, the setter's name and the parameter's name, or "(none)" for a null
    // handle; the answer is always INVALIDCALL.
    win::Log("gfx::Effect '%s': %s() does not fit parameter '%s'", this->fileName.c_str(), setter,
             p ? p->value->name.c_str() : "(none)");
    return INVALIDCALL;
}

// Gives min(count, room): 6 values with room 4 gives 4. Only the first overflow per parameter is
// logged, through the parameter's warned flag.
uint32_t FxEffect::Clamp(const FxParameter* p, const char* setter, uint32_t count, uint32_t room) const
{
    if (count <= room) {
        return count;
    }
    if (!p->warned) {
        // warned is written through a const pointer, so it has to be a mutable member.
        p->warned = true;
        win::Log("gfx::Effect '%s': %s() of %u values for '%s', which holds %u: the rest is dropped",
                 this->fileName.c_str(), setter, count, p->value->name.c_str(), room);
    }
    return room;
}

Result FxEffect::StoreScalars(ParameterHandle parameter, const char* setter, const double* values, uint32_t count)
{
    FxParameter* p = this->Writable(parameter);
    // Objects such as textures take no numbers; every other class, matrices included, takes
    // scalars word by word.
    if (!p || p->value->parameterClass == PARAMCLASS_OBJECT) {
        return this->Misfit(parameter, setter);
    }
    FxValue& v = *p->value;
    // Room counts stored words, not elements, so an array setter fills words across element
    // boundaries.
    count = this->Clamp(p, setter, count, uint32_t(v.data.size()));
    bool changed = false;
    for (uint32_t i = 0; i < count; i++) {
        // Store comes first so that every value is written; with changed first, the || would skip
        // the remaining stores after the first change.
        changed = v.Store(i, values[i]) || changed;
    }
    if (changed) {
        // Changed runs once per call, however many words differed.
        this->Changed(&v);
    }
    return OK;
}

Result FxEffect::SetBool(ParameterHandle parameter, bool value)
{
    // Goes through a double like every scalar setter, so a bool stores 1 into an int parameter and
    // 1.0f into a float one.
    const double d = value ? 1.0 : 0.0;
    return this->StoreScalars(parameter, "SetBool", &d, 1);
}

Result FxEffect::SetInt(ParameterHandle parameter, int32_t value)
{
    const double d = value;
    return this->StoreScalars(parameter, "SetInt", &d, 1);
}

Result FxEffect::SetFloat(ParameterHandle parameter, float value)
{
    const double d = value;
    return this->StoreScalars(parameter, "SetFloat", &d, 1);
}

Result FxEffect::SetVector(ParameterHandle parameter, const float* vector4)
{
    FxParameter* p = this->Writable(parameter);
    // Matrices and textures are refused, and so is a null vector.
    if (!p || !vector4 || p->value->parameterClass == PARAMCLASS_OBJECT ||
        p->value->parameterClass == PARAMCLASS_MATRIX_ROWS) {
        return this->Misfit(parameter, "SetVector");
    }
    const double d[4] = {vector4[0], vector4[1], vector4[2], vector4[3]};
    // Only as many components as the parameter has columns, at most four: a float2 takes x and y.
    return this->StoreScalars(parameter, "SetVector", d, std::min<uint32_t>(4, p->value->columns));
}

Result FxEffect::SetMatrix(ParameterHandle parameter, const Matrix& matrix)
{
    // A one-matrix pointer array; the count of 1 is what makes a misfit log name SetMatrix.
    const Matrix* pointer = &matrix;
    return this->SetMatrixPointerArray(parameter, &pointer, 1);
}

Result FxEffect::SetTexture(ParameterHandle parameter, BaseTexture* texture)
{
    FxParameter* p = this->Writable(parameter);
    if (!p || p->value->parameterClass != PARAMCLASS_OBJECT) {
        return this->Misfit(parameter, "SetTexture");
    }
    FxValue& v = *p->value;
    if (texture) {
        // A cube texture fits only a textureCUBE parameter, and any other texture only a parameter
        // that is not textureCUBE; a mismatch gets its own log line.
        const bool cube = texture->GetType() == RTYPE_CUBETEXTURE;
        if (cube != (v.type == PARAMTYPE_TEXTURECUBE)) {
            win::Log("gfx::Effect '%s': SetTexture() of a %s texture into '%s', a %s", this->fileName.c_str(),
                     cube ? "cube" : "2D", v.name.c_str(), cube ? "texture2D" : "textureCUBE");
            return INVALIDCALL;
        }
        // Textures of another device are refused.
        if (texture->GetDevice() != this->device) {
            return this->Misfit(parameter, "SetTexture");
        }
    }
    // Setting the same texture again does nothing; otherwise the new one gains a reference before
    // the old one is released, and null just clears the parameter.
    if (v.texture != texture) {
        if (texture) {
            texture->AddRef();
        }
        SafeRelease(v.texture);
        v.texture = texture;
        this->Changed(&v);
    }
    return OK;
}

Result FxEffect::SetBoolArray(ParameterHandle parameter, const bool* values, uint32_t count)
{
    // All count values are read before clamping; a count of 0 stores nothing and still answers OK
    // for a fitting parameter.
    std::vector<double> d(count);
    for (uint32_t i = 0; i < count; i++) {
        d[i] = values[i] ? 1.0 : 0.0;
    }
    return this->StoreScalars(parameter, "SetBoolArray", d.data(), count);
}

Result FxEffect::SetIntArray(ParameterHandle parameter, const int32_t* values, uint32_t count)
{
    std::vector<double> d(values, values + count);
    return this->StoreScalars(parameter, "SetIntArray", d.data(), count);
}

Result FxEffect::SetFloatArray(ParameterHandle parameter, const float* values, uint32_t count)
{
    std::vector<double> d(values, values + count);
    return this->StoreScalars(parameter, "SetFloatArray", d.data(), count);
}

Result FxEffect::SetVectorArray(ParameterHandle parameter, const float* vectors4, uint32_t count)
{
    FxParameter* p = this->Writable(parameter);
    if (!p || p->value->parameterClass == PARAMCLASS_OBJECT || p->value->parameterClass == PARAMCLASS_MATRIX_ROWS) {
        return this->Misfit(parameter, "SetVectorArray");
    }
    FxValue& v = *p->value;
    // Clamped to whole elements by v.Count(), not to words. The source steps four floats per
    // vector and the destination v.columns words: for float3 vectors, source 0 1 2 and 4 5 6 land
    // in words 0 1 2 and 3 4 5.
    count = this->Clamp(p, "SetVectorArray", count, v.Count());
    const uint32_t columns = std::min<uint32_t>(4, v.columns);
    bool changed = false;
    for (uint32_t e = 0; e < count; e++) {
        for (uint32_t c = 0; c < columns; c++) {
            changed = v.Store(size_t(e) * v.columns + c, vectors4[e * 4 + c]) || changed;
        }
    }
    if (changed) {
        this->Changed(&v);
    }
    return OK;
}

Result FxEffect::SetMatrixArray(ParameterHandle parameter, const Matrix* matrices, uint32_t count)
{
    // Points at each matrix of the contiguous array, so that both forms share one loop.
    std::vector<const Matrix*> pointers(count);
    for (uint32_t i = 0; i < count; i++) {
        pointers[i] = &matrices[i];
    }
    return this->SetMatrixPointerArray(parameter, pointers.data(), count);
}

Result FxEffect::SetMatrixPointerArray(ParameterHandle parameter, const Matrix* const* matrices, uint32_t count)
{
    FxParameter* p = this->Writable(parameter);
    if (!p || p->value->parameterClass != PARAMCLASS_MATRIX_ROWS) {
        // A one-element SetMatrixArray is logged as SetMatrix too.
        return this->Misfit(parameter, count == 1 ? "SetMatrix" : "SetMatrixArray");
    }
    FxValue& v = *p->value;
    // The overflow log always names SetMatrixArray, even for SetMatrix.
    count = this->Clamp(p, "SetMatrixArray", count, v.Count());
    bool changed = false;
    for (uint32_t e = 0; e < count; e++) {
        // A float4x3 keeps the first three columns of each row.
        for (uint32_t r = 0; r < v.rows; r++) {
            for (uint32_t c = 0; c < v.columns; c++) {
                const uint32_t bits = FloatBits(matrices[e]->m[r][c]);
                // Each element starts at e * Stride() words and keeps its rows packed at v.columns
                // words: for a float4x3, row 1 column 2 of element 0 is word 1 * 3 + 2 = 5.
                uint32_t& slot = v.data[size_t(e) * v.Stride() + r * v.columns + c];
                // Putting changed first is harmless here, since the slot is written on the next
                // line anyway.
                changed = changed || slot != bits;
                slot = bits;
            }
        }
    }
    if (changed) {
        this->Changed(&v);
    }
    return OK;
}

Result FxEffect::GetBool(ParameterHandle parameter, bool& outValue) const
{
    int32_t i = 0;
    const Result r = this->GetInt(parameter, i);
    // outValue is written even when GetInt fails, and then it is false.
    outValue = i != 0;
    return r;
}

Result FxEffect::GetInt(ParameterHandle parameter, int32_t& outValue) const
{
    const FxParameter* p = this->Writable(parameter);
    // A parameter with no stored words gives INVALIDCALL.
    if (!p || p->value->data.empty()) {
        return INVALIDCALL;
    }
    // Only the first word is read, so a vector or array answers its first component.
    outValue = p->value->IntAt(0);
    return OK;
}

Result FxEffect::GetFloat(ParameterHandle parameter, float& outValue) const
{
    const FxParameter* p = this->Writable(parameter);
    if (!p || p->value->data.empty()) {
        return INVALIDCALL;
    }
    outValue = p->value->FloatAt(0);
    return OK;
}

Result FxEffect::GetVector(ParameterHandle parameter, float* outVector4) const
{
    const FxParameter* p = this->Writable(parameter);
    if (!p || p->value->data.empty() || !outVector4) {
        return INVALIDCALL;
    }
    for (size_t i = 0; i < 4; i++) {
        // Missing components read 0: a float2 gives x, y, 0, 0.
        outVector4[i] = i < p->value->data.size() ? p->value->FloatAt(i) : 0.0f;
    }
    return OK;
}

Result FxEffect::GetMatrix(ParameterHandle parameter, Matrix& outMatrix) const
{
    const FxParameter* p = this->Writable(parameter);
    if (!p || p->value->parameterClass != PARAMCLASS_MATRIX_ROWS) {
        return INVALIDCALL;
    }
    const FxValue& v = *p->value;
    // Starting from identity leaves the entries that are not stored as identity ones, so a
    // float4x3 reads back with 0, 0, 0, 1 in its fourth column. Only element 0 is read.
    outMatrix = IdentityMatrix();
    for (uint32_t r = 0; r < v.rows; r++) {
        for (uint32_t c = 0; c < v.columns; c++) {
            outMatrix.m[r][c] = v.FloatAt(r * v.columns + c);
        }
    }
    return OK;
}

BaseTexture* FxEffect::GetTexture(ParameterHandle parameter) const
{
    const FxParameter* p = this->Writable(parameter);
    return p ? p->value->texture : nullptr;
}

Result FxEffect::OnLostDevice()
{
    // Every held texture is released and its value marked changed; the owners must set them again
    // after the reset.
    for (const auto& p : this->parameters) {
        if (p->value->texture) {
            SafeRelease(p->value->texture);
            this->Changed(p->value.get());
        }
    }
    return OK;
}

Result FxEffect::OnResetDevice()
{
    // Nothing is rebuilt here; textures come back through SetTexture.
    return OK;
}

//--- creation -------------------------------------------------------------------------------

Result CreateEffectPool(EffectPool** outPool)
{
    // A null out pointer is refused before anything is made.
    if (!outPool) {
        return INVALIDCALL;
    }
    *outPool = new FxPool;
    return OK;
}

Result CreateEffect(Device* device, const void* data, uint32_t bytes, const char* fileName, const EffectMacro* macros,
                    EffectInclude* include, uint32_t /*flags*/, EffectPool* pool, Effect** outEffect,
                    std::string* outErrors)
{
    if (!device || !data || !outEffect) {
        return INVALIDCALL;
    }
    *outEffect = nullptr;
    // Without a caller's pool the effect gets a private one; releasing it after the constructor's
    // AddRef leaves the effect holding it.
    FxPool* ownPool = nullptr;
    if (!pool) {
        ownPool = new FxPool;
    }
    // A null file name becomes an empty one in messages.
    FxEffect* effect = new FxEffect(device, pool ? static_cast<FxPool*>(pool) : ownPool, fileName ? fileName : "");
    if (ownPool) {
        ownPool->Release();
    }
    std::string errors;
    // On a failed build the half-made effect is released and *outEffect stays null; errors go to
    // outErrors when it is given, else to the log.
    if (!effect->Build(static_cast<const char*>(data), bytes, macros, include, errors)) {
        effect->Release();
        if (outErrors) {
            *outErrors = errors;
        } else {
            win::Log("gfx::CreateEffect(): %s", errors.c_str());
        }
        return FAIL;
    }
    *outEffect = effect;
    return OK;
}

namespace
{

uint32_t VersionOf(uint32_t encoded)
{
    // Keeps the low 16 bits, which the profile tests read as major in the high byte and minor in
    // the low one: 0x0201 passes 0x200 but not 0x300.
    return encoded & 0xFFFF;
}

} // namespace

const char* GetVertexShaderProfile(Device* device)
{
    Caps caps = {};
    // A null device or a failed caps query gives null, as a device below 1.1 does.
    if (!device || Failed(device->GetDeviceCaps(caps))) {
        return nullptr;
    }
    const uint32_t v = VersionOf(caps.vertexShaderVersion);
    if (v >= 0x300) {
        return "vs_3_0";
    }
    if (v >= 0x200) {
        return "vs_2_0";
    }
    // Anything from 0x101 to 0x1FF counts as vs_1_1; below 0x101 there is no profile.
    return v >= 0x101 ? "vs_1_1" : nullptr;
}

const char* GetPixelShaderProfile(Device* device)
{
    Caps caps = {};
    if (!device || Failed(device->GetDeviceCaps(caps))) {
        return nullptr;
    }
    const uint32_t v = VersionOf(caps.pixelShaderVersion);
    if (v >= 0x300) {
        return "ps_3_0";
    }
    if (v >= 0x200) {
        return "ps_2_0";
    }
    // 0x104 to 0x1FF gives ps_1_4, and 0x101 to 0x103 gives ps_1_1.
    if (v >= 0x104) {
        return "ps_1_4";
    }
    return v >= 0x101 ? "ps_1_1" : nullptr;
}

} // namespace gfx
