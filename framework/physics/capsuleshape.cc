/*
 * Gives a capsule shape its ODE geometry and mass when it attaches, and draws it for debugging as
 * two spheres and a cylinder. Radius and length stay plain fields until Attach reads them into the
 * geometry and the mass, which is why the setters require a detached shape.
 */
#include "physics/capsuleshape.h"
#include "physics/materialtable.h"
#include "gfx2/kgfxserver2.h"

TOLL_IMPLEMENT_RTTI(Physics::CapsuleShape, Physics::Shape)

namespace Physics
{

//------------------------------------------------------------------------------
CapsuleShape::CapsuleShape() :
    Shape(Capsule),
    radius(1.0f),
    length(1.0f)
{
}

//------------------------------------------------------------------------------
void
CapsuleShape::SetRadius(float r)
{
    k_assert(!this->IsAttached());
    this->radius = r;
}

//------------------------------------------------------------------------------
void
CapsuleShape::SetLength(float l)
{
    k_assert(!this->IsAttached());
    this->length = l;
}

//------------------------------------------------------------------------------
bool
CapsuleShape::Attach(dSpaceID space)
{
    // The base attach runs first; when it fails, no geometry or mass is made.
    if (!Shape::Attach(space)) {
        return false;
    }
    if (!IsGoodSize(this->radius) || !IsGoodSize(this->length, true)) {
        kString what;
        what.Format("radius %g or length %g is out of range", this->radius, this->length);
        return this->Refuse(what.Get());
    }
    // The geometry is created outside any space and handed to AttachGeom with the target space;
    // the mass is set from the material's density after that, and PlaceMass comes last.
    this->AttachGeom(dCreateCapsule(0, this->radius, this->length), space);
    // Direction 3 is the z axis.
    dMassSetCapsule(&this->mass, MaterialTable::GetDensity(this->GetMaterialType()), 3, this->radius, this->length);
    this->PlaceMass();
    return true;
}

//------------------------------------------------------------------------------
void
CapsuleShape::RenderDebug(const matrix44& t)
{
    if (!this->IsAttached()) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    const matrix44 place = this->GetTransform() * t;
    const vector4 color = this->GetDebugColor();
    const vector3 radii(this->radius, this->radius, this->radius);
    for (float end : {0.5f, -0.5f}) {
        matrix44 cap;
        // Scaling comes before the translation, so the end offset (plus or minus 0.5 for length 1)
        // is not scaled by the radius.
        cap.Scale(radii);
        cap.Translate(vector3(0.0f, 0.0f, end * this->length));
        gfx->DrawShape(kGfxServer2::Sphere, cap * place, color);
    }
    matrix44 cylinder;
    cylinder.Scale(vector3(this->radius, this->radius, this->length));
    gfx->DrawShape(kGfxServer2::Cylinder, cylinder * place, color);
}

} // namespace Physics
