#include "scene/kanimator.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAnimator");
    cl->SetInstanceSize(int(sizeof(kAnimator)));
    ks->AddClass("kscenenode", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAnimator);
}

} // namespace

const kClassModule kAnimator::Module = {"kanimator", InitClass, NewObject};

kAnimator::kAnimator()
{
}

kAnimator::Type kAnimator::GetAnimatorType() const
{
    return InvalidType;
}

void kAnimator::Animate(kSceneNode* /*sceneNode*/, kRenderContext* /*renderContext*/)
{
}
