#include "util/khashmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Two-character strings (c0, c1) with the hash c0 + 2 * c1 that is accepted.
std::vector<std::string> TwoCharStrings(int count, bool (*accept)(uint hash))
{
    std::vector<std::string> out;
    for (int c1 = 33; c1 < 127; c1++) {
        for (int c0 = 33; c0 < 127 && int(out.size()) < count; c0++) {
            if (accept(uint(c0) + 2u * uint(c1))) {
                out.push_back(std::string(1, char(c0)) + char(c1));
            }
        }
    }
    return out;
}

// Both kinds share one bucket of the 128-bucket table, and two different
// buckets of the 256-bucket table.
bool Bucket77Of256(uint hash)
{
    return hash % 256u == 77u;
}

bool Bucket205Of256(uint hash)
{
    return hash % 256u == 205u;
}

bool SameHash(uint hash)
{
    return hash == 300u;
}

// Strings of one bucket of 128, alternating between two buckets of 256.
std::vector<std::string> CollidingStrings()
{
    const std::vector<std::string> a = TwoCharStrings(10, Bucket77Of256);
    const std::vector<std::string> b = TwoCharStrings(10, Bucket205Of256);
    std::vector<std::string> out;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        out.push_back(a[i]);
        out.push_back(b[i]);
    }
    return out;
}

} // namespace

TEST(kHashMap, HashIsPositionWeightedByteSum)
{
    EXPECT_EQ(0u, kHashMap::Hash(""));
    EXPECT_EQ(uint('a'), kHashMap::Hash("a"));
    EXPECT_EQ(uint('a') + 2u * uint('b') + 3u * uint('c'), kHashMap::Hash("abc"));
    // Bytes count as unsigned.
    EXPECT_EQ(0xe9u + 2u * 0xffu, kHashMap::Hash("\xe9\xff"));
}

TEST(kHashMap, SameStringSameIndexNewStringNextIndex)
{
    kHashMap map;
    EXPECT_FALSE(map.Exists("alpha"));
    EXPECT_EQ(0, map["alpha"]);
    EXPECT_EQ(1, map["beta"]);
    EXPECT_EQ(0, map["alpha"]);
    EXPECT_EQ(2, map["a much longer string than fits locally"]);
    EXPECT_EQ(2, map["a much longer string than fits locally"]);
    EXPECT_TRUE(map.Exists("beta"));
    EXPECT_FALSE(map.Exists("gamma"));
    EXPECT_EQ(3, map["gamma"]);
}

TEST(kHashMap, TenthStringInOneBucketRehashesAndIndicesStay)
{
    const std::vector<std::string> strings = CollidingStrings();
    ASSERT_EQ(20u, strings.size());
    for (const std::string& s : strings) {
        ASSERT_EQ(77u, kHashMap::Hash(s.c_str()) % 128u) << s;
    }

    kHashMap map;
    map["unrelated"];
    testing::internal::CaptureStdout();
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(i + 1, map[strings[i].c_str()]);
    }
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    // The bucket holds 9 > 8 indices: the next lookup doubles the table first.
    testing::internal::CaptureStdout();
    EXPECT_EQ(10, map[strings[9].c_str()]);
    EXPECT_EQ("kHashMap: rehashing to size 256\n", testing::internal::GetCapturedStdout());

    testing::internal::CaptureStdout();
    for (int i = 10; i < 20; i++) {
        EXPECT_EQ(i + 1, map[strings[i].c_str()]);
    }
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(0, map["unrelated"]);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(i + 1, map[strings[i].c_str()]) << strings[i];
        EXPECT_TRUE(map.Exists(strings[i].c_str()));
    }
}

TEST(kHashMap, EqualHashesNeverDoubleTheTable)
{
    // No table size separates strings of equal hash; doubling for them would
    // double the memory on every lookup.
    const std::vector<std::string> strings = TwoCharStrings(30, SameHash);
    ASSERT_EQ(30u, strings.size());
    kHashMap map;
    testing::internal::CaptureStdout();
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 30; i++) {
            ASSERT_EQ(i, map[strings[i].c_str()]);
        }
    }
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(map.Exists(strings[29].c_str()));
}

TEST(kHashMap, ManyStringsKeepTheirIndices)
{
    kHashMap map;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5000; i++) {
        ASSERT_EQ(i, map[("name" + std::to_string(i)).c_str()]);
    }
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 5000; i += 7) {
        ASSERT_EQ(i, map[("name" + std::to_string(i)).c_str()]);
    }
}

TEST(kHashMapDeathTest, NullStringAndFullIndexRangeAssert)
{
    EXPECT_DEATH({ kHashMap map; map[nullptr]; }, "");
    EXPECT_DEATH({ kHashMap map; map.Exists(nullptr); }, "");
    // 65536 strings use up the 16-bit indices; one more must not wrap to 0.
    EXPECT_DEATH({
        kHashMap map;
        char buf[16];
        for (int i = 0; i <= 65536; i++) {
            snprintf(buf, sizeof(buf), "%d", i);
            if (map[buf] != i) {
                abort();
            }
        }
        fprintf(stderr, "no assertion\n");
        exit(0);
    }, "");
}
