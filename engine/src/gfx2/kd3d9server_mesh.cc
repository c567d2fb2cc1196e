/*
 * Creates meshes and mesh arrays as Mesh resources through the resource server, naming the classes
 * kd3d9mesh and kd3d9mesharray, and casts the results to the engine's types.
 */
#include "gfx2/kd3d9server.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kmesharray.h"
#include "resource/kresourceserver.h"

kMesh2* kD3D9Server::NewMesh(const char* rsrcName)
{
    return static_cast<kMesh2*>(
        this->refResourceServer->NewResource("kd3d9mesh", rsrcName, kResource::Mesh));
}

kMeshArray* kD3D9Server::NewMeshArray(const char* rsrcName)
{
    return static_cast<kMeshArray*>(
        this->refResourceServer->NewResource("kd3d9mesharray", rsrcName, kResource::Mesh));
}
