/*
 * Synthesizes a card's sound into interleaved stereo doubles whose length is fixed at construction
 * from seconds times vid::AudioRate. Tone, Drum and Wind each compute one voice sample by sample
 * and pass it to Add, which sums into the buffer and drops frames outside it, so voices overlap by
 * adding. Samples converts a range to 16-bit, clamping the sum to -1..1 and filling past the end
 * with zeros.
 */
#include "soundtrack.h"
#include "platform/video/vidtypes.h"

#include <algorithm>
#include <cmath>

namespace mkvideo
{

namespace
{

const double Pi = 3.14159265358979323846;

/// Rises over attack, holds, and falls over the last fifth of length.
double Envelope(double t, double length, double attack)
{
    // Length 2 gives release 0.4; at t = 1.8 the level is 0.5.
    const double release = length * 0.2;
    double e = 1.0;
    // The attack > 0 test keeps a zero attack from dividing by zero; it then starts at full level.
    if (attack > 0.0 && t < attack) {
        e = t / attack;
    }
    if (t > length - release) {
        e *= std::max(0.0, (length - t) / release);
    }
    return e;
}

} // namespace

SoundTrack::SoundTrack(double seconds) :
    mix(size_t(std::lround(seconds * vid::AudioRate)) * vid::AudioChannels, 0.0)
{
}

int SoundTrack::Frames() const
{
    return int(this->mix.size() / vid::AudioChannels);
}

void SoundTrack::Add(int frame, double left, double right)
{
    // Indexes two samples per frame.
    if (frame >= 0 && frame < this->Frames()) {
        this->mix[size_t(2 * frame)] += left;
        this->mix[size_t(2 * frame + 1)] += right;
    }
}

void SoundTrack::Tone(double start, double length, double hz, double amplitude, double attack, double pan)
{
    const int first = int(start * vid::AudioRate);
    // Both truncate toward zero, so a tone ends on the last whole frame.
    const int count = int(length * vid::AudioRate);
    // Equal-power pan: pan 0 gives each side 0.707 of amplitude, pan -1 gives the left all of it
    // and the right none.
    const double left = amplitude * std::sqrt(0.5 * (1.0 - pan));
    const double right = amplitude * std::sqrt(0.5 * (1.0 + pan));
    for (int i = 0; i < count; i++) {
        const double t = double(i) / vid::AudioRate;
        const double w = 2.0 * Pi * hz * t;
        // A touch of the second and third harmonic makes it less bare.
        const double v = (std::sin(w) + 0.3 * std::sin(2.0 * w) + 0.1 * std::sin(3.0 * w)) / 1.4 *
                         Envelope(t, length, attack);
        this->Add(first + i, v * left, v * right);
    }
}

void SoundTrack::Drum(double start, double hz, double amplitude)
{
    const double length = 0.4;
    const int first = int(start * vid::AudioRate);
    double phase = 0.0;
    for (int i = 0; i < int(length * vid::AudioRate); i++) {
        const double t = double(i) / vid::AudioRate;
        // Phase is accumulated, not computed from t, so the wave stays continuous while the
        // frequency slides linearly from hz to hz / 2 over the 0.4 seconds.
        phase += 2.0 * Pi * hz * (1.0 - 0.5 * t / length) / vid::AudioRate;
        // By the end the decay is exp(-3.6), about 0.027.
        const double v = amplitude * std::sin(phase) * std::exp(-t * 9.0);
        this->Add(first + i, v, v);
    }
}

void SoundTrack::Wind(double start, double length, double amplitude, uint32_t seed)
{
    const int first = int(start * vid::AudioRate);
    double low = 0.0;
    double lower = 0.0;
    for (int i = 0; i < int(length * vid::AudioRate); i++) {
        // Linear congruential step; the same seed gives the same noise on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 of 32 bits, scaled to -1 up to just below 1.
        const double white = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        // Two one-pole low passes turn the hiss into a rush.
        low += 0.02 * (white - low);
        lower += 0.05 * (low - lower);
        const double t = double(i) / vid::AudioRate;
        // The sine swells from 0 to full at mid-length and back to 0; the factor 8 raises the
        // twice-filtered noise.
        const double v = amplitude * 8.0 * lower * std::sin(Pi * t / length);
        // The right side is a little quieter than the left.
        this->Add(first + i, v, v * 0.8);
    }
}

std::vector<int16_t> SoundTrack::Samples(int first, int count) const
{
    std::vector<int16_t> out(size_t(count) * vid::AudioChannels, 0);
    for (int i = 0; i < count * vid::AudioChannels; i++) {
        // Frames past the end of the mix come out as silence.
        const size_t src = size_t(first * vid::AudioChannels + i);
        const double v = (src < this->mix.size()) ? this->mix[src] : 0.0;
        // 0.5 becomes lround(16383.5) = 16384; sums past plus or minus 1 are clipped.
        out[size_t(i)] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return out;
}

} // namespace mkvideo
