/*
 * Checks that kVariant reports the type of its last setter and makes deep copies of string values.
 * It also checks that the type names map to its Type values. Reading the wrong type, reading an
 * empty variant, an unknown type name, and Copy onto a variant that already holds a value are all
 * fatal.
 */
#include "util/kvariant.h"
#include "common/ktestlogcapture.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kVariant, SettersAndGettersKeepTypeAndValue)
{
    kVariant v;
    EXPECT_EQ(kVariant::Void, v.GetType());
    v.SetInt(-3);
    EXPECT_EQ(kVariant::Int, v.GetType());
    EXPECT_EQ(-3, v.GetInt());
    // Moving from a long string to each other type checks that every setter replaces both the
    // stored type and the value.
    v.SetString("a string longer than any local buffer");
    EXPECT_STREQ("a string longer than any local buffer", v.GetString());
    v.SetFloat(0.5f);
    EXPECT_EQ(0.5f, v.GetFloat());
    v.SetBool(true);
    EXPECT_TRUE(v.GetBool());
    v.SetVector3(vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(3.0f, v.GetVector3().z);
    v.SetVector4(vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(4.0f, v.GetVector4().w);
    v.Delete();
    EXPECT_EQ(kVariant::Void, v.GetType());
}

TEST(kVariant, CopiesAreDeep)
{
    kVariant a;
    a.SetString("original");
    kVariant b(a);
    // Different pointers show that b owns its own text, so changing a afterwards leaves b alone.
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_STREQ("original", b.GetString());
    a.SetString("changed");
    EXPECT_STREQ("original", b.GetString());

    kVariant c;
    c.SetInt(1);
    c = b;
    EXPECT_EQ(kVariant::String, c.GetType());
    EXPECT_STREQ("original", c.GetString());
    // Self-assignment, and SetString with the variant's own string pointer, must keep "original".
    c = c;
    EXPECT_STREQ("original", c.GetString());
    c.SetString(c.GetString());
    EXPECT_STREQ("original", c.GetString());

    kVariant vec;
    vec.SetVector4(vector4(1.0f, 2.0f, 3.0f, 4.0f));
    kVariant vecCopy(vec);
    EXPECT_EQ(2.0f, vecCopy.GetVector4().y);
}

TEST(kVariant, StringToTypeKnowsTheTypeNames)
{
    struct Case { const char* name; kVariant::Type type; };
    const Case cases[] = {
        { "void", kVariant::Void }, { "int", kVariant::Int }, { "float", kVariant::Float },
        { "bool", kVariant::Bool }, { "vector3", kVariant::Vector3 },
        { "vector4", kVariant::Vector4 }, { "string", kVariant::String },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type, kVariant::StringToType(c.name)) << c.name;
    }
    // Pins Vector3 to the numeric value 4, so reordering the members of Type breaks this test.
    EXPECT_EQ(4, kVariant::StringToType("vector3"));
}

TEST(kVariantDeathTest, WrongUseIsFatal)
{
    EXPECT_DEATH({
        kTestLogCapture log;
        kVariant::StringToType("vec3");
    }, "kVariant::StringToType\\(\\): invalid type string 'vec3'!");
    EXPECT_DEATH({ kVariant::StringToType("Int"); }, "");
    EXPECT_DEATH({ kVariant v; v.SetInt(1); v.GetFloat(); }, "");
    EXPECT_DEATH({ kVariant v; v.GetString(); }, "");
    // Copy aborts when the target already holds a value, even when both values are ints.
    EXPECT_DEATH({
        kVariant a;
        kVariant b;
        a.SetInt(1);
        b.SetInt(2);
        a.Copy(b);
    }, "");
}
