/*
 * Registers kGuiSlide with the kernel server under the "kguilabel" entry, and returns the resource
 * behind its default brush as the slide's picture, or null while no brush name is set.
 */
#include "gui/kguislide.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSlide");
    cl->SetInstanceSize(sizeof(kGuiSlide));
    ks->AddClass("kguilabel", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSlide);
}

} // namespace

const kClassModule kGuiSlide::Module = { "kguislide", InitClass, NewObject };

kGuiSlide::kGuiSlide()
{
}

kGuiSlide::~kGuiSlide()
{
}

kGuiResource* kGuiSlide::GetPictureResource()
{
    return this->defaultBrush.HasName() ? this->defaultBrush.GetGuiResource() : nullptr;
}
