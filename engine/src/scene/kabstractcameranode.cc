/*
 * Registers kAbstractCameraNode as a ktransformnode subclass with a script command pair for its
 * render path section, which SaveCmds writes back out. It also supplies static matrix helpers.
 * ViewFromPositionAndDirection builds a rotation from a direction's polar angles. ClipProjection
 * writes a scaled view-space plane into a projection's third column. ReflectView rotates and
 * re-translates a view using its up row and a model's height, and ViewPoint maps a view's
 * translation through its inverse.
 */
#include "scene/kabstractcameranode.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"
#include "mathlib/polar2.h"
#include <cmath>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kAbstractCameraNode");
    cl->SetInstanceSize(int(sizeof(kAbstractCameraNode)));
    ks->AddClass("ktransformnode", cl);
    kAbstractCameraNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kAbstractCameraNode);
}

void n_setrenderpathsection(kRoot* obj, kCmd* cmd)
{
    static_cast<kAbstractCameraNode*>(obj)->SetRenderPathSection(cmd->In()->GetS());
}

void n_getrenderpathsection(kRoot* obj, kCmd* cmd)
{
    cmd->Out()->SetS(static_cast<kAbstractCameraNode*>(obj)->GetRenderPathSection());
}

float Sign(float v)
{
    // Returns 1, -1 or 0, so a zero normal component makes its scale term in ClipProjection zero.
    return (v > 0.0f) ? 1.0f : ((v < 0.0f) ? -1.0f : 0.0f);
}

vector3 Xyz(const vector4& v)
{
    return vector3(v.x, v.y, v.z);
}

} // namespace

const kClassModule kAbstractCameraNode::Module = {"kabstractcameranode", InitClass, NewObject};

void kAbstractCameraNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrenderpathsection_s", K_FOURCC('S', 'R', 'P', 'S'), n_setrenderpathsection);
    cl->AddCmd("s_getrenderpathsection_v", K_FOURCC('G', 'R', 'P', 'S'), n_getrenderpathsection);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
kAbstractCameraNode::kAbstractCameraNode()
{
}

bool kAbstractCameraNode::SaveCmds(kPersistServer* ps)
{
    if (!kTransformNode::SaveCmds(ps)) {
        return false;
    }
    // Saved under the code the setter command is registered with, so loading the file replays
    // SetRenderPathSection.
    kCmd* cmd = ps->GetCmd(this, K_FOURCC('S', 'R', 'P', 'S'));
    cmd->In()->SetS(this->renderPathSection.Get());
    ps->PutCmd(cmd);
    return true;
}

bool kAbstractCameraNode::HasCamera() const
{
    // Every node of this class reports that it has a camera.
    return true;
}

void kAbstractCameraNode::SetRenderPathSection(const char* name)
{
    k_assert(name);
    this->renderPathSection = name;
}

matrix44 kAbstractCameraNode::ViewFromPositionAndDirection(const vector3& position,
                                                           const vector3& direction)
{
    vector3 dir = direction;
    dir.Normalize();
    // The normalized direction gives polar angles. Theta is offset by a quarter turn before the X
    // rotation, and then rho turns the matrix about Y.
    const polar2 angles(dir);
    matrix44 m;
    m.RotateX(angles.theta - 1.5707964f);
    m.RotateY(angles.rho);
    // The translation is each rotation row weighted by the matching position component.
    const vector3 t = Xyz(m.GetRow(0)) * position.x + Xyz(m.GetRow(1)) * position.y +
                      Xyz(m.GetRow(2)) * position.z;
    m.SetTranslation(t);
    return m;
}

matrix44 kAbstractCameraNode::ClipProjection(const matrix44& view, const matrix44& projection,
                                             const vector3& n, const vector3& q)
{
    // The clip plane (c, d) in view space.
    const vector3 b = view.TransformCoord(q);
    vector3 c = Xyz(view.Transform(vector4(n.x, n.y, n.z, 0.0f)));
    c.Normalize();
    const float d = -Dot(c, b);

    vector3 up = Xyz(view.GetRow(1));
    up.Normalize();
    // s is the absolute cosine of the up row's theta, floored at 0.1 so that a theta near a
    // quarter turn cannot make it zero; for example, a theta of 0 gives 1.
    float s = std::fabs(std::sin(1.5707964f - polar2(up).theta));
    if (s < 0.1f) {
        s = 0.1f;
    }
    const matrix44& p = projection;
    // A projection without depth terms, or a plane that makes the scale
    // blow up, would fill the matrix with inf: keep the projection then.
    const float eps = 1e-6f;
    if (std::fabs(p.m[3][2]) < eps || std::fabs(p.m[0][0]) < eps || std::fabs(p.m[1][1]) < eps) {
        return projection;
    }
    // sx and sy take the sign of the plane normal's x and y, divided by the projection's x and y
    // scale.
    const float sx = Sign(c.x) * s / p.m[0][0];
    const float sy = Sign(c.y) * s / p.m[1][1];
    const float denominator = sx * c.x + sy * c.y + ((p.m[2][2] + 1.0f) / p.m[3][2]) * s * d - c.z;
    if (std::fabs(denominator) < eps) {
        return projection;
    }
    // The plane, scaled by k, replaces the third column; every other entry is copied from the
    // projection unchanged.
    const float k = 1.0f / denominator;
    matrix44 result = projection;
    result.m[0][2] = k * c.x;
    result.m[1][2] = k * c.y;
    result.m[2][2] = k * c.z;
    result.m[3][2] = k * d;
    return result;
}

matrix44 kAbstractCameraNode::ReflectView(const matrix44& view, const matrix44& model)
{
    matrix44 r = view;
    vector3 up = Xyz(r.GetRow(1));
    up.Normalize();
    const polar2 angles(up);
    // Rotates by twice the up row's theta, with the direction of the turn chosen by the sign of
    // m[1][2].
    r.RotateX((view.m[1][2] > 0.0f) ? -2.0f * angles.theta : 2.0f * angles.theta);

    // The model's y translation, rotated by the view's angles, is subtracted twice from the view
    // translation, and the y result is then negated.
    vector3 v(0.0f, -model.m[3][1], 0.0f);
    v.Rotate(vector3(1.0f, 0.0f, 0.0f), angles.theta);
    v.Rotate(vector3(0.0f, 1.0f, 0.0f), angles.rho);
    r.SetTranslation(vector3(view.m[3][0] - 2.0f * v.x, -(view.m[3][1] - 2.0f * v.y),
                             view.m[3][2] - 2.0f * v.z));
    return r;
}

vector3 kAbstractCameraNode::ViewPoint(const matrix44& view)
{
    // Inverts a copy of the view and maps the view's own translation through that inverse.
    matrix44 inv = view;
    inv.Invert();
    return inv.TransformCoord(view.GetTranslation());
}
