/*
 * Drives a file node through its script commands and its direct methods, writing into a temporary
 * folder bound to the tmp assign. RunCmd finds a command by name on the object's class, fills its
 * string inputs in order, dispatches it and reads a bool output; a command without outputs counts
 * as success.
 */
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kfilenode.h"
#include "kernel/kfileserver2.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// Runs a script command by name with string inputs; returns its bool output.
bool RunCmd(kRoot* o, const char* name, const char* a = nullptr, const char* b = nullptr)
{
    kCmdProto* proto = o->GetClass()->FindCmdByName(name);
    EXPECT_NE(nullptr, proto) << name;
    kCmd* cmd = proto->NewCmd();
    if (a) {
        cmd->In()->SetS(a);
    }
    if (b) {
        cmd->In()->SetS(b);
    }
    o->Dispatch(cmd);
    // Commands such as close have no output arguments, so they read as true instead of touching
    // Out().
    const bool result = cmd->GetNumOutArgs() > 0 ? cmd->Out()->GetB() : true;
    proto->RelCmd(cmd);
    return result;
}

} // namespace

TEST(kFileNode, ScriptWritesTextBackToBack)
{
    kTestKernel kernel;
    kTestTempDir dir;
    kFileServer2* fs = kFileServer2::Instance();
    fs->SetAssign("tmp", dir.Path().c_str());
    kFileNode* node = fs->CreateFileNode("out");
    ASSERT_NE(nullptr, node);
    EXPECT_FALSE(RunCmd(node, "isopen"));
    // Two puts calls must land back to back in the file, with nothing added between them.
    EXPECT_TRUE(RunCmd(node, "open", "tmp:out.txt", "w"));
    EXPECT_TRUE(RunCmd(node, "isopen"));
    EXPECT_TRUE(RunCmd(node, "puts", "hello "));
    EXPECT_TRUE(RunCmd(node, "puts", "world"));
    RunCmd(node, "close");
    EXPECT_FALSE(RunCmd(node, "isopen"));
    EXPECT_EQ("hello world", dir.Read("out.txt"));

    // The folder nofolder does not exist, so opening fails and the node must stay closed.
    EXPECT_FALSE(RunCmd(node, "open", "tmp:nofolder/x.txt", "w"));
    EXPECT_FALSE(node->IsOpen());

    // A node that dies while open closes its file.
    EXPECT_TRUE(node->Open("tmp:second.txt", "w"));
    EXPECT_TRUE(node->PutS("kept"));
    // The node is released without a close, yet the read below expects the written text on disk.
    node->Release();
    EXPECT_EQ("kept", dir.Read("second.txt"));
}
