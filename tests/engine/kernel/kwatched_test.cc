/*
 * Tests kWatched, which binds a name to a kEnv variable under /sys/var. It creates the variable
 * with the zero value of the given type, or reuses one that already exists. Get resolves the
 * variable by its path. Each test builds its own kTestKernel.
 */
#include "kernel/kwatched.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kWatched, NewVariablesStartAtTheZeroOfTheirType)
{
    kTestKernel kernel;
    const struct {
        const char* name;
        kArg::Type type;
    } cases[] = {
        {"watchInt", kArg::Int},     {"watchFloat", kArg::Float}, {"watchString", kArg::String},
        {"watchBool", kArg::Bool},   {"watchObject", kArg::Object}, {"watchFloat4", kArg::Float4},
        {"watchList", kArg::List},   {"watchVoid", kArg::Void},
    };
    for (const auto& c : cases) {
        // Each watch creates /sys/var/<name>. A List type yields a Void variable, and a string
        // starts as "empty".
        kWatched w(c.name, c.type);
        kString path("/sys/var/");
        path.Append(c.name);
        kEnv* env = static_cast<kEnv*>(kernel->Lookup(path.Get()));
        ASSERT_NE(nullptr, env) << c.name;
        EXPECT_EQ(env, w.Get());
        const kArg::Type expectedType = (c.type == kArg::List) ? kArg::Void : c.type;
        EXPECT_EQ(expectedType, env->GetType()) << c.name;
    }
    EXPECT_EQ(0, static_cast<kEnv*>(kernel->Lookup("/sys/var/watchInt"))->GetI());
    EXPECT_EQ(0.0f, static_cast<kEnv*>(kernel->Lookup("/sys/var/watchFloat"))->GetF());
    EXPECT_STREQ("empty", static_cast<kEnv*>(kernel->Lookup("/sys/var/watchString"))->GetS());
    EXPECT_FALSE(static_cast<kEnv*>(kernel->Lookup("/sys/var/watchBool"))->GetB());
    EXPECT_EQ(nullptr, static_cast<kEnv*>(kernel->Lookup("/sys/var/watchObject"))->GetO());
    const vector4 v = static_cast<kEnv*>(kernel->Lookup("/sys/var/watchFloat4"))->GetF4();
    EXPECT_TRUE(v == vector4(0, 0, 0, 0));
}

TEST(kWatched, AnExistingVariableKeepsItsValue)
{
    kTestKernel kernel;
    kEnv* env = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/watchKept"));
    env->SetI(42);
    // An existing variable is reused with its value kept, and writes through w reach the same
    // object.
    kWatched w("watchKept", kArg::Int);
    EXPECT_EQ(env, w.Get());
    EXPECT_EQ(42, w->GetI());
    w->SetI(7);
    EXPECT_EQ(7, env->GetI());
}

TEST(kWatched, FindsAReplacedVariableByPath)
{
    kTestKernel kernel;
    kWatched w("watchReplaced", kArg::Float);
    w->SetF(1.5f);
    // The first variable is destroyed and a new one is made at the same path. Get then returns the
    // new object, because the lookup goes by path.
    w.Get()->Release();
    kEnv* fresh = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/watchReplaced"));
    fresh->SetF(2.5f);
    EXPECT_EQ(fresh, w.Get());
    EXPECT_FLOAT_EQ(2.5f, w->GetF());
}

TEST(kWatchedDeathTest, NeedsANameAndAnEnv)
{
    kTestKernel kernel;
    // A null name aborts, and so does a path already held by an object that is not a kEnv.
    EXPECT_DEATH(kWatched(nullptr, kArg::Int), "");
    kernel->New("kroot", "/sys/var/watchNotAnEnv");
    EXPECT_DEATH(kWatched("watchNotAnEnv", kArg::Int), "");
}
