// The ring: full and empty told apart by the spare slot, wrapping round,
// walking both ways, growing in order, and the misuse that asserts.
#include "util/kringbuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Collects values from oldest to newest by following GetNext from GetTail until it returns null.
// An empty ring gives an empty vector because GetTail is already null.
std::vector<int> Forwards(const kRingBuffer<int>& ring)
{
    std::vector<int> values;
    for (int* v = ring.GetTail(); v; v = ring.GetNext(v)) {
        values.push_back(*v);
    }
    return values;
}

// Walks the other way, from GetHead through GetPrev, so a wrapped ring read this way gives its
// values newest first.
std::vector<int> Backwards(const kRingBuffer<int>& ring)
{
    std::vector<int> values;
    for (int* v = ring.GetHead(); v; v = ring.GetPrev(v)) {
        values.push_back(*v);
    }
    return values;
}

/// A ring of capacity 3 that has wrapped: it holds 4, 5, 6.
void FillWrapped(kRingBuffer<int>& ring)
{
    // Dropping the tail before each Add once the ring is full keeps Add from asserting. With
    // capacity 3, adding 4 removes 1, 5 removes 2 and 6 removes 3.
    for (int i = 1; i <= 6; i++) {
        if (ring.IsFull()) {
            ring.DeleteTail();
        }
        *ring.Add() = i;
    }
}

} // namespace

TEST(kRingBufferTest, HoldsItsCapacityAndNoMore)
{
    kRingBuffer<int> ring(3);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(nullptr, ring.GetTail());
    EXPECT_EQ(nullptr, ring.GetHead());
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(ring.IsFull());
        *ring.Add() = i;
    }
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(3, ring.Size());
    EXPECT_EQ(3, ring.Capacity());
    // DeleteTail removes the oldest value, 0, so the forward walk yields 1, 2.
    ring.DeleteTail();
    EXPECT_FALSE(ring.IsFull());
    EXPECT_EQ((std::vector<int>{1, 2}), Forwards(ring));
}

TEST(kRingBufferTest, WalksFromOldestAndFromNewestAfterWrapping)
{
    kRingBuffer<int> ring(3);
    FillWrapped(ring);
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Forwards(ring));
    EXPECT_EQ((std::vector<int>{6, 5, 4}), Backwards(ring));
    while (!ring.IsEmpty()) {
        ring.DeleteTail();
    }
    EXPECT_TRUE(Forwards(ring).empty());
}

TEST(kRingBufferTest, GrowKeepsTheOrderOfAWrappedRing)
{
    kRingBuffer<int> ring(3);
    FillWrapped(ring);
    // Growing a wrapped ring must keep the oldest value first. The two adds after it fill the five
    // slots exactly.
    ring.Grow(5);
    EXPECT_EQ(5, ring.Capacity());
    *ring.Add() = 7;
    *ring.Add() = 8;
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8}), Forwards(ring));
}

TEST(kRingBufferTest, ARingWithoutSlotsIsEmptyAndFull)
{
    // A default-made ring has no slots, so it counts as both empty and full. Grow gives it room
    // but adds no values.
    kRingBuffer<int> ring;
    EXPECT_FALSE(ring.IsValid());
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(0, ring.Capacity());
    ring.Grow(2);
    EXPECT_TRUE(ring.IsValid());
    EXPECT_EQ(0, ring.Size());
}

TEST(kRingBufferDeathTest, AddingToAFullRingOrDroppingFromAnEmptyOneAsserts)
{
    kRingBuffer<int> ring(1);
    *ring.Add() = 1;
    // With capacity 1, one Add fills the ring. A second Add aborts, and so does DeleteTail once
    // the ring is empty again.
    EXPECT_DEATH(ring.Add(), "");
    ring.DeleteTail();
    EXPECT_DEATH(ring.DeleteTail(), "");
}
