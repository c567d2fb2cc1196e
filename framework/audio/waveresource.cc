/*
 * Holds the variants of one named wave and hands out one of them at random. AddVariant wraps each
 * sound it is given in a kRef. GetRandomVariant picks an index with kRand and reads it through
 * GetVariantAt. The destructor releases each reference that is still valid.
 */
#include "audio/waveresource.h"
#include "audio3/ksound3.h"

TOLL_IMPLEMENT_RTTI(Audio::WaveResource, Foundation::RefCounted)

namespace Audio
{

//------------------------------------------------------------------------------
WaveResource::WaveResource() :
    volume(1.0f),
    variants(4, 4)
{
}

//------------------------------------------------------------------------------
WaveResource::~WaveResource()
{
    for (int i = 0; i < this->variants.Size(); i++) {
        if (this->variants[i].IsValid()) {
            this->variants[i]->Release();
        }
    }
}

//------------------------------------------------------------------------------
void
WaveResource::SetName(const kString& n)
{
    k_assert(!n.IsEmpty());
    this->name = n;
}

//------------------------------------------------------------------------------
void
WaveResource::AddVariant(kSound3* obj)
{
    k_assert(obj);
    this->variants.Append(kRef<kSound3>(obj));
}

//------------------------------------------------------------------------------
kSound3*
WaveResource::GetVariantAt(int index) const
{
    // An empty reference slot is returned as null instead of going through Get.
    return this->variants[index].IsValid() ? this->variants[index].Get() : nullptr;
}

//------------------------------------------------------------------------------
kSound3*
WaveResource::GetRandomVariant() const
{
    const int num = this->variants.Size();
    if (0 == num) {
        return nullptr;
    }
    // The modulo keeps the index in range. For example, with three variants a draw of 7 gives
    // index 1. The empty case returns above, so the modulo never divides by zero.
    return this->GetVariantAt(kRand() % num);
}

} // namespace Audio
