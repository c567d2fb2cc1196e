/*
 * Tests for a map from raw byte keys to doubles, in which looking up an absent key inserts the
 * map's default value. The tests check the key rules, how the map grows its buckets as entries are
 * added, and two fixed hash values.
 */
#include "physics/khashmap2.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(HashMap2Test, MissesInsertTheDefaultAndHitsFindTheirEntry)
{
    kHashMap2 map(-1.0);
    const int a[2] = {1, 2};
    const int b[2] = {2, 1};
    // At on a miss both returns and stores the default. Each lookup of a new key therefore adds an
    // entry, which is why the count at the end is 3.
    EXPECT_EQ(-1.0, map.At(a, sizeof(a)));
    map.At(a, sizeof(a)) = 5.0;
    // Keys are compared as bytes of the given length. The same two ints in the other order make
    // another key.
    EXPECT_EQ(-1.0, map.At(b, sizeof(b)));
    EXPECT_EQ(5.0, map.At(a, sizeof(a)));
    // A key that is the start of another one is a key of its own.
    EXPECT_EQ(-1.0, map.At(a, sizeof(int)));
    EXPECT_EQ(3, map.GetNumEntries());
}

TEST(HashMap2Test, GrowsPastHalfAgainAsManyEntriesAsBucketsAndKeepsThem)
{
    kHashMap2 map(0.0);
    for (int i = 0; i < 1000; i++) {
        const std::string key = "pair" + std::to_string(i);
        map.At(key.data(), int(key.size())) = i;
        if (i == 47) {
            // With 48 entries the map still has 32 buckets. The 49th entry pushes it past 1.5 × 32
            // = 48, so it doubles.
            EXPECT_EQ(32, map.GetNumBuckets());
        }
        if (i == 48) {
            EXPECT_EQ(64, map.GetNumBuckets());
        }
    }
    EXPECT_EQ(1000, map.GetNumEntries());
    // Continuing the doubling, 1000 is more than 1.5 × 512 = 768 but no more than 1.5 × 1024 =
    // 1536. The map ends with 1024 buckets.
    EXPECT_EQ(1024, map.GetNumBuckets());
    for (int i = 0; i < 1000; i++) {
        const std::string key = "pair" + std::to_string(i);
        EXPECT_EQ(double(i), map.At(key.data(), int(key.size())));
    }
    // Lookups of keys already present add nothing.
    EXPECT_EQ(1000, map.GetNumEntries());
}

TEST(HashMap2Test, HashIsJenkinsOneAtATime)
{
    // Known values of the one-at-a-time hash.
    EXPECT_EQ(0xca2e9442u, kHashMap2::Hash("a", 1));
    EXPECT_EQ(0x519e91f5u, kHashMap2::Hash("The quick brown fox jumps over the lazy dog", 43));
}

} // namespace
