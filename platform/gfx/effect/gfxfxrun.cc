// Running an effect: techniques and their validation, the passes, what
// BeginPass and CommitChanges send, and saving and restoring the states a
// technique touches.
#include "platform/gfx/effect/gfxfxeffect.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/window/winlog.h"

#include <cmath>

namespace gfx
{
namespace
{

uint32_t ColorFromValue(const FxValue& v)
{
    auto byte = [&v](size_t i) {
        const float x = v.FloatAt(i);
        return uint32_t(std::lround((x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x) * 255.0f));
    };
    const uint32_t alpha = v.columns >= 4 ? byte(3) : 255;
    return ColorArgb(alpha, byte(0), byte(1), byte(2));
}

} // namespace

//--- techniques -----------------------------------------------------------------------

TechniqueHandle FxEffect::GetTechnique(uint32_t index) const
{
    // An index past the end gives a null handle instead of an error, so callers can loop until
    // null.
    return index < this->techniques.size() ? this->techniques[index].get() : nullptr;
}

// A linear, case-sensitive search on the technique names. The first technique with the name wins,
// and a null name gives a null handle.
TechniqueHandle FxEffect::GetTechniqueByName(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    for (const auto& t : this->techniques) {
        if (t->name == name) {
            return t.get();
        }
    }
    return nullptr;
}

// The name in outDesc points into the technique's own string, so it stays valid only as long as
// the technique does.
Result FxEffect::GetTechniqueDesc(TechniqueHandle technique, TechniqueDesc& outDesc) const
{
    if (!technique) {
        return INVALIDCALL;
    }
    outDesc.name = technique->name.c_str();
    outDesc.passes = uint32_t(technique->passes.size());
    outDesc.annotations = uint32_t(technique->annotations.size());
    return OK;
}

// The handle points into the technique's passes vector, and only indices below its size are
// accepted.
PassHandle FxEffect::GetPass(TechniqueHandle technique, uint32_t index) const
{
    if (!technique || index >= technique->passes.size()) {
        return nullptr;
    }
    return &technique->passes[index];
}

Result FxEffect::GetPassDesc(PassHandle pass, PassDesc& outDesc) const
{
    if (!pass) {
        return INVALIDCALL;
    }
    outDesc.name = pass->name.c_str();
    // A pass that uses the fixed-function program reports no vertex program.
    outDesc.hasVertexProgram = !pass->program->ffp;
    outDesc.annotations = uint32_t(pass->annotations.size());
    return OK;
}

// Compares the vertex and pixel program versions the technique needs against the device caps. For
// example, a technique needing vertex version 0x300 on a device reporting 0x200 fails unless
// software vertex processing is on.
Result FxEffect::ValidateTechnique(TechniqueHandle technique) const
{
    if (!technique) {
        return INVALIDCALL;
    }
    Caps caps = {};
    this->device->GetDeviceCaps(caps);
    // Only the low 16 bits of each caps version are compared, so a reported 0xFFFE0300 counts as
    // 0x300.
    const uint32_t vertex = caps.vertexShaderVersion & 0xFFFF;
    const uint32_t pixel = caps.pixelShaderVersion & 0xFFFF;
    // Software vertex processing runs vertex programs up to version 3.0.
    const bool software = this->device->GetSoftwareVertexProcessing() && technique->vertexVersion <= 0x300;
    if (technique->vertexVersion > vertex && !software) {
        return FAIL;
    }
    return technique->pixelVersion > pixel ? FAIL : OK;
}

// Searches from the technique after `after`, or from the first when `after` is null, and returns
// the first that ValidateTechnique accepts. On FAIL, *outNext is left null.
Result FxEffect::FindNextValidTechnique(TechniqueHandle after, TechniqueHandle* outNext) const
{
    if (!outNext) {
        return INVALIDCALL;
    }
    *outNext = nullptr;
    size_t start = 0;
    if (after) {
        while (start < this->techniques.size() && this->techniques[start].get() != after) {
            start++;
        }
        // This steps past `after` itself. If `after` is not one of this effect's techniques, start
        // ends beyond the size and nothing is searched.
        start++;
    }
    for (size_t i = start; i < this->techniques.size(); i++) {
        if (Succeeded(this->ValidateTechnique(this->techniques[i].get()))) {
            *outNext = this->techniques[i].get();
            return OK;
        }
    }
    return FAIL;
}

Result FxEffect::SetTechnique(TechniqueHandle technique)
{
    if (this->inBegin) {
        win::Log("gfx::Effect '%s': SetTechnique() between Begin() and End()", this->fileName.c_str());
        return INVALIDCALL;
    }
    for (const auto& t : this->techniques) {
        if (t.get() == technique) {
            this->current = t.get();
            return OK;
        }
    }
    return INVALIDCALL;
}

//--- states -----------------------------------------------------------------------------

uint32_t FxEffect::StateValue(const FxState& state) const
{
    // Unbound states use the constant taken at load. Bound states read the parameter's value now:
    // bool gives 1 for any nonzero, float gives the raw float bits, a color vector is packed
    // through ColorFromValue, and the rest give the first element as an integer.
    if (!state.bound) {
        return state.constant;
    }
    const FxValue& v = *state.bound;
    switch (state.info->value) {
    case fx::VALUE_BOOL: return v.FloatAt(0) != 0.0f ? 1 : 0;
    case fx::VALUE_FLOAT: return FloatBits(v.FloatAt(0));
    case fx::VALUE_COLOR: return v.parameterClass == PARAMCLASS_VECTOR ? ColorFromValue(v) : uint32_t(v.IntAt(0));
    default: return uint32_t(v.IntAt(0));
    }
}

void FxEffect::Apply(FxState& state)
{
    // Recording the parameter version here is what lets CommitChanges and ApplySamplers skip
    // states whose parameter has not changed.
    state.seen = state.bound ? state.bound->version : 0;
    const fx::StateInfo& info = *state.info;
    switch (info.kind) {
    case fx::STATE_RENDER:
        this->device->SetRenderState(RenderStateType(info.id), this->StateValue(state));
        break;
    case fx::STATE_SAMPLER:
        this->device->SetSamplerState(state.index, SamplerStateType(info.id), this->StateValue(state));
        break;
    case fx::STATE_STAGE:
        this->device->SetTextureStageState(state.index, TextureStageStateType(info.id), this->StateValue(state));
        break;
    case fx::STATE_TEXTURE:
        this->device->SetTexture(state.index, state.bound ? state.bound->texture : nullptr);
        break;
    case fx::STATE_TRANSFORM: {
        Matrix m = IdentityMatrix();
        // The matrix is filled row by row from the first 16 floats, and an unbound state leaves
        // the identity. The device slot is info.id plus the index, so TextureTransform[2] goes to
        // TS_TEXTURE0 + 2.
        for (uint32_t i = 0; i < 16 && state.bound; i++) {
            m.m[i / 4][i % 4] = state.bound->FloatAt(i);
        }
        this->device->SetTransform(TransformStateType(info.id + state.index), m);
        break;
    }
    case fx::STATE_MATERIAL: {
        // The whole material is read and written back with one member replaced, because the device
        // takes the material as a unit.
        Material material = {};
        this->device->GetMaterial(material);
        float v[4] = {state.vector[0], state.vector[1], state.vector[2], state.vector[3]};
        if (state.bound) {
            for (uint32_t i = 0; i < 4; i++) {
                // A bound value shorter than four components has the rest filled with 1.0, so a
                // float3 of (0.2, 0.4, 0.6) gets an alpha of 1.0.
                v[i] = i < state.bound->data.size() ? state.bound->FloatAt(i) : 1.0f;
            }
        }
        ColorValue color = {v[0], v[1], v[2], v[3]};
        switch (info.id) {
        case fx::MATERIAL_DIFFUSE: material.diffuse = color; break;
        case fx::MATERIAL_AMBIENT: material.ambient = color; break;
        case fx::MATERIAL_SPECULAR: material.specular = color; break;
        case fx::MATERIAL_EMISSIVE: material.emissive = color; break;
        // Power is not a color: its float is recovered from the bits StateValue returns.
        default: material.power = BitsFloat(this->StateValue(state)); break;
        }
        this->device->SetMaterial(material);
        break;
    }
    default: break;
    }
}

// Sends only the uniforms whose value version differs from the one last uploaded, so unchanged
// parameters cost nothing.
void FxEffect::UploadUniforms(FxProgram* p)
{
    for (FxUniform& u : p->uniforms) {
        if (u.seen != u.value->version) {
            u.seen = u.value->version;
            this->device->SetUniform(u.location, u.type, u.count, u.value->data.data());
        }
    }
}

// The sampler unit numbers are written to the program's sampler uniforms once per program. After
// that, each sampler's texture and states are sent, either all of them or only those whose
// versions changed.
void FxEffect::ApplySamplers(FxProgram* p, bool all)
{
    if (!p->unitsSet) {
        p->unitsSet = true;
        for (const FxSamplerUse& use : p->samplers) {
            const int32_t unit = int32_t(use.sampler->unit);
            this->device->SetUniform(use.location, UNIFORM_INT1, 1, &unit);
        }
    }
    for (const FxSamplerUse& use : p->samplers) {
        FxSampler* s = use.sampler;
        if (all || s->seen != s->texture->version) {
            s->seen = s->texture->version;
            this->device->SetTexture(s->unit, s->texture->texture);
        }
        for (FxState& state : s->states) {
            if (all || (state.bound && state.seen != state.bound->version)) {
                this->Apply(state);
            }
        }
    }
}

//--- running ------------------------------------------------------------------------------

Result FxEffect::Begin(uint32_t* outPasses, uint32_t flags)
{
    if (this->inBegin || !this->current) {
        win::Log("gfx::Effect '%s': Begin() %s", this->fileName.c_str(),
                 this->inBegin ? "twice without End()" : "without a technique");
        return INVALIDCALL;
    }
    this->inBegin = true;
    this->currentPass = -1;
    // standInValid runs parallel to current->standIns and is evaluated once per Begin. ChoosePass
    // indexes it by the same position.
    this->standInValid.clear();
    for (const FxStandIn& standIn : this->current->standIns) {
        this->standInValid.push_back(Succeeded(this->ValidateTechnique(standIn.technique)));
    }
    if (!(flags & FX_DONOTSAVESTATE)) {
        this->SaveStates(flags);
    }
    if (outPasses) {
        *outPasses = uint32_t(this->current->passes.size());
    }
    return OK;
}

Result FxEffect::BeginPass(uint32_t pass)
{
    if (!this->inBegin || this->currentPass >= 0 || pass >= this->current->passes.size()) {
        win::Log("gfx::Effect '%s': BeginPass(%u) %s", this->fileName.c_str(), pass,
                 !this->inBegin ? "outside Begin()/End()"
                 : this->currentPass >= 0 ? "inside another pass"
                                          : "beyond the technique's passes");
        return INVALIDCALL;
    }
    this->StartPass(*this->ChoosePass(pass));
    this->currentPass = int(pass);
    return OK;
}

Result FxEffect::CommitChanges()
{
    if (this->currentPass < 0) {
        win::Log("gfx::Effect '%s': CommitChanges() outside a pass", this->fileName.c_str());
        return INVALIDCALL;
    }
    FxPass* chosen = this->ChoosePass(uint32_t(this->currentPass));
    if (chosen != this->runningPass) {
        this->StartPass(*chosen);
        return OK;
    }
    for (FxState& state : chosen->states) {
        if (state.bound && state.seen != state.bound->version) {
            this->Apply(state);
        }
    }
    this->UploadUniforms(chosen->program);
    this->ApplySamplers(chosen->program, false);
    return OK;
}

FxPass* FxEffect::ChoosePass(uint32_t pass)
{
    const std::vector<FxStandIn>& standIns = this->current->standIns;
    for (size_t i = 0; i < standIns.size(); i++) {
        if (!this->standInValid[i]) {
            continue;
        }
        bool holds = true;
        for (const FxCondition& c : standIns[i].conditions) {
            // Once a comparison fails, holds stays false, and the `&& holds` guard skips every
            // later condition.
            for (size_t k = 0; k < c.value->data.size() && holds; k++) {
                holds = (c.value->FloatAt(k) == c.number);
            }
        }
        if (holds) {
            return &standIns[i].technique->passes[pass];
        }
    }
    return &this->current->passes[pass];
}

void FxEffect::StartPass(FxPass& p)
{
    // The fixed-function program is fetched from the device on first use and kept with an added
    // reference.
    if (p.program->ffp && !p.program->program) {
        p.program->program = this->device->GetFixedFunctionProgram();
        if (p.program->program) {
            p.program->program->AddRef();
        }
    }
    this->device->SetProgram(p.program->program);
    for (FxState& state : p.states) {
        this->Apply(state);
    }
    this->UploadUniforms(p.program);
    this->ApplySamplers(p.program, true);
    // runningPass lets CommitChanges tell whether the chosen pass has switched since this start.
    this->runningPass = &p;
}

Result FxEffect::EndPass()
{
    if (this->currentPass < 0) {
        win::Log("gfx::Effect '%s': EndPass() without BeginPass()", this->fileName.c_str());
        return INVALIDCALL;
    }
    this->currentPass = -1;
    this->runningPass = nullptr;
    return OK;
}

Result FxEffect::End()
{
    if (!this->inBegin) {
        win::Log("gfx::Effect '%s': End() without Begin()", this->fileName.c_str());
        return INVALIDCALL;
    }
    this->currentPass = -1;
    // Restoring happens while inBegin is still set and after any pass has been cleared.
    this->RestoreStates();
    this->inBegin = false;
    return OK;
}

// Reads back the device value of each state the current technique touches. With
// FX_DONOTSAVESAMPLERSTATE, sampler states and textures are skipped. The material is saved whole.
// Any other kind, such as the program states, saves the bound program unless
// FX_DONOTSAVESHADERSTATE is set.
void FxEffect::SaveStates(uint32_t flags)
{
    const bool samplerStates = !(flags & FX_DONOTSAVESAMPLERSTATE);
    const bool shaderState = !(flags & FX_DONOTSAVESHADERSTATE);
    for (const FxStateKey& key : this->current->touched) {
        Saved s = {key, 0, nullptr, IdentityMatrix()};
        switch (key.kind) {
        case fx::STATE_RENDER: this->device->GetRenderState(RenderStateType(key.id), s.value); break;
        case fx::STATE_SAMPLER:
            if (!samplerStates) {
                continue;
            }
            this->device->GetSamplerState(key.index, SamplerStateType(key.id), s.value);
            break;
        case fx::STATE_TEXTURE:
            if (!samplerStates) {
                continue;
            }
            this->device->GetTexture(key.index, &s.texture);
            break;
        case fx::STATE_STAGE:
            this->device->GetTextureStageState(key.index, TextureStageStateType(key.id), s.value);
            break;
        case fx::STATE_TRANSFORM: this->device->GetTransform(TransformStateType(key.id), s.matrix); break;
        case fx::STATE_MATERIAL:
            this->savedMaterial = true;
            this->device->GetMaterial(this->material);
            // Material and program are kept in their own fields instead of the saved list, so
            // continue skips the push_back.
            continue;
        default:
            if (shaderState) {
                this->savedProgram = true;
                this->device->GetProgram(&this->program);
            }
            continue;
        }
        this->saved.push_back(s);
    }
}

// Restores the saved entries in reverse order of saving, and releases the texture each one holds
// after setting it back. The material and the program are restored last.
void FxEffect::RestoreStates()
{
    for (auto it = this->saved.rbegin(); it != this->saved.rend(); ++it) {
        const FxStateKey& key = it->key;
        switch (key.kind) {
        case fx::STATE_RENDER: this->device->SetRenderState(RenderStateType(key.id), it->value); break;
        case fx::STATE_SAMPLER:
            this->device->SetSamplerState(key.index, SamplerStateType(key.id), it->value);
            break;
        case fx::STATE_TEXTURE:
            this->device->SetTexture(key.index, it->texture);
            SafeRelease(it->texture);
            break;
        case fx::STATE_STAGE:
            this->device->SetTextureStageState(key.index, TextureStageStateType(key.id), it->value);
            break;
        case fx::STATE_TRANSFORM: this->device->SetTransform(TransformStateType(key.id), it->matrix); break;
        default: break;
        }
    }
    this->saved.clear();
    if (this->savedMaterial) {
        this->device->SetMaterial(this->material);
        this->savedMaterial = false;
    }
    if (this->savedProgram) {
        this->device->SetProgram(this->program);
        SafeRelease(this->program);
        this->savedProgram = false;
    }
}

} // namespace gfx
