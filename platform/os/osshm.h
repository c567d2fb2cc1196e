#ifndef PLATFORM_OS_OSSHM_H
#define PLATFORM_OS_OSSHM_H
//------------------------------------------------------------------------------
/**
    Named shared memory that another process on the machine opens by the same
    name. A block lives while its name is published: the creator removes the
    name when it is done, views that are still mapped stay valid until they
    are unmapped. Names are one path component (no "/"). Failing calls leave
    the system's error code for LastError().
*/
#include <cstddef>

namespace os
{

typedef int ShmHandle;
const ShmHandle InvalidShmHandle = -1;

/// Publishes a new block of the given size under the name, replacing an
/// earlier block of that name; the bytes start out zero.
ShmHandle CreateSharedMemory(const char* name, size_t size);
/// Opens the published block of that name for reading and writing.
ShmHandle OpenSharedMemory(const char* name);
/// Maps the whole block; its size goes to outSize. Null on failure.
void* MapSharedMemory(ShmHandle handle, size_t& outSize);
bool UnmapSharedMemory(void* view, size_t size);
bool CloseSharedMemory(ShmHandle handle);
/// Withdraws the name; handles and views already open stay usable.
bool RemoveSharedMemory(const char* name);

/// The system's error code of the last failed call of this thread.
int LastError();

} // namespace os
#endif
