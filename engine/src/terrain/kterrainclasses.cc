#include "terrain/kterrainclasses.h"

const kClassModule* const kTerrainClasses[] = {
    nullptr,
};

void kTerrainPackage(kKernelServer* ks)
{
    kAddModules(ks, kTerrainClasses);
}
