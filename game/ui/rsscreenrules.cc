#include "game/ui/rsscreenrules.h"
#include "kernel/ktypes.h"

namespace
{

UI::RsScreenRules* Installed = nullptr;

} // namespace

namespace UI
{

RsScreenRules::~RsScreenRules()
{
}

RsScreenRules*
RsScreenRules::Instance()
{
    k_assert2(Installed, "RsScreenRules");
    return Installed;
}

void
RsScreenRules::SetInstance(RsScreenRules* rules)
{
    Installed = rules;
}

} // namespace UI
