/*
 * Registers a camera node that keeps the incoming view matrix and swaps the projection for one
 * clipped by a plane, whose normal is the node's normalized y axis, flipped by a sign test against
 * the view point, and which passes near the node's origin.
 */
#include "scene/kclippingcameranode.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kClippingCameraNode");
    cl->SetInstanceSize(int(sizeof(kClippingCameraNode)));
    ks->AddClass("kabstractcameranode", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kClippingCameraNode);
}

} // namespace

const kClassModule kClippingCameraNode::Module = {"kclippingcameranode", InitClass, NewObject};

bool kClippingCameraNode::RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                                       const matrix44& projectionMatrix)
{
    const vector4 y = modelMatrix.GetRow(1);
    vector3 n(y.x, y.y, y.z);
    n.Normalize();
    const vector3 p0 = modelMatrix.GetTranslation();
    const vector3 c = ViewPoint(viewMatrix);
    if (Dot(c + p0, n) < 0.0f) {
        n = n * -1.0f;
    }
    // E.g. origin (0,5,0) and n (0,1,0) give q = (0,4.8,0).
    const vector3 q = p0 - n * 0.2f;
    this->projectionMatrix = ClipProjection(viewMatrix, projectionMatrix, n, q);
    this->viewMatrix = viewMatrix;
    return true;
}
