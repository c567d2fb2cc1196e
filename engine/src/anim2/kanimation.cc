#include "anim2/kanimation.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>
#include <cstdint>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAnimation");
    cl->SetInstanceSize(sizeof(kAnimation));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAnimation);
}

/// Frame numbers beyond this are held there, so that truncating to an int
/// stays defined for any time.
const float MaxFrame = 1.0e9f;

/// value mod range in [0, range); range > 0.
float WrapTime(float value, float range)
{
    float r = std::fmod(value, range);
    if (r < 0.0f) {
        r += range;
    }
    // Adding range to a tiny negative remainder can round up to range.
    return (r < range) ? r : 0.0f;
}

} // namespace

const kClassModule kAnimation::Module = { "kanimation", InitClass, NewObject };

kAnimation::kAnimation()
{
}

kAnimation::~kAnimation()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

void kAnimation::UnloadResource()
{
    this->groupArray.SetFixedSize(0);
    this->SetState(Unloaded);
}

void kAnimation::SampleCurves(float /*time*/, int /*groupIndex*/, int /*firstCurveIndex*/,
                              int /*numCurves*/, vector4* /*out*/)
{
}

//------------------------------------------------------------------------------
void kAnimation::Group::TimeToIndex(float time, int& outKeyIndex0, int& outKeyIndex1,
                                    float& outInbetween) const
{
    // A group of constant curves needs no frames; its keys are never read.
    if (this->numKeys <= 0 || !(this->keyTime > 0.0f)) {
        outKeyIndex0 = 0;
        outKeyIndex1 = 0;
        outInbetween = 0.0f;
        return;
    }
    float frame = time / this->keyTime;
    if (std::isnan(frame)) {
        frame = 0.0f;
    }
    frame = std::fmax(-MaxFrame, std::fmin(MaxFrame, frame));
    const int i = int(frame);
    int64_t index0 = int64_t(i) - this->startKey;
    int64_t index1 = index0 + 1;
    const int64_t n = this->numKeys;
    if (Clamp == this->loopType) {
        index0 = (index0 < 0) ? 0 : ((index0 >= n) ? n - 1 : index0);
        index1 = (index1 < 0) ? 0 : ((index1 >= n) ? n - 1 : index1);
    } else {
        index0 %= n;
        if (index0 < 0) {
            index0 += n;
        }
        index1 %= n;
        if (index1 < 0) {
            index1 += n;
        }
    }
    k_assert((index0 >= 0) && (index0 < this->numKeys));
    k_assert((index1 >= 0) && (index1 < this->numKeys));
    outKeyIndex0 = int(index0 * this->keyStride);
    outKeyIndex1 = int(index1 * this->keyStride);
    outInbetween = frame - float(i);
}

bool kAnimation::Group::IsInTimeRange(float time, float from, float to) const
{
    // Half-open spans: an event on the boundary of two frames fires once.
    if (!(to > from)) {
        return false;
    }
    if (Clamp == this->loopType) {
        return (from <= time) && (time < to);
    }
    const float duration = this->GetDuration();
    if (!(duration > 0.0f)) {
        return false;
    }
    if (to - from >= duration) {
        return true;
    }
    const float start = WrapTime(from, duration);
    const float end = start + (to - from);
    const float x = WrapTime(time, duration);
    // A span across the loop point also holds the times after it.
    return ((start <= x) && (x < end)) || ((start <= x + duration) && (x + duration < end));
}
