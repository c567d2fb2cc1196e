/*
 * Tests RefCounted's class queries, its reference counting and its leak report. IsA and
 * IsInstanceOf are checked over a table that spans the message classes and the test class chain,
 * so exact matches, ancestors and unrelated branches are all covered. Other cases call AddRef and
 * Release by hand, then call ReportLeaks and compare the captured log with lines built in the
 * report's own format. The death tests check the assertions that guard a release at zero and the
 * deletion of an object still held.
 */
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "common/ktestlogcapture.h"
#include "framework/foundation/testclasses.h"
#include "message/dispatcher.h"
#include "message/handler.h"
#include "message/msgfactory.h"
#include "message/port.h"
#include "message/server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

using Foundation::RefCounted;
using Foundation::Rtti;
using FoundationTest::Probe;

namespace
{

// Builds one expected report line. The address is printed with %lx, so the pointer is cast through
// uintptr_t to unsigned long to give the same digits; snprintf cuts anything past 255 characters.
std::string LeakLine(const RefCounted* obj, int refCount, const char* className)
{
    char line[256];
    snprintf(line, sizeof(line), "Object at address '%lx' still referenced (refcount = %d), class '%s'\n",
             (unsigned long)(uintptr_t)obj, refCount, className);
    return line;
}

class RefCountedTest : public ::testing::Test
{
protected:
    void SetUp() override { Probe::destroyed = 0; }
    kTestLogCapture log;
};

} // namespace

//------------------------------------------------------------------------------
TEST_F(RefCountedTest, IsAAndIsInstanceOfFollowTheClassTree)
{
    // The probe is held through a pointer to the root type, so the queries go through RefCounted.
    Ptr<RefCounted> plain(kNew(Probe));
    Ptr<Message::Port> port(kNew(Message::Port));
    Ptr<Message::Dispatcher> dispatcher(kNew(Message::Dispatcher));
    Ptr<Message::Handler> handler(kNew(Message::Handler));
    Ptr<FoundationTest::FixedCamera> camera(kNew(FoundationTest::FixedCamera));
    Ptr<Message::MsgFactory> factory(kNew(Message::MsgFactory));

    const Rtti& root = RefCounted::RTTI;
    const Rtti& portRtti = Message::Port::RTTI;
    const Rtti& handlerRtti = Message::Handler::RTTI;
    const Rtti& dispatcherRtti = Message::Dispatcher::RTTI;
    const Rtti& controllerRtti = FoundationTest::Controller::RTTI;
    const Rtti& cameraRtti = FoundationTest::Camera::RTTI;
    const Rtti& fixedRtti = FoundationTest::FixedCamera::RTTI;
    const Rtti& factoryRtti = Message::MsgFactory::RTTI;

    struct Case
    {
        const RefCounted* obj;
        const Rtti* rtti;
        bool isA;
        bool isInstanceOf;
    };
    // IsA is true for the object's own class and every ancestor, IsInstanceOf only for its exact
    // class. For example, FixedCamera is a Camera, Controller, Handler, Port and RefCounted, but
    // an instance only of FixedCamera. Dispatcher and Handler both derive from Port, so neither is
    // the other.
    const Case cases[] = {
        { plain, &root, true, false },
        { plain, &Probe::RTTI, true, true },
        { plain, &portRtti, false, false },
        { port, &root, true, false },
        { port, &portRtti, true, true },
        { port, &handlerRtti, false, false },
        { dispatcher, &portRtti, true, false },
        { dispatcher, &dispatcherRtti, true, true },
        { dispatcher, &handlerRtti, false, false },
        { handler, &portRtti, true, false },
        { handler, &handlerRtti, true, true },
        { handler, &dispatcherRtti, false, false },
        { handler, &controllerRtti, false, false },
        { camera, &root, true, false },
        { camera, &portRtti, true, false },
        { camera, &handlerRtti, true, false },
        { camera, &controllerRtti, true, false },
        { camera, &cameraRtti, true, false },
        { camera, &fixedRtti, true, true },
        { camera, &dispatcherRtti, false, false },
        { factory, &root, true, false },
        { factory, &factoryRtti, true, true },
        { factory, &portRtti, false, false },
    };
    for (const Case& c : cases) {
        // The names come from the records, so a failing row shows which object and which class
        // were compared.
        const char* objName = c.obj->GetRtti()->GetName().Get();
        const char* rttiName = c.rtti->GetName().Get();
        EXPECT_EQ(c.isA, c.obj->IsA(*c.rtti)) << objName << " IsA " << rttiName;
        EXPECT_EQ(c.isInstanceOf, c.obj->IsInstanceOf(*c.rtti)) << objName << " IsInstanceOf " << rttiName;
    }
}

//------------------------------------------------------------------------------
TEST_F(RefCountedTest, LastReleaseDestroysAtOnceAndLeavesTheLiveList)
{
    Probe* probe = kNew(Probe);
    // A new object starts at count zero; kNew adds no reference, only AddRef does.
    EXPECT_EQ(0, probe->GetRefCount());
    probe->AddRef();
    probe->AddRef();
    EXPECT_EQ(2, probe->GetRefCount());
    probe->Release();
    EXPECT_EQ(0, Probe::destroyed);
    // The second Release takes the count to zero and destroys the probe at once.
    probe->Release();
    EXPECT_EQ(1, Probe::destroyed);

    // A destroyed object has left the live list, so the report prints nothing.
    RefCounted::ReportLeaks();
    EXPECT_EQ("", this->log.GetText());
}

//------------------------------------------------------------------------------
TEST_F(RefCountedTest, LeakReportListsOldestFirstWithFullNames)
{
    Ptr<FoundationTest::LongNamedLeakProbe> older(kNew(FoundationTest::LongNamedLeakProbe));
    Ptr<Tiny::Leak> newer(kNew(Tiny::Leak));
    Ptr<Tiny::Leak> second(newer);

    RefCounted::ReportLeaks();
    // The report goes from the oldest live object to the newest and prints each with its current
    // count: newer is held by two Ptrs, hence 2. Both the long and the short class name appear
    // whole.
    const std::string expected =
        LeakLine(older.get(), 1, "FoundationTest::LongNamedLeakProbe") +
        LeakLine(newer.get(), 2, "Tiny::Leak");
    EXPECT_EQ(expected, this->log.GetText());

    // The list is empty afterwards, and a second report prints nothing.
    this->log.Clear();
    RefCounted::ReportLeaks();
    EXPECT_EQ("", this->log.GetText());
}

//------------------------------------------------------------------------------
TEST_F(RefCountedTest, ReportedObjectsCanStillBeReleased)
{
    Ptr<Probe> reported(kNew(Probe));
    RefCounted::ReportLeaks();

    // Objects made after the report are listed again as usual.
    Ptr<Probe> later(kNew(Probe));
    // reported was taken off the list by the first report, but releasing it still destroys it as
    // usual.
    reported = 0;
    EXPECT_EQ(1, Probe::destroyed);

    this->log.Clear();
    RefCounted::ReportLeaks();
    // Only later is listed: reported left the list at the first report and has since been
    // destroyed.
    EXPECT_EQ(LeakLine(later.get(), 1, "FoundationTest::Probe"), this->log.GetText());
    later = 0;
    EXPECT_EQ(2, Probe::destroyed);
}

//------------------------------------------------------------------------------
using RefCountedDeathTest = RefCountedTest;

TEST_F(RefCountedDeathTest, ReleaseAtZeroIsFatal)
{
    // The probe is made and released inside the statement, so the failing Release runs only in the
    // death test's child process.
    EXPECT_DEATH({
        Probe* probe = kNew(Probe);
        probe->Release();
    }, "this->refCount > 0");
}

TEST_F(RefCountedDeathTest, DestroyingAHeldObjectIsFatal)
{
    // Deleting the probe at count 1 trips the destructor's check that the count is zero.
    EXPECT_DEATH({
        Probe* probe = kNew(Probe);
        probe->AddRef();
        kDelete(probe);
    }, "0 == this->refCount");
}
