/*
 * Reads a render path XML file into a kRenderPath2. It takes the name and shaderPath attributes of
 * the root, then shaders, render targets, global variables, and sections nested with passes,
 * phases, sequences and their shader states. OpenXml has to succeed before ParseRenderPath, which
 * asserts that the root exists, and CloseXml frees the document. Each Parse method fills a local
 * object with its children and appends a copy to the parent, so owner pointers are wired later by
 * the Validate methods. Unknown child elements produce a warning and are skipped.
 */
#include "renderpath/krpxmlparser.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kfileserver2.h"
#include "krplocal.h"
#include "renderpath/krenderpath2.h"
#include "variable/kvariableserver.h"
#include "xml/kxmldocument.h"

#include <tinyxml.h>

#include <cstring>

namespace
{

/// The element's shader state type, Void for any other element name.
kVariable::Type StateType(const char* elmName)
{
    if (0 == strcmp(elmName, "Float")) {
        return kVariable::Float;
    }
    if (0 == strcmp(elmName, "Float4")) {
        return kVariable::Vector4;
    }
    if (0 == strcmp(elmName, "Int")) {
        return kVariable::Int;
    }
    if (0 == strcmp(elmName, "Texture")) {
        return kVariable::Object;
    }
    return kVariable::Void;
}

/// The loaded texture of a file, shared by name; a file that does not load
/// is fatal.
kTexture2* LoadTexture(const kString& fileName)
{
    // NewTexture may hand back a texture that is already loaded under this name; only an unloaded
    // one gets its filename set and Load called.
    kTexture2* tex = kGfxServer2::Instance()->NewTexture(fileName.Get());
    k_assert(tex);
    if (!tex->IsLoaded()) {
        tex->SetFilename(fileName);
        if (!tex->Load()) {
            // The reference is released before the error, so a failed load does not leave a count
            // behind.
            tex->Release();
            kError("kRpXmlParser::ParseGlobalVariable(): could not load texture '%s'!", fileName.Get());
        }
    }
    return tex;
}

void WarnSkipped(const char* file, const TiXmlElement* elm)
{
    rp::Warn(file, elm, "unknown element skipped");
}

} // namespace

using namespace rp;

kRpXmlParser::kRpXmlParser() :
    renderPath(nullptr),
    xmlDocument(nullptr)
{
}

kRpXmlParser::~kRpXmlParser()
{
    // Deleting null does nothing, so a parser that was never opened, or was closed, destroys
    // without effect.
    delete this->xmlDocument;
}

void kRpXmlParser::SetRenderPath(kRenderPath2* rp)
{
    k_assert(rp);
    this->renderPath = rp;
}

bool kRpXmlParser::IsOpen() const
{
    return nullptr != this->xmlDocument;
}

bool kRpXmlParser::OpenXml()
{
    k_assert(this->renderPath && !this->xmlDocument);
    const kString& fileName = this->renderPath->GetFilename();
    // The render path's file name goes through the file server's path mangling before the document
    // is loaded.
    const kString path = kFileServer2::Instance()->ManglePath(fileName);
    this->xmlDocument = new TiXmlDocument;
    bool ok = kXmlLoadDocument(*this->xmlDocument, path);
    if (!ok) {
        kPrintf("kRpXmlParser::OpenXml(): could not load render path file '%s'\n", fileName.Get());
    }
    // The root is looked up only after a successful load, because GetRootElement asserts that a
    // document exists.
    TiXmlElement* root = ok ? this->GetRootElement() : nullptr;
    if (ok && !root) {
        kPrintf("kRpXmlParser::OpenXml(): '%s' has no RenderPath element\n", fileName.Get());
        ok = false;
    }
    if (ok) {
        this->renderPath->name = GetString(root, "name");
        this->renderPath->shaderPath = GetString(root, "shaderPath");
        // Both attributes are required, and an empty value makes the open fail.
        if (this->renderPath->name.IsEmpty() || this->renderPath->shaderPath.IsEmpty()) {
            kPrintf("kRpXmlParser::OpenXml(): %s: 'name' and 'shaderPath' must not be empty\n",
                    Place(fileName.Get(), root).Get());
            ok = false;
        }
    }
    if (!ok) {
        // Every failure frees the document again, so IsOpen stays false and a later OpenXml passes
        // its assertion.
        this->CloseXml();
    }
    return ok;
}

void kRpXmlParser::CloseXml()
{
    k_assert(this->xmlDocument);
    delete this->xmlDocument;
    this->xmlDocument = nullptr;
}

TiXmlElement* kRpXmlParser::GetRootElement() const
{
    k_assert(this->xmlDocument);
    TiXmlElement* first = this->xmlDocument->FirstChildElement();
    // Only the first child element counts: if it is not named RenderPath there is no root, even
    // when one follows later.
    return (first && 0 == strcmp(first->Value(), "RenderPath")) ? first : nullptr;
}

bool kRpXmlParser::ParseRenderPath()
{
    TiXmlElement* root = this->GetRootElement();
    k_assert(root);
    const char* file = this->renderPath->GetFilename().Get();
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* elmName = child->Value();
        // Float, Float4, Int and Texture elements become global variables. Shader, RenderTarget
        // and Section map to Void in StateType, so the order of the tests does not change the
        // result.
        const kVariable::Type varType = StateType(elmName);
        if (0 == strcmp(elmName, "Shader")) {
            this->ParseShader(child, this->renderPath);
        } else if (0 == strcmp(elmName, "RenderTarget")) {
            this->ParseRenderTarget(child, this->renderPath);
        } else if (kVariable::Void != varType) {
            this->ParseGlobalVariable(varType, child, this->renderPath);
        } else if (0 == strcmp(elmName, "Section")) {
            this->ParseSection(child, this->renderPath);
        } else {
            WarnSkipped(file, child);
        }
    }
    // Always returns true: unknown elements only produce warnings.
    return true;
}

//------------------------------------------------------------------------------
void kRpXmlParser::ParseShader(TiXmlElement* elm, kRenderPath2* rp)
{
    const char* file = rp->GetFilename().Get();
    // No shader is loaded here; the local object is copied into the render path, and loading waits
    // for kRpShader::Validate.
    kRpShader shader;
    shader.SetName(RequireString(file, elm, "name"));
    shader.SetFile(RequireString(file, elm, "file"));
    rp->AddShader(shader);
}

void kRpXmlParser::ParseRenderTarget(TiXmlElement* elm, kRenderPath2* rp)
{
    const char* file = rp->GetFilename().Get();
    kRpRenderTarget rt;
    rt.SetName(RequireString(file, elm, "name"));
    // The format attribute is required, and its text is converted by kTexture2::StringToFormat.
    rt.SetFormat(kTexture2::StringToFormat(RequireString(file, elm, "format").Get()));
    rt.SetRelSize(GetFloat(elm, "relSize", 1.0f));
    // An absent width or height stays 0, which makes Validate size the target from relSize; for
    // example, relSize 0.5 with no width gives half the display size.
    if (HasAttr(elm, "width")) {
        rt.SetWidth(GetInt(elm, "width", 0));
    }
    if (HasAttr(elm, "height")) {
        rt.SetHeight(GetInt(elm, "height", 0));
    }
    rp->AddRenderTarget(rt);
}

void kRpXmlParser::ParseGlobalVariable(kVariable::Type dataType, TiXmlElement* elm, kRenderPath2* rp)
{
    const char* file = rp->GetFilename().Get();
    const kString varName = RequireString(file, elm, "name");
    const kVariable::Handle handle = kVariableServer::Instance()->GetVariableHandleByName(varName.Get());
    kVariable var;
    switch (dataType) {
    case kVariable::Int:
        var = kVariable(handle, GetInt(elm, "value", 0));
        break;
    case kVariable::Float:
        var = kVariable(handle, GetFloat(elm, "value", 0.0f));
        break;
    case kVariable::Vector4:
        var = kVariable(handle, GetFloat4(file, elm, "value", vector4(0.0f, 0.0f, 0.0f, 0.0f)));
        break;
    case kVariable::Object:
        // The texture variable carries the pointer that LoadTexture returned; the reference taken
        // there is not released here.
        var = kVariable(handle, static_cast<void*>(LoadTexture(RequireString(file, elm, "value"))));
        break;
    default:
        kError("kRpXmlParser::ParseGlobalVariable(): invalid datatype for variable '%s'!", varName.Get());
    }
    rp->AddVariable(var);
}

//------------------------------------------------------------------------------
void kRpXmlParser::ParseSection(TiXmlElement* elm, kRenderPath2* rp)
{
    const char* file = rp->GetFilename().Get();
    kRpSection section;
    section.SetName(GetString(elm, "name"));
    for (TiXmlElement* child = elm->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (0 == strcmp(child->Value(), "Pass")) {
            // Passes are parsed into the local section, and the whole section, passes included, is
            // copied into the render path at the end.
            this->ParsePass(child, &section);
        } else {
            WarnSkipped(file, child);
        }
    }
    rp->AddSection(section);
}

void kRpXmlParser::ParsePass(TiXmlElement* elm, kRpSection* section)
{
    const char* file = this->renderPath->GetFilename().Get();
    kRpPass pass;
    pass.SetName(GetString(elm, "name"));
    pass.SetShaderAlias(GetString(elm, "shader"));

    // renderTarget, renderTarget1 .. renderTarget3, up to the first gap.
    for (int slot = 0; slot < kRpPass::MaxRenderTargets; slot++) {
        kString attr("renderTarget");
        if (slot > 0) {
            attr.AppendInt(slot);
        }
        // Slots must be consecutive: for example, renderTarget and renderTarget2 without
        // renderTarget1 set only slot 0.
        if (!HasAttr(elm, attr.Get())) {
            break;
        }
        pass.SetRenderTargetName(slot, GetString(elm, attr.Get()));
    }

    // Each clear flag follows whether its attribute is present, not its value: clearDepth of 1 and
    // clearDepth of 0 both set ClearDepth.
    int clearFlags = 0;
    if (HasAttr(elm, "clearColor")) {
        clearFlags |= kRpPass::ClearColor;
        pass.SetClearColor(GetFloat4(file, elm, "clearColor", vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    }
    if (HasAttr(elm, "clearDepth")) {
        clearFlags |= kRpPass::ClearDepth;
        pass.SetClearDepth(GetFloat(elm, "clearDepth", 1.0f));
    }
    if (HasAttr(elm, "clearStencil")) {
        clearFlags |= kRpPass::ClearStencil;
        pass.SetClearStencil(GetInt(elm, "clearStencil", 0));
    }
    pass.SetClearFlags(clearFlags);
    pass.SetDrawQuad(GetBool(elm, "drawQuad", false));
    if (HasAttr(elm, "drawShadows")) {
        pass.SetShadowTechnique(kRpPass::StringToShadowTechnique(GetString(elm, "drawShadows").Get()));
    }
    pass.SetOcclusionQuery(GetBool(elm, "occlusionQuery", false));
    pass.SetDrawGui(GetBool(elm, "drawGui", false));
    pass.SetTechnique(GetString(elm, "technique"));
    pass.SetShadowEnabledCondition(GetBool(elm, "shadowEnabledCondition", false));

    // Shader states and phases may appear in any order; states go into the pass's own parameters.
    for (TiXmlElement* child = elm->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const kVariable::Type stateType = StateType(child->Value());
        if (kVariable::Void != stateType) {
            this->ParseShaderState(stateType, child, &pass, nullptr);
        } else if (0 == strcmp(child->Value(), "Phase")) {
            this->ParsePhase(child, &pass);
        } else {
            WarnSkipped(file, child);
        }
    }
    section->AddPass(pass);
}

void kRpXmlParser::ParsePhase(TiXmlElement* elm, kRpPass* pass)
{
    const char* file = this->renderPath->GetFilename().Get();
    kRpPhase phase;
    phase.SetName(GetString(elm, "name"));
    // Shader, sort and lightMode are required here, while technique is optional.
    phase.SetShaderAlias(RequireString(file, elm, "shader"));
    phase.SetSortingOrder(kRpPhase::StringToSortingOrder(RequireString(file, elm, "sort").Get()));
    phase.SetLightMode(kRpPhase::StringToLightMode(RequireString(file, elm, "lightMode").Get()));
    // The technique is set only when present, so without it the phase's technique stays empty and
    // Begin leaves the shader's technique as it is.
    if (HasAttr(elm, "technique")) {
        phase.SetTechnique(GetString(elm, "technique"));
    }
    for (TiXmlElement* child = elm->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (0 == strcmp(child->Value(), "Sequence")) {
            this->ParseSequence(child, &phase);
        } else {
            WarnSkipped(file, child);
        }
    }
    pass->AddPhase(phase);
}

void kRpXmlParser::ParseSequence(TiXmlElement* elm, kRpPhase* phase)
{
    const char* file = this->renderPath->GetFilename().Get();
    kRpSequence seq;
    seq.SetShaderAlias(RequireString(file, elm, "shader"));
    if (HasAttr(elm, "technique")) {
        seq.SetTechnique(GetString(elm, "technique"));
    }
    // shaderUpdates defaults to true, so a sequence refreshes and applies its parameters unless
    // the file turns this off.
    seq.SetShaderUpdates(GetBool(elm, "shaderUpdates", true));
    seq.SetFirstLightAlpha(GetBool(elm, "firstLightAlpha", false));
    seq.SetMvpOnly(GetBool(elm, "mvpOnly", false));
    for (TiXmlElement* child = elm->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const kVariable::Type stateType = StateType(child->Value());
        if (kVariable::Void != stateType) {
            this->ParseShaderState(stateType, child, nullptr, &seq);
        } else {
            WarnSkipped(file, child);
        }
    }
    phase->AddSequence(seq);
}

//------------------------------------------------------------------------------
void kRpXmlParser::ParseShaderState(kVariable::Type dataType, TiXmlElement* elm, kRpPass* pass,
                                    kRpSequence* sequence)
{
    // Exactly one target must be given: either a pass or a sequence.
    k_assert((nullptr == pass) != (nullptr == sequence));
    const char* file = this->renderPath->GetFilename().Get();
    const kString paramName = GetString(elm, "name");
    const kShaderState::Param param = kShaderState::StringToParam(paramName.Get());
    // An unknown parameter name produces a warning, and the state is dropped.
    if (kShaderState::InvalidParameter == param) {
        kString what;
        what.Format("'%s' is no shader parameter, the state is ignored", paramName.Get());
        Warn(file, elm, what.Get());
        return;
    }
    const bool hasValue = HasAttr(elm, "value");
    // An element with neither a value nor a variable is dropped without a message.
    if (!hasValue && !HasAttr(elm, "variable")) {
        return;
    }
    kShaderArg arg;
    switch (dataType) {
    case kVariable::Int:
        // Without a value, the argument gets a zero of the matching type and is passed as the
        // initial argument of the variable binding.
        arg.SetInt(hasValue ? GetInt(elm, "value", 0) : 0);
        break;
    case kVariable::Float:
        arg.SetFloat(hasValue ? GetFloat(elm, "value", 0.0f) : 0.0f);
        break;
    case kVariable::Vector4:
        arg.SetVector4(hasValue ? GetFloat4(file, elm, "value", vector4(0.0f, 0.0f, 0.0f, 0.0f))
                                : vector4(0.0f, 0.0f, 0.0f, 0.0f));
        break;
    case kVariable::Object:
        arg.SetTexture(hasValue ? LoadTexture(RequireString(file, elm, "value")) : nullptr);
        break;
    default:
        kError("kRpXmlParser::ParseShaderState(): invalid datatype '%s'!", paramName.Get());
    }
    kShaderParams& params = pass ? pass->GetShaderParams() : sequence->GetShaderParams();
    // A value makes the parameter constant. Otherwise the parameter is bound to the named
    // variable; for a sequence, the binding is refreshed on each Begin while shaderUpdates is on.
    if (hasValue) {
        params.SetArg(param, arg);
        return;
    }
    const kString varName = GetString(elm, "variable");
    const kVariable::Handle handle = kVariableServer::Instance()->GetVariableHandleByName(varName.Get());
    if (pass) {
        pass->AddVariableShaderParam(handle, param, arg);
    } else {
        sequence->AddVariableShaderParam(handle, param, arg);
    }
}
