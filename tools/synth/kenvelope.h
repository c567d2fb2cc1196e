#ifndef K_ENVELOPE_H
#define K_ENVELOPE_H
//------------------------------------------------------------------------------
/**
    @class kEnvelope
    An attack-decay-sustain-release level: a linear rise over the attack,
    then an exponential fall toward the sustain level (the decay is its time
    constant) while the note is held, then an exponential fall to silence
    (the release is its time constant). Without sustain the note simply
    decays, which suits struck and plucked sounds.
*/

class kEnvelope
{
public:
    kEnvelope(double attack = 0.005, double decay = 0.2, double sustain = 1.0, double release = 0.05);

    /// The level at t seconds after the start of a note held for held seconds.
    double Level(double t, double held) const;
    /// How long a note held for held seconds sounds, to 60 dB down.
    double Length(double held) const;

    double attack;
    double decay;
    double sustain;
    double release;

private:
    double HeldLevel(double t) const;
};

#endif
