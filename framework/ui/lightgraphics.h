#ifndef TOLL_UI_LIGHTGRAPHICS_H
#define TOLL_UI_LIGHTGRAPHICS_H
//------------------------------------------------------------------------------
/**
    @class UI::LightGraphics
    The UI server's light: a graphics light entity that lights the UI
    windows. The UI server sees the graphics side only through these three
    operations. The graphics module installs the class that does the work
    with SetFactory; until it does, the server gets this base, which
    lights nothing.
*/
#include "foundation/refcounted.h"
#include "gfx2/klight.h"
#include "mathlib/matrix44.h"

namespace UI
{

class LightGraphics : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Makes the light objects of the UI server.
    typedef LightGraphics* (*Factory)();

    LightGraphics();
    virtual ~LightGraphics();

    /// The factory Create uses; null brings the base back.
    static void SetFactory(Factory factory);
    /// A new object from the factory, count 0.
    static LightGraphics* Create();

    /// Makes the light entity with the description at the transform and
    /// activates it.
    virtual void Activate(const kLight& light, const matrix44& transform);
    /// Gives the light the time and frame time and renders it.
    virtual void Render(double time, double frameTime);
    /// Deactivates the light entity and lets it go.
    virtual void Deactivate();

private:
    static Factory CurrentFactory;
};

} // namespace UI

#endif
