#ifndef K_FILTER_H
#define K_FILTER_H
//------------------------------------------------------------------------------
/**
    @class kFilter
    A state-variable filter (trapezoidal, so it stays stable while its cutoff
    moves every sample) with low-, band- and high-pass outputs, and a plain
    one-pole low-pass for smoothing. Resonance runs 0 (none) to just below 1
    (ringing).
*/

class kFilter
{
public:
    enum Mode
    {
        None,
        LowPass,
        BandPass,
        HighPass,
    };

    kFilter(Mode mode, int rate);

    /// Sets the cutoff in Hz (held below half the rate) and the resonance.
    void Set(double cutoff, double resonance);
    /// Filters one sample with the current settings.
    float Process(float in);

private:
    Mode mode;
    double rate;
    double a1;
    double a2;
    double a3;
    double k;
    double ic1;
    double ic2;
};

/// One-pole low-pass: y += (x - y) * coefficient.
class kSmoother
{
public:
    /// The time constant in seconds.
    kSmoother(double seconds, int rate);
    float Process(float in);

private:
    double coefficient;
    double state;
};

#endif
