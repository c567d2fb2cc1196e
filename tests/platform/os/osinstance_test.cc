/*
 * Tests the single-instance lock. TMPDIR is redirected to a temporary directory, where the lock
 * file is made. Acquire reports whether this lock now holds the name, another holder has it, or no
 * lock file could be made. A failed Acquire leaves a request that the holder can take once with
 * TakeActivationRequest.
 */
#include "platform/os/osinstance.h"

#include "common/ktestenv.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

TEST(osInstanceLock, OneHolderPerNameAndLaterStartsAskIt)
{
    kTestTempDir dir;
    kTestScopedEnv tmp("TMPDIR", dir.Path().c_str());
    os::InstanceLock first;
    ASSERT_EQ(os::InstanceLock::Acquired, first.Acquire("Vendor - Game"));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_FALSE(first.TakeActivationRequest());

    // flock locks per open file, so a second lock in this process stands
    // for a second program.
    os::InstanceLock second;
    EXPECT_EQ(os::InstanceLock::HeldElsewhere, second.Acquire("Vendor - Game"));
    // Two refused attempts still leave only one request: the first take gives true and the second
    // false.
    EXPECT_EQ(os::InstanceLock::HeldElsewhere, second.Acquire("Vendor - Game"));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(first.TakeActivationRequest());
    EXPECT_FALSE(first.TakeActivationRequest());

    os::InstanceLock other;
    // A different name, even one with a slash in it, is a separate lock.
    EXPECT_EQ(os::InstanceLock::Acquired, other.Acquire("Vendor - Other/Game"));

    first.Release();
    // After Release the same name can be acquired by the lock that was refused before.
    EXPECT_EQ(os::InstanceLock::Acquired, second.Acquire("Vendor - Game"));
}

TEST(osInstanceLock, NoLockFileNoCheck)
{
    kTestTempDir dir;
    // TMPDIR names a directory that does not exist, so no lock file can be made: Acquire reports
    // Unavailable and holds nothing.
    kTestScopedEnv tmp("TMPDIR", (dir / "missing").c_str());
    os::InstanceLock lock;
    EXPECT_EQ(os::InstanceLock::Unavailable, lock.Acquire("Vendor - Game"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.TakeActivationRequest());
}
