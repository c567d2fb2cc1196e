/*
 * Registers a file server class derived from kfileserver2 whose file objects are kRamFile, so
 * files opened through it try shared memory blocks before the disk.
 */
#include "file/kramfileserver.h"
#include "file/kramfile.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kRamFileServer");
    cl->SetInstanceSize(sizeof(kRamFileServer));
    ks->AddClass("kfileserver2", cl);
    cl->BeginCmds();
    cl->EndCmds();
    return true;
}

kRoot* NewObject()
{
    return kNew(kRamFileServer);
}

} // namespace

const kClassModule kRamFileServer::Module = { "kramfileserver", InitClass, NewObject };

kRamFileServer::kRamFileServer()
{
}

kFile* kRamFileServer::NewFileObject()
{
    return kNew(kRamFile);
}
