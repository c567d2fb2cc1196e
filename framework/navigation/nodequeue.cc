/*
 * Keeps queued nodes as cost and node entries in a sorted run inside a heap block, with free slots
 * on both sides of the run. Push drops a queued node's old entry, stores the new cost in the
 * shared record, binary-searches the slot and inserts by shifting whichever side is shorter. Pop
 * takes the last entry. The block doubles when full, and the run is recentred whenever the side it
 * must grow into is used up.
 */
#include "navigation/nodequeue.h"

#include <cstring>

namespace Navigation
{

//------------------------------------------------------------------------------
NodeQueue::NodeQueue(kArray<SearchNode>& r) :
    records(r),
    block(0),
    queue(0),
    queueCount(0),
    capacity(32)
{
    this->block = kNewArray(Entry, this->capacity);
    k_assert(0 != this->block);
    this->Clear();
}

//------------------------------------------------------------------------------
NodeQueue::~NodeQueue()
{
    k_assert(this->block);
    kDeleteArray(this->block);
}

//------------------------------------------------------------------------------
void
NodeQueue::Clear()
{
    this->queueCount = 0;
    // Capacity 32 starts the run at slot 16, leaving 16 free slots on each side.
    this->queue = this->block + this->capacity / 2;
}

//------------------------------------------------------------------------------
/**
    The entries sit in the middle of the block, so that an insertion or a
    removal moves the shorter side of the queue: new entries are mostly
    among the dearest, at the front, and pops take the back.
*/
void
NodeQueue::Place(Entry* newBlock, int newCapacity)
{
    // Example: 32 entries moved into 64 slots start at slot 16; memmove is used because recentring
    // within the same block can overlap.
    Entry* first = newBlock + (newCapacity - this->queueCount) / 2;
    memmove(first, this->queue, sizeof(Entry) * size_t(this->queueCount));
    if (newBlock != this->block) {
        kDeleteArray(this->block);
        this->block = newBlock;
        this->capacity = newCapacity;
    }
    this->queue = first;
}

//------------------------------------------------------------------------------
void
NodeQueue::InsertAt(int index, int node, float cost)
{
    if (this->queueCount == this->capacity) {
        Entry* grown = kNewArray(Entry, 2 * this->capacity);
        k_assert(0 != grown);
        this->Place(grown, 2 * this->capacity);
    }
    const bool towardFront = index < this->queueCount - index;
    const bool roomInFront = this->queue > this->block;
    const bool roomBehind = this->queue + this->queueCount < this->block + this->capacity;
    // Recentring leaves (capacity - count) / 2 free slots in front; with one free slot that is 0,
    // so the front check below is made again and falls back to shifting the back.
    if ((towardFront && !roomInFront) || (!towardFront && !roomBehind)) {
        this->Place(this->block, this->capacity);
    }
    if (towardFront && this->queue > this->block) {
        // Shifts the first index entries one slot down, so queue[index] becomes the gap.
        memmove(this->queue - 1, this->queue, sizeof(Entry) * size_t(index));
        this->queue--;
    } else {
        memmove(this->queue + index + 1, this->queue + index, sizeof(Entry) * size_t(this->queueCount - index));
    }
    this->queue[index].cost = cost;
    this->queue[index].node = node;
    this->queueCount++;
}

//------------------------------------------------------------------------------
void
NodeQueue::EraseAt(int index)
{
    // Example: with 10 entries and index 2, 2 < 7, so the two front entries move up one slot and
    // queue advances.
    if (index < this->queueCount - 1 - index) {
        memmove(this->queue + 1, this->queue, sizeof(Entry) * size_t(index));
        this->queue++;
    } else {
        memmove(this->queue + index, this->queue + index + 1, sizeof(Entry) * size_t(this->queueCount - index - 1));
    }
    this->queueCount--;
}

//------------------------------------------------------------------------------
int
NodeQueue::FindPosition(float cost) const
{
    int lo = 0;
    int hi = this->queueCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Skips entries dearer than cost. Example: costs 9, 5, 5, 2 and cost 5 give index 1, ahead
        // of both 5s, so the newer node pops after them.
        if (cost < this->queue[mid].cost) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

//------------------------------------------------------------------------------
void
NodeQueue::Push(int node, float cost)
{
    SearchNode& record = this->records[node];
    // The old entry is removed before the cost changes, since Remove finds it by the cost in its
    // record.
    if (record.inQueue) {
        this->Remove(node);
    }
    record.cost = cost;
    record.inQueue = true;
    const int index = this->FindPosition(cost);
    k_assert(index == 0 || this->queue[index - 1].cost > cost);
    k_assert(index == this->queueCount || this->queue[index].cost <= cost);
    this->InsertAt(index, node, cost);
}

//------------------------------------------------------------------------------
int
NodeQueue::Pop()
{
    if (0 == this->queueCount) {
        return -1;
    }
    // The last entry is the cheapest, so popping it moves nothing.
    const int node = this->queue[--this->queueCount].node;
    this->records[node].inQueue = false;
    return node;
}

//------------------------------------------------------------------------------
void
NodeQueue::Remove(int node)
{
    const int found = this->FindPosition(this->records[node].cost);
    if (found < this->queueCount && this->queue[found].node == node) {
        this->EraseAt(found);
        return;
    }
    this->PrintLookup(node, found);
    // The binary search stops at the first entry of that cost, so a later entry of equal cost is
    // found by scanning onward.
    for (int i = found + 1; i < this->queueCount; i++) {
        if (this->queue[i].node == node) {
            kPrintf("corrected to node %d with cost %f (at index %d)\n", node,
                    this->records[node].cost, i);
            this->EraseAt(i);
            return;
        }
    }
    kPrintf("correction tried but correct element not found in queue\n");
    // Corrupted ends with a fatal error and never returns.
    this->Corrupted(node, found);
}

//------------------------------------------------------------------------------
void
NodeQueue::PrintLookup(int node, int index) const
{
    kPrintf("looking for: node %d with cost %f\n", node, this->records[node].cost);
    // index may be one past the end, in which case only the sought node is printed.
    if (index < this->queueCount) {
        const int other = this->queue[index].node;
        kPrintf("but found:   node %d with cost %f (at index %d)\n", other,
                this->records[other].cost, index);
    }
}

//------------------------------------------------------------------------------
void
NodeQueue::Corrupted(int node, int index) const
{
    kPrintf("ERROR IN PRIORITY QUEUE\n");
    this->PrintLookup(node, index);
    kPrintf("queue was:\n");
    for (int i = 0; i < this->queueCount; i++) {
        kPrintf(" %4d: %5d (%f)\n", i, this->queue[i].node, this->queue[i].cost);
    }
    kError("Navigation::NodeQueue: node %d is marked queued but is not in the queue!", node);
}

} // namespace Navigation
