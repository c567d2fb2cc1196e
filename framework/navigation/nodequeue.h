#ifndef TOLL_NAVIGATION_NODEQUEUE_H
#define TOLL_NAVIGATION_NODEQUEUE_H
//------------------------------------------------------------------------------
/**
    @class Navigation::NodeQueue
    The path finder's open list: node indices in an array kept sorted by
    descending cost, so the cheapest is the last entry and pops without a
    move. Each node's cost and in-queue flag live in the search records the
    queue was made with; the array keeps a copy of the cost beside each
    entry.

    Among equal costs the node pushed first pops first. Pushing a queued
    node moves it: it is looked up by a binary search on its old cost,
    which lands on the first entry of that cost, so a node that shares its
    cost with earlier entries is found by a scan that prints what it looked
    for and what it corrected to. A node that is marked queued but can't
    be found is a fatal error after a dump of the queue.
*/
#include "util/karray.h"

namespace Navigation
{

/// One node's search state.
struct SearchNode
{
    /// The node this one was reached from, -1 for none.
    int from = -1;
    /// Length of the best known way from the search's source.
    float cost = 3.4028235e38f;
    bool inQueue = false;
};

class NodeQueue
{
public:
    /// Room for 32 entries, doubled whenever it is full.
    explicit NodeQueue(kArray<SearchNode>& records);

    ~NodeQueue();

    NodeQueue(const NodeQueue&) = delete;
    NodeQueue& operator=(const NodeQueue&) = delete;

    /// Empties the queue; the records' flags are the caller's.
    void Clear();
    /// Gives the node its cost and queues it, before the entries of equal
    /// cost; a queued node moves.
    void Push(int node, float cost);
    /// Takes the cheapest node out; -1 when the queue is empty.
    int Pop();

    int Size() const;
    int Capacity() const;
    /// The node at a queue position (0 is the most expensive).
    int At(int index) const;

private:
    /// A queued node with a copy of its cost, so that the search for a
    /// position reads one block.
    struct Entry
    {
        float cost;
        int node;
    };

    /// The first position whose cost is at most cost.
    int FindPosition(float cost) const;
    /// Takes a queued node out, searching it at its current cost.
    void Remove(int node);
    void InsertAt(int index, int node, float cost);
    /// Moves the entries to the middle of a block (the same or a new one).
    void Place(Entry* newBlock, int newCapacity);
    void EraseAt(int index);
    void PrintLookup(int node, int index) const;
    [[noreturn]] void Corrupted(int node, int index) const;

    kArray<SearchNode>& records;
    Entry* block;
    /// The first entry, inside the block; sorted by descending cost.
    Entry* queue;
    int queueCount;
    int capacity;
};

//------------------------------------------------------------------------------
inline int
NodeQueue::Size() const
{
    return this->queueCount;
}

inline int
NodeQueue::Capacity() const
{
    return this->capacity;
}

inline int
NodeQueue::At(int index) const
{
    k_assert(index >= 0 && index < this->queueCount);
    return this->queue[index].node;
}

} // namespace Navigation

#endif
