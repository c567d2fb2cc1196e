#ifndef K_HASHMAP_H
#define K_HASHMAP_H
//------------------------------------------------------------------------------
/**
    @class kHashMap
    Gives every string a dense 16-bit index in the order strings are first
    seen (the first string gets 0). Strings are never removed. The table
    starts with 128 buckets and doubles whenever a lookup meets a bucket that
    holds more than 8 indices, unless all of them would stay together in the
    doubled table. At most 65536 strings fit; one more asserts.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kHashMap
{
public:
    kHashMap();
    ~kHashMap();

    kHashMap(const kHashMap&) = delete;
    kHashMap& operator=(const kHashMap&) = delete;

    /// The index of a string; a new string is entered with the next index.
    int operator[](const char* indexString);
    /// True when the string has an index; never adds.
    bool Exists(const char* indexString) const;

    /// The engine's string hash: the sum of every byte times its position
    /// counted from 1, wrapping at 32 bits. Callers reduce it modulo their
    /// bucket count.
    static uint Hash(const char* str);

private:
    typedef kArray<ushort> Bucket;

    /// The bucket of a hash in the current table.
    Bucket& BucketOf(uint hash) const;
    /// The index of a string with that check hash in a bucket, or -1.
    int FindInBucket(const Bucket& bucket, uint check, const char* str) const;
    /// True when a doubled table spreads the bucket over two buckets.
    bool SplitsOnDoubling(const Bucket& bucket) const;
    void Rehash(int newSize);

    int maxBucketLength;
    kFixedArray<Bucket>* hashTable;
    kArray<kString> strings;
    /// The unreduced bucket hash of every string, by index.
    kArray<uint> hashes;
    /// A second, independent hash of every string, by index.
    kArray<uint> checks;
};

//------------------------------------------------------------------------------
inline uint
kHashMap::Hash(const char* str)
{
    uint hash = 0;
    uint pos = 1;
    for (const uchar* p = reinterpret_cast<const uchar*>(str); *p; p++, pos++) {
        hash += uint(*p) * pos;
    }
    return hash;
}

#endif
