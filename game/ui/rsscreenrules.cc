/*
 * Chooses which RsScreenRules link Instance returns: one installed through SetInstance, otherwise
 * a function-local RsGameRules.
 */
#include "game/ui/rsscreenrules.h"
#include "game/ui/rsgamerules.h"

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
    static RsGameRules game;
    return Installed ? Installed : &game;
}

void
RsScreenRules::SetInstance(RsScreenRules* rules)
{
    Installed = rules;
}

} // namespace UI
