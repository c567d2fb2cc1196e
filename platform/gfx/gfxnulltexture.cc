// Textures of the Null back end: every level lives in memory.
#include "platform/gfx/gfxnull.h"

namespace gfx
{
namespace
{

// A texture level whose pixels exist only in the Surface's CPU memory.
class NullLevel : public Surface
{
public:
    NullLevel(Device* device, const SurfaceDesc& desc, bool lockable) : Surface(device, desc, lockable) {}
};

// One template serves plain and cube textures; calling MakeLevels in this constructor makes
// NewLevel resolve to this override.
template <class Base> class NullTexture : public Base
{
public:
    NullTexture(Device* device, const TextureDesc& desc) : Base(device, desc) { this->MakeLevels(); }

protected:
    // Each level is lockable exactly when the whole texture's description is; level indices are
    // ignored.
    Surface* NewLevel(uint32_t, uint32_t, const SurfaceDesc& desc) override
    {
        return new NullLevel(this->GetDevice(), desc, IsLockableTexture(this->Desc()));
    }
};

} // namespace

// The cube type gets the cube base; any other type gets a plain texture.
BaseTexture* NullDevice::NewTexture(ResourceType type, const TextureDesc& desc)
{
    if (type == RTYPE_CUBETEXTURE) {
        return new NullTexture<CubeTexture>(this, desc);
    }
    return new NullTexture<Texture>(this, desc);
}

} // namespace gfx
