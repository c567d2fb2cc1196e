#ifndef K_AXISFILTER_H
#define K_AXISFILTER_H
//------------------------------------------------------------------------------
/**
    @class kAxisFilter
    A moving average over the last 2 to 8 values of an axis, all 0 at start.
*/
#include "kernel/ktypes.h"

class kAxisFilter
{
public:
    static const int MaxHistory = 8;

    /// A filter over 4 values.
    kAxisFilter();
    /// Averages over size values (asserts a size above 1; capped at 8) and
    /// forgets the values.
    void Init(int size);
    /// The newest value goes first; the oldest falls out.
    void Push(float value);
    float Average() const;
    /// A value, 0 the newest (asserts the index).
    float Get(int index) const;
    int GetHistorySize() const;

private:
    int historySize;
    float factor;
    float values[MaxHistory];
};

#endif
