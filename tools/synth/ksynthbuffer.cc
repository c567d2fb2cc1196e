/*
 * Stores interleaved frames at index frame * channels + channel in one vector and offers mixing,
 * measuring and finishing steps on them. MixMono adds a mono signal frame by frame through Target,
 * which wraps or drops frames past the end. The finishing steps all work in place on the whole
 * buffer, and FoldLoop ends by calling Resize.
 */
#include "tools/synth/ksynthbuffer.h"
#include "kernel/ktypes.h"

#include <algorithm>
#include <cmath>

kSynthBuffer::kSynthBuffer(int channels, int rate, int numFrames) :
    channels(channels),
    rate(rate),
    numFrames(numFrames),
    samples(size_t(numFrames * channels), 0.0f)
{
    k_assert(channels == 1 || channels == 2);
    k_assert(rate > 0 && numFrames >= 0);
}

kSynthBuffer kSynthBuffer::OfSeconds(int channels, int rate, double seconds)
{
    return kSynthBuffer(channels, rate, int(std::lround(seconds * rate)));
}

int kSynthBuffer::FrameAt(double seconds) const
{
    return int(std::lround(seconds * this->rate));
}

int kSynthBuffer::Target(int frame, bool wrap) const
{
    if (wrap) {
        // e.g. with 100 frames, frame 105 lands on 5; numFrames must be above 0 here, which
        // MixMono checks before calling.
        return frame % this->numFrames;
    }
    return (frame < this->numFrames) ? frame : -1;
}

void kSynthBuffer::MixMono(const std::vector<float>& mono, int atFrame, float gain, float pan, bool wrap)
{
    k_assert(atFrame >= 0);
    float gains[2] = { gain, gain };
    if (this->channels == 2) {
        // Pan -1..1 maps to an angle of 0..π/2; at pan 0 both gains are gain * cos(π/4) * √2 =
        // gain, and hard left gives √2 * gain on the left and 0 on the right.
        const double angle = (double(pan) + 1.0) * 0.25 * M_PI;
        gains[0] = float(gain * std::cos(angle) * M_SQRT2);
        gains[1] = float(gain * std::sin(angle) * M_SQRT2);
    }
    for (int i = 0; i < int(mono.size()) && this->numFrames > 0; i++) {
        const int f = this->Target(atFrame + i, wrap);
        if (f < 0) {
            break;
        }
        for (int c = 0; c < this->channels; c++) {
            this->At(f, c) += mono[size_t(i)] * gains[c];
        }
    }
}

void kSynthBuffer::Scale(float gain)
{
    for (float& s : this->samples) {
        s *= gain;
    }
}

float kSynthBuffer::Peak() const
{
    float peak = 0.0f;
    for (float s : this->samples) {
        peak = std::fmax(peak, std::fabs(s));
    }
    return peak;
}

double kSynthBuffer::Mean(int channel) const
{
    if (this->numFrames == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < this->numFrames; i++) {
        sum += this->At(i, channel);
    }
    return sum / this->numFrames;
}

void kSynthBuffer::RemoveDc()
{
    for (int c = 0; c < this->channels; c++) {
        const float mean = float(this->Mean(c));
        for (int i = 0; i < this->numFrames; i++) {
            this->At(i, c) -= mean;
        }
    }
}

void kSynthBuffer::Normalize(float level)
{
    const float peak = this->Peak();
    if (peak > 0.0f) {
        this->Scale(level / peak);
    }
}

void kSynthBuffer::Saturate(float drive)
{
    k_assert(drive > 0.0f);
    // Dividing by tanh(drive) maps ±1 back to ±1, so a normalized peak stays at full scale while
    // lower levels are raised relative to it.
    const float norm = 1.0f / std::tanh(drive);
    for (float& s : this->samples) {
        s = std::tanh(s * drive) * norm;
    }
}

void kSynthBuffer::FadeIn(double seconds)
{
    const int n = std::min(this->numFrames, int(seconds * this->rate));
    for (int i = 0; i < n; i++) {
        // Frame 0 is silent and the gain reaches (n - 1) / n at the last faded frame.
        const float g = float(i) / float(n);
        for (int c = 0; c < this->channels; c++) {
            this->At(i, c) *= g;
        }
    }
}

void kSynthBuffer::FadeOut(double seconds)
{
    const int n = std::min(this->numFrames, int(seconds * this->rate));
    for (int i = 0; i < n; i++) {
        // The last frame reaches silence exactly.
        const float g = float(i) / float(n);
        for (int c = 0; c < this->channels; c++) {
            this->At(this->numFrames - 1 - i, c) *= g;
        }
    }
}

void kSynthBuffer::FoldLoop(int loopFrames)
{
    k_assert(loopFrames > 0 && loopFrames < this->numFrames);
    // fold is the tail's length, but no longer than the loop; e.g. 100 frames with a loop of 80
    // gives 20 frames to fold.
    const int fold = std::min(this->numFrames - loopFrames, loopFrames);
    for (int i = 0; i < fold; i++) {
        const float in = float(i) / float(fold);
        for (int c = 0; c < this->channels; c++) {
            float& head = this->At(i, c);
            // At frame 0 the head takes all of the tail, then fades into its own material as in
            // rises toward 1, so frame 0 follows frame loopFrames - 1 as the tail did.
            head = head * in + this->At(loopFrames + i, c) * (1.0f - in);
        }
    }
    this->Resize(loopFrames);
}

void kSynthBuffer::Resize(int frames)
{
    k_assert(frames >= 0);
    this->numFrames = frames;
    this->samples.resize(size_t(frames * this->channels), 0.0f);
}

kSynthBuffer kSynthBuffer::Downmix() const
{
    kSynthBuffer mono(1, this->rate, this->numFrames);
    for (int i = 0; i < this->numFrames; i++) {
        float sum = 0.0f;
        for (int c = 0; c < this->channels; c++) {
            sum += this->At(i, c);
        }
        mono.At(i, 0) = sum / float(this->channels);
    }
    return mono;
}
