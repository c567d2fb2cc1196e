/*
 * Checks the script commands that every kroot carries. They come as a table of 22 prototypes
 * shaped "<out>_<name>_<in>", with v where there is nothing, each with a FourCC id. Each command
 * is run through kTestCall on a small tree. SetUp builds /a with children b, a ktestleaf, and c, a
 * plain kroot, in that order, so navigation, sorting and size results have known answers.
 */
#include "kernel/kroot.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"

#include "common/ktestcall.h"
#include "common/ktestkernel.h"
#include "ktestclasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class kRootCmdsTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // The test package must be added before a ktestleaf can be created.
        kernel->AddPackage(kTestPackage);
        this->a = kernel->New("kroot", "/a");
        this->b = kernel->New("ktestleaf", "/a/b");
        this->c = kernel->New("kroot", "/a/c");
    }

    kRoot* a = nullptr;
    kRoot* b = nullptr;
    kRoot* c = nullptr;
};

} // namespace

TEST_F(kRootCmdsTest, PrototypesAndIds)
{
    struct { const char* proto; kFourCC id; } table[] = {
        { "i_getrefcount_v", K_FOURCC('G', 'R', 'C', 'T') },
        { "s_getclass_v", K_FOURCC('G', 'C', 'L', 'S') },
        { "b_isa_s", K_FOURCC('I', 'S', 'A', '_') },
        { "b_isinstanceof_s", K_FOURCC('I', 'S', 'I', 'O') },
        { "l_getcmds_v", K_FOURCC('G', 'M', 'C', 'D') },
        { "b_save_v", K_FOURCC('S', 'A', 'V', 'E') },
        { "b_saveas_s", K_FOURCC('S', 'V', 'A', 'S') },
        { "o_clone_s", K_FOURCC('C', 'L', 'O', 'N') },
        { "o_getparent_v", K_FOURCC('G', 'P', 'R', 'T') },
        { "o_gethead_v", K_FOURCC('G', 'H', 'E', 'D') },
        { "o_gettail_v", K_FOURCC('G', 'T', 'A', 'L') },
        { "o_getsucc_v", K_FOURCC('G', 'S', 'U', 'C') },
        { "o_getpred_v", K_FOURCC('G', 'P', 'R', 'D') },
        { "l_getchildren_v", K_FOURCC('G', 'C', 'H', 'D') },
        { "v_setname_s", K_FOURCC('S', 'N', 'A', 'M') },
        { "s_getname_v", K_FOURCC('G', 'N', 'A', 'M') },
        { "s_getfullname_v", K_FOURCC('G', 'F', 'N', 'M') },
        { "s_getrelpath_o", K_FOURCC('G', 'R', 'P', 'H') },
        { "o_find_s", K_FOURCC('F', 'I', 'N', 'D') },
        { "v_sort_v", K_FOURCC('S', 'O', 'R', 'T') },
        { "i_getinstancesize_v", K_FOURCC('G', 'I', 'S', 'Z') },
        { "i_gettreesize_v", K_FOURCC('G', 'T', 'S', 'Z') },
    };
    const kClass* cl = kernel->FindClass("kroot");
    int i = 0;
    // The class's command list is walked in its stored order. The ASSERT stops the loop before it
    // reads past the 22-entry table.
    for (kHashNode* n = cl->GetCmdList()->GetHead(); n; n = n->GetSucc(), i++) {
        ASSERT_LT(i, 22);
        const kCmdProto* proto = static_cast<kCmdProto*>(n);
        EXPECT_STREQ(table[i].proto, proto->GetProtoDef());
        EXPECT_EQ(table[i].id, proto->GetId()) << table[i].proto;
        // Looking up by id must give back the same prototype object.
        EXPECT_EQ(proto, cl->FindCmdById(table[i].id));
    }
    EXPECT_EQ(22, i);
}

TEST_F(kRootCmdsTest, QueriesOfTheObject)
{
    b->AddRef();
    // AddRef raises the count to 2. Release then returns false because a reference is still held.
    EXPECT_EQ(2, kTestCall(b, "getrefcount").Run()->Out()->GetI());
    EXPECT_FALSE(b->Release());
    EXPECT_STREQ("ktestleaf", kTestCall(b, "getclass").Run()->Out()->GetS());
    // isa is true for the class and its ancestors; isinstanceof only for the exact class. Unknown
    // class names give false for both.
    EXPECT_TRUE(kTestCall(b, "isa").S("ktestbase").Run()->Out()->GetB());
    EXPECT_FALSE(kTestCall(b, "isa").S("kenv").Run()->Out()->GetB());
    EXPECT_FALSE(kTestCall(b, "isa").S("knosuchclass").Run()->Out()->GetB());
    EXPECT_TRUE(kTestCall(b, "isinstanceof").S("ktestleaf").Run()->Out()->GetB());
    EXPECT_FALSE(kTestCall(b, "isinstanceof").S("ktestbase").Run()->Out()->GetB());
    EXPECT_FALSE(kTestCall(b, "isinstanceof").S("knosuchclass").Run()->Out()->GetB());
    EXPECT_STREQ("b", kTestCall(b, "getname").Run()->Out()->GetS());
    EXPECT_STREQ("/a/b", kTestCall(b, "getfullname").Run()->Out()->GetS());
    EXPECT_STREQ("../c", kTestCall(b, "getrelpath").O(c).Run()->Out()->GetS());
    EXPECT_EQ(int(sizeof(kTestLeaf)), kTestCall(b, "getinstancesize").Run()->Out()->GetI());
    // The size of /a's tree is a and c (two kroot) plus b (one ktestleaf).
    EXPECT_EQ(int(2 * sizeof(kRoot) + sizeof(kTestLeaf)), kTestCall(a, "gettreesize").Run()->Out()->GetI());
}

TEST_F(kRootCmdsTest, TreeNavigation)
{
    EXPECT_EQ(a, kTestCall(b, "getparent").Run()->Out()->GetO());
    EXPECT_EQ(b, kTestCall(a, "gethead").Run()->Out()->GetO());
    EXPECT_EQ(c, kTestCall(a, "gettail").Run()->Out()->GetO());
    EXPECT_EQ(c, kTestCall(b, "getsucc").Run()->Out()->GetO());
    // The last child has no successor, and a childless object has no head.
    EXPECT_EQ(nullptr, kTestCall(c, "getsucc").Run()->Out()->GetO());
    EXPECT_EQ(b, kTestCall(c, "getpred").Run()->Out()->GetO());
    EXPECT_EQ(nullptr, kTestCall(b, "gethead").Run()->Out()->GetO());
    EXPECT_EQ(c, kTestCall(a, "find").S("c").Run()->Out()->GetO());
    EXPECT_EQ(nullptr, kTestCall(a, "find").S("x").Run()->Out()->GetO());

    // Kept in a named variable so the command whose output holds the list stays alive while the
    // list is read.
    kTestCall getChildren(a, "getchildren");
    kCmd* cmd = getChildren.Run();
    int num = 0;
    kArg* list = cmd->Out()->GetL(num);
    ASSERT_EQ(2, num);
    EXPECT_EQ(b, list[0].GetO());
    EXPECT_EQ(c, list[1].GetO());
}

TEST_F(kRootCmdsTest, SetNameAndSort)
{
    kTestCall(b, "setname").S("z").Run();
    EXPECT_STREQ("z", b->GetName());
    EXPECT_EQ(b, kernel->Lookup("/a/z"));
    // Sorting by name puts c before the renamed z.
    kTestCall(a, "sort").Run();
    EXPECT_EQ(c, a->GetHead());
    EXPECT_EQ(b, a->GetTail());
}

TEST_F(kRootCmdsTest, GetCmdsListsOwnCommandsFirst)
{
    kTestCall getCmds(b, "getcmds");
    kCmd* cmd = getCmds.Run();
    int num = 0;
    kArg* list = cmd->Out()->GetL(num);
    // ktestleaf's one, ktestderived's none, ktestbase's four, kroot's 22.
    ASSERT_EQ(1 + 4 + 22, num);
    EXPECT_STREQ("i_getdouble_v", list[0].GetS());
    EXPECT_STREQ("v_setvalue_i", list[1].GetS());
    // Index 4 is ktestbase's last command and index 5 kroot's first, so the classes follow each
    // other from the object's own class up to kroot.
    EXPECT_STREQ("i_recurse_i", list[4].GetS());
    EXPECT_STREQ("i_getrefcount_v", list[5].GetS());
    EXPECT_STREQ("i_gettreesize_v", list[num - 1].GetS());
}
