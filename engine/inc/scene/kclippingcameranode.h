#ifndef K_CLIPPINGCAMERANODE_H
#define K_CLIPPINGCAMERANODE_H
//------------------------------------------------------------------------------
/**
    @class kClippingCameraNode
    A camera node that keeps the current view and moves the near plane of
    the projection onto the model's xz plane, 0.2 units behind it on the
    viewer's side: what lies beyond the plane, seen from the viewer, is
    drawn (refraction, portals).

    Script class "kclippingcameranode".
*/
#include "scene/kabstractcameranode.h"

class kClippingCameraNode : public kAbstractCameraNode
{
public:
    bool RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                      const matrix44& projectionMatrix) override;

    static const kClassModule Module;
};

#endif
