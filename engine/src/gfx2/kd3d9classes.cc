/*
 * Lists the Direct3D 9 class modules, ending with a null entry, and registers them all with a
 * kernel server in one call.
 */
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9font.h"
#include "gfx2/kd3d9mesh.h"
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9shader.h"
#include "gfx2/kd3d9texture.h"

const kClassModule* const kD3D9Classes[] = {
    &kD3D9Server::Module,
    &kD3D9Mesh::Module,
    &kD3D9MeshArray::Module,
    &kD3D9Texture::Module,
    &kD3D9Font::Module,
    &kD3D9Shader::Module,
    nullptr,
};

void kD3D9Package(kKernelServer* ks)
{
    kAddModules(ks, kD3D9Classes);
}
