/*
 * Registers the script commands of kParticleShapeNode, saves its settings as those same commands,
 * and hands them each frame to a kParticleEmitter owned by the particle server. Curves and scalar
 * settings live on the node; commands and SaveCmds read and write them through shared helpers, so
 * the argument orders must match. RenderContextCreated makes an emitter and keeps its key in a
 * local variable of the render context. RenderTransform finds that emitter, or makes a new one if
 * the server has dropped it, and copies every setting onto it. RenderGeometry then asserts that
 * the emitter exists and triggers and renders it at the context's time.
 */
#include "particle/kparticleshapenode.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "mathlib/kmath.h"
#include "particle/kparticleserver.h"
#include "scene/kanimator.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "variable/kvariableserver.h"

#include <algorithm>

namespace
{

typedef kParticleEmitter Pe;

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kParticleShapeNode");
    cl->SetInstanceSize(int(sizeof(kParticleShapeNode)));
    ks->AddClass("kshapenode", cl);
    kParticleShapeNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kParticleShapeNode);
}

kParticleShapeNode* Self(kRoot* obj)
{
    return static_cast<kParticleShapeNode*>(obj);
}

/// The rotation velocity is degrees per second in the commands.
float CurveScale(int type, bool toCommand)
{
    // Only the rotation velocity is scaled. A stored value of K_PI radians per second goes out as
    // 180 in a command, and 180 read from a command comes back as K_PI.
    if (Pe::ParticleRotationVelocity != type) {
        return 1.0f;
    }
    return toCommand ? (180.0f / K_PI) : (K_PI / 180.0f);
}

// Reads the arguments in the order of the "ffffffffi" signature: four key values, converted to
// stored units, then two key positions, frequency, amplitude and the int modulation function.
// WriteCurve must write in this same order.
envelopecurve ReadCurve(kCmd* cmd, int type)
{
    float v[4];
    for (float& f : v) {
        f = cmd->In()->GetF() * CurveScale(type, false);
    }
    const float pos1 = cmd->In()->GetF();
    const float pos2 = cmd->In()->GetF();
    const float freq = cmd->In()->GetF();
    const float amp = cmd->In()->GetF();
    return envelopecurve(v[0], v[1], v[2], v[3], pos1, pos2, freq, amp, cmd->In()->GetI());
}

// With toIn set, fills the command's inputs so that SaveCmds writes a setter that ReadCurve can
// replay; otherwise fills a getter's outputs. Key values go back to command units.
void WriteCurve(kCmd* cmd, const envelopecurve& c, int type, bool toIn)
{
    auto put = [&](float f) { (toIn ? cmd->In() : cmd->Out())->SetF(f); };
    for (float f : c.keyFrameValues) {
        put(f * CurveScale(type, true));
    }
    put(c.keyFramePos1);
    put(c.keyFramePos2);
    put(c.frequency);
    put(c.amplitude);
    (toIn ? cmd->In() : cmd->Out())->SetI(c.modulationFunc);
}

// K_CURVE_CMD makes one instance per curve type. TYPE picks both the curve slot and its unit
// scale.
template<int TYPE>
void n_setcurve(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetCurve(Pe::CurveType(TYPE), ReadCurve(cmd, TYPE));
}

template<int TYPE>
void n_getcurve(kRoot* obj, kCmd* cmd)
{
    WriteCurve(cmd, Self(obj)->GetCurve(Pe::CurveType(TYPE)), TYPE, false);
}

// Four keys of three floats plus two positions make the 14 floats of the "ffffffffffffff"
// signature.
void n_setparticlergb(kRoot* obj, kCmd* cmd)
{
    vector3 keys[4];
    for (vector3& k : keys) {
        k.x = cmd->In()->GetF();
        k.y = cmd->In()->GetF();
        k.z = cmd->In()->GetF();
    }
    const float pos1 = cmd->In()->GetF();
    const float pos2 = cmd->In()->GetF();
    Self(obj)->SetRGBCurve(vector3envelopecurve(keys[0], keys[1], keys[2], keys[3], pos1, pos2));
}

// The member pointer picks kCmd::In or kCmd::Out, so this one writer serves both SaveCmds and the
// getter. It writes in the order n_setparticlergb reads.
void PutRgb(kArg* (kCmd::*arg)(), kCmd* cmd, const vector3envelopecurve& c)
{
    for (const vector3& k : c.keyFrameValues) {
        (cmd->*arg)()->SetF(k.x);
        (cmd->*arg)()->SetF(k.y);
        (cmd->*arg)()->SetF(k.z);
    }
    (cmd->*arg)()->SetF(c.keyFramePos1);
    (cmd->*arg)()->SetF(c.keyFramePos2);
}

void n_getparticlergb(kRoot* obj, kCmd* cmd)
{
    PutRgb(&kCmd::Out, cmd, Self(obj)->GetRGBCurve());
}

void n_setemissionduration(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetEmissionDuration(cmd->In()->GetF());
}

void n_getemissionduration(kRoot* obj, kCmd* cmd)
{
    // The duration is stored as a double, but commands carry only floats, so it is narrowed here
    // and in SaveCmds.
    cmd->Out()->SetF(float(Self(obj)->GetEmissionDuration()));
}

void n_setloop(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetLoop(cmd->In()->GetB());
}

void n_getloop(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetLoop());
}

void n_setactivitydistance(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetActivityDistance(cmd->In()->GetF());
}

void n_getactivitydistance(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetActivityDistance());
}

void n_setspreadangle(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetSpreadAngle(cmd->In()->GetF());
}

void n_getspreadangle(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetSpreadAngle());
}

void n_setbirthdelay(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetBirthDelay(cmd->In()->GetF());
}

void n_getbirthdelay(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetBirthDelay());
}

void n_setstartrotation(kRoot* obj, kCmd* cmd)
{
    // Commands use degrees and the node stores radians. SaveCmds converts back with kRadToDeg so
    // that a saved script replays this conversion correctly.
    Self(obj)->SetStartRotation(kDegToRad(cmd->In()->GetF()));
}

void n_getstartrotation(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(kRadToDeg(Self(obj)->GetStartRotation()));
}

void n_setrenderoldestfirst(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetRenderOldestFirst(cmd->In()->GetB());
}

void n_getrenderoldestfirst(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetB(Self(obj)->GetRenderOldestFirst());
}

/// The curve commands, in the order SaveCmds writes them.
struct CurveCmd
{
    int type;
    const char* setter;
    const char* getter;
    // SaveCmds finds each curve's setter command by this code.
    kFourCC setId;
    kFourCC getId;
    void (*set)(kRoot*, kCmd*);
    void (*get)(kRoot*, kCmd*);
};

// String literal concatenation builds the names, for example "v_setparticlescale_ffffffffi" and
// "ffffffffi_getparticlescale_v". The four characters of each code go to K_FOURCC.
#define K_CURVE_CMD(type, name, s0, s1, s2, s3, g0, g1, g2, g3)                                          \
    {                                                                                                      \
        Pe::type, "v_set" name "_ffffffffi", "ffffffffi_get" name "_v", K_FOURCC(s0, s1, s2, s3),          \
            K_FOURCC(g0, g1, g2, g3), n_setcurve<Pe::type>, n_getcurve<Pe::type>                           \
    }

// A curve type without a row here cannot be set by script and is not saved. RenderTransform still
// copies all CurveTypeCount curves to the emitter.
const CurveCmd CurveCmds[] = {
    K_CURVE_CMD(EmissionFrequency, "emissionfrequency", 'S', 'E', 'F', 'Q', 'G', 'E', 'F', 'Q'),
    K_CURVE_CMD(ParticleLifeTime, "particlelifetime", 'S', 'P', 'L', 'T', 'G', 'P', 'L', 'T'),
    K_CURVE_CMD(ParticleStartVelocity, "particlestartvelocity", 'S', 'P', 'S', 'V', 'G', 'P', 'S', 'V'),
    K_CURVE_CMD(ParticleRotationVelocity, "particlerotationvelocity", 'S', 'P', 'R', 'V', 'G', 'P', 'R', 'V'),
    K_CURVE_CMD(ParticleScale, "particlescale", 'S', 'P', 'S', 'L', 'G', 'P', 'S', 'L'),
    K_CURVE_CMD(ParticleWeight, "particleweight", 'S', 'P', 'W', 'G', 'G', 'P', 'W', 'G'),
    // The colour curve is written here, between weight and alpha.
    K_CURVE_CMD(ParticleAlpha, "particlealpha", 'S', 'P', 'A', 'L', 'G', 'P', 'A', 'L'),
    K_CURVE_CMD(ParticleSideVelocity1, "particlesidevelocity1", 'S', 'P', 'S', '1', 'G', 'P', 'S', '1'),
    K_CURVE_CMD(ParticleSideVelocity2, "particlesidevelocity2", 'S', 'P', 'S', '2', 'G', 'P', 'S', '2'),
    K_CURVE_CMD(ParticleAirResistance, "particleairresistance", 'S', 'P', 'A', 'R', 'G', 'P', 'A', 'R'),
    K_CURVE_CMD(ParticleVelocityFactor, "particlevelocityfactor", 'S', 'P', 'V', 'F', 'G', 'P', 'V', 'F'),
};

#undef K_CURVE_CMD

/// Index of the alpha curve in CurveCmds: the colour curve goes before it.
const int RgbBeforeCmd = 6;

} // namespace

const kClassModule kParticleShapeNode::Module = {"kparticleshapenode", InitClass, NewObject};

void kParticleShapeNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setemissionduration_f", K_FOURCC('S', 'E', 'M', 'D'), n_setemissionduration);
    cl->AddCmd("f_getemissionduration_v", K_FOURCC('G', 'E', 'M', 'D'), n_getemissionduration);
    cl->AddCmd("v_setloop_b", K_FOURCC('S', 'L', 'O', 'P'), n_setloop);
    cl->AddCmd("b_getloop_v", K_FOURCC('G', 'L', 'O', 'P'), n_getloop);
    cl->AddCmd("v_setactivitydistance_f", K_FOURCC('S', 'A', 'C', 'D'), n_setactivitydistance);
    cl->AddCmd("f_getactivitydistance_v", K_FOURCC('G', 'A', 'C', 'D'), n_getactivitydistance);
    cl->AddCmd("v_setspreadangle_f", K_FOURCC('S', 'S', 'P', 'A'), n_setspreadangle);
    cl->AddCmd("f_getspreadangle_v", K_FOURCC('G', 'S', 'P', 'A'), n_getspreadangle);
    cl->AddCmd("v_setbirthdelay_f", K_FOURCC('S', 'B', 'R', 'D'), n_setbirthdelay);
    cl->AddCmd("f_getbirthdelay_v", K_FOURCC('G', 'B', 'R', 'D'), n_getbirthdelay);
    cl->AddCmd("v_setstartrotation_f", K_FOURCC('S', 'S', 'T', 'R'), n_setstartrotation);
    cl->AddCmd("f_getstartrotation_v", K_FOURCC('G', 'S', 'T', 'R'), n_getstartrotation);
    cl->AddCmd("v_setrenderoldestfirst_b", K_FOURCC('S', 'R', 'O', 'F'), n_setrenderoldestfirst);
    cl->AddCmd("b_getrenderoldestfirst_v", K_FOURCC('G', 'R', 'O', 'F'), n_getrenderoldestfirst);
    // Each row adds its setter and then its getter. The RGB pair is added after all rows.
    for (const CurveCmd& c : CurveCmds) {
        cl->AddCmd(c.setter, c.setId, c.set);
        cl->AddCmd(c.getter, c.getId, c.get);
    }
    // The 14 floats are 4 RGB keys of 3 components each, plus 2 key positions.
    cl->AddCmd("v_setparticlergb_ffffffffffffff", K_FOURCC('S', 'P', 'C', 'L'), n_setparticlergb);
    cl->AddCmd("ffffffffffffff_getparticlergb_v", K_FOURCC('G', 'P', 'C', 'L'), n_getparticlergb);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kParticleShapeNode::kParticleShapeNode() :
    refParticleServer("/sys/servers/particle"),
    hasOutline(false),
    emitterVarIndex(-1),
    emissionDuration(10.0),
    loop(true),
    activityDistance(10.0f),
    spreadAngle(0.0f),
    birthDelay(0.0f),
    startRotation(0.0f),
    renderOldestFirst(true),
    timeHandle(kVariableServer::Instance()->GetVariableHandleByName("time")),
    windHandle(kVariableServer::Instance()->GetVariableHandleByName("wind"))
{
    // Every key of the velocity factor curve is 1.0, with positions 0.2 and 0.8 and zero frequency
    // and amplitude. The other curves keep their default construction.
    this->curves[Pe::ParticleVelocityFactor].SetParameters(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}

bool kParticleShapeNode::SaveCmds(kPersistServer* ps)
{
    // If the base class fails to save, nothing of this node is written.
    if (!kShapeNode::SaveCmds(ps)) {
        return false;
    }
    // The 11 rows give i from 0 to 10. When i is 6, the RGB setter is written before the alpha
    // row, which keeps the order of CurveCmds.
    for (int i = 0; i < int(sizeof(CurveCmds) / sizeof(CurveCmds[0])); i++) {
        if (RgbBeforeCmd == i) {
            kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'P', 'C', 'L'));
            PutRgb(&kCmd::In, cmd, this->rgbCurve);
            ps->PutCmd(cmd);
        }
        kCmd* cmd = ps->GetCmd(this, CurveCmds[i].setId);
        WriteCurve(cmd, this->curves[CurveCmds[i].type], CurveCmds[i].type, true);
        ps->PutCmd(cmd);
    }
    // Every scalar setting is written as its own setter command, so loading replays it through the
    // same handlers that scripts use.
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'E', 'M', 'D'));
    cmd->In()->SetF(float(this->emissionDuration));
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'L', 'O', 'P'));
    cmd->In()->SetB(this->loop);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'C', 'D'));
    cmd->In()->SetF(this->activityDistance);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'P', 'A'));
    cmd->In()->SetF(this->spreadAngle);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'B', 'R', 'D'));
    cmd->In()->SetF(this->birthDelay);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'S', 'T', 'R'));
    // Converted back to degrees because the setter command applies kDegToRad when it is read.
    cmd->In()->SetF(kRadToDeg(this->startRotation));
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, K_FOURCC('S', 'R', 'O', 'F'));
    cmd->In()->SetB(this->renderOldestFirst);
    ps->PutCmd(cmd);
    return true;
}

bool kParticleShapeNode::LoadResources()
{
    // The result reports only the base class's load. The outline lookup below runs whatever that
    // result is.
    const bool loaded = kShapeNode::LoadResources();
    // Without a valid DiffMap0 parameter the texture is null, FindOutline returns null, and
    // hasOutline becomes false.
    kTexture2* texture = this->shaderParams.IsParameterValid(kShaderState::DiffMap0)
                             ? this->shaderParams.GetArg(kShaderState::DiffMap0).GetTexture()
                             : nullptr;
    const kParticleOutline* found = this->refParticleServer->FindOutline(texture);
    this->hasOutline = (nullptr != found);
    if (found) {
        // The outline is copied into the node, and emitters receive the address of this copy in
        // RenderTransform.
        this->outline = *found;
    }
    return loaded;
}

void kParticleShapeNode::RenderContextCreated(kRenderContext* renderContext)
{
    kShapeNode::RenderContextCreated(renderContext);
    // Loads resources here if needed, so the outline is known before the first frame.
    if (!this->AreResourcesValid()) {
        this->LoadResources();
    }
    kParticleEmitter* emitter = this->refParticleServer->NewParticleEmitter();
    // The emitter is stored as an int key in a local variable, not as a pointer. The server can
    // delete emitters, and GetEmitter then simply fails to find the key.
    this->emitterVarIndex = renderContext->AddLocalVar(kVariable(0, emitter->GetKey()));
}

kParticleEmitter* kParticleShapeNode::GetEmitter(kRenderContext* renderContext)
{
    k_assert(renderContext);
    // Returns null when no variable was added, when the variable is not an Int, or when the server
    // no longer holds an emitter with that key. The server's Trigger deletes emitters that are not
    // alive or are finished.
    if (this->emitterVarIndex < 0) {
        return nullptr;
    }
    const kVariable& var = renderContext->GetLocalVar(this->emitterVarIndex);
    if (kVariable::Int != var.GetType()) {
        return nullptr;
    }
    return this->refParticleServer->FindEmitter(var.GetInt());
}

kParticleEmitter* kParticleShapeNode::FindOrMakeEmitter(kRenderContext* renderContext)
{
    kParticleEmitter* emitter = this->GetEmitter(renderContext);
    if (!emitter) {
        emitter = this->refParticleServer->NewParticleEmitter();
        // If a slot already exists, the new key overwrites it, so a lost emitter does not add
        // another local variable.
        if (this->emitterVarIndex < 0) {
            this->emitterVarIndex = renderContext->AddLocalVar(kVariable(0, emitter->GetKey()));
        } else {
            kVariable& var = renderContext->GetLocalVar(this->emitterVarIndex);
            var = kVariable(0, emitter->GetKey());
        }
    }
    return emitter;
}

bool kParticleShapeNode::RenderTransform(kSceneServer* sceneServer, kRenderContext* renderContext,
                                         const matrix44& parentMatrix)
{
    k_assert(sceneServer && renderContext);
    // Animators run first, so the transform copied below includes this frame's animation.
    this->InvokeAnimators(kAnimator::Transform, renderContext);
    kParticleEmitter* emitter = this->FindOrMakeEmitter(renderContext);
    emitter->SetMeshGroupIndex(this->groupIndex);
    emitter->SetMesh(this->GetMeshObject());
    emitter->SetOutline(this->hasOutline ? &this->outline : nullptr);
    // The emitter gets the node's full world matrix: its local transform times the parent matrix.
    emitter->SetTransform(this->transform.GetMatrix() * parentMatrix);
    const kVariable* wind = renderContext->GetVariable(this->windHandle);
    if (!wind) {
        kError("No 'wind' variable provided by application!");
    }
    // A wind variable of type Vector4 is read as such; any other type is read with GetFloat4.
    emitter->SetWind((kVariable::Vector4 == wind->GetType()) ? wind->GetVector4() : wind->GetFloat4());
    emitter->SetEmissionDuration(this->emissionDuration);
    emitter->SetLoop(this->loop);
    emitter->SetActivityDistance(this->activityDistance);
    emitter->SetSpreadAngle(this->spreadAngle);
    emitter->SetBirthDelay(this->birthDelay);
    emitter->SetStartRotation(this->startRotation);
    emitter->SetRenderOldestFirst(this->renderOldestFirst);
    // All settings are copied every frame, so changes made to the node reach an emitter that is
    // already running.
    for (int i = 0; i < Pe::CurveTypeCount; i++) {
        emitter->SetCurve(Pe::CurveType(i), this->curves[i]);
    }
    emitter->SetRGBCurve(this->rgbCurve);
    // The emitter already holds the world matrix, so the scene's model transform is reset to
    // identity.
    sceneServer->SetModelTransform(matrix44());
    return true;
}

bool kParticleShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    // Binds no mesh geometry; the emitter does the drawing in RenderGeometry.
    return true;
}

bool kParticleShapeNode::RenderGeometry(kSceneServer* /*sceneServer*/, kRenderContext* renderContext)
{
    k_assert(renderContext);
    const kVariable* timeVar = renderContext->GetVariable(this->timeHandle);
    if (!timeVar) {
        kError("No 'time' variable provided by application!");
    }
    // A negative time is clamped, so -0.5 becomes 0.0.
    const double t = std::max(0.0, double(timeVar->GetFloat()));
    kParticleEmitter* emitter = this->GetEmitter(renderContext);
    // The emitter must already exist, made by RenderContextCreated or by RenderTransform earlier
    // in the frame.
    k_assert(emitter);
    // Trigger and Render receive the same time value.
    emitter->Trigger(t);
    emitter->Render(t);
    return true;
}

//------------------------------------------------------------------------------
void kParticleShapeNode::SetEmissionDuration(double d)
{
    this->emissionDuration = d;
}

double kParticleShapeNode::GetEmissionDuration() const
{
    return this->emissionDuration;
}

void kParticleShapeNode::SetLoop(bool b)
{
    this->loop = b;
}

bool kParticleShapeNode::GetLoop() const
{
    return this->loop;
}

void kParticleShapeNode::SetActivityDistance(float d)
{
    this->activityDistance = d;
}

float kParticleShapeNode::GetActivityDistance() const
{
    return this->activityDistance;
}

void kParticleShapeNode::SetSpreadAngle(float a)
{
    this->spreadAngle = a;
}

float kParticleShapeNode::GetSpreadAngle() const
{
    return this->spreadAngle;
}

void kParticleShapeNode::SetBirthDelay(float d)
{
    this->birthDelay = d;
}

float kParticleShapeNode::GetBirthDelay() const
{
    return this->birthDelay;
}

void kParticleShapeNode::SetStartRotation(float r)
{
    // Stored in radians; the command handlers convert to and from degrees.
    this->startRotation = r;
}

float kParticleShapeNode::GetStartRotation() const
{
    return this->startRotation;
}

void kParticleShapeNode::SetRenderOldestFirst(bool b)
{
    this->renderOldestFirst = b;
}

bool kParticleShapeNode::GetRenderOldestFirst() const
{
    return this->renderOldestFirst;
}

void kParticleShapeNode::SetCurve(kParticleEmitter::CurveType type, const envelopecurve& curve)
{
    // type must lie in [0, CurveTypeCount), since it indexes the curves array directly.
    k_assert((type >= 0) && (type < Pe::CurveTypeCount));
    this->curves[type] = curve;
}

const envelopecurve& kParticleShapeNode::GetCurve(kParticleEmitter::CurveType type) const
{
    k_assert((type >= 0) && (type < Pe::CurveTypeCount));
    return this->curves[type];
}

void kParticleShapeNode::SetRGBCurve(const vector3envelopecurve& curve)
{
    // No unit conversion is done here; the RGB commands pass the values unchanged.
    this->rgbCurve = curve;
}

const vector3envelopecurve& kParticleShapeNode::GetRGBCurve() const
{
    return this->rgbCurve;
}
