/*
 * Tests the named-node containers. kStrList finds the first node of a name, kHashList keeps list
 * order but finds the last added node of a name and follows renames of its nodes, and kHashTable
 * looks names up by bucket. Nodes are owned by the caller and are unlinked before they or their
 * list go away; the death tests show misuse asserting.
 */
#include "util/khashlist.h"
#include "util/khashnode.h"
#include "util/khashtable.h"
#include "util/kstrlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Names(const kHashList& list)
{
    std::vector<std::string> out;
    for (kHashNode* n = list.GetHead(); n; n = n->GetSucc()) {
        out.push_back(n->GetName());
    }
    return out;
}

// Nodes owned by the test, taken out of the list before they go away.
struct HashListFixture : public ::testing::Test
{
    kHashList list{ 4 };
    kHashNode a{ "alpha" };
    kHashNode b{ "beta" };
    kHashNode c{ "alpha" };

    // The destructor body runs before the members are destroyed, so emptying the list here keeps
    // every node from being destroyed while still linked.
    ~HashListFixture() override
    {
        while (list.RemHead()) {
        }
    }
};

} // namespace

TEST(kStrList, FindReturnsFirstNodeOfThatName)
{
    kStrList list;
    kStrNode x("x");
    kStrNode y("y");
    kStrNode x2("x");
    EXPECT_EQ(nullptr, list.Find("x"));
    list.AddTail(&x);
    list.AddTail(&y);
    list.AddTail(&x2);
    EXPECT_EQ(&x, list.Find("x"));
    EXPECT_EQ(&y, list.Find("y"));
    EXPECT_EQ(nullptr, list.Find("z"));
    EXPECT_EQ(&x2, list.GetTail());
    // The nodes are destroyed before the list, so they are unlinked here first.
    while (list.RemHead()) {
    }
}

TEST(kStrNode, EmptyNameReadsAsNull)
{
    kStrNode n;
    EXPECT_EQ(nullptr, n.GetName());
    // An empty name is stored as no name.
    n.SetName("");
    EXPECT_EQ(nullptr, n.GetName());
    n.SetName("a name that is longer than the local text buffer");
    EXPECT_STREQ("a name that is longer than the local text buffer", n.GetName());
}

TEST_F(HashListFixture, KeepsOrderAndFindsLastAddedAmongEqualNames)
{
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.Find("alpha"));
    list.AddTail(&a);
    list.AddTail(&b);
    EXPECT_EQ(&a, list.Find("alpha"));
    list.AddTail(&c);
    EXPECT_EQ((std::vector<std::string>{ "alpha", "beta", "alpha" }), Names(list));
    EXPECT_EQ(&c, list.Find("alpha"));
    EXPECT_EQ(&b, list.Find("beta"));
    EXPECT_EQ(&c, list.GetTail());

    // A node that removes itself also leaves its name's bucket, so the earlier node of that name
    // is found again.
    c.Remove();
    EXPECT_EQ(&a, list.Find("alpha"));
    EXPECT_EQ(&a, list.RemHead());
    EXPECT_EQ(nullptr, list.Find("alpha"));
    EXPECT_EQ(&b, list.GetHead());
}

TEST_F(HashListFixture, SetNameMovesTheNodeToItsNewBucket)
{
    list.AddTail(&a);
    list.AddTail(&b);
    // Renaming a linked node rehashes it, so the old name no longer finds it.
    a.SetName("gamma");
    EXPECT_EQ(nullptr, list.Find("alpha"));
    EXPECT_EQ(&a, list.Find("gamma"));
    EXPECT_STREQ("gamma", a.GetName());
    // Renaming onto an existing name makes the renamed node the one found.
    a.SetName("beta");
    EXPECT_EQ(&a, list.Find("beta"));
    b.Remove();
    EXPECT_EQ(&a, list.Find("beta"));

    kHashNode loose("loose");
    // A node outside any list just takes the new name.
    loose.SetName("renamed");
    EXPECT_STREQ("renamed", loose.GetName());
    EXPECT_EQ(nullptr, list.Find("renamed"));
}

TEST(kHashTable, FindsOnlyInTheBucketOfTheName)
{
    kHashTable table(8);
    kStrNode n1("one");
    kStrNode n2("two");
    table.Add(&n1);
    table.Add(&n2);
    EXPECT_EQ(&n1, table.Find("one"));
    EXPECT_EQ(&n2, table.Find("two"));
    EXPECT_EQ(nullptr, table.Find("three"));
    // Each node removes itself before the end of the scope destroys it.
    n1.Remove();
    n2.Remove();
}

TEST(kHashListDeathTest, MisuseAsserts)
{
    // The heap node is never deleted and is still linked when the list is destroyed.
    EXPECT_DEATH({
        kHashNode* n = new kHashNode("left");
        kHashList list;
        list.AddTail(n);
    }, "");
    EXPECT_DEATH({ kHashList list; list.AddTail(nullptr); }, "");
    // Find asserts when it meets a node without a name.
    EXPECT_DEATH({
        kStrList list;
        kStrNode unnamed;
        list.AddTail(&unnamed);
        list.Find("x");
    }, "");
}
