#ifndef TOLL_PHYSICS_KHASHMAP2_H
#define TOLL_PHYSICS_KHASHMAP2_H
//------------------------------------------------------------------------------
/**
    @class kHashMap2
    A map from byte strings to doubles, for the collision sound times of the
    physics level. Keys are hashed with Jenkins' one-at-a-time hash and kept
    as copies; a lookup that misses inserts the map's default value. The
    bucket array starts at 32 and doubles whenever the entries outnumber the
    buckets by half again. Entries live as long as the map.
*/
#include "kernel/ktypes.h"

class kHashMap2
{
public:
    explicit kHashMap2(double defaultValue);
    ~kHashMap2();

    kHashMap2(const kHashMap2&) = delete;
    kHashMap2& operator=(const kHashMap2&) = delete;

    /// The value of a key, inserted with the default when it is new.
    double& At(const void* key, int keyLength);
    int GetNumEntries() const;
    int GetNumBuckets() const;

    /// Jenkins' one-at-a-time hash of the bytes.
    static uint Hash(const void* key, int keyLength);

private:
    struct Entry
    {
        uint hash;
        uchar* key;
        int keyLength;
        double value;
        Entry* next;
    };

    void Grow();

    double defaultValue;
    Entry** buckets;
    int numBuckets;
    int numEntries;
};

//------------------------------------------------------------------------------
inline int
kHashMap2::GetNumEntries() const
{
    return this->numEntries;
}

inline int
kHashMap2::GetNumBuckets() const
{
    return this->numBuckets;
}

#endif
