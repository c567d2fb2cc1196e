/*
 * Keeps the last historySize axis values in a shift array, newest at index 0, and averages them by
 * multiplying the sum by a stored reciprocal. The constructor calls Init with 4.
 */
#include "kaxisfilter.h"

kAxisFilter::kAxisFilter()
{
    this->Init(4);
}

void kAxisFilter::Init(int size)
{
    k_assert(size > 1);
    this->historySize = (size > MaxHistory) ? MaxHistory : size;
    // With size 4, factor is 0.25.
    this->factor = 1.0f / float(this->historySize);
    // All 8 slots are cleared, so a later Init with a larger size never averages stale values.
    for (int i = 0; i < MaxHistory; i++) {
        this->values[i] = 0.0f;
    }
}

void kAxisFilter::Push(float value)
{
    for (int i = this->historySize - 1; i > 0; i--) {
        this->values[i] = this->values[i - 1];
    }
    this->values[0] = value;
}

float kAxisFilter::Average() const
{
    float sum = 0.0f;
    for (int i = 0; i < this->historySize; i++) {
        sum += this->values[i];
    }
    return sum * this->factor;
}

float kAxisFilter::Get(int index) const
{
    k_assert((index >= 0) && (index < this->historySize));
    return this->values[index];
}

int kAxisFilter::GetHistorySize() const
{
    return this->historySize;
}
