#ifndef K_ANIMWRITER_H
#define K_ANIMWRITER_H
//------------------------------------------------------------------------------
/**
    Writes animations in the engine's two file formats: the text format
    ".kanim2" and the binary format ".kax2" (little-endian, no padding).
    The data mirrors what a memory animation holds: groups of curves, each
    keyed curve addressing the shared key array by its first key and the
    group's stride.

        kAnimWriter w;
        w.AddGroup({ kAnimWriter::Linear }, { { vector4(0, 0, 0, 0), vector4(1, 0, 0, 0) } },
                   0.5f, kAnimWriter::Repeat);
        w.Save(dir + "/move.kax2");

    The fields are open, so fixtures can also write what no exporter would.
*/
#include "mathlib/vector4.h"

#include <string>
#include <vector>

class kAnimWriter
{
public:
    enum IpolType
    {
        None = 0,
        Step = 1,
        Quat = 2,
        Linear = 3,
    };
    enum LoopType
    {
        Clamp = 0,
        Repeat = 1,
    };

    struct Curve
    {
        int ipolType = None;
        /// -1: a constant curve.
        int firstKeyIndex = -1;
        vector4 constValue;
    };

    struct Group
    {
        int startKey = 0;
        int numKeys = 0;
        int keyStride = 0;
        float keyTime = 0.0f;
        int loopType = Repeat;
        std::vector<Curve> curves;
    };

    /// Appends a group whose curves all have keys: curveKeys[c][k] is frame
    /// k of curve c, every curve with the same number of frames. The keys
    /// go behind those already there, frame by frame (the stride is the
    /// number of curves). Returns the group's index.
    int AddGroup(const std::vector<int>& ipolTypes,
                 const std::vector<std::vector<vector4>>& curveKeys, float keyTime, int loopType);

    /// The text format.
    std::string ToKanim2() const;
    /// The binary format.
    std::string ToKax2() const;
    /// Writes the format the extension names (".kanim2" or ".kax2"); false
    /// for another extension or when writing fails.
    bool Save(const std::string& path) const;

    /// Interpolation and loop words of the text format.
    static const char* IpolWord(int ipolType);
    static const char* LoopWord(int loopType);

    std::vector<Group> groups;
    std::vector<vector4> keys;
};

#endif
