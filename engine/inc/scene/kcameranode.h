#ifndef K_CAMERANODE_H
#define K_CAMERANODE_H
//------------------------------------------------------------------------------
/**
    @class kCameraNode
    A camera node for a plain extra view: the camera group's position and z
    axis give the view, and the projection is the current one.

    Script class "kcameranode".
*/
#include "scene/kabstractcameranode.h"

class kCameraNode : public kAbstractCameraNode
{
public:
    bool RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                      const matrix44& projectionMatrix) override;

    static const kClassModule Module;
};

#endif
