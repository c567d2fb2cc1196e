#ifndef PLATFORM_GFX_GFXCALL_H
#define PLATFORM_GFX_GFXCALL_H
//------------------------------------------------------------------------------
/**
    One recorded device call. The Null back end keeps every call made on its
    device and on the device's objects, in order, whether the call changed
    anything or not; logic tests read them back. Objects are named by their
    id (Resource::GetId), which counts up from 1 per device.
*/
#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{

enum CallType
{
    CallBeginScene,
    CallEndScene,
    CallPresent,
    CallReset,
    CallClear,
    CallSetViewport,
    CallSetScissorRect,
    CallSetRenderTarget,
    CallSetDepthStencilSurface,
    CallGetRenderTargetData,
    CallSetRenderState,
    CallSetSamplerState,
    CallSetTextureStageState,
    CallSetTexture,
    CallSetClipPlane,
    CallSetTransform,
    CallSetLight,
    CallLightEnable,
    CallSetMaterial,
    CallSetStreamSource,
    CallSetIndices,
    CallSetVertexDeclaration,
    CallSetProgram,
    CallSetUniform,
    CallDrawPrimitive,
    CallDrawIndexedPrimitive,
    CallDrawPrimitiveUP,
    CallDrawIndexedPrimitiveUP,
    CallCreateVertexBuffer,
    CallCreateIndexBuffer,
    CallCreateVertexDeclaration,
    CallCreateRenderTarget,
    CallCreateDepthStencilSurface,
    CallCreateOffscreenPlainSurface,
    CallCreateQuery,
    CallCreateProgram,
    CallLock,
    CallUnlock,
    CallLockRect,
    CallUnlockRect,
    CallIssueQuery,
    CallGetQueryData,
    CallSetCursorProperties,
    CallShowCursor,
    CallSetDialogBoxMode,
    CallSetSoftwareVertexProcessing,
    CallCreateTexture,
    CallCreateCubeTexture,
};

/// The call's name as the device spells it ("SetRenderState").
const char* CallTypeName(CallType type);

struct Call
{
    static const int MaxArgs = 8;

    CallType type = CallBeginScene;
    /// Id of the object the call names or is made on; 0 for none.
    uint32_t object = 0;
    /// The integer arguments in the call's order.
    uint32_t args[MaxArgs] = {};
    int numArgs = 0;
    /// Float arguments (clear depth, planes, matrices, uniform values).
    std::vector<float> floats;

    uint32_t Arg(int i) const { return i < this->numArgs ? this->args[i] : 0; }
    /// "SetRenderState(22, 2)", "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)";
    /// the object comes first as "#3".
    std::string Text() const;
};

} // namespace gfx
#endif
