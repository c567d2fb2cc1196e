#ifndef K_REFLECTIONCAMERANODE_H
#define K_REFLECTIONCAMERANODE_H
//------------------------------------------------------------------------------
/**
    @class kReflectionCameraNode
    A camera node that mirrors the current view at the model's xz plane and
    clips what lies below the mirror, so that its section draws the
    reflected scene (into a render target that mirror materials sample).
    The mirrored view is upright, so the image is upside down: sampling
    flips it.

    Script class "kreflectioncameranode".
*/
#include "scene/kclippingcameranode.h"

class kReflectionCameraNode : public kClippingCameraNode
{
public:
    bool RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                      const matrix44& projectionMatrix) override;

    static const kClassModule Module;
};

#endif
