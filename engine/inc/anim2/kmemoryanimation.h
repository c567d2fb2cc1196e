#ifndef K_MEMORYANIMATION_H
#define K_MEMORYANIMATION_H
//------------------------------------------------------------------------------
/**
    @class kMemoryAnimation
    An animation with all its keys in memory, in one array shared by every
    group and curve. It loads the text format (".kanim2") and the binary
    format (".kax2") by the file name's exact extension; any other name does
    not load and says nothing. From a byte range of an open file (a resource
    bundle's entry) it reads either format, told apart by the binary magic.

    A file that cannot be opened, a text file of another type or with an
    unknown keyword, and a binary file without its magic are fatal errors,
    and so is any other file that cannot be read (cut short, counts that do
    not hold): a line says what is wrong, then the fatal error names the
    file. A loaded animation's keyed curves only ever address keys that
    exist. Bad data in a byte range is never fatal: the load fails with a
    line.

    Sampling steps, blends linearly or spherically (Quat curves) between
    the two frames around the time, and allocates nothing.
*/
#include "anim2/kanimation.h"

class kMemoryAnimation : public kAnimation
{
public:
    kMemoryAnimation();
    ~kMemoryAnimation() override;

    /// Reads either format from length bytes at offset of an open file.
    bool Load(kFile* file, int offset, int length) override;
    using kAnimation::Load;
    /// The keys' bytes.
    int GetByteSize() const override;
    void SampleCurves(float time, int groupIndex, int firstCurveIndex, int numCurves,
                      vector4* out) override;

    /// The class module of kmemoryanimation.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// The text format from a file.
    bool LoadKanim2(const kString& fileName);
    /// The binary format from a file.
    bool LoadKax2(const kString& fileName);
    /// Drops groups and keys after a failed or undone load.
    void DropData();

    kArray<vector4> keyArray;
};

#endif
