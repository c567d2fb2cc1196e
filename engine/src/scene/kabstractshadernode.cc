/*
 * Registers kAbstractShaderNode as a ktransformnode subclass that keeps three kinds of shader
 * state. These are a UV position, rotation and scale for each texture stage; a list of texture
 * names bound to shader parameters; and int, float and vector values held in a kShaderParams.
 * Script commands set and read each kind, and SaveCmds writes them back as the same setter
 * commands, skipping UV values left at their defaults. Texture names become loaded textures only
 * in LoadTexture, which binds each one into shaderParams; SetTexture drops a slot's old texture so
 * that the next load picks up the new name.
 */
#include "scene/kabstractshadernode.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAbstractShaderNode");
    cl->SetInstanceSize(int(sizeof(kAbstractShaderNode)));
    ks->AddClass("ktransformnode", cl);
    kAbstractShaderNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAbstractShaderNode);
}

kAbstractShaderNode* Self(kRoot* obj)
{
    return static_cast<kAbstractShaderNode*>(obj);
}

kShaderState::Param ParamArg(kCmd* cmd)
{
    // Reads the next string argument and converts it to a parameter; an unknown name that converts
    // to InvalidParameter is rejected by the setters through CheckParam.
    return kShaderState::StringToParam(cmd->In()->GetS());
}

vector2 Vector2Args(kCmd* cmd)
{
    // The two floats are read x first, then y; arguments are consumed in sequence, so a caller
    // must read the layer int before this.
    const float x = cmd->In()->GetF();
    const float y = cmd->In()->GetF();
    return vector2(x, y);
}

void PutVector2(kCmd* cmd, const vector2& v)
{
    // Writes x and then y, matching the two float outputs of the ff_get commands.
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
}

void n_setuvpos(kRoot* obj, kCmd* cmd)
{
    // The layer is read before Vector2Args because the command's arguments arrive as an int and
    // then two floats.
    const int layer = cmd->In()->GetI();
    Self(obj)->SetUvPos(layer, Vector2Args(cmd));
}

void n_getuvpos(kRoot* obj, kCmd* cmd)
{
    PutVector2(cmd, Self(obj)->GetUvPos(cmd->In()->GetI()));
}

void n_setuveuler(kRoot* obj, kCmd* cmd)
{
    const int layer = cmd->In()->GetI();
    Self(obj)->SetUvEuler(layer, Vector2Args(cmd));
}

void n_getuveuler(kRoot* obj, kCmd* cmd)
{
    PutVector2(cmd, Self(obj)->GetUvEuler(cmd->In()->GetI()));
}

void n_setuvscale(kRoot* obj, kCmd* cmd)
{
    const int layer = cmd->In()->GetI();
    Self(obj)->SetUvScale(layer, Vector2Args(cmd));
}

void n_getuvscale(kRoot* obj, kCmd* cmd)
{
    PutVector2(cmd, Self(obj)->GetUvScale(cmd->In()->GetI()));
}

void n_settexture(kRoot* obj, kCmd* cmd)
{
    // The parameter name comes before the texture name in the arguments.
    const kShaderState::Param param = ParamArg(cmd);
    Self(obj)->SetTexture(param, cmd->In()->GetS());
}

void n_gettexture(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetTexture(ParamArg(cmd)));
}

void n_setint(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    Self(obj)->SetInt(param, cmd->In()->GetI());
}

// The getters answer zero for a parameter the node holds no value of, so a
// script's typo cannot stop the program.
void n_getint(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    cmd->Out()->SetI(Self(obj)->HasParam(param) ? Self(obj)->GetInt(param) : 0);
}

void n_setfloat(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    Self(obj)->SetFloat(param, cmd->In()->GetF());
}

void n_getfloat(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    cmd->Out()->SetF(Self(obj)->HasParam(param) ? Self(obj)->GetFloat(param) : 0.0f);
}

void n_setvector(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    vector4 v;
    // Components are read in the order x, y, z, w, the same order SaveCmds writes them.
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(obj)->SetVector(param, v);
}

void n_getvector(kRoot* obj, kCmd* cmd)
{
    const kShaderState::Param param = ParamArg(cmd);
    const vector4 v = Self(obj)->HasParam(param) ? Self(obj)->GetVector(param) : vector4();
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

void PutLayerCmd(kPersistServer* ps, kRoot* obj, kFourCC id, int layer, const vector2& v)
{
    // Writes a layer command as the int layer followed by x and y, the argument order the UV
    // setters read.
    kCmd* cmd = ps->GetCmd(obj, id);
    cmd->In()->SetI(layer);
    cmd->In()->SetF(v.x);
    cmd->In()->SetF(v.y);
    ps->PutCmd(cmd);
}

} // namespace

const kClassModule kAbstractShaderNode::Module = {"kabstractshadernode", InitClass, NewObject};

void kAbstractShaderNode::InitCmds(kClass* cl)
{
    // Each signature reads as output types, name, input types; for example, v_setuvpos_iff returns
    // nothing and takes an int and two floats, which is what n_setuvpos reads. SaveCmds reuses the
    // setter codes.
    cl->BeginCmds();
    cl->AddCmd("v_setuvpos_iff", K_FOURCC('S', 'U', 'V', 'P'), n_setuvpos);
    cl->AddCmd("ff_getuvpos_i", K_FOURCC('G', 'U', 'V', 'P'), n_getuvpos);
    cl->AddCmd("v_setuveuler_iff", K_FOURCC('S', 'U', 'V', 'E'), n_setuveuler);
    cl->AddCmd("ff_getuveuler_i", K_FOURCC('G', 'U', 'V', 'E'), n_getuveuler);
    cl->AddCmd("v_setuvscale_iff", K_FOURCC('S', 'U', 'V', 'S'), n_setuvscale);
    cl->AddCmd("ff_getuvscale_i", K_FOURCC('G', 'U', 'V', 'S'), n_getuvscale);
    cl->AddCmd("v_settexture_ss", K_FOURCC('S', 'T', 'X', 'T'), n_settexture);
    cl->AddCmd("s_gettexture_s", K_FOURCC('G', 'T', 'X', 'T'), n_gettexture);
    cl->AddCmd("v_setint_si", K_FOURCC('S', 'I', 'N', 'T'), n_setint);
    cl->AddCmd("i_getint_s", K_FOURCC('G', 'I', 'N', 'T'), n_getint);
    cl->AddCmd("v_setfloat_sf", K_FOURCC('S', 'F', 'L', 'T'), n_setfloat);
    cl->AddCmd("f_getfloat_s", K_FOURCC('G', 'F', 'L', 'T'), n_getfloat);
    cl->AddCmd("v_setvector_sffff", K_FOURCC('S', 'V', 'E', 'C'), n_setvector);
    cl->AddCmd("ffff_getvector_s", K_FOURCC('G', 'V', 'E', 'C'), n_getvector);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kAbstractShaderNode::kAbstractShaderNode() :
    texNodeArray(0, 4)
{
}

bool kAbstractShaderNode::SaveCmds(kPersistServer* ps)
{
    if (!kTransformNode::SaveCmds(ps)) {
        return false;
    }
    for (int layer = 0; layer < kGfxServer2::MaxTextureStages; layer++) {
        const UvTransform& uv = this->uvTransform[layer];
        // Only values off their defaults are saved: a position or rotation of 0 and a scale of 1
        // on both axes count as defaults. For example, a layer scaled to (2, 1) saves only SUVS.
        if (uv.pos.x != 0.0f || uv.pos.y != 0.0f) {
            PutLayerCmd(ps, this, K_FOURCC('S', 'U', 'V', 'P'), layer, uv.pos);
        }
        if (uv.euler.x != 0.0f || uv.euler.y != 0.0f) {
            PutLayerCmd(ps, this, K_FOURCC('S', 'U', 'V', 'E'), layer, uv.euler);
        }
        if (uv.scale.x != 1.0f || uv.scale.y != 1.0f) {
            PutLayerCmd(ps, this, K_FOURCC('S', 'U', 'V', 'S'), layer, uv.scale);
        }
    }
    // Textures are saved by parameter and name, not as loaded objects.
    for (int i = 0; i < this->texNodeArray.Size(); i++) {
        const TexNode& texNode = this->texNodeArray[i];
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'T', 'X', 'T'));
        cmd->In()->SetS(kShaderState::ParamToString(texNode.shaderParameter));
        cmd->In()->SetS(texNode.texName.Get());
        ps->PutCmd(cmd);
    }
    for (int i = 0; i < this->shaderParams.GetNumValidParams(); i++) {
        const kShaderState::Param param = this->shaderParams.GetParamByIndex(i);
        const kShaderArg& arg = this->shaderParams.GetArgByIndex(i);
        const char* name = kShaderState::ParamToString(param);
        kCmd* cmd = nullptr;
        // Void and Texture arguments produce no command; textures have already been written
        // through STXT above.
        switch (arg.GetType()) {
            case kShaderArg::Void:
            case kShaderArg::Texture:
                break;
            case kShaderArg::Int:
                cmd = ps->GetCmd(this, K_FOURCC('S', 'I', 'N', 'T'));
                cmd->In()->SetS(name);
                cmd->In()->SetI(arg.GetInt());
                break;
            case kShaderArg::Float:
                cmd = ps->GetCmd(this, K_FOURCC('S', 'F', 'L', 'T'));
                cmd->In()->SetS(name);
                cmd->In()->SetF(arg.GetFloat());
                break;
            case kShaderArg::Float4: {
                cmd = ps->GetCmd(this, K_FOURCC('S', 'V', 'E', 'C'));
                const float4& v = arg.GetFloat4();
                cmd->In()->SetS(name);
                cmd->In()->SetF(v.x);
                cmd->In()->SetF(v.y);
                cmd->In()->SetF(v.z);
                cmd->In()->SetF(v.w);
                break;
            }
            default:
                kError("kAbstractShaderNode::SaveCmds(): Invalid variable type!\n");
        }
        // cmd stays null for skipped and unknown types, so nothing is written for them.
        if (cmd) {
            ps->PutCmd(cmd);
        }
    }
    return true;
}

bool kAbstractShaderNode::LoadResources()
{
    // The base result and each texture's result are ignored, and this returns true; a texture that
    // fails to load stays without a reference.
    kTransformNode::LoadResources();
    for (int i = 0; i < this->texNodeArray.Size(); i++) {
        this->LoadTexture(i);
    }
    return true;
}

void kAbstractShaderNode::UnloadResources()
{
    kTransformNode::UnloadResources();
    for (int i = 0; i < this->texNodeArray.Size(); i++) {
        this->UnloadTexture(i);
    }
}

bool kAbstractShaderNode::IsShaderParameterUsed(kShaderState::Param /*param*/)
{
    return true;
}

bool kAbstractShaderNode::LoadTexture(int index)
{
    TexNode& texNode = this->texNodeArray[index];
    // Nothing is done for a slot that already holds a texture or has no name.
    if (texNode.refTexture.IsValid() || texNode.texName.IsEmpty()) {
        return true;
    }
    // A parameter reported as unused is left unloaded and still counts as success; in this class
    // every parameter counts as used.
    if (!this->IsShaderParameterUsed(texNode.shaderParameter)) {
        return true;
    }
    kTexture2* tex = kGfxServer2::Instance()->NewTexture(texNode.texName.Get());
    k_assert(tex);
    // The texture is loaded from the slot's name only when it reports itself unloaded.
    if (tex->IsUnloaded()) {
        tex->SetFilename(texNode.texName);
        if (!tex->Load()) {
            kPrintf("kAbstractShaderNode: Error loading texture '%s'\n", texNode.texName.Get());
            // On failure the reference from NewTexture is released and the slot stays empty, so a
            // later call tries again.
            tex->Release();
            return false;
        }
    }
    // The slot keeps the texture reference, and the parameter gets the texture as its argument.
    texNode.refTexture.Set(tex);
    this->shaderParams.SetArg(texNode.shaderParameter, kShaderArg(tex));
    return true;
}

void kAbstractShaderNode::UnloadTexture(int index)
{
    TexNode& texNode = this->texNodeArray[index];
    // Releases the slot's reference and invalidates it so that LoadTexture will load again; the
    // name is kept.
    if (texNode.refTexture.IsValid()) {
        texNode.refTexture->Release();
        texNode.refTexture.Invalidate();
    }
}

bool kAbstractShaderNode::CheckParam(kShaderState::Param param) const
{
    // Warns with the node's name and rejects InvalidParameter; the texture, int, float and vector
    // setters all check through here.
    if (kShaderState::InvalidParameter == param) {
        kPrintf("WARNING: invalid shader parameter in object '%s'\n", this->GetName());
        return false;
    }
    return true;
}

void kAbstractShaderNode::SetTexture(kShaderState::Param param, const char* texName)
{
    k_assert(texName);
    if (!this->CheckParam(param)) {
        return;
    }
    // Finds the slot for this parameter by linear search; a matching slot is updated rather than a
    // second one being appended.
    int index = 0;
    while (index < this->texNodeArray.Size() && this->texNodeArray[index].shaderParameter != param) {
        index++;
    }
    if (index == this->texNodeArray.Size()) {
        TexNode texNode;
        texNode.shaderParameter = param;
        texNode.texName = texName;
        this->texNodeArray.Append(texNode);
    } else {
        // The old texture is released before the name changes, so LoadTexture sees an empty slot
        // and loads the new name.
        this->UnloadTexture(index);
        this->texNodeArray[index].texName = texName;
    }
    // Clears resourcesValid, marking the node's resources as out of date.
    this->resourcesValid = false;
}

const char* kAbstractShaderNode::GetTexture(kShaderState::Param param) const
{
    for (int i = 0; i < this->texNodeArray.Size(); i++) {
        if (this->texNodeArray[i].shaderParameter == param) {
            return this->texNodeArray[i].texName.Get();
        }
    }
    // Returns nullptr when no slot holds this parameter.
    return nullptr;
}

void kAbstractShaderNode::SetInt(kShaderState::Param param, int val)
{
    if (this->CheckParam(param)) {
        this->shaderParams.SetArg(param, kShaderArg(val));
    }
}

int kAbstractShaderNode::GetInt(kShaderState::Param param) const
{
    // Reads the stored argument without checking that one exists; the script getters call HasParam
    // first.
    return this->shaderParams.GetArg(param).GetInt();
}

void kAbstractShaderNode::SetFloat(kShaderState::Param param, float val)
{
    if (this->CheckParam(param)) {
        this->shaderParams.SetArg(param, kShaderArg(val));
    }
}

float kAbstractShaderNode::GetFloat(kShaderState::Param param) const
{
    return this->shaderParams.GetArg(param).GetFloat();
}

void kAbstractShaderNode::SetVector(kShaderState::Param param, const vector4& val)
{
    if (this->CheckParam(param)) {
        // The vector4 is copied one component at a time into a float4 for the argument.
        const float4 f = {val.x, val.y, val.z, val.w};
        this->shaderParams.SetArg(param, kShaderArg(f));
    }
}

vector4 kAbstractShaderNode::GetVector(kShaderState::Param param) const
{
    const float4& f = this->shaderParams.GetArg(param).GetFloat4();
    return vector4(f.x, f.y, f.z, f.w);
}

bool kAbstractShaderNode::HasParam(kShaderState::Param param) const
{
    // InvalidParameter is rejected before shaderParams is asked.
    return kShaderState::InvalidParameter != param && this->shaderParams.IsParameterValid(param);
}

const kShaderParams& kAbstractShaderNode::GetShaderParams() const
{
    return this->shaderParams;
}

kShaderParams& kAbstractShaderNode::GetShaderParams()
{
    return this->shaderParams;
}

void kAbstractShaderNode::SetUvPos(int layer, const vector2& p)
{
    // The layer must be below MaxTextureStages; UvDirty marks that layer's transform as changed,
    // and the other two UV setters do the same.
    k_assert(layer < kGfxServer2::MaxTextureStages);
    this->uvTransform[layer].pos = p;
    this->uvTransform[layer].flags |= UvDirty;
}

const vector2& kAbstractShaderNode::GetUvPos(int layer) const
{
    // Returns a reference into the node's per-layer array rather than a copy.
    k_assert(layer < kGfxServer2::MaxTextureStages);
    return this->uvTransform[layer].pos;
}

void kAbstractShaderNode::SetUvEuler(int layer, const vector2& e)
{
    k_assert(layer < kGfxServer2::MaxTextureStages);
    this->uvTransform[layer].euler = e;
    this->uvTransform[layer].flags |= UvDirty;
}

const vector2& kAbstractShaderNode::GetUvEuler(int layer) const
{
    k_assert(layer < kGfxServer2::MaxTextureStages);
    return this->uvTransform[layer].euler;
}

void kAbstractShaderNode::SetUvScale(int layer, const vector2& s)
{
    k_assert(layer < kGfxServer2::MaxTextureStages);
    this->uvTransform[layer].scale = s;
    this->uvTransform[layer].flags |= UvDirty;
}

const vector2& kAbstractShaderNode::GetUvScale(int layer) const
{
    k_assert(layer < kGfxServer2::MaxTextureStages);
    return this->uvTransform[layer].scale;
}
