/*
 * Cycles through stored names that begin with a prefix, one name per GetNext call, wrapping back
 * to the start; with no match it returns the prefix unchanged.
 */
#include "gui/ktabcomplete.h"

#include <cstring>

kTabComplete::kTabComplete() :
    nextIndex(0)
{
}

void kTabComplete::SetPrefix(const kString& p)
{
    this->prefix = p;
}

void kTabComplete::Clear()
{
    this->candidates.Clear();
    this->nextIndex = 0;
}

void kTabComplete::AddCandidate(const kString& name)
{
    k_assert(!name.IsEmpty());
    this->candidates.Append(name);
}

int kTabComplete::FindMatch(int from, int to) const
{
    const size_t len = size_t(this->prefix.Length());
    for (int i = from; i < to && i < this->candidates.Size(); i++) {
        if (0 == strncmp(this->candidates[i].Get(), this->prefix.Get(), len)) {
            return i;
        }
    }
    return -1;
}

// Candidates cat, car and dog with prefix ca yield cat, then car, then cat again after wrapping.
// An empty prefix matches every name. SetPrefix keeps nextIndex; only Clear resets it.
kString kTabComplete::GetNext()
{
    int found = this->FindMatch(this->nextIndex, this->candidates.Size());
    if (found < 0) {
        found = this->FindMatch(0, this->nextIndex);
    }
    if (found < 0) {
        return this->prefix;
    }
    this->nextIndex = found + 1;
    return this->candidates[found];
}
