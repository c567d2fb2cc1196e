/*
 * Turns recorded device calls into text. CallTypeName maps each CallType to the name of the device
 * call it records, and Call::Text builds "Name(...)" from a Call's object id, its integer
 * arguments and its float arguments, in that order, separated by ", ".
 */
#include "platform/gfx/gfxcall.h"

#include <cstdio>

namespace gfx
{

const char* CallTypeName(CallType type)
{
    switch (type) {
    case CallBeginScene: return "BeginScene";
    case CallEndScene: return "EndScene";
    case CallPresent: return "Present";
    case CallReset: return "Reset";
    case CallClear: return "Clear";
    case CallSetViewport: return "SetViewport";
    case CallSetScissorRect: return "SetScissorRect";
    case CallSetRenderTarget: return "SetRenderTarget";
    case CallSetDepthStencilSurface: return "SetDepthStencilSurface";
    case CallGetRenderTargetData: return "GetRenderTargetData";
    case CallSetRenderState: return "SetRenderState";
    case CallSetSamplerState: return "SetSamplerState";
    case CallSetTextureStageState: return "SetTextureStageState";
    case CallSetTexture: return "SetTexture";
    case CallSetClipPlane: return "SetClipPlane";
    case CallSetTransform: return "SetTransform";
    case CallSetLight: return "SetLight";
    case CallLightEnable: return "LightEnable";
    case CallSetMaterial: return "SetMaterial";
    case CallSetStreamSource: return "SetStreamSource";
    case CallSetIndices: return "SetIndices";
    case CallSetVertexDeclaration: return "SetVertexDeclaration";
    case CallSetProgram: return "SetProgram";
    case CallSetUniform: return "SetUniform";
    case CallDrawPrimitive: return "DrawPrimitive";
    case CallDrawIndexedPrimitive: return "DrawIndexedPrimitive";
    case CallDrawPrimitiveUP: return "DrawPrimitiveUP";
    case CallDrawIndexedPrimitiveUP: return "DrawIndexedPrimitiveUP";
    case CallCreateVertexBuffer: return "CreateVertexBuffer";
    case CallCreateIndexBuffer: return "CreateIndexBuffer";
    case CallCreateVertexDeclaration: return "CreateVertexDeclaration";
    case CallCreateRenderTarget: return "CreateRenderTarget";
    case CallCreateDepthStencilSurface: return "CreateDepthStencilSurface";
    case CallCreateOffscreenPlainSurface: return "CreateOffscreenPlainSurface";
    case CallCreateQuery: return "CreateQuery";
    case CallCreateProgram: return "CreateProgram";
    case CallLock: return "Lock";
    case CallUnlock: return "Unlock";
    case CallLockRect: return "LockRect";
    case CallUnlockRect: return "UnlockRect";
    case CallIssueQuery: return "Issue";
    case CallGetQueryData: return "GetData";
    case CallSetCursorProperties: return "SetCursorProperties";
    case CallShowCursor: return "ShowCursor";
    case CallSetDialogBoxMode: return "SetDialogBoxMode";
    case CallSetSoftwareVertexProcessing: return "SetSoftwareVertexProcessing";
    case CallCreateTexture: return "CreateTexture";
    case CallCreateCubeTexture: return "CreateCubeTexture";
    }
    // A value outside the listed cases gives "?".
    return "?";
}

std::string Call::Text() const
{
    std::string text = CallTypeName(this->type);
    text += "(";
    bool first = true;
    // 32 bytes hold ", " plus a 10-digit unsigned value or a %g float.
    char number[32];
    // Object 0 means none and is left out; object 3 is written "#3".
    if (this->object) {
        snprintf(number, sizeof(number), "#%u", this->object);
        text += number;
        first = false;
    }
    // Only the first numArgs entries are written; first decides whether a ", " goes before each.
    // Object 3 with arguments 22 and 2 gives "SetRenderState(#3, 22, 2)".
    for (int i = 0; i < this->numArgs; i++) {
        snprintf(number, sizeof(number), "%s%u", first ? "" : ", ", this->args[i]);
        text += number;
        first = false;
    }
    for (float f : this->floats) {
        // %g keeps six significant digits and drops trailing zeros: 1.0 prints as "1", 0.1234567
        // as "0.123457".
        snprintf(number, sizeof(number), "%s%g", first ? "" : ", ", double(f));
        text += number;
        first = false;
    }
    text += ")";
    return text;
}

} // namespace gfx
