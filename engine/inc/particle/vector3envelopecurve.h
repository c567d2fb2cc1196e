/*
 * Maps a position 0..1 to a vector3 by linear interpolation between four keys placed at 0,
 * keyFramePos1, keyFramePos2 and 1. Both constructors store their keys through SetParameters, and
 * GetValue picks the segment by comparing the position with the two inner key positions.
 */
#ifndef K_VECTOR3ENVELOPECURVE_H
#define K_VECTOR3ENVELOPECURVE_H
//------------------------------------------------------------------------------
/**
    @class vector3envelopecurve
    A colour over a position 0..1 given by four vector3 keys over the three
    segments of envelopecurve, without modulation. A position outside 0..1
    is a programming error.
*/
#include "mathlib/vector3.h"

class vector3envelopecurve
{
public:
    /// White keys, positions 0.2 and 0.8.
    vector3envelopecurve();
    vector3envelopecurve(const vector3& v0, const vector3& v1, const vector3& v2,
                         const vector3& v3, float pos1, float pos2);

    void SetParameters(const vector3& v0, const vector3& v1, const vector3& v2,
                       const vector3& v3, float pos1, float pos2);
    /// The colour at pos (asserts 0..1).
    vector3 GetValue(float pos) const;

    // Key 0 sits at position 0 and key 3 at position 1; keys 1 and 2 sit at keyFramePos1 and
    // keyFramePos2.
    vector3 keyFrameValues[4];
    float keyFramePos1;
    float keyFramePos2;
};

//------------------------------------------------------------------------------
inline vector3envelopecurve::vector3envelopecurve() :
    vector3envelopecurve(vector3(1, 1, 1), vector3(1, 1, 1), vector3(1, 1, 1), vector3(1, 1, 1),
                         0.2f, 0.8f)
{
}

inline vector3envelopecurve::vector3envelopecurve(const vector3& v0, const vector3& v1,
                                                  const vector3& v2, const vector3& v3,
                                                  float pos1, float pos2)
{
    this->SetParameters(v0, v1, v2, v3, pos1, pos2);
}

inline void vector3envelopecurve::SetParameters(const vector3& v0, const vector3& v1,
                                                const vector3& v2, const vector3& v3,
                                                float pos1, float pos2)
{
    this->keyFrameValues[0] = v0;
    this->keyFrameValues[1] = v1;
    this->keyFrameValues[2] = v2;
    this->keyFrameValues[3] = v3;
    this->keyFramePos1 = pos1;
    this->keyFramePos2 = pos2;
}

inline vector3 vector3envelopecurve::GetValue(float pos) const
{
    k_assert((pos >= 0.0f) && (pos <= 1.0f));
    // With the default positions 0.2 and 0.8, pos 0.5 falls in the middle segment with factor (0.5
    // - 0.2) / 0.6 = 0.5, halfway between keys 1 and 2. A keyFramePos1 of 0 skips this branch, so
    // it never divides by zero.
    if (pos < this->keyFramePos1) {
        return Lerp(this->keyFrameValues[0], this->keyFrameValues[1], pos / this->keyFramePos1);
    }
    if (pos < this->keyFramePos2) {
        return Lerp(this->keyFrameValues[1], this->keyFrameValues[2],
                    (pos - this->keyFramePos1) / (this->keyFramePos2 - this->keyFramePos1));
    }
    // When keyFramePos2 is 1, the last segment is empty; this test keeps it from dividing by zero,
    // and pos 1 returns key 3 unchanged.
    if (this->keyFramePos2 < 1.0f) {
        return Lerp(this->keyFrameValues[2], this->keyFrameValues[3],
                    (pos - this->keyFramePos2) / (1.0f - this->keyFramePos2));
    }
    return this->keyFrameValues[3];
}

#endif
