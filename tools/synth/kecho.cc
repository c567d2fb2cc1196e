#include "tools/synth/kecho.h"
#include "kernel/ktypes.h"

#include <cmath>

namespace
{

/// How much of the highs each repeat keeps.
const float Darken = 0.35f;

} // namespace

kEcho::kEcho(int rate, double seconds, double feedback) :
    pos(0),
    feedback(float(feedback)),
    toneLeft(0.0f),
    toneRight(0.0f)
{
    k_assert(rate > 0 && seconds > 0.0 && feedback >= 0.0 && feedback < 1.0);
    const size_t n = size_t(std::lround(seconds * rate));
    this->left.assign(n, 0.0f);
    this->right.assign(n, 0.0f);
}

void kEcho::Process(float in, float& outLeft, float& outRight)
{
    const float l = this->left[size_t(this->pos)];
    const float r = this->right[size_t(this->pos)];
    this->toneLeft += (l - this->toneLeft) * (1.0f - Darken);
    this->toneRight += (r - this->toneRight) * (1.0f - Darken);
    // The input enters on the left; each side feeds the other.
    this->left[size_t(this->pos)] = in + this->toneRight * this->feedback;
    this->right[size_t(this->pos)] = this->toneLeft * this->feedback;
    this->pos = (this->pos + 1) % int(this->left.size());
    outLeft = l;
    outRight = r;
}
