/*
 * Holds the factory that decides which EffectGraphics class Create makes, and the base class
 * itself, whose three operations do nothing, so effects can run without any graphics installed.
 */
#include "vfx/effectgraphics.h"

TOLL_IMPLEMENT_RTTI(VFX::EffectGraphics, Foundation::RefCounted)

namespace VFX
{

// Null until SetFactory is called, so Create falls back to the base class.
EffectGraphics::Factory EffectGraphics::CurrentFactory = nullptr;

//------------------------------------------------------------------------------
EffectGraphics::EffectGraphics()
{
}

//------------------------------------------------------------------------------
EffectGraphics::~EffectGraphics()
{
}

//------------------------------------------------------------------------------
void
EffectGraphics::SetFactory(Factory factory)
{
    CurrentFactory = factory;
}

//------------------------------------------------------------------------------
EffectGraphics*
EffectGraphics::Create()
{
    // The object is returned as made; the effect that called Create holds it in a Ptr.
    return CurrentFactory ? CurrentFactory() : kNew(EffectGraphics);
}

//------------------------------------------------------------------------------
void
EffectGraphics::Attach(const kString& /*resourceName*/, const matrix44& /*transform*/)
{
}

//------------------------------------------------------------------------------
void
EffectGraphics::Update(double /*animTime*/, const matrix44& /*transform*/)
{
}

//------------------------------------------------------------------------------
void
EffectGraphics::Remove()
{
}

} // namespace VFX
