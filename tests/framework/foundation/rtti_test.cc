/*
 * Tests Rtti records: the qualified names and parent links set up by the class macros, comparison
 * by record identity, and the constructor's checks against an empty or null name and against a
 * record that names itself as parent. Each death statement creates its own kTestLogCapture inside
 * the statement.
 */
#include "foundation/rtti.h"
#include "foundation/refcounted.h"
#include "common/ktestlogcapture.h"
#include "framework/foundation/testclasses.h"
#include "message/dispatcher.h"
#include "message/handler.h"
#include "message/msgfactory.h"
#include "message/port.h"
#include "message/server.h"

#include <gtest/gtest.h>

using Foundation::Rtti;

namespace
{

struct NameCase
{
    const Rtti* rtti;
    const char* name;
    const Rtti* parent;
};

} // namespace

TEST(Rtti, RecordsCarryQualifiedNamesAndParents)
{
    // Each record carries its class name with its namespace and points at its direct parent. In
    // this table only the root has no parent.
    const NameCase cases[] = {
        { &Foundation::RefCounted::RTTI, "Foundation::RefCounted", nullptr },
        { &Message::MsgFactory::RTTI, "Message::MsgFactory", &Foundation::RefCounted::RTTI },
        { &Message::Server::RTTI, "Message::Server", &Foundation::RefCounted::RTTI },
        { &Message::Port::RTTI, "Message::Port", &Foundation::RefCounted::RTTI },
        { &Message::Dispatcher::RTTI, "Message::Dispatcher", &Message::Port::RTTI },
        { &Message::Handler::RTTI, "Message::Handler", &Message::Port::RTTI },
        { &FoundationTest::FixedCamera::RTTI, "FoundationTest::FixedCamera", &FoundationTest::Camera::RTTI },
        { &Tiny::Leak::RTTI, "Tiny::Leak", &Foundation::RefCounted::RTTI },
    };
    for (const NameCase& c : cases) {
        EXPECT_STREQ(c.name, c.rtti->GetName().Get());
        EXPECT_EQ(c.parent, c.rtti->GetParent()) << c.name;
    }
}

TEST(Rtti, RecordsCompareByIdentityNotName)
{
    // Two records with the same name and parent are still two classes, because == compares
    // identity, so a equals only itself.
    const Rtti a("Same::Name", &Foundation::RefCounted::RTTI);
    const Rtti b("Same::Name", &Foundation::RefCounted::RTTI);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(RttiDeathTest, EmptyNameOrSelfParentIsFatal)
{
    EXPECT_DEATH({
        kTestLogCapture log;
        const Rtti r("", nullptr);
    }, "className != \"\"");
    EXPECT_DEATH({
        kTestLogCapture log;
        const Rtti r(nullptr, nullptr);
    }, "className != \"\"");
    EXPECT_DEATH({
        kTestLogCapture log;
        const Rtti r("Self::Parent", &r);
    }, "parentClass != this");
}
