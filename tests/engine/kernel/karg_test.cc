/*
 * Exercises the typed value holder kArg. A setter fixes the type of a Void value, the matching
 * getter returns the value, and any other setter or getter on that type dies. Strings, matrices
 * and lists live in storage the arg owns, so copies and assignments outlive the source and never
 * share its pointers. Copy and Delete are the ways to change an arg's type.
 */
#include "kernel/karg.h"
#include "kernel/kroot.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kArg, SettersAndGetters)
{
    // Every arg starts as Void.
    kArg i, f, b, s, o, f4, m;
    EXPECT_EQ(kArg::Void, i.GetType());
    i.SetI(-5);
    f.SetF(2.5f);
    b.SetB(true);
    s.SetS("text");
    int dummy = 0;
    // The object pointer is only stored and compared, never dereferenced.
    kRoot* obj = reinterpret_cast<kRoot*>(&dummy);
    o.SetO(obj);
    f4.SetF4(1.0f, 2.0f, 3.0f, 4.0f);
    float values[16];
    for (int n = 0; n < 16; n++) {
        values[n] = float(n);
    }
    m.SetM44(values);

    EXPECT_EQ(kArg::Int, i.GetType());
    EXPECT_EQ(-5, i.GetI());
    EXPECT_EQ(kArg::Float, f.GetType());
    EXPECT_EQ(2.5f, f.GetF());
    EXPECT_EQ(kArg::Bool, b.GetType());
    EXPECT_TRUE(b.GetB());
    EXPECT_EQ(kArg::String, s.GetType());
    EXPECT_STREQ("text", s.GetS());
    EXPECT_EQ(kArg::Object, o.GetType());
    EXPECT_EQ(obj, o.GetO());
    EXPECT_EQ(kArg::Float4, f4.GetType());
    EXPECT_TRUE(f4.GetF4().IsEqual(vector4(1.0f, 2.0f, 3.0f, 4.0f), 0.0f));
    EXPECT_EQ(kArg::Matrix44, m.GetType());
    EXPECT_EQ(0, memcmp(values, m.GetM44(), sizeof(values)));
    // The enum value of Matrix44 is checked, not only its name.
    EXPECT_EQ(8, int(kArg::Matrix44));

    // Setting again with the same type replaces the value.
    s.SetS("other");
    EXPECT_STREQ("other", s.GetS());
    // A vector3 fills x, y and z and sets w to 0.
    f4.SetF4(vector3(5.0f, 6.0f, 7.0f));
    EXPECT_TRUE(f4.GetF4().IsEqual(vector4(5.0f, 6.0f, 7.0f, 0.0f), 0.0f));
    f4.SetF4(vector4(8.0f, 9.0f, 10.0f, 11.0f));
    EXPECT_EQ(11.0f, f4.GetF4().w);
}

TEST(kArg, NullStringStaysNull)
{
    kArg s;
    // A null string is kept as null, in copies too, not turned into an empty string.
    s.SetS(nullptr);
    EXPECT_EQ(kArg::String, s.GetType());
    EXPECT_EQ(nullptr, s.GetS());
    kArg copy(s);
    EXPECT_EQ(nullptr, copy.GetS());
}

TEST(kArg, WrongTypesAreErrors)
{
    kArg i;
    i.SetI(1);
    // Once it is an Int, the arg refuses setters and getters of other types.
    EXPECT_DEATH(i.SetF(1.0f), "");
    EXPECT_DEATH(i.SetS("x"), "");
    EXPECT_DEATH(i.GetF(), "");
    EXPECT_DEATH(i.GetS(), "");
    kArg v;
    // A Void arg has no value for any getter.
    EXPECT_DEATH(v.GetI(), "");
    EXPECT_DEATH(v.GetM44(), "");
}

TEST(kArg, ListCopiesAreDeep)
{
    kArg* inner = kNewArray(kArg, 2);
    inner[0].SetI(1);
    inner[1].SetS("b");
    kArg* outer = kNewArray(kArg, 2);
    outer[0].SetS("a");
    outer[1].SetL(inner, 2);
    kArg* source = kNew(kArg);
    // The source holds outer, which holds inner: two levels of nested lists.
    source->SetL(outer, 2);

    kArg copy(*source);
    kArg assigned;
    assigned.SetI(3);
    assigned = *source;
    // Deleting the source first shows that the copy and the assignment own their nested lists.
    kDelete(source);

    for (const kArg* arg : { &copy, &assigned }) {
        int num = 0;
        const kArg* list = arg->GetL(num);
        ASSERT_EQ(2, num);
        EXPECT_STREQ("a", list[0].GetS());
        int innerNum = 0;
        const kArg* innerList = list[1].GetL(innerNum);
        ASSERT_EQ(2, innerNum);
        EXPECT_EQ(1, innerList[0].GetI());
        EXPECT_STREQ("b", innerList[1].GetS());
    }
    int num = 0;
    // Each of the two holds its own list array.
    EXPECT_NE(copy.GetL(num), assigned.GetL(num));
}

TEST(kArg, CopyReplacesAnyKindOfValue)
{
    kArg str;
    str.SetS("text");
    float values[16] = { 1.0f };
    kArg mat;
    mat.SetM44(values);
    kArg empty;
    empty.SetL(nullptr, 0);

    kArg target;
    target.SetI(0x12345);
    // Copy, unlike the setters, replaces an Int with a String, and it duplicates the text.
    target.Copy(str);
    EXPECT_STREQ("text", target.GetS());
    EXPECT_NE(str.GetS(), target.GetS());
    // Copying over a String of the same type works as well.
    target.Copy(str);
    EXPECT_STREQ("text", target.GetS());
    target.Copy(mat);
    EXPECT_EQ(1.0f, target.GetM44()[0]);
    EXPECT_NE(mat.GetM44(), target.GetM44());
    // An empty list copies as null with a count of 0.
    target.Copy(empty);
    int num = -1;
    EXPECT_EQ(nullptr, target.GetL(num));
    EXPECT_EQ(0, num);
    // Delete returns the arg to Void, so a setter of any type is allowed again.
    target.Delete();
    EXPECT_EQ(kArg::Void, target.GetType());
    target.SetF(1.0f);
    EXPECT_EQ(1.0f, target.GetF());
}
