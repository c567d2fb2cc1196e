/*
 * Tests the kRoot object tree through a live kernel. The fixture adds the test class package, then
 * builds /a holding b and d, with c under b, and keeps raw pointers to those nodes and to the
 * root. Each test works on that tree or adds its own nodes. The tests cover reference counting,
 * sibling and parent links, single-step name lookup, full and relative paths, sorting, class
 * queries, sizes and save flags. ChildNames turns a node's child list into names so a whole order
 * can be compared at once.
 */
#include "kernel/kroot.h"
#include "kernel/kclass.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "kernel/kref.h"

#include "common/ktestkernel.h"
#include "ktestclasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Walks from GetHead along GetSucc, so the names come out in list order, and a node with no
// children gives an empty vector.
std::vector<std::string> ChildNames(const kRoot* o)
{
    std::vector<std::string> names;
    for (const kRoot* c = o->GetHead(); c; c = c->GetSucc()) {
        names.push_back(c->GetName());
    }
    return names;
}

class kRootTest : public kKernelFixture
{
protected:
    // The package must be added before New can create its classes. Parents are created before
    // their children, and b before d, which gives a the child order b, d that TreeLinks and
    // FindTable rely on.
    void SetUp() override
    {
        kernel->AddPackage(kTestPackage);
        this->root = kernel->GetRoot();
        this->a = kernel->New("kroot", "/a");
        this->b = kernel->New("kroot", "/a/b");
        this->c = kernel->New("kroot", "/a/b/c");
        this->d = kernel->New("kroot", "/a/d");
    }

    // These pointers do not own anything; the objects live in the kernel's tree and are reached
    // through it.
    kRoot* root = nullptr;
    kRoot* a = nullptr;
    kRoot* b = nullptr;
    kRoot* c = nullptr;
    kRoot* d = nullptr;
};

} // namespace

TEST_F(kRootTest, ReleasingAParentDestroysHeldChildrenAndClearsTheirRefs)
{
    // The extra reference raises c to a count of 2. The rest of the test shows that destroying the
    // parent still takes c down and invalidates every kRef to it, including a copy-constructed one
    // and an assigned one.
    c->AddRef();
    EXPECT_EQ(2, c->GetRefCount());
    kRef<kRoot> refC(c);
    kRef<kRoot> refB(b);
    kRef<kRoot> copy(refC);
    kRef<kRoot> later;
    later = refB;
    EXPECT_TRUE(refC.IsValid());
    EXPECT_EQ(c, refC.Get());

    a->AddRef();
    // Release returns true only when the object is destroyed. a holds two references here, so the
    // first Release leaves it alive and the second destroys it together with b, c and d.
    EXPECT_FALSE(a->Release());
    EXPECT_TRUE(a->Release());
    EXPECT_FALSE(refC.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(refB.IsValid());
    EXPECT_FALSE(later.IsValid());
    EXPECT_EQ(nullptr, kernel->Lookup("/a"));
    // Once /a is gone, the root's only child is the sys node that the kernel made for itself.
    EXPECT_EQ(std::vector<std::string>{ "sys" }, ChildNames(root));
}

TEST_F(kRootTest, ReleaseBelowZeroIsAnError)
{
    kRoot* o = kernel->NewUnnamedObject("kroot");
    // A new unnamed object holds one reference, so a single Release destroys it. The block below
    // repeats this and releases once more, which must abort the process.
    EXPECT_TRUE(o->Release());
    EXPECT_DEATH(
        {
            kRoot* p = kernel->NewUnnamedObject("kroot");
            p->Release();
            p->Release();
        },
        "");
}

TEST_F(kRootTest, TreeLinks)
{
    // Checks the links of a's two-child list (b then d): the null ends, the childless c, and the
    // root, which has no parent and no siblings.
    EXPECT_EQ(b, a->GetHead());
    EXPECT_EQ(d, a->GetTail());
    EXPECT_EQ(d, b->GetSucc());
    EXPECT_EQ(nullptr, d->GetSucc());
    EXPECT_EQ(b, d->GetPred());
    EXPECT_EQ(nullptr, b->GetPred());
    EXPECT_EQ(nullptr, c->GetHead());
    EXPECT_EQ(nullptr, root->GetSucc());
    EXPECT_EQ(nullptr, root->GetParent());

    // Remove clears both the parent and the sibling link of d. AddHead then puts d in front of b.
    d->Remove();
    EXPECT_EQ(nullptr, d->GetParent());
    EXPECT_EQ(nullptr, d->GetSucc());
    a->AddHead(d);
    EXPECT_EQ(a, d->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "d", "b" }), ChildNames(a));
}

TEST_F(kRootTest, FindTable)
{
    // Find resolves a single step only. "." is the node itself and ".." its parent (null at the
    // root). Any other name must match a direct child exactly and case-sensitively, so a
    // grandchild, "", "B" and "..." all give null.
    struct { const char* label; kRoot* from; const char* name; kRoot* expected; } cases[] = {
        { "root dot", root, ".", root },
        { "root dotdot", root, "..", nullptr },
        { "dotdot", c, "..", b },
        { "dot", c, ".", c },
        { "child", a, "b", b },
        { "second child", a, "d", d },
        { "case matters", a, "B", nullptr },
        { "grandchild is no child", a, "c", nullptr },
        { "empty", a, "", nullptr },
        { "dots are no name", a, "...", nullptr },
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.label);
        EXPECT_EQ(e.expected, e.from->Find(e.name));
    }
}

TEST_F(kRootTest, FullNameTable)
{
    // Objects not linked under the root get names with no leading slash, and a child of such an
    // object is joined with "/", so it reads "x/y". The final Release destroys loose and the child
    // it holds.
    kRoot* loose = kernel->NewUnnamedObject("kroot");
    loose->SetName("x");
    kRoot* looseChild = kernel->NewUnnamedObject("kroot");
    looseChild->SetName("y");
    loose->AddTail(looseChild);

    struct { kRoot* o; const char* expected; } cases[] = {
        { root, "/" },
        { kernel->Lookup("/sys"), "/sys" },
        { c, "/a/b/c" },
        { d, "/a/d" },
        { loose, "x" },
        { looseChild, "x/y" },
    };
    for (const auto& e : cases) {
        EXPECT_STREQ(e.expected, e.o->GetFullName().Get());
    }
    EXPECT_TRUE(loose->Release());
}

TEST_F(kRootTest, FullNameOfADeepTree)
{
    // Deeper than any fixed table of levels.
    kRoot* cur = c;
    std::string expected = "/a/b/c";
    // Each pass hangs a new "n" under the last node and appends "/n" to the expected path. After
    // 200 passes the expected path is "/a/b/c" followed by 200 "/n" steps.
    for (int i = 0; i < 200; i++) {
        kRoot* o = kernel->NewUnnamedObject("kroot");
        o->SetName("n");
        cur->AddTail(o);
        cur = o;
        expected += "/n";
    }
    EXPECT_EQ(expected, cur->GetFullName().Get());
}

TEST_F(kRootTest, RelPathTable)
{
    // /e hangs straight under the root, so reaching it from c climbs three levels (c to b to a to
    // root) before stepping down: "../../../e".
    kRoot* e = kernel->New("kroot", "/e");
    struct { kRoot* from; kRoot* to; const char* expected; } cases[] = {
        { c, d, "../../d" },
        { a, c, "b/c" },
        { c, c, "." },
        { c, b, ".." },
        { b, c, "c" },
        { c, a, "../.." },
        { d, c, "../b/c" },
        { root, c, "a/b/c" },
        { c, root, "../../.." },
        { c, e, "../../../e" },
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.from->GetFullName().Get()) + " -> " + t.to->GetFullName().Get());
        EXPECT_STREQ(t.expected, t.from->GetRelPath(t.to).Get());
        // Every relative path leads back to its object.
        kernel->SetCwd(t.from);
        // SetCwd makes the relative path resolve from `from`. For example, from d the path
        // "../b/c" climbs to a and then steps down to c.
        EXPECT_EQ(t.to, kernel->Lookup(t.from->GetRelPath(t.to).Get()));
    }
}

TEST_F(kRootTest, SortOrdersByteWise)
{
    kRoot* s = kernel->New("kroot", "/s");
    for (const char* name : { "b", "B", "a", "ab", "A" }) {
        // New with a bare name places the object under the current working object, which is set to
        // s on each pass.
        kernel->SetCwd(s);
        kernel->New("kroot", name);
    }
    // Byte-wise order puts uppercase ASCII before lowercase and a prefix before its longer form,
    // so "a" precedes "ab". The checks after the sort show that parent links and the tail stay
    // correct, and that sorting an empty list leaves it empty.
    s->Sort();
    EXPECT_EQ((std::vector<std::string>{ "A", "B", "a", "ab", "b" }), ChildNames(s));
    EXPECT_EQ(s, s->GetHead()->GetParent());
    EXPECT_EQ(s->Find("b"), s->GetTail());
    kRoot* empty = kernel->New("kroot", "/empty");
    empty->Sort();
    EXPECT_EQ(nullptr, empty->GetHead());
}

TEST_F(kRootTest, ClassTests)
{
    // ktestleaf derives from ktestderived, which derives from ktestbase, which derives from kroot.
    // IsA follows that whole chain, while IsInstanceOf matches only the exact class. a is a plain
    // kroot, so it is not a ktestbase.
    kRoot* leaf = kernel->New("ktestleaf", "/leaf");
    kClass* rootClass = kernel->FindClass("kroot");
    kClass* baseClass = kernel->FindClass("ktestbase");
    kClass* leafClass = kernel->FindClass("ktestleaf");
    kClass* envClass = kernel->FindClass("kenv");
    EXPECT_TRUE(leaf->IsA(rootClass));
    EXPECT_TRUE(leaf->IsA(baseClass));
    EXPECT_TRUE(leaf->IsA(leafClass));
    EXPECT_FALSE(leaf->IsA(envClass));
    EXPECT_TRUE(leaf->IsInstanceOf(leafClass));
    EXPECT_FALSE(leaf->IsInstanceOf(baseClass));
    EXPECT_FALSE(a->IsA(baseClass));
    EXPECT_EQ(leafClass, leaf->GetClass());
}

TEST_F(kRootTest, InstanceAndTreeSize)
{
    kRoot* t = kernel->New("kroot", "/t");
    kernel->New("kenv", "/t/x");
    kernel->New("ktestleaf", "/t/x/y");
    // The instance size is the size that each class's init function registered. The tree size sums
    // t and every descendant (x and y).
    EXPECT_EQ(int(sizeof(kRoot)), t->GetInstanceSize());
    EXPECT_EQ(int(sizeof(kEnv)), kernel->Lookup("/t/x")->GetInstanceSize());
    EXPECT_EQ(int(sizeof(kRoot) + sizeof(kEnv) + sizeof(kTestLeaf)), t->GetTreeSize());
}

TEST_F(kRootTest, SaveModeFlags)
{
    // New objects start with no save flags, and the two flags combined read back as 3.
    EXPECT_EQ(0, a->GetSaveModeFlags());
    a->SetSaveModeFlags(kRoot::SaveChildrenFirst | kRoot::SaveNoChildren);
    EXPECT_EQ(3, a->GetSaveModeFlags());
}
