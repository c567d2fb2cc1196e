/*
 * Lists the terrain class modules in a null-terminated table and registers all of them with a
 * kernel server in one call.
 */
#include "terrain/kterrainclasses.h"
#include "terrain/kchunklodmesh.h"
#include "terrain/kchunklodtree.h"
#include "terrain/kterraingrassnode.h"
#include "terrain/kterrainnode.h"

const kClassModule* const kTerrainClasses[] = {
    &kChunkLodMesh::Module,
    &kChunkLodTree::Module,
    &kTerrainNode::Module,
    &kTerrainGrassNode::Module,
    nullptr,
};

void kTerrainPackage(kKernelServer* ks)
{
    kAddModules(ks, kTerrainClasses);
}
