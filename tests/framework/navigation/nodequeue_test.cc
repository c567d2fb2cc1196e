/*
 * Checks NodeQueue, a cost-ordered queue of node indices whose per-node cost and inQueue flag live
 * in a SearchNode array the test owns. Push adds a node or moves one already queued. Pop returns
 * the cheapest node and clears its flag, or returns -1 when the queue is empty. Equal costs pop in
 * push order, and the queue locates a queued node's entry by its cost.
 */
#include "navfixture.h"
#include "navigation/nodequeue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

class NodeQueueTest : public NavFixture
{
protected:
    NodeQueueTest() :
        queue(records)
    {
        this->records.SetFixedSize(100);
    }

    // Declared before queue so it is constructed first, since queue takes it in its initialiser;
    // it holds 100 records, one per node index used here.
    kArray<Navigation::SearchNode> records;
    Navigation::NodeQueue queue;
};
using NodeQueueDeathTest = NodeQueueTest;

TEST_F(NodeQueueTest, PopsCheapestFirstAndEqualCostsInPushOrder)
{
    EXPECT_EQ(32, queue.Capacity());
    for (int node = 0; node < 100; node++) {
        // Costs (node * 37) % 11 run from 0 to 10, about nine nodes per cost, which tests the tie
        // order; 100 entries take capacity from 32 to 128.
        queue.Push(node, float((node * 37) % 11));
    }
    EXPECT_EQ(100, queue.Size());
    EXPECT_EQ(128, queue.Capacity());
    int prev = queue.Pop();
    EXPECT_FALSE(records[prev].inQueue);
    for (int i = 1; i < 100; i++) {
        const int node = queue.Pop();
        ASSERT_LE(records[prev].cost, records[node].cost) << i;
        if (records[prev].cost == records[node].cost) {
            ASSERT_LT(prev, node) << "equal costs pop in push order";
        }
        EXPECT_FALSE(records[node].inQueue);
        prev = node;
    }
    EXPECT_EQ(-1, queue.Pop());
    EXPECT_TRUE(kernel.log.GetText().empty());
}

TEST_F(NodeQueueTest, PushingAQueuedNodeMovesIt)
{
    for (int node = 0; node < 5; node++) {
        queue.Push(node, float(10 + node));
    }
    // Re-pushing moves a node instead of adding it again: node 4 at cost 1 goes to the front, node
    // 0 at cost 20 to the back, and the size stays 5.
    queue.Push(4, 1.0f);
    queue.Push(0, 20.0f);
    EXPECT_EQ(5, queue.Size());
    const int order[] = { 4, 1, 2, 3, 0 };
    for (int node : order) {
        EXPECT_EQ(node, queue.Pop());
    }
    // Distinct costs find every node at once.
    EXPECT_TRUE(kernel.log.GetText().empty());
}

TEST_F(NodeQueueTest, MixedPushesAndPopsKeepTheOrderOfASortedList)
{
    // The same rules on a plain list: descending cost, a new entry before
    // the entries of its cost, the last entry pops.
    std::vector<std::pair<float, int>> model;
    // A fixed seed makes the 5000 steps the same on every run.
    kSeedRand(7);
    for (int step = 0; step < 5000; step++) {
        if (kRand() % 3 == 0) {
            const int expected = model.empty() ? -1 : model.back().second;
            if (!model.empty()) {
                model.pop_back();
            }
            ASSERT_EQ(expected, queue.Pop()) << step;
            continue;
        }
        const int node = kRand() % 100;
        const float cost = float(kRand() % 40);
        // A re-push drops the node's old entry before inserting the new one.
        for (size_t i = 0; i < model.size(); i++) {
            if (model[i].second == node) {
                model.erase(model.begin() + long(i));
                break;
            }
        }
        size_t at = 0;
        while (at < model.size() && cost < model[at].first) {
            at++;
        }
        model.insert(model.begin() + long(at), std::make_pair(cost, node));
        queue.Push(node, cost);
        ASSERT_EQ(int(model.size()), queue.Size()) << step;
    }
    // At(i) follows the same order as the list, most expensive first.
    for (int i = 0; i < queue.Size(); i++) {
        EXPECT_EQ(model[size_t(i)].second, queue.At(i)) << i;
    }
}

TEST_F(NodeQueueTest, RepushBehindAnEqualCostPrintsTheCorrection)
{
    // B goes before A, so the search for A's cost lands on B.
    queue.Push(3, 5.0f);
    queue.Push(7, 5.0f);
    // Node 3 at cost 5 sits behind node 7, so the lookup by cost meets node 7 first, logs the
    // mismatch and corrects to index 1.
    queue.Push(3, 2.0f);
    EXPECT_EQ("looking for: node 3 with cost 5.000000\n"
              "but found:   node 7 with cost 5.000000 (at index 0)\n"
              "corrected to node 3 with cost 5.000000 (at index 1)\n",
              kernel.log.GetText());
    EXPECT_EQ(3, queue.Pop());
    EXPECT_EQ(7, queue.Pop());

    kernel.log.Clear();
    queue.Push(3, 5.0f);
    queue.Push(7, 5.0f);
    // Node 7 is the first entry of cost 5, so it is found at once and nothing is logged.
    queue.Push(7, 2.0f);
    EXPECT_TRUE(kernel.log.GetText().empty());
    EXPECT_EQ(7, queue.Pop());
    EXPECT_EQ(3, queue.Pop());
}

TEST_F(NodeQueueDeathTest, QueuedNodeMissingFromTheQueueIsFatal)
{
    queue.Push(1, 1.0f);
    queue.Push(2, 2.0f);
    // Flagging record 5 without pushing it makes Push search for an entry that is not there.
    records[5].inQueue = true;
    records[5].cost = 1.5f;
    EXPECT_DEATH(queue.Push(5, 0.5f), "node 5 is marked queued but is not in the queue");
}

} // namespace
