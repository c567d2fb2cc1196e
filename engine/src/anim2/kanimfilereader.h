#ifndef K_ANIMFILEREADER_H
#define K_ANIMFILEREADER_H
//------------------------------------------------------------------------------
/**
    The readers of the two animation file formats, for kMemoryAnimation and
    the fuzzers. They fill a group array and a key array and check the
    result: on success every keyed curve addresses only keys that exist,
    with frames and a positive frame time in its group.

    Broken data prints one line "kMemoryAnimation: <source>: <problem>" and
    gives Malformed; the results that the animation turns into fatal errors
    print nothing. After a failure the arrays hold partial data.
*/
#include "anim2/kanimation.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kstring.h"

class kFile;

enum kAnimFileResult
{
    kAnimFileOk,
    /// Broken data; a line naming the source was printed.
    kAnimFileMalformed,
    /// A text "type" line with another word than "kanim2" (in outWord).
    kAnimFileWrongType,
    /// A text line that starts with an unknown keyword (in outWord).
    kAnimFileUnknownKeyword,
    /// Binary data that does not start with the KAX2 magic.
    kAnimFileNotKax2,
};

/// The binary format's magic, "KAX2" with 'K' in the highest byte.
const int kAnimKax2Magic = int(K_FOURCC('K', 'A', 'X', '2'));

/// Reads the text format from text[0 ... length - 1]; text[length] must be
/// a terminating zero. Lines may be of any length.
kAnimFileResult kReadKanim2(const char* text, int length, const char* source,
                            kArray<kAnimation::Group>& outGroups, kArray<vector4>& outKeys,
                            kString& outWord);

/// Reads the binary format from the next length bytes of an open file.
kAnimFileResult kReadKax2(kFile* file, int length, const char* source,
                          kArray<kAnimation::Group>& outGroups, kArray<vector4>& outKeys);

#endif
