#ifndef MKVIDEO_SOUNDTRACK_H
#define MKVIDEO_SOUNDTRACK_H
//------------------------------------------------------------------------------
/**
    The sound of a title card, synthesized: tones with a few harmonics and
    a soft envelope, drum hits whose pitch falls, and wind made of filtered
    noise, mixed into stereo at the video layer's rate. Noise comes from a
    fixed generator, so the same card always sounds the same.
*/
#include <cstdint>
#include <vector>

namespace mkvideo
{

class SoundTrack
{
public:
    explicit SoundTrack(double seconds);

    /// A tone from start for length seconds; pan -1 (left) to 1 (right).
    void Tone(double start, double length, double hz, double amplitude, double attack, double pan = 0.0);
    /// A drum hit falling from hz to half of it.
    void Drum(double start, double hz, double amplitude);
    /// Wind that swells in and out over its length.
    void Wind(double start, double length, double amplitude, uint32_t seed);

    /// Interleaved stereo frames; frames from first, count of them.
    std::vector<int16_t> Samples(int first, int count) const;
    int Frames() const;

private:
    void Add(int frame, double left, double right);

    std::vector<double> mix;
};

} // namespace mkvideo
#endif
