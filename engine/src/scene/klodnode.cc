/*
 * Registers a level of detail node under the transform node class. When active, Attach measures
 * the distance from the viewer to the instance's origin and, if it lies strictly between the
 * minimum and maximum distance, attaches exactly one child, chosen by comparing the distance with
 * a list of thresholds. Thresholds come from script commands or are filled in by Attach, and
 * SaveCmds writes them back with the distances.
 */
#include "scene/klodnode.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "scene/krendercontext.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kLodNode");
    cl->SetInstanceSize(int(sizeof(kLodNode)));
    ks->AddClass("ktransformnode", cl);
    kLodNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kLodNode);
}

kLodNode* Self(kRoot* obj)
{
    return static_cast<kLodNode*>(obj);
}

void n_appendthreshold(kRoot* obj, kCmd* cmd)
{
    Self(obj)->AppendThreshold(cmd->In()->GetF());
}

// An index outside the list prints a message and answers 0, so the script still gets a value.
void n_getthreshold(kRoot* obj, kCmd* cmd)
{
    const int index = cmd->In()->GetI();
    kLodNode* self = Self(obj);
    if (index < 0 || index >= self->GetNumThresholds()) {
        kPrintf("kLodNode::getthreshold: object '%s' has no threshold %d\n", self->GetName(), index);
        cmd->Out()->SetF(0.0f);
        return;
    }
    cmd->Out()->SetF(self->GetThreshold(index));
}

void n_setmindistance(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMinDistance(cmd->In()->GetF());
}

void n_getmindistance(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetMinDistance());
}

void n_setmaxdistance(kRoot* obj, kCmd* cmd)
{
    Self(obj)->SetMaxDistance(cmd->In()->GetF());
}

void n_getmaxdistance(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetF(Self(obj)->GetMaxDistance());
}

// Writes one command carrying a single float.
void PutFloatCmd(kPersistServer* ps, kRoot* obj, kFourCC id, float value)
{
    kCmd* cmd = ps->GetCmd(obj, id);
    cmd->In()->SetF(value);
    ps->PutCmd(cmd);
}

} // namespace

const kClassModule kLodNode::Module = {"klodnode", InitClass, NewObject};

void kLodNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_appendthreshold_f", K_FOURCC('A', 'T', 'H', 'R'), n_appendthreshold);
    cl->AddCmd("f_getthreshold_i", K_FOURCC('G', 'T', 'H', 'R'), n_getthreshold);
    cl->AddCmd("v_setmindistance_f", K_FOURCC('S', 'M', 'I', 'D'), n_setmindistance);
    cl->AddCmd("f_getmindistance_v", K_FOURCC('G', 'M', 'I', 'D'), n_getmindistance);
    cl->AddCmd("v_setmaxdistance_f", K_FOURCC('S', 'M', 'A', 'D'), n_setmaxdistance);
    // The getter's name is spelled so in the scripts that call it.
    cl->AddCmd("f_getmaydistance_v", K_FOURCC('G', 'M', 'A', 'D'), n_getmaxdistance);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kLodNode::kLodNode() :
    maxDistance(100.0f),
    minDistance(-100.0f),
    transformNodeClass(kKernelServer::Instance()->FindClass("ktransformnode"))
{
    // Attach needs this class to tell transform children from the others.
    k_assert(this->transformNodeClass);
}

bool kLodNode::SaveCmds(kPersistServer* ps)
{
    // The transform is not used, so only the scene node's part is written;
    // the active flag is, or an inactive node would reload active.
    if (!kSceneNode::SaveCmds(ps)) {
        return false;
    }
    if (!this->GetActive()) {
        kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'A', 'C', 'T'));
        cmd->In()->SetB(false);
        ps->PutCmd(cmd);
    }
    // Thresholds are saved in order as append commands, so a reload rebuilds the same list,
    // including ones Attach filled in.
    for (int i = 0; i < this->thresholds.Size(); i++) {
        PutFloatCmd(ps, this, K_FOURCC('A', 'T', 'H', 'R'), this->thresholds[i]);
    }
    PutFloatCmd(ps, this, K_FOURCC('S', 'M', 'I', 'D'), this->minDistance);
    PutFloatCmd(ps, this, K_FOURCC('S', 'M', 'A', 'D'), this->maxDistance);
    return true;
}

void kLodNode::Attach(kSceneServer* sceneServer, kRenderContext* renderContext)
{
    k_assert(sceneServer);
    k_assert(renderContext);
    if (!this->GetActive()) {
        return;
    }
    // From the viewer to the instance's origin, not to this node.
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    const float distance = (eye - renderContext->GetTransform().GetTranslation()).Len();
    // Both bounds are exclusive: with the defaults of -100 and 100, a distance of exactly 100
    // attaches nothing.
    if (!(this->minDistance < distance && distance < this->maxDistance)) {
        return;
    }
    int numTransformChildren = 0;
    for (kSceneNode* child = FirstChild(this); child; child = NextChild(child)) {
        if (child->IsA(this->transformNodeClass)) {
            numTransformChildren++;
        }
    }
    // Missing thresholds start at 100 and double: with 4 transform children and an empty list this
    // gives 100, 200 and 400.
    if (this->thresholds.Size() == 0) {
        this->thresholds.Append(100.0f);
    }
    while (this->thresholds.Size() < numTransformChildren - 1) {
        this->thresholds.Append(2.0f * this->thresholds.Back());
    }
    // The first child is the fallback, whatever its class.
    kSceneNode* chosen = FirstChild(this);
    if (!chosen) {
        return;
    }
    // The last qualifying child wins. Children that are not transform nodes
    // (animators) also move the position on; past the last threshold no
    // child can qualify.
    int position = 0;
    // Child i+1 is tested against threshold i. E.g. thresholds 100 and 200 with transform children
    // A, B, C: distance 150 picks B, distance 250 picks C, distance 50 keeps A.
    for (kSceneNode* child = NextChild(chosen); child && position < this->thresholds.Size();
         child = NextChild(child), position++) {
        if (child->IsA(this->transformNodeClass) && distance >= this->thresholds[position]) {
            chosen = child;
        }
    }
    // Only the chosen child is attached; the others are skipped.
    chosen->Attach(sceneServer, renderContext);
}
