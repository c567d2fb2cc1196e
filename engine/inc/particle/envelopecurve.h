#ifndef K_ENVELOPECURVE_H
#define K_ENVELOPECURVE_H
//------------------------------------------------------------------------------
/**
    @class envelopecurve
    A value over a position 0..1 given by four keys: linear from key 0 to
    key 1 below keyFramePos1, from key 1 to key 2 below keyFramePos2, from
    key 2 to key 3 above; a sine (modulationFunc 0) or cosine (any other
    value) of amplitude and frequency over the position is added on top.
    Positions outside 0..1 are clamped.
*/
#include "mathlib/kmath.h"

#include <algorithm>

class envelopecurve
{
public:
    enum ModulationFunc
    {
        Sine = 0,
        Cosine = 1,
    };

    /// Keys 0, positions 0.2 and 0.8, no modulation.
    envelopecurve();
    envelopecurve(float v0, float v1, float v2, float v3, float pos1, float pos2, float freq,
                  float amp, int modFunc);

    void SetParameters(float v0, float v1, float v2, float v3, float pos1, float pos2, float freq,
                       float amp, int modFunc);
    /// The value at pos.
    float GetValue(float pos) const;
    /// The largest value the curve can reach: the largest key plus amplitude.
    float GetMaxPossibleValue() const;

    /// a + (b - a) * t.
    static float Mix(float a, float b, float t);

    float keyFrameValues[4];
    float keyFramePos1;
    float keyFramePos2;
    float frequency;
    float amplitude;
    int modulationFunc;
};

//------------------------------------------------------------------------------
inline envelopecurve::envelopecurve() :
    envelopecurve(0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.8f, 0.0f, 0.0f, Sine)
{
}

inline envelopecurve::envelopecurve(float v0, float v1, float v2, float v3, float pos1,
                                    float pos2, float freq, float amp, int modFunc)
{
    this->SetParameters(v0, v1, v2, v3, pos1, pos2, freq, amp, modFunc);
}

inline void envelopecurve::SetParameters(float v0, float v1, float v2, float v3, float pos1,
                                         float pos2, float freq, float amp, int modFunc)
{
    this->keyFrameValues[0] = v0;
    this->keyFrameValues[1] = v1;
    this->keyFrameValues[2] = v2;
    this->keyFrameValues[3] = v3;
    this->keyFramePos1 = pos1;
    this->keyFramePos2 = pos2;
    this->frequency = freq;
    this->amplitude = amp;
    this->modulationFunc = modFunc;
}

inline float envelopecurve::Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

inline float envelopecurve::GetValue(float pos) const
{
    pos = kSaturate(pos);
    float value;
    if (pos < this->keyFramePos1) {
        value = Mix(this->keyFrameValues[0], this->keyFrameValues[1], pos / this->keyFramePos1);
    } else if (pos < this->keyFramePos2) {
        value = Mix(this->keyFrameValues[1], this->keyFrameValues[2],
                      (pos - this->keyFramePos1) / (this->keyFramePos2 - this->keyFramePos1));
    } else if (this->keyFramePos2 < 1.0f) {
        value = Mix(this->keyFrameValues[2], this->keyFrameValues[3],
                      (pos - this->keyFramePos2) / (1.0f - this->keyFramePos2));
    } else {
        // A last segment of no length: the position is its end.
        value = this->keyFrameValues[3];
    }
    if (this->amplitude > 0.0f) {
        const float phase = pos * this->frequency * 2.0f * K_PI;
        value += this->amplitude * ((Sine == this->modulationFunc) ? std::sin(phase) : std::cos(phase));
    }
    return value;
}

inline float envelopecurve::GetMaxPossibleValue() const
{
    float maxValue = this->keyFrameValues[0];
    for (int i = 1; i < 4; i++) {
        maxValue = std::max(maxValue, this->keyFrameValues[i]);
    }
    return maxValue + this->amplitude;
}

#endif
