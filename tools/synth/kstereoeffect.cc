/*
 * Runs a mono-in, stereo-out effect over a whole buffer and adds the result.
 */
#include "tools/synth/kstereoeffect.h"
#include "tools/synth/ksynthbuffer.h"
#include "kernel/ktypes.h"

kStereoEffect::~kStereoEffect()
{
}

void kStereoEffect::Apply(const kSynthBuffer& send, kSynthBuffer& out, float gain, bool loop)
{
    k_assert(send.Channels() == 1 && out.Channels() == 2);
    k_assert(send.Frames() == out.Frames() && send.Rate() == out.Rate());
    float left = 0.0f;
    float right = 0.0f;
    // The first pass only primes the effect's state with the loop's end; left and right are
    // overwritten by every Process call.
    if (loop) {
        for (int i = 0; i < send.Frames(); i++) {
            this->Process(send.At(i, 0), left, right);
        }
    }
    for (int i = 0; i < send.Frames(); i++) {
        this->Process(send.At(i, 0), left, right);
        out.At(i, 0) += left * gain;
        out.At(i, 1) += right * gain;
    }
}
