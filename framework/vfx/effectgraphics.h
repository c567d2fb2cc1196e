#ifndef TOLL_VFX_EFFECTGRAPHICS_H
#define TOLL_VFX_EFFECTGRAPHICS_H
//------------------------------------------------------------------------------
/**
    @class VFX::EffectGraphics
    The picture of one running effect: a graphics entity that plays the
    effect's resource in the current graphics level. Effects see the
    graphics side only through these three operations. The graphics module
    installs the class that does the work with SetFactory; until it does,
    effects get this base, which draws nothing, and run on time all the same.
*/
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "util/kstring.h"

namespace VFX
{

class EffectGraphics : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Makes the graphics objects of effects.
    typedef EffectGraphics* (*Factory)();

    EffectGraphics();
    virtual ~EffectGraphics();

    /// The factory Create uses; null brings the base back.
    static void SetFactory(Factory factory);
    /// A new object from the factory, count 0.
    static EffectGraphics* Create();

    /// Makes a graphics entity of the resource at the transform, animation
    /// time 0, and attaches it to the current graphics level.
    virtual void Attach(const kString& resourceName, const matrix44& transform);
    /// Seconds since the effect began, and where it is.
    virtual void Update(double animTime, const matrix44& transform);
    /// Takes the entity out of the level it was attached to and lets it go.
    virtual void Remove();

private:
    static Factory CurrentFactory;
};

} // namespace VFX

#endif
