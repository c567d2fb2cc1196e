/*
 * Builds a stereo reverb from a mono input. Process scales the input and runs it through Side once
 * per channel. Each channel has its own eight damped comb lines in parallel, followed by four
 * all-pass lines in series. Line lengths come from fixed tables scaled to the rate, with the right
 * side longer.
 */
#include "tools/synth/kreverb.h"
#include "kernel/ktypes.h"

namespace
{

// Line lengths in samples at 44100 Hz; mutually prime, so echoes don't pile up.
const int CombLengths[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
const int PassLengths[] = { 556, 441, 341, 225 };
const int RightSpread = 23;

int Scaled(int samples, int rate)
{
    // Integer scaling; e.g. 1116 samples at 48000 Hz gives 1116 * 48000 / 44100 = 1214.
    return samples * rate / 44100;
}

} // namespace

kReverb::kReverb(int rate, double size, double damping) :
    feedback(float(0.7 + 0.28 * size)),
    damp(float(0.05 + 0.6 * damping))
{
    k_assert(rate > 0);
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < NumCombs; i++) {
            this->combs[side][i].line.assign(size_t(Scaled(CombLengths[i] + side * RightSpread, rate)), 0.0f);
        }
        for (int i = 0; i < NumPasses; i++) {
            this->passes[side][i].line.assign(size_t(Scaled(PassLengths[i] + side * RightSpread, rate)), 0.0f);
        }
    }
}

float kReverb::Side(float in, Comb* combSet, AllPass* passSet)
{
    float out = 0.0f;
    for (int i = 0; i < NumCombs; i++) {
        Comb& c = combSet[i];
        const float delayed = c.line[size_t(c.pos)];
        // The store is a one-pole low pass on the feedback path; a larger damp keeps more of the
        // old value and darkens the tail.
        c.store = delayed * (1.0f - this->damp) + c.store * this->damp;
        c.line[size_t(c.pos)] = in + c.store * this->feedback;
        c.pos = (c.pos + 1) % int(c.line.size());
        out += delayed;
    }
    for (int i = 0; i < NumPasses; i++) {
        AllPass& p = passSet[i];
        const float delayed = p.line[size_t(p.pos)];
        p.line[size_t(p.pos)] = out + delayed * 0.5f;
        p.pos = (p.pos + 1) % int(p.line.size());
        out = delayed - out;
    }
    return out;
}

void kReverb::Process(float in, float& outLeft, float& outRight)
{
    // The combs add up eight times the input.
    const float scaled = in * 0.125f;
    outLeft = this->Side(scaled, this->combs[0], this->passes[0]);
    outRight = this->Side(scaled, this->combs[1], this->passes[1]);
}
