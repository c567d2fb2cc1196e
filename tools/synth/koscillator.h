#ifndef K_OSCILLATOR_H
#define K_OSCILLATOR_H
//------------------------------------------------------------------------------
/**
    @class kOscillator
    A phase-accumulating oscillator whose frequency may change every sample
    (sweeps, vibrato). Saw and pulse waves are band-limited at their steps
    (polyBLEP), so high notes do not alias into harsh noise.
*/

class kOscillator
{
public:
    enum Wave
    {
        Sine,
        Triangle,
        Saw,
        /// A pulse of the set width; 0.5 is a square.
        Pulse,
    };

    kOscillator(Wave wave, int rate, double phase = 0.0);

    void SetPulseWidth(double width);
    /// The next sample at a frequency in Hz.
    float Next(double hz);
    /// The next sample with the phase moved by offset cycles (phase modulation).
    float NextShifted(double hz, double offset);

private:
    float Shape(double phase, double step) const;

    Wave wave;
    double rate;
    double phase;
    double pulseWidth;
};

#endif
