#ifndef PLATFORM_GFX_GFXOBJECT_H
#define PLATFORM_GFX_GFXOBJECT_H
//------------------------------------------------------------------------------
/**
    Reference counting of the graphics objects. An object is created with one
    reference, which its creator owns; Release deletes it when the last
    reference goes. Objects that the device binds (targets, buffers,
    declarations, programs, textures) are held by the device while bound.
*/
#include <cstdint>

namespace gfx
{

class RefObject
{
public:
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;

    /// Adds a reference; returns the new count.
    uint32_t AddRef();
    /// Drops a reference, deleting the object with the last; returns the new count.
    uint32_t Release();
    uint32_t GetRefCount() const { return this->refCount; }

protected:
    RefObject() = default;
    virtual ~RefObject();

private:
    uint32_t refCount = 1;
};

/// Releases an object (when set) and clears the pointer.
template <class T> void SafeRelease(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace gfx
#endif
