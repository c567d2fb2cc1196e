/*
 * Tests kList, an intrusive doubly linked list of kNode objects that each carry a user pointer.
 * Forward and Backward walk the successor and predecessor links, so both directions are checked.
 * The death tests show that a node must not be linked twice, removed or queried while unlinked,
 * deleted while linked, or left linked when its list is destroyed.
 */
#include "util/klist.h"
#include "util/knode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> Forward(const kList& list)
{
    std::vector<int> out;
    for (kNode* n = list.GetHead(); n; n = n->GetSucc()) {
        out.push_back(*static_cast<int*>(n->GetPtr()));
    }
    return out;
}

std::vector<int> Backward(const kList& list)
{
    std::vector<int> out;
    for (kNode* n = list.GetTail(); n; n = n->GetPred()) {
        out.push_back(*static_cast<int*>(n->GetPtr()));
    }
    return out;
}

// Three nodes carrying 1, 2, 3 that unlink themselves before they go away.
struct ListFixture : public ::testing::Test
{
    int values[3] = { 1, 2, 3 };
    kNode nodes[3];
    kList list;

    ListFixture()
    {
        for (int i = 0; i < 3; i++) {
            // Each node points at its own value, which Forward and Backward read back.
            nodes[i].SetPtr(&values[i]);
        }
    }
    // This runs before the members are destroyed, so no node or list is destroyed with links left.
    // RemHead returns null on an empty list, which ends the loop.
    ~ListFixture() override
    {
        while (list.RemHead()) {
        }
    }
};

} // namespace

TEST(kList, EmptyList)
{
    kList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHead());
    EXPECT_EQ(nullptr, list.GetTail());
    EXPECT_EQ(nullptr, list.RemHead());
}

TEST_F(ListFixture, AddHeadAndAddTailOrderNodes)
{
    list.AddTail(&nodes[1]);
    list.AddHead(&nodes[0]);
    list.AddTail(&nodes[2]);
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), Forward(list));
    EXPECT_EQ((std::vector<int>{ 3, 2, 1 }), Backward(list));
    EXPECT_EQ(&nodes[0], list.GetHead());
    EXPECT_EQ(&nodes[2], list.GetTail());
    EXPECT_EQ(nullptr, nodes[0].GetPred());
    EXPECT_EQ(nullptr, nodes[2].GetSucc());
}

TEST_F(ListFixture, NodesUnlinkThemselves)
{
    for (kNode& n : nodes) {
        list.AddTail(&n);
    }
    // Removing the middle node joins its neighbours.
    nodes[1].Remove();
    EXPECT_FALSE(nodes[1].IsLinked());
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Forward(list));
    nodes[2].Remove();
    nodes[0].Remove();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetTail());

    list.AddTail(&nodes[0]);
    // Inserting after the tail makes the new node the list's tail.
    nodes[1].InsertAfter(&nodes[0]);
    EXPECT_EQ(nullptr, nodes[1].GetSucc());
    EXPECT_EQ(&nodes[1], list.GetTail());
}

TEST_F(ListFixture, InsertBeforeAndAfterNeighbours)
{
    list.AddTail(&nodes[1]);
    nodes[0].InsertBefore(&nodes[1]);
    nodes[2].InsertAfter(&nodes[1]);
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), Forward(list));
    EXPECT_EQ(&nodes[0], list.RemHead());
    EXPECT_EQ(&nodes[1], list.GetHead());
}

TEST(kListDeathTest, MisuseAsserts)
{
    EXPECT_DEATH({
        kNode* n = new kNode;
        kList list;
        list.AddTail(n);
    }, "");
    EXPECT_DEATH({
        kList list;
        kNode n;
        list.AddTail(&n);
        list.RemHead();
        list.AddTail(&n);
        list.AddTail(&n);
    }, "");
    // InsertBefore and InsertAfter need the neighbour to be in a list.
    EXPECT_DEATH({ kNode a; kNode b; a.InsertBefore(&b); }, "");
    EXPECT_DEATH({ kNode a; kNode b; a.InsertAfter(&b); }, "");
    EXPECT_DEATH({ kNode a; a.Remove(); }, "");
    EXPECT_DEATH({ kNode a; a.GetSucc(); }, "");
    // Deleting a node that is still linked asserts.
    EXPECT_DEATH({
        kList list;
        kNode* n = new kNode;
        list.AddTail(n);
        delete n;
    }, "");
}
