#ifndef K_TERRAINCLASSES_H
#define K_TERRAINCLASSES_H
//------------------------------------------------------------------------------
/**
    The terrain package: the chunked level-of-detail terrain classes
    (kchunklodmesh, kchunklodtree, kterrainnode, kterraingrassnode),
    registered after the engine package.
*/
#include "kernel/kclassmodule.h"

/// The package's class modules in registration order, null-terminated.
extern const kClassModule* const kTerrainClasses[];

/// Registers the terrain package.
void kTerrainPackage(kKernelServer* ks);

#endif
