#include "physics/entity.h"
#include "physics/shape.h"

TOLL_IMPLEMENT_RTTI(Physics::Entity, Foundation::RefCounted)

namespace Physics
{

uint Entity::uniqueIdCounter = 1;

//------------------------------------------------------------------------------
Entity::Entity() :
    active(false),
    level(0),
    locked(false),
    uniqueId(uniqueIdCounter++),
    userData(0),
    collidedShapes(16, 0)
{
    this->collidedShapes.SetFlags(kArray<Ptr<Shape>>::DoubleGrowSize);
}

//------------------------------------------------------------------------------
Entity::~Entity()
{
    k_assert(this->level == 0);
    if (this->active) {
        this->OnDeactivate();
    }
}

//------------------------------------------------------------------------------
void
Entity::RenderDebug()
{
}

//------------------------------------------------------------------------------
void
Entity::OnActivate()
{
    k_assert(!this->active);
    this->active = true;
}

//------------------------------------------------------------------------------
void
Entity::OnDeactivate()
{
    k_assert(this->active);
    this->active = false;
}

//------------------------------------------------------------------------------
void
Entity::OnAttachedToLevel(Level* levl)
{
    k_assert(levl);
    k_assert(this->level == 0);
    this->level = levl;
}

//------------------------------------------------------------------------------
void
Entity::OnRemovedFromLevel()
{
    k_assert(this->level != 0);
    this->level = 0;
}

//------------------------------------------------------------------------------
void
Entity::OnFrameBefore()
{
    this->collidedShapes.Clear();
}

void
Entity::OnStepBefore()
{
}

void
Entity::OnStepAfter()
{
}

void
Entity::OnFrameAfter()
{
}

//------------------------------------------------------------------------------
bool
Entity::OnCollide(Shape* shape)
{
    k_assert(shape);
    const Ptr<Shape> hold(shape);
    if (!this->collidedShapes.Find(hold)) {
        this->collidedShapes.Append(hold);
    }
    return true;
}

//------------------------------------------------------------------------------
void
Entity::SetTransform(const matrix44& m)
{
    this->transform = m;
}

matrix44
Entity::GetTransform() const
{
    return this->transform;
}

vector3
Entity::GetVelocity() const
{
    return vector3();
}

} // namespace Physics
