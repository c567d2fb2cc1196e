#ifndef K_SYNTHBUFFER_H
#define K_SYNTHBUFFER_H
//------------------------------------------------------------------------------
/**
    @class kSynthBuffer
    Interleaved float audio (full scale at 1) with its channels and rate:
    what instruments render into and the writers take. Mixing can wrap
    around the end, which is how a piece that loops gets the tails of its
    last notes at its start. The finishing steps make a one-shot (fades) or
    a loop (a folded crossfade) of raw material.
*/
#include <cstddef>
#include <vector>

class kSynthBuffer
{
public:
    kSynthBuffer(int channels, int rate, int numFrames);
    /// A buffer of the given length in seconds (rounded to frames).
    static kSynthBuffer OfSeconds(int channels, int rate, double seconds);

    int Channels() const { return this->channels; }
    int Rate() const { return this->rate; }
    int Frames() const { return this->numFrames; }
    double Seconds() const { return double(this->numFrames) / double(this->rate); }
    /// The frame at a time in seconds (rounded).
    int FrameAt(double seconds) const;

    float* Data() { return this->samples.data(); }
    const float* Data() const { return this->samples.data(); }
    float& At(int frame, int channel) { return this->samples[size_t(frame * this->channels + channel)]; }
    float At(int frame, int channel) const { return this->samples[size_t(frame * this->channels + channel)]; }

    //--- mixing ---------------------------------------------------------------
    /// Adds a mono signal from a frame (0 or later) on. Into a stereo buffer
    /// it is panned (-1 left to 1 right, equal power). With wrap, frames past
    /// the end come in at the start; without it they are dropped.
    void MixMono(const std::vector<float>& mono, int atFrame, float gain, float pan, bool wrap);
    void Scale(float gain);

    //--- measuring --------------------------------------------------------------
    float Peak() const;
    /// The mean of one channel.
    double Mean(int channel) const;

    //--- finishing --------------------------------------------------------------
    /// Removes the mean of every channel.
    void RemoveDc();
    /// Scales so that the peak reaches the level; a silent buffer stays so.
    void Normalize(float level);
    /// Soft saturation that rounds peaks off before they are normalized.
    void Saturate(float drive);
    /// Raises the start from silence over the given seconds.
    void FadeIn(double seconds);
    /// Lowers the end to silence over the given seconds.
    void FadeOut(double seconds);
    /// Folds the frames behind loopFrames over the start with a crossfade,
    /// then cuts the buffer to loopFrames: the last frame then runs into the
    /// first as it ran into the folded material. Needs at least one frame
    /// behind loopFrames.
    void FoldLoop(int loopFrames);
    /// Cuts or pads with silence to the given frames.
    void Resize(int frames);
    /// The channels averaged into one.
    kSynthBuffer Downmix() const;

private:
    /// Where a frame counted from the start lands; -1 when it is dropped.
    int Target(int frame, bool wrap) const;

    int channels;
    int rate;
    int numFrames;
    std::vector<float> samples;
};

#endif
