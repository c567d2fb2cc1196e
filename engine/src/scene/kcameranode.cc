/*
 * Registers a camera node under the abstract camera node class whose RenderCamera ignores the
 * incoming view matrix: it builds the view from its own model matrix, taking row 3 as position and
 * row 2 as view direction, and keeps the given projection.
 */
#include "scene/kcameranode.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kCameraNode");
    cl->SetInstanceSize(int(sizeof(kCameraNode)));
    ks->AddClass("kabstractcameranode", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kCameraNode);
}

} // namespace

const kClassModule kCameraNode::Module = {"kcameranode", InitClass, NewObject};

bool kCameraNode::RenderCamera(const matrix44& modelMatrix, const matrix44& /*viewMatrix*/,
                               const matrix44& projectionMatrix)
{
    const vector4 position = modelMatrix.GetRow(3);
    const vector4 direction = modelMatrix.GetRow(2);
    this->projectionMatrix = projectionMatrix;
    this->viewMatrix = ViewFromPositionAndDirection(vector3(position.x, position.y, position.z),
                                                    vector3(direction.x, direction.y, direction.z));
    return true;
}
