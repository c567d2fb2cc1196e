#ifndef K_PLUCKSTRING_H
#define K_PLUCKSTRING_H
//------------------------------------------------------------------------------
/**
    @class kPluckString
    A plucked string (Karplus-Strong): a burst of noise circulates in a delay
    line one period long and loses its highs on every pass, as a real string
    does. A fractional delay keeps the pitch in tune.
*/
#include <vector>

class kPluckString
{
public:
    /// decay: seconds to fall by 60 dB; brightness 0..1 colours the pluck.
    kPluckString(double hz, int rate, double decay, double brightness);
    float Next();

private:
    std::vector<float> line;
    int writePos;
    int delay;
    float frac;
    float loss;
    float last;
};

#endif
