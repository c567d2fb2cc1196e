/*
 * Tests the kernel server: the object tree it builds at start, its class registry and packages,
 * path lookup and object creation, the stack of current objects, memory values, file server
 * replacement, log handlers and its own lifetime. Most tests use a fixture that also registers the
 * test package, whose classes come from ktestclasses.h. Fatal conditions are checked with death
 * tests, whose message patterns are regular expressions.
 */
#include "kernel/kkernelserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kdefaultloghandler.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kpersistserver.h"
#include "kernel/kremoteserver.h"
#include "kernel/kroot.h"
#include "kernel/ktimeserver.h"
#include "kernel/kwin32wrapper.h"

#include "common/ktestkernel.h"
#include "ktestclasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

/// The full name of an object, or "null".
std::string NameOf(const kRoot* o)
{
    return o ? std::string(o->GetFullName().Get()) : std::string("null");
}

// The kernel already exists when SetUp runs, so every test of this fixture can create the test
// classes by name.
class kKernelServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel->AddPackage(kTestPackage);
    }
};

} // namespace

//------------------------------------------------------------------------------
TEST_F(kKernelServerTest, StartsWithTheRootTheServersAndTheMemoryValues)
{
    kKernelServer* ks = kernel.Get();
    ASSERT_NE(nullptr, ks->GetRoot());
    EXPECT_STREQ("/", ks->GetRoot()->GetName());
    // At start the root is also the cwd, and Lookup of / returns it.
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_EQ(ks->GetRoot(), ks->Lookup("/"));

    struct { const char* path; const char* className; } expected[] = {
        { "/sys/servers/file2", "kfileserver2" },
        { "/sys/servers/persist", "kpersistserver" },
        { "/sys/servers/remote", "kremoteserver" },
        { "/sys/servers/time", "ktimeserver" },
        { "/sys/var/mem_highwatersize", "kenv" },
        { "/sys/var/mem_totalsize", "kenv" },
        { "/sys/var/mem_totalcount", "kenv" },
        { "/sys/servers", "kroot" },
        { "/sys/var", "kroot" },
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        // Each path must exist with exactly the named class.
        kRoot* o = ks->Lookup(e.path);
        ASSERT_NE(nullptr, o);
        EXPECT_STREQ(e.className, o->GetClass()->GetName());
    }
    // Each server's Instance and the kernel's accessors return the very objects found in the tree.
    EXPECT_EQ(ks->Lookup("/sys/servers/file2"), kFileServer2::Instance());
    EXPECT_EQ(ks->Lookup("/sys/servers/persist"), kPersistServer::Instance());
    EXPECT_EQ(ks->Lookup("/sys/servers/remote"), kRemoteServer::Instance());
    EXPECT_EQ(ks->Lookup("/sys/servers/time"), kTimeServer::Instance());
    EXPECT_EQ(kFileServer2::Instance(), ks->GetFileServer());
    EXPECT_EQ(kTimeServer::Instance(), ks->GetTimeServer());
    EXPECT_EQ(1, kWin32Wrapper::Instance()->GetPlatform());
}

TEST_F(kKernelServerTest, KernelPackageRegistersInOrderWithParents)
{
    const char* order[] = { "kroot", "ktimeserver", "kpersistserver", "kfileserver2",
                            "kfilenode", "kscriptserver", "kenv", "kremoteserver" };
    kClass* root = kernel->FindClass("kroot");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->GetSuperClass());
    EXPECT_STREQ("kRoot", root->GetProperName());
    for (const char* name : order) {
        SCOPED_TRACE(name);
        kClass* cl = kernel->FindClass(name);
        ASSERT_NE(nullptr, cl);
        // kroot has no super class, and every other class in this list names kroot directly as its
        // parent.
        if (cl != root) {
            EXPECT_EQ(root, cl->GetSuperClass());
        }
    }
    EXPECT_STREQ("kEnv", kernel->FindClass("kenv")->GetProperName());
    // The recorded instance size is the C++ size of kEnv.
    EXPECT_EQ(int(sizeof(kEnv)), kernel->FindClass("kenv")->GetInstanceSize());
    // Seven kernel classes and ktestbase derive from kroot.
    EXPECT_EQ(8, root->GetRefCount());
    EXPECT_EQ(nullptr, kernel->FindClass("knosuchclass"));
}

TEST_F(kKernelServerTest, AddModuleTwiceKeepsTheFirstClass)
{
    const int inits = kTestBase::initCount;
    kClass* first = kernel->FindClass("ktestbase");
    kClass* second = kernel->AddModule(kTestBase::Module);
    EXPECT_EQ(first, second);
    EXPECT_EQ(inits, kTestBase::initCount);
    // The repeated AddModule runs no second init and adds no reference to the class it returns.
    EXPECT_EQ(1, first->GetRefCount());
}

TEST_F(kKernelServerTest, BuildsATreeByClassNameAndRunsCommandsByNameAndId)
{
    // New creates the missing /a and /a/b as plain kroot objects; only the last element gets the
    // named class.
    kRoot* c = kernel->New("ktestleaf", "/a/b/c");
    ASSERT_NE(nullptr, c);
    EXPECT_STREQ("/a/b/c", c->GetFullName().Get());
    EXPECT_STREQ("kroot", kernel->Lookup("/a")->GetClass()->GetName());
    EXPECT_STREQ("kroot", kernel->Lookup("/a/b")->GetClass()->GetName());
    EXPECT_STREQ("ktestleaf", c->GetClass()->GetName());
    EXPECT_EQ(1, c->GetRefCount());

    // By name: an ancestor's command and the class's own.
    kTestCallInt(c, "setvalue", 21);
    EXPECT_EQ(21, static_cast<kTestBase*>(c)->value);
    // getdouble returns twice the stored value, so 21 gives 42.
    EXPECT_EQ(42, kTestCallInt(c, "getdouble", 0));

    // By id, the way binary object files call them.
    kCmdProto* proto = c->GetClass()->FindCmdById(K_FOURCC('G', 'V', 'A', 'L'));
    ASSERT_NE(nullptr, proto);
    EXPECT_STREQ("getvalue", proto->GetName());
    // A command comes from its prototype and goes back to it with RelCmd once its output has been
    // read.
    kCmd* cmd = proto->NewCmd();
    EXPECT_TRUE(c->Dispatch(cmd));
    EXPECT_EQ(21, cmd->Out()->GetI());
    proto->RelCmd(cmd);

    kCmdProto* echo = c->GetClass()->FindCmdById(K_FOURCC('E', 'C', 'H', 'O'));
    ASSERT_NE(nullptr, echo);
    cmd = echo->NewCmd();
    cmd->In()->SetS("hello");
    c->Dispatch(cmd);
    EXPECT_STREQ("hello", cmd->Out()->GetS());
    echo->RelCmd(cmd);

    // A second New of the same path returns the same object, whatever class.
    EXPECT_EQ(c, kernel->New("ktestleaf", "/a/b/c"));
    // Neither repeat changes the class or adds a reference, so the count stays 1.
    EXPECT_EQ(c, kernel->New("kenv", "/a/b/c"));
    EXPECT_EQ(1, c->GetRefCount());
}

//------------------------------------------------------------------------------
TEST_F(kKernelServerTest, LookupTable)
{
    kRoot* c = kernel->New("kroot", "/a/b/c");
    kRoot* b = kernel->Lookup("/a/b");
    kernel->SetCwd(b);
    // A 510-character name makes /name a 511-byte path, which Lookup still resolves; one more
    // character gives 512 bytes, which fails.
    const std::string name510(510, 'x');
    kernel->New("kroot", ("/" + name510).c_str());

    struct { const char* label; std::string path; const char* expected; } cases[] = {
        { "absolute", "/a/b/c", "/a/b/c" },
        { "relative", "c", "/a/b/c" },
        { "dot", ".", "/a/b" },
        { "dotdot", "..", "/a" },
        { "mixed", "../b/./c", "/a/b/c" },
        { "root", "/", "/" },
        { "root's parent", "/..", "null" },
        { "above the servers", "/sys/servers/..", "/sys" },
        { "empty components", "/a//b///c/", "/a/b/c" },
        { "missing component", "/a/x/c", "null" },
        { "empty", "", "null" },
        { "511 bytes", "/" + name510, nullptr },
        { "512 bytes", "/" + name510 + "y", "null" },
    };
    // Paths resolve from the cwd /a/b unless they start with a slash; . stays and .. goes up,
    // doubled and trailing slashes are skipped, and .. above the root or an empty path gives null.
    // A null expected value means the path must find itself.
    for (const auto& e : cases) {
        SCOPED_TRACE(e.label);
        const std::string expected = e.expected ? e.expected : e.path;
        EXPECT_EQ(expected, NameOf(kernel->Lookup(e.path.c_str())));
    }
    EXPECT_EQ(c, kernel->Lookup("c"));
}

TEST_F(kKernelServerTest, NewNoFailTable)
{
    kernel->New("kroot", "/a/b/c");
    kernel->SetCwd(kernel->Lookup("/a/b"));
    kernel.log.Mute();

    struct { const char* className; std::string path; const char* expected; const char* message; } cases[] = {
        { "kroot", "d", "/a/b/d", nullptr },
        { "kroot", "../e", "/a/e", nullptr },
        { "kroot", "./f/g", "/a/b/f/g", nullptr },
        { "kenv", "/a//h", "/a/h", nullptr },
        { "kenv", "/a/b/c", "/a/b/c", nullptr },
        { "kroot", "", "null", "kKernelServer: Empty name for new object of class 'kroot'!\n" },
        { "kroot", "/", "null", "kKernelServer: Empty name for new object of class 'kroot'!\n" },
        { "kroot", "///", "null", "kKernelServer: Empty name for new object of class 'kroot'!\n" },
        { "knosuchclass", "x", "null", "kKernelServer: Couldn't create object 'x' of class 'knosuchclass'.\n" },
        { "kroot", "/..", "null", "kKernelServer: Couldn't create object '/..' of class 'kroot'.\n" },
        { "kroot", "/../x", "null", "kKernelServer: Couldn't create object '..' in path '/../x'.\n" },
        { "kroot", "/" + std::string(511, 'x'), "null", "Path too long" },
    };
    // Each case starts from a cleared log: a success must log nothing, a failure must log its
    // message. Worked row: /../x fails on its first element, since .. from the root leads nowhere,
    // and the message names that element and the whole path.
    for (const auto& e : cases) {
        SCOPED_TRACE(e.path);
        kernel.log.Clear();
        EXPECT_EQ(e.expected, NameOf(kernel->NewNoFail(e.className, e.path.c_str())));
        if (e.message) {
            EXPECT_TRUE(kernel.log.Contains(e.message)) << kernel.log.GetText();
        } else {
            EXPECT_EQ("", kernel.log.GetText());
        }
    }
    // The existing object keeps its class; nothing was created beside it.
    EXPECT_STREQ("kroot", kernel->Lookup("/a/b/c")->GetClass()->GetName());
    EXPECT_EQ(nullptr, kernel->Lookup("/x"));
    // An over-long path must not create a truncated object either.
    int numRootChildren = 0;
    for (kRoot* o = kernel->GetRoot()->GetHead(); o; o = o->GetSucc()) {
        numRootChildren++;
    }
    // Only /sys and /a remain under the root, so no failed case left a partial object behind.
    EXPECT_EQ(2, numRootChildren);
}

TEST_F(kKernelServerTest, NewFailuresAreFatal)
{
    // New ends the process on the same failures that NewNoFail only logs.
    EXPECT_DEATH(kernel->New("kroot", ""), "Empty name for new object of class 'kroot'");
    EXPECT_DEATH(kernel->New("kroot", "/"), "Empty name");
    EXPECT_DEATH(kernel->New("knosuchclass", "/x"), "Couldn't create object '/x' of class 'knosuchclass'");
    EXPECT_DEATH(kernel->New("kroot", ("/" + std::string(600, 'x')).c_str()), "Path too long");
}

TEST_F(kKernelServerTest, NewUnnamedObjectHasNoNameAndNoParent)
{
    // An unnamed object stays outside the tree, with an empty name and no parent; an unknown class
    // gives null rather than a fatal error.
    kRoot* o = kernel->NewUnnamedObject("ktestbase");
    ASSERT_NE(nullptr, o);
    EXPECT_STREQ("", o->GetName());
    EXPECT_EQ(nullptr, o->GetParent());
    EXPECT_STREQ("ktestbase", o->GetClass()->GetName());
    EXPECT_TRUE(o->Release());
    EXPECT_EQ(nullptr, kernel->NewUnnamedObject("knosuchclass"));
}

//------------------------------------------------------------------------------
TEST_F(kKernelServerTest, PushAndPopCwd)
{
    kRoot* a = kernel->New("kroot", "/a");
    kRoot* b = kernel->New("kroot", "/a/b");
    kernel->SetCwd(a);
    // Pushing saves the current cwd and makes the pushed object current, with null meaning the
    // root; PopCwd returns the cwd it leaves and restores the saved one. Trace: a, then root, then
    // b; popping gives b back and makes the root current, and popping again gives the root back
    // and makes a current.
    kernel->PushCwd(nullptr);
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
    kernel->PushCwd(b);
    EXPECT_EQ(b, kernel->GetCwd());
    EXPECT_EQ(b, kernel->New("kroot", "c")->GetParent());
    EXPECT_EQ(b, kernel->PopCwd());
    EXPECT_EQ(kernel->GetRoot(), kernel->PopCwd());
    EXPECT_EQ(a, kernel->GetCwd());
    // SetCwd with null also falls back to the root.
    kernel->SetCwd(nullptr);
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
}

TEST_F(kKernelServerTest, ObjectDeletedWhileStackedPopsAsTheRoot)
{
    kRoot* a = kernel->New("kroot", "/a");
    kRoot* b = kernel->New("kroot", "/b");
    kernel->SetCwd(a);
    kernel->PushCwd(b);
    // a is saved on the stack when it is deleted; popping hands back b and then makes the root
    // current instead of the deleted a.
    EXPECT_TRUE(a->Release());
    EXPECT_EQ(b, kernel->PopCwd());
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
}

TEST_F(kKernelServerTest, DeletingTheCwdMakesTheRootTheCwd)
{
    kRoot* b = kernel->New("kroot", "/a/b");
    kernel->SetCwd(b);
    // Releasing /a also removes its child b, the cwd, so the kernel falls back to the root.
    EXPECT_TRUE(kernel->Lookup("/a")->Release());
    EXPECT_EQ(kernel->GetRoot(), kernel->GetCwd());
}

TEST_F(kKernelServerTest, PopWithoutPushIsAnError)
{
    EXPECT_DEATH(kernel->PopCwd(), "");
}

//------------------------------------------------------------------------------
TEST_F(kKernelServerTest, TriggerPublishesTheMemoryValues)
{
    kernel->Trigger();
    for (const char* path : { "/sys/var/mem_highwatersize", "/sys/var/mem_totalsize",
                              "/sys/var/mem_totalcount" }) {
        SCOPED_TRACE(path);
        kEnv* env = static_cast<kEnv*>(kernel->Lookup(path));
        ASSERT_NE(nullptr, env);
        // Trigger leaves each value as an integer, which the test expects to read 0.
        EXPECT_EQ(kArg::Int, env->GetType());
        EXPECT_EQ(0, env->GetI());
    }
}

TEST_F(kKernelServerTest, ReplaceFileServer)
{
    kRef<kFileServer2> old(kFileServer2::Instance());
    kernel->ReplaceFileServer("kfileserver2");
    // kRef sees the old server go, so IsValid turns false; the tree entry, Instance and the
    // kernel's pointer all move to the new object.
    EXPECT_FALSE(old.IsValid());
    kRoot* fs = kernel->Lookup("/sys/servers/file2");
    ASSERT_NE(nullptr, fs);
    EXPECT_EQ(fs, kFileServer2::Instance());
    EXPECT_EQ(fs, kernel->GetFileServer());
}

TEST_F(kKernelServerTest, ReplaceFileServerWithAnotherClassIsAnError)
{
    // A class that is not a file server, such as ktestbase, is fatal.
    EXPECT_DEATH(kernel->ReplaceFileServer("ktestbase"), "");
}

TEST_F(kKernelServerTest, IsAbsPath)
{
    EXPECT_TRUE(kKernelServer::IsAbsPath("/"));
    EXPECT_TRUE(kKernelServer::IsAbsPath("/a"));
    EXPECT_FALSE(kKernelServer::IsAbsPath("a/b"));
    EXPECT_FALSE(kKernelServer::IsAbsPath(""));
}

//------------------------------------------------------------------------------
namespace
{

/// Records how the kernel opens and closes it.
class kRecordingLogHandler : public kLogHandler
{
public:
    int opens = 0;
    int closes = 0;
    std::string text;

    bool Open() override
    {
        opens++;
        return kLogHandler::Open();
    }
    void Close() override
    {
        closes++;
        kLogHandler::Close();
    }
    void Print(const char* format, va_list args) override
    {
        // vsnprintf cuts output longer than 255 characters; the texts in these tests are short.
        char buf[256];
        vsnprintf(buf, sizeof(buf), format, args);
        text += buf;
    }
    void Message(const char* format, va_list args) override
    {
        text += "message:";
        Print(format, args);
    }
};

} // namespace

TEST_F(kKernelServerTest, SetLogHandlerClosesTheOldAndOpensTheNew)
{
    kRecordingLogHandler handler;
    EXPECT_TRUE(kernel.log.IsOpen());
    kernel->SetLogHandler(&handler);
    // Installing a handler closes the old one, here the test kernel's log, opens the new one once
    // and makes it the global target that kPrintf writes to.
    EXPECT_FALSE(kernel.log.IsOpen());
    EXPECT_EQ(1, handler.opens);
    EXPECT_EQ(&handler, kernel->GetLogHandler());
    EXPECT_EQ(&handler, kLogHandler::GetTarget());

    kernel->Print("a%d ", 1);
    kernel->Message("b%d ", 2);
    kPrintf("c%d", 3);
    EXPECT_EQ("a1 message:b2 c3", handler.text);

    // Null closes the recorded handler and restores the kernel's default handler, open.
    kernel->SetLogHandler(nullptr);
    EXPECT_EQ(1, handler.closes);
    EXPECT_EQ(kernel->GetDefaultLogHandler(), kernel->GetLogHandler());
    EXPECT_TRUE(kernel->GetDefaultLogHandler()->IsOpen());
    // The fixture's log is installed again before the local handler goes out of scope.
    kernel->SetLogHandler(&kernel.log);
}

TEST(kKernelServerLifecycle, DestructionClearsTheLogTargetAndTheSingleton)
{
    // Constructing a kernel server sets the singleton and makes its default handler the log
    // target; deleting it clears both, and a new one can then start with its servers.
    kKernelServer* ks = kNew(kKernelServer);
    EXPECT_TRUE(kKernelServer::HasInstance());
    EXPECT_EQ(ks, kKernelServer::Instance());
    EXPECT_EQ(ks->GetDefaultLogHandler(), kLogHandler::GetTarget());
    kDelete(ks);
    EXPECT_FALSE(kKernelServer::HasInstance());
    EXPECT_EQ(nullptr, kLogHandler::GetTarget());
    // A second kernel server can start after the first has gone.
    ks = kNew(kKernelServer);
    EXPECT_NE(nullptr, ks->Lookup("/sys/servers/time"));
    kDelete(ks);
}

TEST(kKernelServerLifecycle, CleanShutdownPrintsNothing)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        kKernelServer* ks = kNew(kKernelServer);
        ks->AddPackage(kTestPackage);
        // Objects still in the tree at shutdown, even one holding an extra reference, are removed
        // without printing anything.
        kRoot* c = ks->New("ktestleaf", "/a/b/c");
        c->AddRef();
        ks->New("kenv", "/a/d");
        kDelete(ks);
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(kKernelServerLifecycle, LeakedClassReferenceIsReported)
{
    // The report lists kroot, ktestbase and ktestderived, each with one reference left. stdout is
    // sent to stderr because EXPECT_DEATH matches only what the dying process writes to stderr.
    EXPECT_DEATH(
        {
            kKernelServer* ks = kNew(kKernelServer);
            ks->AddPackage(kTestPackage);
            // A class reference that nobody gives back.
            ks->FindClass("ktestderived")->AddRef();
            // The report goes through the default handler to standard output.
            std::freopen("/dev/stderr", "w", stdout);
            kDelete(ks);
        },
        "ref_count error cleaning up class list!\nOffending classes:\n"
        "kroot: refcount 1\nktestbase: refcount 1\nktestderived: refcount 1\n"
        "kKernelServer: Refcount errors occured during cleanup");
}

TEST(kKernelServerLifecycle, SecondWin32WrapperIsAnError)
{
    kTestKernel kernel;
    // The test kernel already has its kWin32Wrapper, and creating a second one is fatal.
    EXPECT_DEATH(kWin32Wrapper second, "");
}

//------------------------------------------------------------------------------
TEST_F(kKernelServerTest, MissingParentClassIsFatal)
{
    // A module whose super class is not registered is fatal; the parentheses are escaped because
    // the message is matched as a regular expression.
    EXPECT_DEATH(kernel->AddModule(kTestOrphanModule),
                 "kKernelServer::AddClass\\(\\): Could not open super class 'knosuchclass'");
}

TEST_F(kKernelServerTest, RepeatedCommandIdIsFatal)
{
    // Two commands of one class with the same id are fatal, and the message names both commands
    // and the shared id in hex.
    EXPECT_DEATH(kernel->AddModule(kTestClashModule),
                 "Command id collision in class 'ktestclash'\ncmd 'setother' and "
                 "cmd 'setvalue' both have id '0x5356414c'");
}
