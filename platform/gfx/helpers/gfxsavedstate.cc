/*
 * Saves and restores the device state that the overlay helpers overwrite. Save records values and
 * objects the device's Get calls return; Restore sets them back and then calls Drop, which
 * releases those objects and clears device, so IsSaved turns false. OverlayState holds a
 * VertexInputState and saves and restores it along with its own states. Apply is separate: it
 * writes fixed values to exactly the render states listed in States, so an OverlayState saved
 * before Apply undoes every one of them.
 */
#include "platform/gfx/helpers/gfxsavedstate.h"
#include "platform/gfx/gfxdevice.h"

namespace gfx
{
namespace
{

// The sampler 0 states, in the order samplerStates[] stores them; NumSamplerStates must equal this
// count of five.
const SamplerStateType SavedSamplerStates[] = {
    SAMP_ADDRESSU, SAMP_ADDRESSV, SAMP_MAGFILTER, SAMP_MINFILTER, SAMP_MIPFILTER,
};

} // namespace

//--- VertexInputState ---------------------------------------------------------------

VertexInputState::~VertexInputState()
{
    // A Save that is never followed by Restore still has its objects released here.
    this->Drop();
}

void VertexInputState::Save(Device* dev)
{
    // Dropping first means a second Save releases the earlier objects instead of overwriting their
    // pointers.
    this->Drop();
    this->device = dev;
    // Only stream 0 is kept, with its offset and stride so Restore can bind it exactly as before.
    dev->GetStreamSource(0, &this->stream0, this->offset, this->stride);
    dev->GetIndices(&this->indices);
    dev->GetVertexDeclaration(&this->declaration);
}

void VertexInputState::Restore()
{
    // Restore without a Save, or a second Restore, does nothing because Drop cleared device.
    if (!this->device) {
        return;
    }
    this->device->SetStreamSource(0, this->stream0, this->offset, this->stride);
    this->device->SetIndices(this->indices);
    this->device->SetVertexDeclaration(this->declaration);
    // The device has been given the objects back; the saved pointers are released and cleared.
    this->Drop();
}

void VertexInputState::Drop()
{
    SafeRelease(this->stream0);
    SafeRelease(this->indices);
    SafeRelease(this->declaration);
    this->device = nullptr;
}

//--- OverlayState -------------------------------------------------------------------

const RenderStateType OverlayState::States[] = {
    RS_ZENABLE,          RS_ZWRITEENABLE,  RS_CULLMODE,         RS_FILLMODE,
    RS_ALPHABLENDENABLE, RS_SRCBLEND,      RS_DESTBLEND,        RS_BLENDOP,
    RS_SEPARATEALPHABLENDENABLE,           RS_ALPHATESTENABLE,  RS_ALPHAFUNC,
    RS_ALPHAREF,         RS_STENCILENABLE, RS_CLIPPLANEENABLE,  RS_COLORWRITEENABLE,
};
const uint32_t OverlayState::NumStates = uint32_t(sizeof(States) / sizeof(States[0]));

OverlayState::~OverlayState()
{
    this->Drop();
}

void OverlayState::Save(Device* dev)
{
    // States has 15 entries and states[] has 16 slots, so one slot stays unused; adding more than
    // one state fails to compile.
    static_assert(sizeof(States) / sizeof(States[0]) <= MaxStates, "too many saved states");
    this->Drop();
    this->device = dev;
    for (uint32_t i = 0; i < NumStates; i++) {
        // states[i] holds the value for States[i], matched by position in both loops.
        dev->GetRenderState(States[i], this->states[i]);
    }
    for (uint32_t i = 0; i < NumSamplerStates; i++) {
        dev->GetSamplerState(0, SavedSamplerStates[i], this->samplerStates[i]);
    }
    dev->GetTexture(0, &this->texture);
    dev->GetProgram(&this->program);
    // The vertex input is saved by its own member, which also releases its own objects.
    this->input.Save(dev);
}

void OverlayState::Restore()
{
    if (!this->device) {
        return;
    }
    for (uint32_t i = 0; i < NumStates; i++) {
        this->device->SetRenderState(States[i], this->states[i]);
    }
    for (uint32_t i = 0; i < NumSamplerStates; i++) {
        this->device->SetSamplerState(0, SavedSamplerStates[i], this->samplerStates[i]);
    }
    this->device->SetTexture(0, this->texture);
    this->device->SetProgram(this->program);
    this->input.Restore();
    // Drop releases only the texture and program here; input already released its objects in its
    // own Restore.
    this->Drop();
}

void OverlayState::Apply(Device* dev, bool blend, bool alphaTest)
{
    dev->SetRenderState(RS_ZENABLE, ZB_FALSE);
    dev->SetRenderState(RS_ZWRITEENABLE, 0);
    dev->SetRenderState(RS_CULLMODE, CULL_NONE);
    dev->SetRenderState(RS_FILLMODE, FILL_SOLID);
    // The blend factors below are set either way; they only take effect when blending is on.
    dev->SetRenderState(RS_ALPHABLENDENABLE, blend ? 1 : 0);
    dev->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    dev->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    dev->SetRenderState(RS_BLENDOP, BLENDOP_ADD);
    dev->SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
    // With the reference 0 and the greater-than comparison, the alpha test keeps only pixels whose
    // alpha is above 0.
    dev->SetRenderState(RS_ALPHATESTENABLE, alphaTest ? 1 : 0);
    dev->SetRenderState(RS_ALPHAFUNC, CMP_GREATER);
    dev->SetRenderState(RS_ALPHAREF, 0);
    dev->SetRenderState(RS_STENCILENABLE, 0);
    dev->SetRenderState(RS_CLIPPLANEENABLE, 0);
    dev->SetRenderState(RS_COLORWRITEENABLE, COLORWRITEENABLE_RED | COLORWRITEENABLE_GREEN |
                                                 COLORWRITEENABLE_BLUE | COLORWRITEENABLE_ALPHA);
}

void OverlayState::Drop()
{
    SafeRelease(this->texture);
    SafeRelease(this->program);
    this->device = nullptr;
}

} // namespace gfx
