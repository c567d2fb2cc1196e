/*
 * Tests for Ptr, the counting pointer over RefCounted objects. Each case makes Probe objects with
 * kNew and passes them through Ptr copies, assignments and a kArray. After each step it checks
 * GetRefCount and the shared Probe::destroyed counter. The death tests check that null access, and
 * Create on a pointer that already holds an object, stop the process with the assertion text.
 */
#include "foundation/ptr.h"
#include "common/ktestlogcapture.h"
#include "framework/foundation/testclasses.h"
#include "util/karray.h"

#include <gtest/gtest.h>

using FoundationTest::Probe;

namespace
{

class PtrTest : public ::testing::Test
{
protected:
    // Probe::destroyed is static and shared by every test, so it is zeroed here; otherwise
    // destructions from earlier tests would add to the expected totals.
    void SetUp() override { Probe::destroyed = 0; }
    kTestLogCapture log;
};

} // namespace

TEST_F(PtrTest, EmptyPointerIsNull)
{
    Ptr<Probe> p;
    EXPECT_FALSE(p.isvalid());
    EXPECT_TRUE(p == nullptr);
    Ptr<Probe> fromNull(nullptr);
    EXPECT_FALSE(fromNull.isvalid());
}

TEST_F(PtrTest, CopiesAndAssignmentsCountExactly)
{
    Probe* a = kNew(Probe);
    Probe* b = kNew(Probe);
    {
        Ptr<Probe> p1(a);
        EXPECT_EQ(1, a->GetRefCount());
        {
            Ptr<Probe> p2(p1);
            EXPECT_EQ(2, a->GetRefCount());
            Ptr<Probe> p3;
            p3 = p1;
            EXPECT_EQ(3, a->GetRefCount());
            // p1, p2 and p3 held a (count 3); giving p3 the raw b drops a to 2 and gives b its
            // first reference.
            p3 = b;
            EXPECT_EQ(2, a->GetRefCount());
            EXPECT_EQ(1, b->GetRefCount());
            p2 = p3;
            // p2 moves from a to b, so a keeps only p1 (1) and b is held by p2 and p3 (2).
            EXPECT_EQ(1, a->GetRefCount());
            EXPECT_EQ(2, b->GetRefCount());
        }
        EXPECT_EQ(1, Probe::destroyed);   // b went with p2 and p3
        EXPECT_EQ(1, a->GetRefCount());
    }
    EXPECT_EQ(2, Probe::destroyed);
}

TEST_F(PtrTest, AssigningTheHeldObjectKeepsItAlive)
{
    Ptr<Probe> p(kNew(Probe));
    Probe* raw = p.get();
    // Assigning the object the pointer already holds must not release it first, or the count would
    // reach zero and destroy raw. The count staying at 1 checks this for raw, self and alias
    // assignment.
    p = raw;
    EXPECT_EQ(1, raw->GetRefCount());
    p = p;
    EXPECT_EQ(1, raw->GetRefCount());
    const Ptr<Probe>& alias = p;
    p = alias;
    EXPECT_EQ(1, raw->GetRefCount());
    EXPECT_EQ(0, Probe::destroyed);
    // Assigning 0 drops the last reference, so the probe is destroyed here.
    p = 0;
    EXPECT_EQ(1, Probe::destroyed);
    EXPECT_FALSE(p.isvalid());
}

TEST_F(PtrTest, CreateMakesAnObjectWithCountOne)
{
    Ptr<Probe> p;
    p.Create();
    ASSERT_TRUE(p.isvalid());
    EXPECT_EQ(1, p->GetRefCount());
    EXPECT_TRUE(p->IsInstanceOf(Probe::RTTI));
}

TEST_F(PtrTest, EqualityAndArraysUseTheHeldObject)
{
    Ptr<Probe> a(kNew(Probe));
    Ptr<Probe> b(kNew(Probe));
    Ptr<Probe> a2(a);
    EXPECT_TRUE(a == a2);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == a.get());
    EXPECT_TRUE(a != b.get());

    kArray<Ptr<Probe>> array;
    array.Append(a);
    array.Append(b);
    // a, a2 and the array's copy each hold a, giving 3.
    EXPECT_EQ(3, a->GetRefCount());
    EXPECT_EQ(&array[1], array.Find(b));
    EXPECT_EQ(1, array.FindIndex(b));

    // Erasing and clearing release the elements.
    array.Erase(0);
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_TRUE(array[0] == b);
    array.Clear();
    EXPECT_EQ(1, b->GetRefCount());
    EXPECT_EQ(0, Probe::destroyed);
}

using PtrDeathTest = PtrTest;

TEST_F(PtrDeathTest, NullAccessIsFatalWithItsMessage)
{
    Ptr<Probe> p;
    // EXPECT_DEATH matches a regular expression, so the parentheses are escaped; the message also
    // names the failing expression.
    EXPECT_DEATH(p.get(), "NULL pointer access in Ptr::get\\(\\)!\nexpression: this->ptr");
    EXPECT_DEATH(p->GetRefCount(), "NULL pointer access in Ptr::operator->\\(\\)!");
    EXPECT_DEATH({
        Probe* raw = p;
        (void)raw;
    }, "NULL pointer access in Ptr::operator TYPE\\*\\(\\)!");
}

TEST_F(PtrDeathTest, CreateOnAHeldPointerIsFatal)
{
    Ptr<Probe> p(kNew(Probe));
    EXPECT_DEATH(p.Create(), "0 == this->ptr");
}
