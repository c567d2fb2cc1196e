/*
 * Checks kRef, a handle to a kRoot that can be pointed at an object by assignment or Set, emptied
 * by Invalidate or Set(nullptr), and that aborts on access while empty. The fixture builds /a/b/c
 * and /a/d for it to point at.
 */
#include "kernel/kref.h"
#include "kernel/kkernelserver.h"
#include "kernel/kroot.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

class kRefTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        this->c = kernel->New("kroot", "/a/b/c");
        this->d = kernel->New("kroot", "/a/d");
    }

    kRoot* c = nullptr;
    kRoot* d = nullptr;
};

} // namespace

TEST_F(kRefTest, RefFollowsSetAndInvalidate)
{
    kRef<kRoot> ref;
    EXPECT_FALSE(ref.IsValid());
    ref = c;
    EXPECT_EQ(c, ref.Get());
    ref.Set(d);
    EXPECT_EQ(d, ref.Get());
    // Moving away from c leaves c with no reference to clear.
    EXPECT_TRUE(c->Release());
    // Releasing c does not affect a reference now aimed at d.
    EXPECT_TRUE(ref.IsValid());
    ref.Invalidate();
    EXPECT_FALSE(ref.IsValid());
    EXPECT_TRUE(d->Release());
    ref.Set(nullptr);
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(kRefTest, NullRefAccessIsAnError)
{
    kRef<kRoot> ref;
    // Both Get and -> abort on an empty reference with the same message.
    EXPECT_DEATH(ref.Get(), "Null pointer access through kRef!");
    EXPECT_DEATH(ref->GetName(), "Null pointer access through kRef!");
}
