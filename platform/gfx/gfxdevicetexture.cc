// The device's texture creation: the rules every back end shares.
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"

namespace gfx
{
namespace
{

const uint32_t TextureUsages = USAGE_RENDERTARGET | USAGE_DYNAMIC;

} // namespace

// Each check runs in a fixed order and only the first that fails sets the result. Whatever the
// outcome, the output pointer is written and the call is recorded. A refused or failed call
// therefore leaves null in *outTexture and records id 0.
Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, Texture** outTexture)
{
    BaseTexture* texture = nullptr;
    Result result = OK;
    const Caps& caps = this->driver->GetAdapterInfo().caps;
    // renderTarget decides two things: the pool rule below, and whether the render-target or the
    // plain texture format table is consulted.
    const bool renderTarget = (usage & USAGE_RENDERTARGET) != 0;
    if (!outTexture) {
        result = this->Refuse("CreateTexture(): no place for the texture");
    } else if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) {
        result = this->Refuse("CreateTexture(): size %ux%u", width, height);
    } else if (levels > FullChainLevels(width, height)) {
        result = this->Refuse("CreateTexture(): %u levels for %ux%u", levels, width, height);
    } else if (usage & ~TextureUsages) {
        result = this->Refuse("CreateTexture(): usage 0x%x is not offered", usage);
    } else if (pool > POOL_SYSTEMMEM || (renderTarget && pool != POOL_DEFAULT) ||
               ((usage & USAGE_DYNAMIC) && pool == POOL_MANAGED)) {
        result = this->Refuse("CreateTexture(): pool %u with usage 0x%x", uint32_t(pool), usage);
    } else if (renderTarget ? !this->driver->IsRenderTargetFormatSupported(format)
                            : !this->driver->IsTextureFormatSupported(format)) {
        result = this->Refuse("CreateTexture(): format %u is not offered%s", uint32_t(format),
                              renderTarget ? " for render targets" : "");
    } else {
        // A requested 0 levels is replaced here by FullChainLevels, so the descriptor carries the
        // real count, not 0.
        const TextureDesc desc = {width, height, levels ? levels : FullChainLevels(width, height), usage, format,
                                  pool};
        texture = this->NewTexture(RTYPE_TEXTURE, desc);
        // NewTexture returning null is reported as OUTOFVIDEOMEMORY, not as a refused call.
        result = texture ? OK : OUTOFVIDEOMEMORY;
    }
    if (outTexture) {
        *outTexture = static_cast<Texture*>(texture);
    }
    // The arguments are recorded as the caller gave them, including a levels of 0 and any rejected
    // values.
    this->Record(CallCreateTexture, texture ? texture->GetId() : 0,
                 {width, height, levels, usage, uint32_t(format), uint32_t(pool)});
    return result;
}

Result Device::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                 CubeTexture** outTexture)
{
    BaseTexture* texture = nullptr;
    Result result = OK;
    const Caps& caps = this->driver->GetAdapterInfo().caps;
    if (!outTexture) {
        result = this->Refuse("CreateCubeTexture(): no place for the texture");
    } else if (edge == 0 || edge > caps.maxTextureWidth) {
        result = this->Refuse("CreateCubeTexture(): edge %u", edge);
    } else if (levels > FullChainLevels(edge, edge)) {
        result = this->Refuse("CreateCubeTexture(): %u levels for edge %u", levels, edge);
    } else if (usage & ~uint32_t(USAGE_DYNAMIC)) {
        result = this->Refuse("CreateCubeTexture(): usage 0x%x is not offered", usage);
    } else if (pool > POOL_SYSTEMMEM || ((usage & USAGE_DYNAMIC) && pool == POOL_MANAGED)) {
        result = this->Refuse("CreateCubeTexture(): pool %u with usage 0x%x", uint32_t(pool), usage);
    } else if (!this->driver->IsTextureFormatSupported(format)) {
        result = this->Refuse("CreateCubeTexture(): format %u is not offered", uint32_t(format));
    } else {
        const TextureDesc desc = {edge, edge, levels ? levels : FullChainLevels(edge, edge), usage, format, pool};
        texture = this->NewTexture(RTYPE_CUBETEXTURE, desc);
        result = texture ? OK : OUTOFVIDEOMEMORY;
    }
    if (outTexture) {
        *outTexture = static_cast<CubeTexture*>(texture);
    }
    this->Record(CallCreateCubeTexture, texture ? texture->GetId() : 0,
                 {edge, levels, usage, uint32_t(format), uint32_t(pool)});
    return result;
}

} // namespace gfx
