/*
 * Builds a Karplus-Strong string. The constructor fills a delay line about a period long with
 * low-passed noise that has no offset. Each Next reads the line at a fractional delay, averages
 * that with the previous read, scales it by loss and writes it back.
 */
#include "tools/synth/kpluckstring.h"
#include "tools/synth/ksynthmath.h"

#include <cmath>

kPluckString::kPluckString(double hz, int rate, double decay, double brightness) :
    writePos(0),
    delay(0),
    frac(0.0f),
    loss(1.0f),
    last(0.0f)
{
    k_assert(hz > 0.0 && rate > 0 && decay > 0.0);
    // The averaging in the loop adds half a sample of delay.
    const double period = std::fmax(double(rate) / hz - 0.5, 2.0);
    this->delay = int(period);
    this->frac = float(period - this->delay);
    // loss raised to decay * hz, the number of passes in decay seconds, is 0.001, so the string
    // falls 60 dB in decay seconds.
    this->loss = float(std::pow(0.001, 1.0 / (decay * hz)));
    this->line.assign(size_t(this->delay + 2), 0.0f);

    // The pluck: noise, darkened as the brightness asks, without offset.
    const double c = 0.15 + 0.85 * std::fmin(std::fmax(brightness, 0.0), 1.0);
    double lp = 0.0;
    double mean = 0.0;
    for (float& s : this->line) {
        lp += (kNoise() - lp) * c;
        s = float(lp);
        mean += lp;
    }
    mean /= double(this->line.size());
    for (float& s : this->line) {
        s = float(s - mean);
    }
}

float kPluckString::Next()
{
    const int size = int(this->line.size());
    const int a = (this->writePos - this->delay + 2 * size) % size;
    const int b = (a - 1 + size) % size;
    // Linear interpolation between the sample delay frames back and the one before it gives the
    // fractional part of the period.
    const float delayed = this->line[size_t(a)] * (1.0f - this->frac) + this->line[size_t(b)] * this->frac;
    const float out = this->loss * 0.5f * (delayed + this->last);
    this->last = delayed;
    this->line[size_t(this->writePos)] = out;
    this->writePos = (this->writePos + 1) % size;
    return out;
}
