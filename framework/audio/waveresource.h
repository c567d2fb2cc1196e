#ifndef TOLL_AUDIO_WAVERESOURCE_H
#define TOLL_AUDIO_WAVERESOURCE_H
//------------------------------------------------------------------------------
/**
    @class Audio::WaveResource
    One named wave of the sound table: its volume and up to four loaded
    engine sounds, the variants, of which each play picks one at random.
    The resource owns its variants: releasing it releases each of them.
*/
#include "foundation/refcounted.h"
#include "kernel/kref.h"
#include "util/karray.h"
#include "util/kstring.h"

class kSound3;

namespace Audio
{

class WaveResource : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    WaveResource();
    /// Releases the variants.
    virtual ~WaveResource();

    /// Asserts a name.
    void SetName(const kString& n);
    const kString& GetName() const;
    /// 0 to 1; 1 until set.
    void SetVolume(float v);
    float GetVolume() const;

    /// Takes over the caller's reference to a loaded sound (asserted).
    void AddVariant(kSound3* obj);
    int GetNumVariants() const;
    kSound3* GetVariantAt(int index) const;
    /// A variant drawn with the engine's generator; null without variants.
    kSound3* GetRandomVariant() const;

private:
    kString name;
    float volume;
    kArray<kRef<kSound3>> variants;
};

//------------------------------------------------------------------------------
inline const kString&
WaveResource::GetName() const
{
    return this->name;
}

inline void
WaveResource::SetVolume(float v)
{
    this->volume = v;
}

inline float
WaveResource::GetVolume() const
{
    return this->volume;
}

inline int
WaveResource::GetNumVariants() const
{
    return this->variants.Size();
}

} // namespace Audio

#endif
