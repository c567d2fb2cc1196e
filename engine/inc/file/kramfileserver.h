#ifndef K_RAMFILESERVER_H
#define K_RAMFILESERVER_H
//------------------------------------------------------------------------------
/**
    @class kRamFileServer
    The file server whose files live in named shared memory (kRamFile):
    everything a program writes through it can be read by another process
    by the same file name, and reading a name without a block reads the
    disk file. Everything else is the plain file server's.
*/
#include "kernel/kfileserver2.h"

class kRamFileServer : public kFileServer2
{
public:
    kRamFileServer();

    kFile* NewFileObject() override;

    /// The class module of kramfileserver.
    static const kClassModule Module;
};

#endif
