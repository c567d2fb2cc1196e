/*
 * Tests kProfiler, which keeps a kenv at /sys/var/<name> and writes the last measured span into it
 * as milliseconds. The fixture's fake clock moves time only when Advance is called, so the spans
 * are exact. Start begins a span, and Stop overwrites the variable with that span; a second Start
 * ends the running span the same way. StopAccum adds the span to a running total, which ResetAccum
 * clears. An existing variable of the same name is shared, not replaced.
 */
#include "kernel/kprofiler.h"
#include "kernel/ktimeserver.h"
#include "common/ktestkernel.h"

#include "kfakeclock.h"

#include <gtest/gtest.h>

namespace
{

class kProfilerTest : public ::testing::Test
{
protected:
    kEnv* Var(const char* path)
    {
        return static_cast<kEnv*>(kernel->Lookup(path));
    }

    // The clock is declared before the kernel, so it is built before it and destroyed after it.
    kFakeClock clock;
    kTestKernel kernel;
};

} // namespace

TEST_F(kProfilerTest, PublishesMillisecondsUnderSysVar)
{
    kProfiler prof("profTest");
    kEnv* env = Var("/sys/var/profTest");
    ASSERT_NE(nullptr, env);
    EXPECT_STREQ("kenv", env->GetClass()->GetName());
    // A fresh variable has no value until the first Stop.
    EXPECT_EQ(kArg::Void, env->GetType());
    EXPECT_FALSE(prof.IsStarted());

    prof.Start();
    EXPECT_TRUE(prof.IsStarted());
    clock.Advance(0.25);
    prof.Stop();
    EXPECT_FALSE(prof.IsStarted());
    EXPECT_EQ(kArg::Float, env->GetType());
    // 0.25 s on the clock comes out as 250 ms.
    EXPECT_FLOAT_EQ(250.0f, env->GetF());
}

TEST_F(kProfilerTest, StopWithoutStartLeavesTheValue)
{
    kProfiler prof;
    prof.Initialize("profIdle");
    kEnv* env = Var("/sys/var/profIdle");
    ASSERT_NE(nullptr, env);
    env->SetF(5.0f);
    // Stop without a running span writes nothing, so the 5.0 set above survives.
    prof.Stop();
    EXPECT_FLOAT_EQ(5.0f, env->GetF());
}

TEST_F(kProfilerTest, StartingAgainEndsTheRunningSpan)
{
    kProfiler prof("profTwice");
    prof.Start();
    clock.Advance(0.01);
    prof.Start();
    // The second Start writes the first 10 ms span and starts timing again from there.
    EXPECT_NEAR(10.0f, Var("/sys/var/profTwice")->GetF(), 1e-3f);
    clock.Advance(0.002);
    prof.Stop();
    EXPECT_NEAR(2.0f, Var("/sys/var/profTwice")->GetF(), 1e-3f);
}

TEST_F(kProfilerTest, AccumulatesUntilReset)
{
    kProfiler prof("profAccum");
    kEnv* env = Var("/sys/var/profAccum");
    prof.ResetAccum();
    const double spans[] = {0.1, 0.2, 0.05};
    for (double s : spans) {
        prof.Start();
        clock.Advance(s);
        prof.StopAccum();
    }
    // 0.1 + 0.2 + 0.05 s add up to 350 ms.
    EXPECT_NEAR(350.0f, env->GetF(), 1e-3f);
    prof.ResetAccum();
    prof.Start();
    clock.Advance(0.02);
    prof.StopAccum();
    // After the reset only the new 20 ms span counts.
    EXPECT_NEAR(20.0f, env->GetF(), 1e-3f);
}

TEST_F(kProfilerTest, MeasuresTheTimeServersClock)
{
    kProfiler prof("profLocked");
    // With the time server's step locked at 0.1 s, one Trigger moves its time by 0.1 s however far
    // the clock ran. The profiler reads that time, so it reports 100 ms, not 9000 ms.
    kTimeServer::Instance()->LockDeltaT(0.1);
    prof.Start();
    clock.Advance(9.0);
    kTimeServer::Instance()->Trigger();
    prof.Stop();
    EXPECT_NEAR(100.0f, Var("/sys/var/profLocked")->GetF(), 1e-3f);
}

TEST_F(kProfilerTest, SharesAnExistingVariable)
{
    kProfiler a("profShared");
    kEnv* env = Var("/sys/var/profShared");
    env->SetF(1.0f);
    kProfiler b("profShared");
    EXPECT_EQ(env, Var("/sys/var/profShared"));
    EXPECT_FLOAT_EQ(1.0f, env->GetF());
}

TEST_F(kProfilerTest, SurvivesItsVariableBeingRemoved)
{
    kProfiler prof("profGone");
    // Stopping after the variable is gone does not create it again.
    Var("/sys/var/profGone")->Release();
    prof.Start();
    clock.Advance(0.5);
    prof.Stop();
    EXPECT_EQ(nullptr, Var("/sys/var/profGone"));
}

TEST_F(kProfilerTest, MisuseAsserts)
{
    kProfiler prof("profMisuse");
    // StopAccum without a Start aborts, as do a null name and a path already holding something
    // other than a kenv.
    EXPECT_DEATH(prof.StopAccum(), "");
    EXPECT_DEATH(kProfiler(nullptr), "");
    // Something other than a kenv at the path would be overwritten as one.
    kernel->New("kroot", "/sys/var/notAnEnv");
    EXPECT_DEATH(kProfiler("notAnEnv"), "");
}
