/*
 * Turns a box's size and material into an ODE box geom with a matching mass, and draws the
 * attached box for debugging. Sizes that are not positive and finite are refused.
 */
#include "physics/boxshape.h"
#include "physics/materialtable.h"
#include "gfx2/kgfxserver2.h"

TOLL_IMPLEMENT_RTTI(Physics::BoxShape, Physics::Shape)

namespace Physics
{

//------------------------------------------------------------------------------
BoxShape::BoxShape() :
    Shape(Box),
    size(1.0f, 1.0f, 1.0f)
{
}

//------------------------------------------------------------------------------
void
BoxShape::SetSize(const vector3& s)
{
    // The geom and the mass are built from the size in Attach, so the size stays fixed while the
    // shape is attached.
    k_assert(!this->IsAttached());
    this->size = s;
}

//------------------------------------------------------------------------------
bool
BoxShape::Attach(dSpaceID space)
{
    if (!Shape::Attach(space)) {
        return false;
    }
    // A size such as (1, 0, 1) is refused here, before any geom is created.
    if (!IsGoodSize(this->size.x) || !IsGoodSize(this->size.y) || !IsGoodSize(this->size.z)) {
        kString what;
        what.Format("size (%g, %g, %g) is not positive and finite", this->size.x, this->size.y, this->size.z);
        return this->Refuse(what.Get());
    }
    // The geom is created outside any space and then handed to AttachGeom together with the target
    // space.
    this->AttachGeom(dCreateBox(0, this->size.x, this->size.y, this->size.z), space);
    dMassSetBox(&this->mass, MaterialTable::GetDensity(this->GetMaterialType()), this->size.x, this->size.y,
                this->size.z);
    this->PlaceMass();
    return true;
}

//------------------------------------------------------------------------------
void
BoxShape::RenderDebug(const matrix44& t)
{
    if (!this->IsAttached()) {
        return;
    }
    matrix44 m;
    // A unit box is scaled to the size, then combined with the shape's transform and the caller's
    // t.
    m.Scale(this->size);
    kGfxServer2::Instance()->DrawShape(kGfxServer2::Box, m * this->GetTransform() * t, this->GetDebugColor());
}

} // namespace Physics
