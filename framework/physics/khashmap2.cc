/*
 * Keeps a chained hash map from copied byte keys to doubles. At hashes the key, walks its bucket's
 * chain comparing stored hash, length and bytes, and on a miss pushes a new entry holding the
 * default value at the chain head. Grow then doubles the bucket array when needed and relinks
 * entries by their stored hash, so no key is hashed twice. The destructor frees each key copy,
 * each entry and the array.
 */
#include "physics/khashmap2.h"

#include <cstring>

namespace
{

const int InitialBuckets = 32;

} // namespace

//------------------------------------------------------------------------------
kHashMap2::kHashMap2(double defValue) :
    defaultValue(defValue),
    buckets(kNewArray(Entry*, InitialBuckets)),
    numBuckets(InitialBuckets),
    numEntries(0)
{
    // A null bucket is an empty chain.
    memset(this->buckets, 0, sizeof(Entry*) * size_t(this->numBuckets));
}

//------------------------------------------------------------------------------
kHashMap2::~kHashMap2()
{
    for (int i = 0; i < this->numBuckets; i++) {
        Entry* entry = this->buckets[i];
        while (entry) {
            Entry* next = entry->next;
            kDeleteArray(entry->key);
            kDelete(entry);
            entry = next;
        }
    }
    kDeleteArray(this->buckets);
}

//------------------------------------------------------------------------------
uint
kHashMap2::Hash(const void* key, int keyLength)
{
    const uchar* bytes = static_cast<const uchar*>(key);
    uint hash = 0;
    for (int i = 0; i < keyLength; i++) {
        hash += bytes[i];
        hash += (hash << 10);
        hash ^= (hash >> 6);
    }
    // The final steps spread every byte's effect into the low bits the bucket index uses.
    hash += (hash << 3);
    hash ^= (hash >> 11);
    hash += (hash << 15);
    return hash;
}

//------------------------------------------------------------------------------
double&
kHashMap2::At(const void* key, int keyLength)
{
    k_assert(key && keyLength >= 0);
    const uint hash = Hash(key, keyLength);
    // The bucket count stays 32 times a power of two, so the modulus keeps the hash's low bits.
    Entry** bucket = &this->buckets[hash % uint(this->numBuckets)];
    for (Entry* entry = *bucket; entry; entry = entry->next) {
        // The cheap hash test comes first, and equal lengths ensure memcmp reads no more bytes
        // than either key has; all zero-length keys share one entry.
        if (entry->hash == hash && entry->keyLength == keyLength &&
            0 == memcmp(entry->key, key, size_t(keyLength))) {
            return entry->value;
        }
    }
    Entry* entry = kNew(Entry);
    entry->hash = hash;
    entry->key = kNewArray(uchar, size_t(keyLength) + 1);
    memcpy(entry->key, key, size_t(keyLength));
    entry->keyLength = keyLength;
    entry->value = this->defaultValue;
    entry->next = *bucket;
    *bucket = entry;
    this->numEntries++;
    // Growing moves entries between buckets, never the entries themselves,
    // so the reference returned stays valid.
    if (this->numEntries * 2 > this->numBuckets * 3) {
        this->Grow();
    }
    return entry->value;
}

//------------------------------------------------------------------------------
void
kHashMap2::Grow()
{
    const int newNumBuckets = this->numBuckets * 2;
    Entry** newBuckets = kNewArray(Entry*, newNumBuckets);
    memset(newBuckets, 0, sizeof(Entry*) * size_t(newNumBuckets));
    for (int i = 0; i < this->numBuckets; i++) {
        Entry* entry = this->buckets[i];
        while (entry) {
            Entry* next = entry->next;
            // The stored hash relinks the entry without reading its key.
            Entry** bucket = &newBuckets[entry->hash % uint(newNumBuckets)];
            entry->next = *bucket;
            *bucket = entry;
            entry = next;
        }
    }
    kDeleteArray(this->buckets);
    this->buckets = newBuckets;
    this->numBuckets = newNumBuckets;
}
