/*
 * Tests the kernel's time server against a fake clock. Each test owns a kFakeClock and a
 * kTestKernel, and reaches the server through its static instance. Real time is measured from the
 * server's construction, and the tests drive it with clock.Advance. The tests cover stopping,
 * starting, setting and resetting, fixed lock steps and wait steps per Trigger, frame time, the
 * script command table, and the asserts on negative steps and on a second server.
 */
#include "kernel/ktimeserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "common/ktestcall.h"
#include "common/ktestkernel.h"

#include "kfakeclock.h"

#include <gtest/gtest.h>

namespace
{

class kTimeServerTest : public ::testing::Test
{
protected:
    kTimeServerTest()
    {
        // Muting silences the log, while Contains can still find logged text, as
        // RepeatedStopOrStartOnlyPrints shows.
        kernel.log.Mute();
    }
    kTimeServer* Time()
    {
        return kTimeServer::Instance();
    }

    // Members are built in declaration order, so the fake clock exists before the kernel builds
    // its time server, and it is destroyed after the kernel.
    kFakeClock clock;
    kTestKernel kernel;
};

/// Runs a script command of the time server by name.
float Call(const char* name, float arg = 0.0f)
{
    // Script commands carry floats, so times pass through single precision here. Input is set only
    // if the command takes one, and commands with no output return 0.
    kTestCall call(kTimeServer::Instance(), name);
    if (call->GetNumInArgs() > 0) {
        call->In()->SetF(arg);
    }
    call.Run();
    return call->GetNumOutArgs() > 0 ? call->Out()->GetF() : 0.0f;
}

} // namespace

TEST_F(kTimeServerTest, IsTheKernelsServer)
{
    EXPECT_EQ(Time(), kernel->Lookup("/sys/servers/time"));
    EXPECT_EQ(Time(), kernel->GetTimeServer());
    EXPECT_STREQ("ktimeserver", Time()->GetClass()->GetName());
}

TEST_F(kTimeServerTest, RealTimeFollowsTheClockFromConstruction)
{
    // Time reads zero at construction. ResetTime makes the current clock point the new zero.
    EXPECT_EQ(0.0, Time()->GetTime());
    clock.Advance(2.5);
    EXPECT_DOUBLE_EQ(2.5, Time()->GetTime());
    Time()->ResetTime();
    EXPECT_EQ(0.0, Time()->GetTime());
    clock.Advance(0.125);
    EXPECT_DOUBLE_EQ(0.125, Time()->GetTime());
}

TEST_F(kTimeServerTest, StoppedSpanDoesNotCount)
{
    clock.Advance(1.0);
    // Stopping freezes time at 1.0. The second stopped over the next span is never counted, so
    // after restarting and 0.5 more seconds the time reads 1.5.
    Time()->StopTime();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(1.0, Time()->GetTime());
    Time()->StartTime();
    EXPECT_DOUBLE_EQ(1.0, Time()->GetTime());
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(1.5, Time()->GetTime());
}

TEST_F(kTimeServerTest, RepeatedStopOrStartOnlyPrints)
{
    // Starting an already running server only logs a message.
    Time()->StartTime();
    EXPECT_TRUE(kernel.log.Contains("Time already started!\n"));
    Time()->StopTime();
    clock.Advance(3.0);
    Time()->StopTime();
    EXPECT_TRUE(kernel.log.Contains("Time already stopped!\n"));
    // The second stop did not move the stop point.
    Time()->StartTime();
    // The first stop happened at time 0 and the 3 seconds while stopped are excluded, so time
    // still reads 0.
    EXPECT_EQ(0.0, Time()->GetTime());
}

TEST_F(kTimeServerTest, SetTimeTakesEffectAtOnce)
{
    clock.Advance(4.0);
    // The 4 elapsed seconds are discarded. Time reads 10 at once and then runs on to 11.
    Time()->SetTime(10.0);
    EXPECT_DOUBLE_EQ(10.0, Time()->GetTime());
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(11.0, Time()->GetTime());

    // A stopped clock reads the new time and runs on from it when started.
    Time()->StopTime();
    Time()->SetTime(20.0);
    clock.Advance(5.0);
    // The 5 stopped seconds don't count: 20 now, and 21 one second after starting.
    EXPECT_DOUBLE_EQ(20.0, Time()->GetTime());
    Time()->StartTime();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(21.0, Time()->GetTime());
}

TEST_F(kTimeServerTest, ResetWhileStoppedRestartsAtZero)
{
    clock.Advance(5.0);
    Time()->StopTime();
    clock.Advance(3.0);
    // Reset while stopped gives 0 and keeps the clock stopped, so the next 2 seconds are ignored.
    Time()->ResetTime();
    EXPECT_EQ(0.0, Time()->GetTime());
    clock.Advance(2.0);
    EXPECT_EQ(0.0, Time()->GetTime());
    Time()->StartTime();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(1.0, Time()->GetTime());
}

TEST_F(kTimeServerTest, LockStepAdvancesExactlyPerTrigger)
{
    clock.Advance(2.0);
    // Locking leaves the current time at 2.0. Each Trigger then adds exactly 0.1 no matter how
    // much real time passed (0.7, 0 or 5.0), so three triggers give 2.3.
    Time()->LockDeltaT(0.1);
    EXPECT_DOUBLE_EQ(0.1, Time()->GetLockDeltaT());
    EXPECT_DOUBLE_EQ(2.0, Time()->GetTime());
    const double steps[] = {0.7, 0.0, 5.0};
    for (double realTime : steps) {
        clock.Advance(realTime);
        Time()->Trigger();
    }
    EXPECT_DOUBLE_EQ(2.3, Time()->GetTime());

    // Unlocked, real time runs on from the locked time.
    Time()->LockDeltaT(0.0);
    EXPECT_DOUBLE_EQ(2.3, Time()->GetTime());
    clock.Advance(1.0);
    // 2.3 plus one real second gives 3.3.
    EXPECT_DOUBLE_EQ(3.3, Time()->GetTime());
}

TEST_F(kTimeServerTest, LockStepHoldsWhileStopped)
{
    Time()->LockDeltaT(0.5);
    // Triggers while stopped add nothing: 0.5 after the first trigger, then 1.0 after the restart.
    Time()->Trigger();
    Time()->StopTime();
    Time()->Trigger();
    Time()->Trigger();
    EXPECT_DOUBLE_EQ(0.5, Time()->GetTime());
    Time()->StartTime();
    Time()->Trigger();
    EXPECT_DOUBLE_EQ(1.0, Time()->GetTime());
}

TEST_F(kTimeServerTest, WaitStepSleepsPerTrigger)
{
    // Each Trigger sleeps the wait step on the fake clock, and that sleep also advances time, so
    // two triggers give 0.1 in both. A step of 0 turns sleeping off.
    Time()->WaitDeltaT(0.05);
    EXPECT_DOUBLE_EQ(0.05, Time()->GetWaitDeltaT());
    Time()->Trigger();
    Time()->Trigger();
    EXPECT_NEAR(0.1, clock.Slept(), 1e-9);
    EXPECT_NEAR(0.1, Time()->GetTime(), 1e-9);
    Time()->WaitDeltaT(0.0);
    Time()->Trigger();
    EXPECT_NEAR(0.1, clock.Slept(), 1e-9);
}

TEST_F(kTimeServerTest, FrameTimeHoldsThroughAFrame)
{
    // Without frame time the frame time equals the current time. Enabling it captures 1.0 and
    // holds it until a Trigger refreshes it (1.25). SetTime updates it at once. Once disabled, it
    // follows real time again: 7 + 0.5.
    EXPECT_EQ(Time()->GetTime(), Time()->GetFrameTime());
    clock.Advance(1.0);
    Time()->EnableFrameTime();
    EXPECT_DOUBLE_EQ(1.0, Time()->GetFrameTime());
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(1.0, Time()->GetFrameTime());
    EXPECT_DOUBLE_EQ(1.25, Time()->GetTime());
    Time()->Trigger();
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(1.25, Time()->GetFrameTime());

    Time()->SetTime(7.0);
    EXPECT_DOUBLE_EQ(7.0, Time()->GetFrameTime());

    Time()->DisableFrameTime();
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(7.5, Time()->GetFrameTime());
}

TEST_F(kTimeServerTest, ScriptCommands)
{
    // Each entry pairs a prototype definition with its id. The loop checks that the class has
    // every id and that it carries that exact signature.
    const struct {
        const char* proto;
        kFourCC id;
    } commands[] = {
        {"v_resettime_v", K_FOURCC('R', 'E', 'S', 'T')},
        {"v_stoptime_v", K_FOURCC('S', 'T', 'O', 'P')},
        {"v_starttime_v", K_FOURCC('S', 'T', 'R', 'T')},
        {"f_gettime_v", K_FOURCC('G', 'E', 'T', 'T')},
        {"v_settime_f", K_FOURCC('S', 'E', 'T', 'T')},
        {"v_lockdeltat_f", K_FOURCC('L', 'D', 'L', 'T')},
        {"v_waitdeltat_f", K_FOURCC('W', 'T', 'D', 'T')},
        {"f_getlockdeltat_v", K_FOURCC('G', 'L', 'D', 'T')},
        {"f_getwaitdeltat_v", K_FOURCC('G', 'W', 'D', 'T')},
        {"v_enableframetime_v", K_FOURCC('E', 'N', 'F', 'T')},
        {"v_disableframetime_v", K_FOURCC('D', 'S', 'F', 'T')},
        {"f_getframetime_v", K_FOURCC('G', 'T', 'F', 'T')},
    };
    for (const auto& c : commands) {
        kCmdProto* proto = Time()->GetClass()->FindCmdById(c.id);
        ASSERT_NE(nullptr, proto) << c.proto;
        EXPECT_STREQ(c.proto, proto->GetProtoDef());
    }

    // Set to 4 and stop, so the second of real time is ignored. After starting, a lock step of 0.5
    // and one trigger give 4.5. With frame time enabled, the next trigger gives 5.0. Finally
    // unlock and reset to 0.
    Call("settime", 4.0f);
    EXPECT_FLOAT_EQ(4.0f, Call("gettime"));
    Call("stoptime");
    clock.Advance(1.0);
    EXPECT_FLOAT_EQ(4.0f, Call("gettime"));
    Call("starttime");
    Call("lockdeltat", 0.5f);
    EXPECT_FLOAT_EQ(0.5f, Call("getlockdeltat"));
    Time()->Trigger();
    EXPECT_FLOAT_EQ(4.5f, Call("gettime"));
    Call("enableframetime");
    Time()->Trigger();
    EXPECT_FLOAT_EQ(5.0f, Call("getframetime"));
    Call("disableframetime");
    Call("waitdeltat", 0.25f);
    EXPECT_FLOAT_EQ(0.25f, Call("getwaitdeltat"));
    Call("lockdeltat", 0.0f);
    Call("resettime");
    EXPECT_EQ(0.0f, Call("gettime"));
}

TEST_F(kTimeServerTest, NegativeStepsAssert)
{
    // A negative lock step or wait step aborts the process.
    EXPECT_DEATH(Time()->LockDeltaT(-0.1), "");
    EXPECT_DEATH(Time()->WaitDeltaT(-1.0), "");
}

TEST(kTimeServerDeathTest, SecondServerAsserts)
{
    // A fresh kernel already owns one time server, so creating another one must abort.
    kTestKernel kernel;
    EXPECT_DEATH(kernel->New("ktimeserver", "/sys/servers/time2"), "");
}
