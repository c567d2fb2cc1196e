// Fuzzes the animation readers through a byte-range load, which takes
// either format and never ends the program: any bytes either fail to load,
// leaving the animation empty, or give an animation whose every curve can
// be sampled at any time without reading outside its keys.
#include "kfuzzsupport.h"
#include "anim2/kanim2classes.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// Entry point that the libFuzzer engine calls once per input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

// Adds the modules and creates the servers on the first input only; later inputs reuse the cached
// animation server.
kAnimationServer* Servers(const kfuzz::FileFuzzer& fz)
{
    static kAnimationServer* anims = nullptr;
    if (!anims) {
        kAddModules(fz.kernel.ks, kResourceClasses);
        kAddModules(fz.kernel.ks, kAnim2Classes);
        fz.kernel.ks->New("kresourceserver", "/sys/servers/resource");
        anims = static_cast<kAnimationServer*>(
            fz.kernel.ks->New("kanimationserver", "/sys/servers/anim"));
    }
    return anims;
}

// Times far outside any key range, zero, infinity and NaN, so sampling is tried outside every
// curve's range.
const float times[] = {
    -1e30f, -1e9f, -3.3f, -0.01f, 0.0f, 0.5f, 1.0f, 7.7f, 1e9f, 1e30f,
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
};

void SampleEverything(kAnimation* anim)
{
    std::vector<vector4> out;
    for (int g = 0; g < anim->GetNumGroups(); g++) {
        const kAnimation::Group& group = anim->GetGroupAt(g);
        const int numCurves = group.GetNumCurves();
        out.assign(size_t(numCurves) + 1, vector4());
        for (float t : times) {
            anim->SampleCurves(t, g, 0, numCurves, out.data());
            // The result is ignored; the call only has to return without reading outside the keys.
            group.IsInTimeRange(t, t - 0.1f, t + 0.1f);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 64 KiB are skipped.
    if (size > (1u << 16)) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("anim_fuzz", ".bin");
    kAnimationServer* anims = Servers(fz);
    // The bytes go to the scratch file, which is then opened through the file server.
    fz.Write(data, size);
    kFile* file = kFileServer2::Instance()->NewFileObject();
    Check(file->Open(fz.fileName.c_str(), "rb"));
    kAnimation* anim = anims->NewMemoryAnimation("fuzz");
    // Offset 0 and the input size make the byte range the whole file.
    if (anim->Load(file, 0, int(size))) {
        Check(anim->IsValid());
        // A loaded animation's byte size is non-negative and a multiple of 16.
        Check(anim->GetByteSize() >= 0 && anim->GetByteSize() % 16 == 0);
        SampleEverything(anim);
    } else {
        // A failed load must leave the animation unloaded, with no groups and zero bytes.
        Check(anim->IsUnloaded() && 0 == anim->GetNumGroups() && 0 == anim->GetByteSize());
    }
    Check(anim->Release());
    file->Release();
    return 0;
}
