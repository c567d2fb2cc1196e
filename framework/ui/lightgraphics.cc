/*
 * Hands out the UI server's light object through a replaceable factory function held in one static
 * pointer. With no factory installed, Create returns this base class, whose Activate, Render and
 * Deactivate do nothing.
 */
#include "ui/lightgraphics.h"

TOLL_IMPLEMENT_RTTI(UI::LightGraphics, Foundation::RefCounted)

namespace UI
{

// Starts null, so light objects made before SetFactory is called are bases.
LightGraphics::Factory LightGraphics::CurrentFactory = nullptr;

//------------------------------------------------------------------------------
LightGraphics::LightGraphics()
{
}

//------------------------------------------------------------------------------
LightGraphics::~LightGraphics()
{
}

//------------------------------------------------------------------------------
void
LightGraphics::SetFactory(Factory factory)
{
    CurrentFactory = factory;
}

//------------------------------------------------------------------------------
LightGraphics*
LightGraphics::Create()
{
    // A null factory falls back to the base, so SetFactory(nullptr) restores that.
    return CurrentFactory ? CurrentFactory() : kNew(LightGraphics);
}

//------------------------------------------------------------------------------
void
LightGraphics::Activate(const kLight& /*light*/, const matrix44& /*transform*/)
{
}

//------------------------------------------------------------------------------
void
LightGraphics::Render(double /*time*/, double /*frameTime*/)
{
}

//------------------------------------------------------------------------------
void
LightGraphics::Deactivate()
{
}

} // namespace UI
