/*
 * Checks kAutoRef, a reference that holds both a path and a cached object. Get looks the path up
 * when no target is cached, and IsValid reports only a cached target. Once the target is released,
 * the next Get finds whatever object the path names at that time. Get and operator-> die with the
 * path in the message when nothing resolves.
 */
#include "kernel/kautoref.h"
#include "kernel/kkernelserver.h"
#include "kernel/kroot.h"
#include "kernel/ktimeserver.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

TEST_F(kKernelFixture, AutoRefFindsAReplacedObject)
{
    kAutoRef<kTimeServer> ref("/sys/servers/time");
    // Nothing is looked up before the first Get.
    EXPECT_FALSE(ref.IsValid());
    EXPECT_STREQ("/sys/servers/time", ref.GetPath());
    kTimeServer* first = ref.Get();
    EXPECT_EQ(kTimeServer::Instance(), first);
    EXPECT_TRUE(ref.IsValid());

    EXPECT_TRUE(first->Release());
    EXPECT_FALSE(ref.IsValid());
    // With the object gone and nothing at the path, Resolve returns null instead of dying.
    EXPECT_EQ(nullptr, ref.Resolve());
    kRoot* second = kernel->New("ktimeserver", "/sys/servers/time");
    EXPECT_EQ(second, ref.Get());
    EXPECT_EQ(second, ref->GetParent()->Find("time"));
}

TEST_F(kKernelFixture, AutoRefSetAndSetPath)
{
    kRoot* a = kernel->New("kroot", "/a");
    kRoot* b = kernel->New("kroot", "/b");
    kAutoRef<kRoot> ref;
    EXPECT_EQ(nullptr, ref.GetPath());
    EXPECT_EQ(nullptr, ref.Resolve());
    ref.Set(a);
    EXPECT_EQ(a, ref.Get());
    // Assigning a path drops the cached target.
    ref = "/b";
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(b, ref.Get());
    // Set keeps the path: when the direct target dies, the path finds b again.
    ref.Set(a);
    EXPECT_TRUE(a->Release());
    EXPECT_EQ(b, ref.Get());

    kAutoRef<kRoot> copy(ref);
    EXPECT_EQ(b, copy.Get());
    EXPECT_STREQ("/b", copy.GetPath());
    // Clearing the path clears the target too.
    ref.SetPath(nullptr);
    EXPECT_EQ(nullptr, ref.GetPath());
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(kKernelFixture, AutoRefWithoutTargetIsFatal)
{
    kAutoRef<kRoot> missing("/nothing/here");
    EXPECT_DEATH(missing.Get(), "kAutoRef: no target object '/nothing/here'!");
    kAutoRef<kRoot> unset;
    EXPECT_DEATH(unset->GetName(), "kAutoRef: no target object 'NOT INTIIALIZED'!");
}
