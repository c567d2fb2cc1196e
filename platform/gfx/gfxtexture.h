#ifndef PLATFORM_GFX_GFXTEXTURE_H
#define PLATFORM_GFX_GFXTEXTURE_H
//------------------------------------------------------------------------------
/**
    The base of textures (2D and cube). Samplers 0 to 15 read the texture set
    on them with Device::SetTexture. Texture creation, levels, locks and
    image files come with the texture back ends; the device already keeps
    the bindings and the sampler states.
*/
#include "platform/gfx/gfxresource.h"

namespace gfx
{

class BaseTexture : public Resource
{
public:
    /// RTYPE_TEXTURE or RTYPE_CUBETEXTURE.
    virtual ResourceType GetType() const = 0;
    virtual uint32_t GetLevelCount() const = 0;

protected:
    BaseTexture(Device* device, Pool pool) : Resource(device, pool) {}
};

} // namespace gfx
#endif
