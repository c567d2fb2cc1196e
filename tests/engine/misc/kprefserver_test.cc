/*
 * Tests the base preference server made through the kernel at /sys/servers/pref. It keeps the
 * company name, the application name and an open flag. Its writes report failure and its reads
 * return zero, false or empty. Its script commands are checked by looking each prototype up on the
 * class and dispatching kCmd objects built from it. Death tests show that Open ends the process
 * unless both names are set, and that a second server cannot be made.
 */
#include "misc/kprefserver.h"
#include "misc/kmiscclasses.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "common/ktestcall.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

class kPrefServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kAddModules(kernel.Get(), kMiscClasses);
        // New builds the object by class name at the given path; the cast relies on kAddModules
        // having just registered the kprefserver class.
        server = static_cast<kPrefServer*>(kernel->New("kprefserver", "/sys/servers/pref"));
    }

    kPrefServer* server = nullptr;
};

TEST_F(kPrefServerTest, BaseClassStoresNothing)
{
    // Instance returns the server made in SetUp, which is why OneServerOnly expects a second New
    // to die.
    EXPECT_EQ(server, kPrefServer::Instance());
    EXPECT_FALSE(server->IsOpen());
    server->SetCompanyName("TamberWorks");
    server->SetApplicationName("Tumble");
    EXPECT_STREQ("TamberWorks", server->GetCompanyName().Get());
    EXPECT_STREQ("Tumble", server->GetApplicationName().Get());
    ASSERT_TRUE(server->Open());
    EXPECT_TRUE(server->IsOpen());

    // The base class has no store: even after Open, every write returns false and every read falls
    // back to a zero value.
    EXPECT_FALSE(server->WriteInt("volume", 3));
    EXPECT_FALSE(server->WriteString("name", "x"));
    EXPECT_FALSE(server->KeyExists("volume"));
    EXPECT_EQ(0, server->ReadInt("volume"));
    EXPECT_EQ(0.0f, server->ReadFloat("volume"));
    EXPECT_FALSE(server->ReadBool("volume"));
    EXPECT_TRUE(server->ReadString("volume").IsEmpty());
    EXPECT_EQ(0.0f, server->ReadVector4("volume").w);
    server->Close();
    EXPECT_FALSE(server->IsOpen());
}

TEST_F(kPrefServerTest, CommandsReachTheServer)
{
    kCmdProto* proto = server->GetClass()->FindCmdByName("setcompanyname");
    ASSERT_NE(nullptr, proto);
    // A command is taken from its prototype, filled, dispatched and handed back with RelCmd; for
    // the getter below, the output is read before RelCmd.
    kCmd* cmd = proto->NewCmd();
    cmd->In()->SetS("Acme");
    server->Dispatch(cmd);
    proto->RelCmd(cmd);
    EXPECT_STREQ("Acme", server->GetCompanyName().Get());

    proto = server->GetClass()->FindCmdByName("getcompanyname");
    cmd = proto->NewCmd();
    server->Dispatch(cmd);
    EXPECT_STREQ("Acme", cmd->Out()->GetS());
    proto->RelCmd(cmd);

    // Every command of the table, with its prototype as the scripts see it.
    const char* const protos[] = {
        "v_setcompanyname_s", "s_getcompanyname_v", "v_setapplicationname_s", "s_getapplicationname_v",
        "b_open_v", "v_close_v", "b_isopen_v", "b_keyexists_s", "b_writestring_ss", "b_writeint_si",
        "b_writefloat_sf", "b_writebool_sb", "b_writevector4_sffff", "b_writevector3_sfff",
        "s_readstring_s", "i_readint_s", "f_readfloat_s", "b_readbool_s", "ffff_readvector4_s",
        "fff_readvector3_s",
    };
    for (const char* p : protos) {
        // Each prototype gives the output types, the name and the input types, split by
        // underscores; for example, b_writeint_si returns a bool and takes a string and an int.
        kCmdProto* found = server->GetClass()->FindCmdByName(kTestCmdName(p).c_str());
        ASSERT_NE(nullptr, found) << p;
        EXPECT_STREQ(p, found->GetProtoDef());
    }
    EXPECT_EQ(K_FOURCC('R', 'V', 'C', '3'), server->GetClass()->FindCmdByName("readvector3")->GetId());
}

using kPrefServerDeathTest = kPrefServerTest;

TEST_F(kPrefServerDeathTest, OpenNeedsBothNames)
{
    server->SetCompanyName("TamberWorks");
    // With only the company name set, Open ends the process; EXPECT_DEATH runs the call in a
    // child, so the fixture's server stays usable.
    EXPECT_DEATH(server->Open(), "");
    // An empty company name counts as unset, so this call must die too.
    server->SetCompanyName("");
    server->SetApplicationName("Tumble");
    EXPECT_DEATH(server->Open(), "");
}

TEST_F(kPrefServerDeathTest, OneServerOnly)
{
    EXPECT_DEATH(kernel->New("kprefserver", "/sys/servers/pref2"), "");
}

} // namespace
