#include "gfx2/kinstancestream.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kInstanceStream");
    cl->SetInstanceSize(sizeof(kInstanceStream));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kInstanceStream);
}

} // namespace

const kClassModule kInstanceStream::Module = { "kinstancestream", InitClass, NewObject };
