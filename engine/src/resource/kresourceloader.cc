/*
 * Registers kResourceLoader as a kernel class under kroot and gives it an InitResource that
 * returns false for every request.
 */
#include "resource/kresourceloader.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kResourceLoader");
    cl->SetInstanceSize(sizeof(kResourceLoader));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kResourceLoader);
}

} // namespace

const kClassModule kResourceLoader::Module = { "kresourceloader", InitClass, NewObject };

kResourceLoader::kResourceLoader()
{
}

kResourceLoader::~kResourceLoader()
{
}

// Ignores both arguments and returns false, so this class sets up no resource itself.
bool kResourceLoader::InitResource(const kString& /*resourceName*/, kResource* /*resource*/)
{
    return false;
}
