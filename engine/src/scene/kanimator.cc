/*
 * Registers kAnimator as a kscenenode subclass whose scripts can set the variable channel that
 * drives it and its loop type, both of which SaveCmds writes back. SetChannel resolves a name into
 * a handle for that variable and another for the same name with Offset appended. GetChannelTime
 * reads the channel's float from a render context. Here Animate does nothing and GetAnimatorType
 * reports InvalidType.
 */
#include "scene/kanimator.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/krendercontext.h"
#include "util/kstring.h"
#include "variable/kvariableserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAnimator");
    cl->SetInstanceSize(int(sizeof(kAnimator)));
    ks->AddClass("kscenenode", cl);
    kAnimator::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAnimator);
}

kAnimator* Self(kRoot* obj)
{
    return static_cast<kAnimator*>(obj);
}

void n_setchannel(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetChannel(cmd->In()->GetS());
}

void n_getchannel(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(Self(obj)->GetChannel());
}

void n_setlooptype(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetLoopType(kAnimLoopType::FromString(cmd->In()->GetS()));
}

void n_getlooptype(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(kAnimLoopType::ToString(Self(obj)->GetLoopType()));
}

} // namespace

const kClassModule kAnimator::Module = {"kanimator", InitClass, NewObject};

void kAnimator::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setchannel_s", K_FOURCC('S', 'C', 'H', 'N'), n_setchannel);
    cl->AddCmd("s_getchannel_v", K_FOURCC('G', 'C', 'H', 'N'), n_getchannel);
    cl->AddCmd("v_setlooptype_s", K_FOURCC('S', 'L', 'P', 'T'), n_setlooptype);
    cl->AddCmd("s_getlooptype_v", K_FOURCC('G', 'L', 'P', 'T'), n_getlooptype);
    cl->EndCmds();
}

kAnimator::kAnimator() :
    loopType(kAnimLoopType::Loop),
    channelVarHandle(kVariable::InvalidHandle),
    channelOffsetVarHandle(kVariable::InvalidHandle)
{
    // A new animator starts on the time channel, with its offset handle looked up for timeOffset.
    this->SetChannel("time");
}

bool kAnimator::SaveCmds(kPersistServer* ps)
{
    if (!kSceneNode::SaveCmds(ps)) {
        return false;
    }
    // The channel is written only when it has a handle; the loop type is always written.
    if (const char* channel = this->GetChannel()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'C', 'H', 'N'));
        cmd->In()->SetS(channel);
        ps->PutCmd(cmd);
    }
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'L', 'P', 'T'));
    cmd->In()->SetS(kAnimLoopType::ToString(this->loopType));
    ps->PutCmd(cmd);
    return true;
}

kAnimator::Type kAnimator::GetAnimatorType() const
{
    return InvalidType;
}

void kAnimator::Animate(kSceneNode* /*sceneNode*/, kRenderContext* /*renderContext*/)
{
}

void kAnimator::SetChannel(const char* name)
{
    k_assert(name);
    kVariableServer* vs = kVariableServer::Instance();
    // Both handles come from the variable server by name; the offset name is the channel name plus
    // Offset, so time gives timeOffset.
    this->channelVarHandle = vs->GetVariableHandleByName(name);
    kString offsetName(name);
    offsetName.Append("Offset");
    this->channelOffsetVarHandle = vs->GetVariableHandleByName(offsetName.Get());
}

const char* kAnimator::GetChannel() const
{
    // Without a channel handle there is no name, so this returns nullptr.
    if (kVariable::InvalidHandle == this->channelVarHandle) {
        return nullptr;
    }
    return kVariableServer::Instance()->GetVariableName(this->channelVarHandle);
}

float kAnimator::GetChannelTime(const kRenderContext* renderContext) const
{
    // A channel must be set, and the render context must hold its variable; the time returned is
    // that variable's float.
    k_assert(kVariable::InvalidHandle != this->channelVarHandle);
    const kVariable* var = renderContext->GetVariable(this->channelVarHandle);
    k_assert(var);
    return var->GetFloat();
}
