#ifndef K_STEREOEFFECT_H
#define K_STEREOEFFECT_H
//------------------------------------------------------------------------------
/**
    @class kStereoEffect
    An effect that turns a mono send into stereo (reverb, echo). Applied to a
    loop it runs over the material twice and keeps the second pass: by then
    its state holds the tails of the loop's end, which so ring on into the
    start as they would when the loop repeats.
*/
class kSynthBuffer;

class kStereoEffect
{
public:
    virtual ~kStereoEffect();

    /// One sample in, one frame out.
    virtual void Process(float in, float& outLeft, float& outRight) = 0;
    /// Adds the effect of a mono buffer to a stereo one of the same length
    /// and rate; with loop the material is taken as repeating.
    void Apply(const kSynthBuffer& send, kSynthBuffer& out, float gain, bool loop);
};

#endif
