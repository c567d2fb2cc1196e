#ifndef K_REVERB_H
#define K_REVERB_H
//------------------------------------------------------------------------------
/**
    @class kReverb
    A room: eight damped comb filters and four all-pass filters per side
    (after Schroeder and Moorer), with slightly longer lines on the right so
    the two sides differ and the sound spreads.
*/
#include "tools/synth/kstereoeffect.h"

#include <vector>

class kReverb : public kStereoEffect
{
public:
    /// size 0..1 (longer tails), damping 0..1 (darker tails).
    kReverb(int rate, double size, double damping);
    void Process(float in, float& outLeft, float& outRight) override;

private:
    struct Comb
    {
        std::vector<float> line;
        int pos = 0;
        float store = 0.0f;
    };
    struct AllPass
    {
        std::vector<float> line;
        int pos = 0;
    };
    float Side(float in, Comb* combs, AllPass* passes);

    static const int NumCombs = 8;
    static const int NumPasses = 4;
    Comb combs[2][NumCombs];
    AllPass passes[2][NumPasses];
    float feedback;
    float damp;
};

#endif
