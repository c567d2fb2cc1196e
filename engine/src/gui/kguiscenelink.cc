#include "gui/kguiscenelink.h"

namespace
{

kGuiSceneLink* InstalledLink = nullptr;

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
    return InstalledLink ? InstalledLink : &defaultLink;
}

void kGuiSceneLink::Install(kGuiSceneLink* link)
{
    InstalledLink = link;
}

bool kGuiSceneLink::HasNodeList()
{
    return false;
}

void kGuiSceneLink::ClearNodeList()
{
}

void kGuiSceneLink::AddDefaultEntry()
{
}

void kGuiSceneLink::LoadObject(const char* /*path*/)
{
}

bool kGuiSceneLink::GetEulerRotation(kRoot* /*transformNode*/, vector3& /*outAngles*/)
{
    return false;
}

void kGuiSceneLink::SetEulerRotation(kRoot* /*transformNode*/, const vector3& /*angles*/)
{
}

bool kGuiSceneLink::GetShaderVector(kRoot* /*shaderNode*/, int /*param*/, vector4& /*outValue*/)
{
    return false;
}

void kGuiSceneLink::SetShaderVector(kRoot* /*shaderNode*/, int /*param*/,
                                    const vector4& /*value*/)
{
}

int kGuiSceneLink::GetNumAnimStates(kRoot* /*skinAnimator*/)
{
    return 0;
}

const kAnimState* kGuiSceneLink::GetAnimStateAt(kRoot* /*skinAnimator*/, int /*index*/)
{
    return nullptr;
}
