/*
 * Ties a game object to an optional composite and passes activation, the step and frame hooks,
 * transforms and enabling on to it. The composite is either given through SetComposite or loaded
 * from the composite name in OnActivate, and OnDeactivate detaches and drops it. Without a
 * composite the entity keeps its own transform and reports zero velocity. OnCollide gathers the
 * shapes touched during a frame, and the next OnFrameBefore clears them.
 */
#include "physics/entity.h"
#include "physics/composite.h"
#include "physics/server.h"
#include "physics/shape.h"
#include "physics/xmlcompositeloader.h"

TOLL_IMPLEMENT_RTTI(Physics::Entity, Foundation::RefCounted)

namespace Physics
{

// Each constructed entity takes the next id, the first one getting 1.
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
    // An entity must leave its level before it is destroyed; the deactivation here runs Entity's
    // own version, since the derived parts are already gone.
    k_assert(this->level == 0);
    if (this->active) {
        this->OnDeactivate();
    }
}

//------------------------------------------------------------------------------
void
Entity::RenderDebug()
{
    if (this->composite.isvalid()) {
        this->composite->RenderDebug();
    }
}

//------------------------------------------------------------------------------
void
Entity::AttachComposite(Composite* c) const
{
    const Server* server = Server::Instance();
    c->Attach(server->GetOdeWorldId(), server->GetOdeDynamicSpaceId(), server->GetOdeStaticSpaceId());
}

//------------------------------------------------------------------------------
void
Entity::OnActivate()
{
    k_assert(!this->active);
    if (this->composite.isvalid()) {
        // A given composite is moved to the stored transform before it is attached, so it appears
        // where the entity was set.
        this->composite->SetTransform(this->transform);
        this->AttachComposite(this->composite);
    } else if (!this->compositeName.IsEmpty()) {
        // A loaded composite is attached before SetComposite hands it this entity; with neither a
        // composite nor a name, the entity becomes active without physics.
        Ptr<Composite> loaded = XmlCompositeLoader().Load(this->compositeName);
        loaded->SetTransform(this->transform);
        this->AttachComposite(loaded);
        this->SetComposite(loaded);
    }
    this->active = true;
}

//------------------------------------------------------------------------------
void
Entity::OnDeactivate()
{
    k_assert(this->active);
    if (this->composite.isvalid()) {
        this->composite->Detach();
        // Because the composite is dropped here, one set by SetComposite must be set again before
        // the next activation, while a named one is loaded again.
        this->composite = 0;
    }
    this->active = false;
}

//------------------------------------------------------------------------------
void
Entity::OnAttachedToLevel(Level* levl)
{
    k_assert(levl);
    k_assert(this->level == 0);
    this->level = levl;
    // Entities start disabled when they join a level; without a composite this has no effect.
    this->SetEnabled(false);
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
    // Clearing here limits the list to shapes touched in this frame's steps.
    this->collidedShapes.Clear();
    if (this->composite.isvalid()) {
        this->composite->OnFrameBefore();
    }
}

void
Entity::OnStepBefore()
{
    if (this->composite.isvalid()) {
        this->composite->OnStepBefore();
    }
}

void
Entity::OnStepAfter()
{
    if (this->composite.isvalid()) {
        this->composite->OnStepAfter();
    }
}

void
Entity::OnFrameAfter()
{
    if (this->composite.isvalid()) {
        this->composite->OnFrameAfter();
    }
}

//------------------------------------------------------------------------------
bool
Entity::OnCollide(Shape* shape)
{
    k_assert(shape);
    const Ptr<Shape> hold(shape);
    // Duplicates are dropped by comparing the held pointers; returning true lets the contact
    // happen.
    if (!this->collidedShapes.Find(hold)) {
        this->collidedShapes.Append(hold);
    }
    return true;
}

//------------------------------------------------------------------------------
void
Entity::SetTransform(const matrix44& m)
{
    if (this->composite.isvalid()) {
        this->composite->SetTransform(m);
    }
    this->transform = m;
}

//------------------------------------------------------------------------------
matrix44
Entity::GetTransform() const
{
    // After a step the composite's transform follows its master body, so this can differ from what
    // SetTransform stored.
    return this->composite.isvalid() ? this->composite->GetTransform() : this->transform;
}

//------------------------------------------------------------------------------
vector3
Entity::GetVelocity() const
{
    // A composite of shapes only has no master body.
    const RigidBody* master = this->composite.isvalid() ? this->composite->GetMasterBody() : nullptr;
    return master ? master->GetLinearVelocity() : vector3();
}

//------------------------------------------------------------------------------
void
Entity::SetComposite(Composite* c)
{
    this->composite = c;
    if (c) {
        c->SetEntity(this);
        // The composite is moved to the entity's stored transform; null only clears the pointer.
        c->SetTransform(this->transform);
    }
}

//------------------------------------------------------------------------------
Composite*
Entity::GetComposite() const
{
    return this->composite.isvalid() ? this->composite.get() : nullptr;
}

//------------------------------------------------------------------------------
void
Entity::SetEnabled(bool enabled)
{
    if (this->composite.isvalid()) {
        this->composite->SetEnabled(enabled);
    }
}

//------------------------------------------------------------------------------
bool
Entity::IsEnabled() const
{
    return this->composite.isvalid() && this->composite->IsEnabled();
}

} // namespace Physics
