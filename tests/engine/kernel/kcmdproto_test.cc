/*
 * Checks command prototypes built from definitions such as "s_getname_v": outputs, name and
 * inputs, joined by underscores, with one letter per argument and v for none. A prototype owns a
 * template command that NewCmd hands out and RelCmd takes back. While the template is out, NewCmd
 * returns a copy holding the template's current arguments. Bad definitions, too many In or Out
 * calls, and a double release all die.
 */
#include "kernel/kcmdproto.h"
#include "kernel/kcmd.h"
#include "kernel/kcmdprotonative.h"
#include "kernel/kkernelserver.h"
#include "kernel/kroot.h"

#include "common/ktestkernel.h"
#include "ktestclasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A handler that does nothing, since only parsing and the template are under test.
void NoOp(kRoot* /*o*/, kCmd* /*cmd*/)
{
}

/// The argument types of a prototype's template: outputs, then inputs.
std::vector<int> TemplateTypes(kCmdProto& proto)
{
    std::vector<int> types;
    // In and Out each step to the next argument, so the loops read every type once.
    kCmd* cmd = proto.NewCmd();
    for (int i = 0; i < cmd->GetNumOutArgs(); i++) {
        types.push_back(cmd->Out()->GetType());
    }
    for (int i = 0; i < cmd->GetNumInArgs(); i++) {
        types.push_back(cmd->In()->GetType());
    }
    proto.RelCmd(cmd);
    return types;
}

} // namespace

TEST(kCmdProto, FourCharacterIds)
{
    // K_FOURCC puts the first character in the highest byte, 0x53415645 here, and kFourCCToString
    // writes the bytes lowest first, which gives the reversed text.
    EXPECT_EQ(1396790853u, K_FOURCC('S', 'A', 'V', 'E'));
    EXPECT_STREQ("EVAS", kFourCCToString(K_FOURCC('S', 'A', 'V', 'E')));
}

TEST(kCmdProto, PrototypeTable)
{
    const int I = kArg::Int, F = kArg::Float, S = kArg::String, B = kArg::Bool,
              O = kArg::Object, L = kArg::List;
    // v letters add no argument, so "vi_skipv_vvi" has one output and one input; 8 outputs with 8
    // inputs is accepted.
    struct { const char* def; const char* name; int numOut; int numIn; std::vector<int> types; } cases[] = {
        { "v_setname_s", "setname", 0, 1, { S } },
        { "s_getname_v", "getname", 1, 0, { S } },
        { "ffff_getf4_v", "getf4", 4, 0, { F, F, F, F } },
        { "v_sort_v", "sort", 0, 0, {} },
        { "v_setjointindices_iiiiiiiiii", "setjointindices", 0, 10, std::vector<int>(10, I) },
        { "lb_mixed2_ofsv", "mixed2", 2, 3, { L, B, O, F, S } },
        { "vi_skipv_vvi", "skipv", 1, 1, { I, I } },
        { "iiiiiiii_full_iiiiiiii", "full", 8, 8, std::vector<int>(16, I) },
    };
    for (auto& e : cases) {
        SCOPED_TRACE(e.def);
        kCmdProtoNative proto(e.def, K_FOURCC('T', 'E', 'S', 'T'), NoOp);
        EXPECT_STREQ(e.name, proto.GetName());
        EXPECT_STREQ(e.def, proto.GetProtoDef());
        EXPECT_EQ(K_FOURCC('T', 'E', 'S', 'T'), proto.GetId());
        EXPECT_EQ(e.numOut, proto.GetNumOutArgs());
        EXPECT_EQ(e.numIn, proto.GetNumInArgs());
        EXPECT_EQ(e.types, TemplateTypes(proto));
    }
}

TEST(kCmdProto, LongPrototypeIsCutAt127Characters)
{
    const std::string def = "v_" + std::string(200, 'x') + "_v";
    // The cut loses the third part.
    EXPECT_DEATH(kCmdProtoNative(def.c_str(), 1, NoOp), "");
    // 2 + 110 + 1 + 14 = 127 characters; the three extra i's after them are dropped, leaving 14
    // inputs.
    const std::string fits = "v_" + std::string(110, 'x') + "_" + std::string(14, 'i');
    ASSERT_EQ(127u, fits.size());
    kCmdProtoNative proto((fits + "iii").c_str(), 1, NoOp);
    EXPECT_EQ(fits, proto.GetProtoDef());
    EXPECT_EQ(14, proto.GetNumInArgs());
}

TEST(kCmdProto, BadPrototypesAreErrors)
{
    // The accepted "full" case has 16 arguments in all, while each too-many case here has 17.
    const char* bad[] = {
        "v_bad_q",                       // letter outside the list
        "q_bad_v",
        "v_onlytwo",                     // no second "_"
        "setname",
        "v_toomany_iiiiiiiiiiiiiiiii",   // 17 inputs
        "iiiiiiii_toomany_iiiiiiiii",    // 8 outputs and 9 inputs
    };
    for (const char* def : bad) {
        SCOPED_TRACE(def);
        EXPECT_DEATH(kCmdProtoNative(def, 1, NoOp), "");
    }
}

TEST(kCmdProto, TooManyInOrOutCallsAreErrors)
{
    kCmdProtoNative proto("i_get_s", 1, NoOp);
    kCmd* cmd = proto.NewCmd();
    // i_get_s has one input and one output, so the second call of each dies.
    cmd->In();
    EXPECT_DEATH(cmd->In(), "");
    cmd->Out();
    EXPECT_DEATH(cmd->Out(), "");
    proto.RelCmd(cmd);
}

TEST(kCmdProto, TemplateIsReusedAndLockedWhileOpen)
{
    kCmdProtoNative proto("i_get_i", 1, NoOp);
    kCmd* first = proto.NewCmd();
    first->In()->SetI(7);
    // The template is still out, so this is a copy.
    kCmd* second = proto.NewCmd();
    EXPECT_NE(first, second);
    // The copy carries the open call's arguments.
    EXPECT_EQ(7, second->In()->GetI());
    proto.RelCmd(second);
    proto.RelCmd(first);
    // With both released, the template itself comes back.
    EXPECT_EQ(first, proto.NewCmd());
    proto.RelCmd(first);
    // Releasing the same command twice dies.
    EXPECT_DEATH(proto.RelCmd(first), "");
}

TEST_F(kKernelFixture, RecursiveCommandGetsACopy)
{
    kernel->AddPackage(kTestPackage);
    kTestBase* o = static_cast<kTestBase*>(kernel->New("ktestbase", "/r"));
    kCmdProto* proto = o->GetClass()->FindCmdById(K_FOURCC('R', 'E', 'C', 'U'));
    ASSERT_NE(nullptr, proto);
    kCmd* outer = proto->NewCmd();
    outer->In()->SetI(3);
    // For input 3 the object records four commands: the outer template first, then three others
    // that are not the template, since it is still out during the nested calls.
    o->Dispatch(outer);
    EXPECT_EQ(3, outer->Out()->GetI());
    proto->RelCmd(outer);

    ASSERT_EQ(4u, o->recursionCmds.size());
    EXPECT_EQ(outer, o->recursionCmds[0]);
    for (size_t i = 1; i < o->recursionCmds.size(); i++) {
        EXPECT_NE(outer, o->recursionCmds[i]);
    }
    // The template is free again afterwards.
    kCmd* again = proto->NewCmd();
    EXPECT_EQ(outer, again);
    proto->RelCmd(again);
}
