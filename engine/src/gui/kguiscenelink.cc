/*
 * Gives GUI code access to scene nodes through plain kRoot pointers. Each getter or setter checks
 * the object's class by its script class name. It does nothing, or reports failure, when the
 * object is null or of another class. Instance returns the link set by Install, or else a
 * function-local default. Node-list calls forward to the kNodeList singleton only when one exists.
 */
#include "gui/kguiscenelink.h"
#include "kernel/kkernelserver.h"
#include "scene/kabstractshadernode.h"
#include "scene/kskinanimator.h"
#include "scene/ktransformnode.h"
#include "tools/knodelist.h"

namespace
{

// Set by Install; the destructor clears it when it points at the dying link, so Instance falls
// back to the default.
kGuiSceneLink* InstalledLink = nullptr;

/// The object as a TYPE when it is of the script class, else null.
template<class TYPE>
TYPE* As(kRoot* object, const char* className)
{
    const kClass* cl = kKernelServer::Instance()->FindClass(className);
    // Null when the object is null, the class name is not registered, or the object is not of that
    // class.
    return (object && cl && object->IsA(cl)) ? static_cast<TYPE*>(object) : nullptr;
}

} // namespace

kGuiSceneLink::~kGuiSceneLink()
{
    if (InstalledLink == this) {
        InstalledLink = nullptr;
    }
}

kGuiSceneLink* kGuiSceneLink::Instance()
{
    static kGuiSceneLink defaultLink;
    // An installed link takes priority; the default is created on first call.
    return InstalledLink ? InstalledLink : &defaultLink;
}

void kGuiSceneLink::Install(kGuiSceneLink* link)
{
    // Installing null returns Instance to the default link; the caller keeps ownership of the
    // link.
    InstalledLink = link;
}

bool kGuiSceneLink::HasNodeList()
{
    return kNodeList::HasInstance();
}

void kGuiSceneLink::ClearNodeList()
{
    if (kNodeList::HasInstance()) {
        kNodeList::Instance()->Clear();
    }
}

void kGuiSceneLink::AddDefaultEntry()
{
    if (kNodeList::HasInstance()) {
        kNodeList::Instance()->AddDefaultEntry();
    }
}

void kGuiSceneLink::LoadObject(const char* path)
{
    if (kNodeList::HasInstance()) {
        kNodeList::Instance()->LoadObject(path);
    }
}

bool kGuiSceneLink::GetEulerRotation(kRoot* transformNode, vector3& outAngles)
{
    kTransformNode* node = As<kTransformNode>(transformNode, "ktransformnode");
    if (!node) {
        return false;
    }
    outAngles = node->GetEuler();
    return true;
}

void kGuiSceneLink::SetEulerRotation(kRoot* transformNode, const vector3& angles)
{
    if (kTransformNode* node = As<kTransformNode>(transformNode, "ktransformnode")) {
        node->SetEuler(angles);
    }
}

// The int parameter is cast to kShaderState::Param. outValue is written only on success.
bool kGuiSceneLink::GetShaderVector(kRoot* shaderNode, int param, vector4& outValue)
{
    kAbstractShaderNode* node = As<kAbstractShaderNode>(shaderNode, "kabstractshadernode");
    const kShaderState::Param p = kShaderState::Param(param);
    if (!node || !node->HasParam(p)) {
        return false;
    }
    outValue = node->GetVector(p);
    return true;
}

void kGuiSceneLink::SetShaderVector(kRoot* shaderNode, int param, const vector4& value)
{
    if (kAbstractShaderNode* node = As<kAbstractShaderNode>(shaderNode, "kabstractshadernode")) {
        node->SetVector(kShaderState::Param(param), value);
    }
}

int kGuiSceneLink::GetNumAnimStates(kRoot* skinAnimator)
{
    const kSkinAnimator* animator = As<kSkinAnimator>(skinAnimator, "kskinanimator");
    return animator ? animator->GetNumStates() : 0;
}

const kAnimState* kGuiSceneLink::GetAnimStateAt(kRoot* skinAnimator, int index)
{
    const kSkinAnimator* animator = As<kSkinAnimator>(skinAnimator, "kskinanimator");
    // An index outside 0 to states - 1 gives null rather than reaching GetStateAt.
    if (!animator || index < 0 || index >= animator->GetNumStates()) {
        return nullptr;
    }
    return &animator->GetStateAt(index);
}
