/*
 * Checks that kRand, seeded with 7, stays between 0 and K_RAND_MAX over 1000 draws.
 */
#include "kernel/ktypes.h"

#include <gtest/gtest.h>

TEST(kTypes, RandStaysInFifteenBits)
{
    kSeedRand(7);
    for (int i = 0; i < 1000; i++) {
        const int r = kRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, K_RAND_MAX);
    }
}
