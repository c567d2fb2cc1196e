/*
 * Tests kVariable, a handle paired with a typed value whose type is fixed when it is constructed,
 * and kVariableContext, which holds variables looked up by handle. Copies must own their own
 * string and matrix data, and assignment replaces type, value and handle. Mismatched setters and
 * getters abort. AddVariable replaces a variable with the same handle, while AppendVariable adds
 * without looking.
 */
#include "variable/kvariable.h"
#include "variable/kvariablecontext.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kVariable, ConstructorsSetTheirType)
{
    const matrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    int object = 0;
    EXPECT_EQ(kVariable::Void, kVariable().GetType());
    EXPECT_EQ(kVariable::InvalidHandle, kVariable().GetHandle());
    EXPECT_EQ(5, kVariable(1, 5).GetInt());
    EXPECT_FLOAT_EQ(0.5f, kVariable(1, 0.5f).GetFloat());
    EXPECT_EQ(vector4(1, 2, 3, 4), kVariable(1, vector4(1, 2, 3, 4)).GetVector4());
    EXPECT_STREQ("abc", kVariable(1, "abc").GetString());
    EXPECT_EQ(&object, kVariable(1, static_cast<void*>(&object)).GetObj());
    // m is filled row by row, so m[3][2] is entry 3 * 4 + 2 = 14 counting from zero, which holds
    // 15.
    EXPECT_FLOAT_EQ(15.0f, kVariable(1, m).GetMatrix().m[3][2]);
    // A typed empty variable, as contexts grow them.
    kVariable f4(kVariable::Float4, 7);
    EXPECT_EQ(7, f4.GetHandle());
    EXPECT_EQ(vector4(), f4.GetFloat4());
    f4.SetFloat4(vector4(0, 1, 0, 1));
    EXPECT_EQ(vector4(0, 1, 0, 1), f4.GetFloat4());
    EXPECT_STREQ("", kVariable(kVariable::String, 1).GetString());
}

TEST(kVariable, CopiesOwnTheirStringAndMatrix)
{
    kVariable a(3, "first");
    kVariable b(a);
    a.SetString("second");
    EXPECT_STREQ("first", b.GetString());
    // Different pointers show that the copy owns its text. Handle 3 is copied too.
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(3, b.GetHandle());

    matrix44 m;
    m.m[0][1] = 2.0f;
    kVariable ma(4, m);
    kVariable mb;
    mb = ma;
    ma.SetMatrix(matrix44());
    EXPECT_FLOAT_EQ(2.0f, mb.GetMatrix().m[0][1]);

    // Assigning frees the old value; an empty source leaves an empty target.
    mb = kVariable(5, 1.5f);
    EXPECT_EQ(kVariable::Float, mb.GetType());
    // Assigning a default variable resets the type to Void and the handle to InvalidHandle.
    mb = kVariable();
    EXPECT_EQ(kVariable::Void, mb.GetType());
    EXPECT_EQ(kVariable::InvalidHandle, mb.GetHandle());
}

TEST(kVariableDeathTest, TypeIsFixed)
{
    kVariable f(1, 1.0f);
    EXPECT_DEATH(f.SetInt(2), "");
    EXPECT_DEATH(f.GetString(), "");
    kVariable v(1, vector4());
    EXPECT_DEATH(v.GetFloat4(), "");
    kVariable s(1, "x");
    // Setting a null string aborts even on a String variable.
    EXPECT_DEATH(s.SetString(nullptr), "");
    kVariable empty;
    kVariable target;
    // Copying from a Void source aborts.
    EXPECT_DEATH(target.Copy(empty), "");
}

TEST(kVariableContext, AddReplacesByHandle)
{
    kVariableContext ctx;
    EXPECT_EQ(nullptr, ctx.GetVariable(1));
    ctx.AddVariable(kVariable(1, 1.0f));
    ctx.AddVariable(kVariable(2, "two"));
    // A second add with handle 1 replaces the float, so the count stays at 2.
    ctx.AddVariable(kVariable(1, 3.0f));
    EXPECT_EQ(2, ctx.GetNumVariables());
    ASSERT_NE(nullptr, ctx.GetVariable(1));
    EXPECT_FLOAT_EQ(3.0f, ctx.GetVariable(1)->GetFloat());
    EXPECT_STREQ("two", ctx.GetVariable(2)->GetString());

    // Append does not look: the first of a handle wins.
    ctx.AppendVariable(kVariable(2, "again"));
    EXPECT_EQ(3, ctx.GetNumVariables());
    EXPECT_STREQ("two", ctx.GetVariable(2)->GetString());

    // Growing past the initial size keeps every string intact.
    for (int i = 10; i < 30; i++) {
        // Twenty appends bring the count to 23. Strings stored both before and during growth must
        // read back unchanged.
        ctx.AppendVariable(kVariable(i, "grown"));
    }
    EXPECT_STREQ("two", ctx.GetVariable(2)->GetString());
    EXPECT_STREQ("grown", ctx.GetVariable(29)->GetString());
    // Clear empties the context completely.
    ctx.Clear();
    EXPECT_EQ(0, ctx.GetNumVariables());
}
