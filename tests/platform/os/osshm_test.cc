/*
 * Tests the named shared memory calls: a block created under a name can be mapped, opened by name
 * from a second handle and mapped again, and both views show the same bytes. The tests also cover
 * withdrawing the name while views are still mapped, creating the same name twice, and names and
 * sizes that are refused. Names are made unique per call so that tests running at the same time
 * cannot clash over a fixed name.
 */
#include "platform/os/osshm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

namespace
{

std::string UniqueName(const char* stem)
{
    // Combines a random number with the monotonic clock's tick count, so two calls, even within
    // one process, are very unlikely to give the same name.
    std::random_device rd;
    return std::string("kestrel-test-") + stem + "-" + std::to_string(rd()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

TEST(osShm, PublishedBlockOpensByName)
{
    const std::string name = UniqueName("shm");
    os::ShmHandle w = os::CreateSharedMemory(name.c_str(), 100);
    ASSERT_NE(os::InvalidShmHandle, w);
    size_t size = 0;
    // MapSharedMemory reports the block's size through its second argument; a new block reads as
    // zero.
    char* view = static_cast<char*>(os::MapSharedMemory(w, size));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(100u, size);
    EXPECT_EQ(0, view[0]);
    // Seven bytes include the terminating null, so the other view can be compared as a C string.
    memcpy(view, "shared", 7);

    os::ShmHandle r = os::OpenSharedMemory(name.c_str());
    ASSERT_NE(os::InvalidShmHandle, r);
    size_t rsize = 0;
    char* rview = static_cast<char*>(os::MapSharedMemory(r, rsize));
    ASSERT_NE(nullptr, rview);
    EXPECT_EQ(100u, rsize);
    EXPECT_STREQ("shared", rview);

    // Withdrawing the name keeps existing views alive.
    EXPECT_TRUE(os::RemoveSharedMemory(name.c_str()));
    // After removal the name no longer opens, while rview, mapped before, still shows the data.
    EXPECT_EQ(os::InvalidShmHandle, os::OpenSharedMemory(name.c_str()));
    EXPECT_STREQ("shared", rview);

    // Each view is unmapped with the size its map reported, before its handle is closed.
    EXPECT_TRUE(os::UnmapSharedMemory(rview, rsize));
    EXPECT_TRUE(os::CloseSharedMemory(r));
    EXPECT_TRUE(os::UnmapSharedMemory(view, size));
    EXPECT_TRUE(os::CloseSharedMemory(w));
}

TEST(osShm, RecreateReplacesBlock)
{
    const std::string name = UniqueName("again");
    os::ShmHandle a = os::CreateSharedMemory(name.c_str(), 10);
    ASSERT_NE(os::InvalidShmHandle, a);
    // A second create under a live name succeeds with the new size, and opening the name
    // afterwards gets the 20-byte block, not the 10-byte one.
    os::ShmHandle b = os::CreateSharedMemory(name.c_str(), 20);
    ASSERT_NE(os::InvalidShmHandle, b);
    os::ShmHandle r = os::OpenSharedMemory(name.c_str());
    size_t size = 0;
    void* view = os::MapSharedMemory(r, size);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(20u, size);
    os::UnmapSharedMemory(view, size);
    os::CloseSharedMemory(r);
    os::CloseSharedMemory(b);
    os::CloseSharedMemory(a);
    // The name is removed only after every handle is closed, and removal must still succeed then.
    EXPECT_TRUE(os::RemoveSharedMemory(name.c_str()));
}

TEST(osShm, BadNamesFail)
{
    // Opening a name that was never created fails and leaves a nonzero error code.
    EXPECT_EQ(os::InvalidShmHandle, os::OpenSharedMemory(UniqueName("never").c_str()));
    EXPECT_NE(0, os::LastError());
    // A slash, an empty name, a 300-character name and a zero size are each refused on create.
    EXPECT_EQ(os::InvalidShmHandle, os::CreateSharedMemory("a/b", 10));
    EXPECT_EQ(os::InvalidShmHandle, os::CreateSharedMemory("", 10));
    EXPECT_EQ(os::InvalidShmHandle, os::CreateSharedMemory(std::string(300, 'x').c_str(), 10));
    EXPECT_EQ(os::InvalidShmHandle, os::CreateSharedMemory(UniqueName("zero").c_str(), 0));
}
