/*
 * Maps each vertex component bit to a Direct3D 9 declaration element, and hands out the graphics
 * server cast to the Direct3D 9 server. The table is indexed by bit number in the order of
 * kVertexComponentTable. Callers fill in the stream and the offset themselves.
 */
#include "kd3d9local.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kkernelserver.h"

namespace
{

struct ComponentDecl
{
    uint8_t type;
    uint8_t usage;
    uint8_t usageIndex;
};

/// By component bit number, as kVertexComponentTable.
const ComponentDecl ComponentDecls[] = {
    { gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_POSITION, 0 },
    { gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_NORMAL, 0 },
    { gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 0 },
    { gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 1 },
    { gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 2 },
    { gfx::DECLTYPE_FLOAT2, gfx::DECLUSAGE_TEXCOORD, 3 },
    { gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_COLOR, 0 },
    { gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_TANGENT, 0 },
    { gfx::DECLTYPE_FLOAT3, gfx::DECLUSAGE_BINORMAL, 0 },
    { gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_BLENDWEIGHT, 0 },
    { gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_BLENDINDICES, 0 },
    { gfx::DECLTYPE_FLOAT4, gfx::DECLUSAGE_POSITION, 0 },
};
// Ties the table length to kNumVertexComponents, so adding a component without its declaration
// entry fails to compile.
static_assert(sizeof(ComponentDecls) / sizeof(ComponentDecls[0]) == size_t(kNumVertexComponents),
              "one element per vertex component");

} // namespace

kD3D9Server* kD3D9ServerInstance()
{
    kGfxServer2* gfxServer = kGfxServer2::Instance();
    // The server's class is checked by name before the static cast, so any other server trips the
    // assert instead of being misread.
    k_assert(gfxServer->IsA(kKernelServer::Instance()->FindClass("kd3d9server")));
    return static_cast<kD3D9Server*>(gfxServer);
}

gfx::VertexElement kD3D9ComponentElement(int bitNumber)
{
    k_assert((bitNumber >= 0) && (bitNumber < kNumVertexComponents));
    const ComponentDecl& d = ComponentDecls[bitNumber];
    return gfx::VertexElement{ 0, 0, d.type, gfx::DECLMETHOD_DEFAULT, d.usage, d.usageIndex };
}
