/*
 * Builds a sphere collision shape whose radius can change only while it is detached. Attach checks
 * the radius, allowing zero, creates the ODE sphere, and computes its mass from the material
 * density. RenderDebug draws a unit sphere scaled by the radius.
 */
#include "physics/sphereshape.h"
#include "physics/materialtable.h"
#include "gfx2/kgfxserver2.h"

TOLL_IMPLEMENT_RTTI(Physics::SphereShape, Physics::Shape)

namespace Physics
{

//------------------------------------------------------------------------------
SphereShape::SphereShape() :
    Shape(Sphere),
    radius(1.0f)
{
}

//------------------------------------------------------------------------------
void
SphereShape::SetRadius(float r)
{
    k_assert(!this->IsAttached());
    this->radius = r;
}

//------------------------------------------------------------------------------
bool
SphereShape::Attach(dSpaceID space)
{
    if (!Shape::Attach(space)) {
        return false;
    }
    if (!IsGoodSize(this->radius, true)) {
        kString what;
        what.Format("radius %g is negative or not finite", this->radius);
        return this->Refuse(what.Get());
    }
    // The sphere is created without a space, so AttachGeom can place and bind it before adding it
    // to the space.
    this->AttachGeom(dCreateSphere(0, this->radius), space);
    // The mass uses the material table's density, so a radius of 0 gives no mass.
    dMassSetSphere(&this->mass, MaterialTable::GetDensity(this->GetMaterialType()), this->radius);
    this->PlaceMass();
    return true;
}

//------------------------------------------------------------------------------
void
SphereShape::RenderDebug(const matrix44& t)
{
    if (!this->IsAttached()) {
        return;
    }
    matrix44 m;
    m.Scale(vector3(this->radius, this->radius, this->radius));
    // The radius scale comes first, then the shape's own transform, then t.
    kGfxServer2::Instance()->DrawShape(kGfxServer2::Sphere, m * this->GetTransform() * t, this->GetDebugColor());
}

} // namespace Physics
