#ifndef K_INPUTFIXTURE_H
#define K_INPUTFIXTURE_H
//------------------------------------------------------------------------------
/**
    A kernel with the script and input classes and a Tcl server at
    "/sys/servers/script", for the input tests. Frames run under the time
    server's lock step of a quarter second from time 0, so long presses and
    double clicks fall on exact frames: frame n (from 1) runs at n / 4.
*/
#include "input/kinputclasses.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <string>

class kInputFixture : public ::testing::Test
{
protected:
    static constexpr double FrameStep = 0.25;

    kInputFixture()
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kScriptClasses);
        kAddModules(this->kernel.Get(), kInputClasses);
        kDI8Package(this->kernel.Get());
        this->tcl = static_cast<kTclServer*>(this->kernel->New("ktclserver", "/sys/servers/script"));
        kTimeServer* ts = this->kernel->GetTimeServer();
        ts->LockDeltaT(FrameStep);
        ts->SetTime(0.0);
    }

    /// Creates the input server of the given class at "/sys/servers/input".
    kInputServer* NewServer(const char* className = "kinputserver")
    {
        this->input = static_cast<kInputServer*>(this->kernel->New(className, "/sys/servers/input"));
        return this->input;
    }

    /// Runs a script that must succeed; its result.
    std::string Run(const std::string& script)
    {
        kString result;
        EXPECT_TRUE(this->tcl->Run(script.c_str(), result)) << script << ": " << result.Get();
        return result.Get();
    }

    /// Links a new event into the server's list.
    kInputEvent* Push(int type, int deviceId, int index, float axisValue = 0.0f)
    {
        kInputEvent* e = this->input->NewEvent();
        e->SetType(type);
        e->SetDeviceId(deviceId);
        e->SetIndex(index);
        e->SetAxisValue(axisValue);
        this->input->LinkEvent(e);
        return e;
    }

    /// One frame: the time server steps, the input server triggers.
    void Frame()
    {
        kTimeServer* ts = this->kernel->GetTimeServer();
        ts->Trigger();
        this->input->Trigger(ts->GetTime());
    }

    /// A frame whose events are flushed afterwards, as the framework does.
    void FlushedFrame()
    {
        this->Frame();
        this->input->FlushEvents();
    }

    kTestKernel kernel;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
};

#endif
