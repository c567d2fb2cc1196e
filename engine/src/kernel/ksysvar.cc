#include "ksysvar.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"

kEnv* kFindOrCreateSysVar(const char* name, bool& outCreated)
{
    k_assert(name);
    kKernelServer* ks = kKernelServer::Instance();
    kString path("/sys/var/");
    path.Append(name);
    kRoot* o = ks->Lookup(path.Get());
    outCreated = (nullptr == o);
    if (outCreated) {
        o = ks->New("kenv", path.Get());
    }
    // The value is written as a kEnv; any other object there would be corrupted.
    k_assert2(o->IsA(ks->FindClass("kenv")), "/sys/var holds an object that is not a kenv");
    return static_cast<kEnv*>(o);
}
