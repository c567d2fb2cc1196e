#include "util/khashmap.h"

#include <cstring>

namespace
{

const int InitialBuckets = 128;
const int InitialStrings = 128;
// Indices are 16 bits wide.
const int MaxStrings = 65536;

/// The bucket hash and, in the same pass, a check hash (Bernstein's, cheap
/// enough to ride along) that tells apart nearly all strings the bucket hash
/// puts together.
void HashString(const char* str, uint& outHash, uint& outCheck)
{
    uint hash = 0;
    uint check = 5381;
    uint pos = 1;
    for (const uchar* p = reinterpret_cast<const uchar*>(str); *p; p++, pos++) {
        hash += uint(*p) * pos;
        check = ((check << 5) + check) ^ uint(*p);
    }
    outHash = hash;
    outCheck = check;
}

} // namespace

//------------------------------------------------------------------------------
kHashMap::kHashMap() :
    maxBucketLength(8),
    hashTable(0),
    strings(InitialStrings, InitialStrings),
    hashes(InitialStrings, InitialStrings),
    checks(InitialStrings, InitialStrings)
{
    this->strings.SetFlags(kArray<kString>::DoubleGrowSize);
    this->hashes.SetFlags(kArray<uint>::DoubleGrowSize);
    this->checks.SetFlags(kArray<uint>::DoubleGrowSize);
    this->hashTable = kNew(kFixedArray<Bucket>)(InitialBuckets);
}

kHashMap::~kHashMap()
{
    k_assert(this->hashTable);
    kDelete(this->hashTable);
    this->hashTable = 0;
}

//------------------------------------------------------------------------------
kHashMap::Bucket&
kHashMap::BucketOf(uint hash) const
{
    const uint size = uint(this->hashTable->Size());
    return (*this->hashTable)[int(hash % size)];
}

int
kHashMap::FindInBucket(const Bucket& bucket, uint check, const char* str) const
{
    // The bucket hash is weak ("id_12" and "id_21" are equal), so a string's
    // check hash decides which texts are worth comparing.
    const uint* stringChecks = this->checks.Begin();
    const kString* texts = this->strings.Begin();
    for (Bucket::const_iterator it = bucket.Begin(); it != bucket.End(); ++it) {
        const int index = *it;
        if ((stringChecks[index] == check) && (0 == strcmp(texts[index].Get(), str))) {
            return index;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
/**
    Strings with equal hashes share a bucket at every table size (the hash is
    weak: "ab" and "ca" collide), so doubling for them would only double the
    memory, again on every lookup. The table doubles only when that moves at
    least one string of the over-full bucket elsewhere.
*/
bool
kHashMap::SplitsOnDoubling(const Bucket& bucket) const
{
    const uint newSize = uint(this->hashTable->Size()) * 2;
    const uint first = this->hashes[bucket[0]] % newSize;
    for (int i = 1; i < bucket.Size(); i++) {
        if (this->hashes[bucket[i]] % newSize != first) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
int
kHashMap::operator[](const char* indexString)
{
    k_assert(indexString);
    uint hash;
    uint check;
    HashString(indexString, hash, check);
    Bucket* bucket = &this->BucketOf(hash);
    if ((bucket->Size() > this->maxBucketLength) && this->SplitsOnDoubling(*bucket)) {
        this->Rehash(this->hashTable->Size() * 2);
        bucket = &this->BucketOf(hash);
    }
    const int found = this->FindInBucket(*bucket, check, indexString);
    if (found >= 0) {
        return found;
    }
    k_assert2(this->strings.Size() < MaxStrings, "kHashMap: no 16-bit index left for a new string");
    const int index = this->strings.Append(kString(indexString));
    this->hashes.Append(hash);
    this->checks.Append(check);
    bucket->Append(ushort(index));
    return index;
}

bool
kHashMap::Exists(const char* indexString) const
{
    k_assert(indexString);
    uint hash;
    uint check;
    HashString(indexString, hash, check);
    return this->FindInBucket(this->BucketOf(hash), check, indexString) >= 0;
}

//------------------------------------------------------------------------------
void
kHashMap::Rehash(int newSize)
{
    kPrintf("kHashMap: rehashing to size %d\n", newSize);
    kFixedArray<Bucket>* newTable = kNew(kFixedArray<Bucket>)(newSize);
    // Walking the strings in index order keeps every bucket in insertion order.
    const int num = this->hashes.Size();
    for (int index = 0; index < num; index++) {
        (*newTable)[int(this->hashes[index] % uint(newSize))].Append(ushort(index));
    }
    kDelete(this->hashTable);
    this->hashTable = newTable;
}
