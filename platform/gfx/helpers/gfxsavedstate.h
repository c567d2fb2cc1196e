#ifndef PLATFORM_GFX_HELPERS_GFXSAVEDSTATE_H
#define PLATFORM_GFX_HELPERS_GFXSAVEDSTATE_H
//------------------------------------------------------------------------------
/**
    What the drawing helpers (sprite, line, shape meshes) change on the
    device, saved before they draw and put back afterwards, so the engine's
    own bindings and the effects' states stay as they were.

    VertexInputState keeps stream 0, the index buffer and the vertex
    declaration. OverlayState keeps those, the program, texture and sampler
    0 and the render states that overlay drawing sets, and sets the overlay
    states: no depth, no culling, no stencil, no clip planes, solid fill,
    all colour channels, alpha blending as asked.
*/
#include "platform/gfx/gfxtypes.h"

namespace gfx
{

class BaseTexture;
class Device;
class IndexBuffer;
class Program;
class VertexBuffer;
class VertexDeclaration;

class VertexInputState
{
public:
    VertexInputState() = default;
    ~VertexInputState();
    VertexInputState(const VertexInputState&) = delete;
    VertexInputState& operator=(const VertexInputState&) = delete;

    void Save(Device* device);
    /// Sets what Save found and lets it go; nothing when nothing is saved.
    void Restore();
    bool IsSaved() const { return this->device != nullptr; }

private:
    void Drop();

    Device* device = nullptr;
    VertexBuffer* stream0 = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
};

class OverlayState
{
public:
    /// The render states saved and set.
    static const RenderStateType States[];
    static const uint32_t NumStates;

    OverlayState() = default;
    ~OverlayState();
    OverlayState(const OverlayState&) = delete;
    OverlayState& operator=(const OverlayState&) = delete;

    void Save(Device* device);
    void Restore();
    bool IsSaved() const { return this->device != nullptr; }

    /// The overlay states; alpha blending (source alpha over the target)
    /// when blend is true, the alpha test (alpha above 0) when alphaTest is.
    static void Apply(Device* device, bool blend, bool alphaTest);

private:
    static const uint32_t MaxStates = 16;
    static const uint32_t NumSamplerStates = 5;

    void Drop();

    Device* device = nullptr;
    uint32_t states[MaxStates] = {};
    uint32_t samplerStates[NumSamplerStates] = {};
    BaseTexture* texture = nullptr;
    Program* program = nullptr;
    VertexInputState input;
};

} // namespace gfx
#endif
