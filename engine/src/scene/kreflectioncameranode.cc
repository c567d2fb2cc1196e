/*
 * Camera node that renders a mirrored view across a plane. The plane takes the model matrix's
 * second row as its normal and the model's translation as a point on it. RenderCamera reflects the
 * view across that plane and then builds a clipped projection from it.
 */
#include "scene/kreflectioncameranode.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kReflectionCameraNode");
    cl->SetInstanceSize(int(sizeof(kReflectionCameraNode)));
    // Registered as a subclass of kclippingcameranode, with no script commands of its own.
    ks->AddClass("kclippingcameranode", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kReflectionCameraNode);
}

} // namespace

const kClassModule kReflectionCameraNode::Module = {"kreflectioncameranode", InitClass, NewObject};

bool kReflectionCameraNode::RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                                         const matrix44& projectionMatrix)
{
    const vector4 y = modelMatrix.GetRow(1);
    vector3 n(y.x, y.y, y.z);
    vector3 unit = n;
    unit.Normalize();
    const vector3 p0 = modelMatrix.GetTranslation();
    const vector3 c = ViewPoint(viewMatrix);
    // The normal is flipped when the viewer point plus the plane point lies on the positive side
    // of the unit normal, so ClipProjection receives the plane facing the other way.
    if (Dot(c + p0, unit) >= 0.0f) {
        n = n * -1.0f;
    }
    this->viewMatrix = ReflectView(viewMatrix, modelMatrix);
    this->projectionMatrix = ClipProjection(this->viewMatrix, projectionMatrix, n, p0);
    return true;
}
