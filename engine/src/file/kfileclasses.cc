#include "file/kfileclasses.h"
#include "file/kkpkfileserver.h"
#include "file/kramfileserver.h"
#include "file/ksharedmemory.h"

// Null-terminated list of the class modules this file package registers.
const kClassModule* const kFileClasses[] = {
    &kKpkFileServer::Module,
    &kSharedMemory::Module,
    &kRamFileServer::Module,
    nullptr,
};
