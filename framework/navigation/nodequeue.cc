#include "navigation/nodequeue.h"

namespace Navigation
{

//------------------------------------------------------------------------------
NodeQueue::NodeQueue(kArray<SearchNode>& r) :
    records(r),
    queue(32, 32)
{
    this->queue.SetFlags(kArray<int>::DoubleGrowSize);
}

//------------------------------------------------------------------------------
void
NodeQueue::Clear()
{
    this->queue.Clear();
}

//------------------------------------------------------------------------------
int
NodeQueue::FindPosition(float cost) const
{
    int lo = 0;
    int hi = this->queue.Size();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cost < this->records[this->queue[mid]].cost) {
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
    if (record.inQueue) {
        this->Remove(node);
    }
    record.cost = cost;
    record.inQueue = true;
    const int index = this->FindPosition(cost);
    k_assert(index == 0 || this->records[this->queue[index - 1]].cost > cost);
    k_assert(index == this->queue.Size() || this->records[this->queue[index]].cost <= cost);
    this->queue.Insert(index, node);
}

//------------------------------------------------------------------------------
int
NodeQueue::Pop()
{
    if (0 == this->queue.Size()) {
        return -1;
    }
    const int node = this->queue.Back();
    this->queue.Erase(this->queue.Size() - 1);
    this->records[node].inQueue = false;
    return node;
}

//------------------------------------------------------------------------------
void
NodeQueue::Remove(int node)
{
    const int found = this->FindPosition(this->records[node].cost);
    if (found < this->queue.Size() && this->queue[found] == node) {
        this->queue.Erase(found);
        return;
    }
    this->PrintLookup(node, found);
    for (int i = found + 1; i < this->queue.Size(); i++) {
        if (this->queue[i] == node) {
            kPrintf("corrected to node %d with cost %f (at index %d)\n", node,
                    this->records[node].cost, i);
            this->queue.Erase(i);
            return;
        }
    }
    kPrintf("correction tried but correct element not found in queue\n");
    this->Corrupted(node, found);
}

//------------------------------------------------------------------------------
void
NodeQueue::PrintLookup(int node, int index) const
{
    kPrintf("looking for: node %d with cost %f\n", node, this->records[node].cost);
    if (index < this->queue.Size()) {
        const int other = this->queue[index];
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
    for (int i = 0; i < this->queue.Size(); i++) {
        kPrintf(" %4d: %5d (%f)\n", i, this->queue[i], this->records[this->queue[i]].cost);
    }
    kError("Navigation::NodeQueue: node %d is marked queued but is not in the queue!", node);
}

} // namespace Navigation
