/*
 * Keeps a composite's bodies, joints and static shapes in fixed arrays filled by Begin/Add/End
 * brackets, and moves them together. Attach places each body at its initial transform times the
 * composite's, SetTransform moves attached parts the same way, and the step, frame and debug hooks
 * are passed on to the parts. After each step the composite's transform is recomputed from body 0,
 * so reading it back gives where the simulation moved the object.
 */
#include "physics/composite.h"
#include "physics/entity.h"

TOLL_IMPLEMENT_RTTI(Physics::Composite, Foundation::RefCounted)

namespace Physics
{

//------------------------------------------------------------------------------
Composite::Composite() :
    curBodyIndex(0),
    curJointIndex(0),
    curShapeIndex(0),
    entity(0),
    inBeginBodies(false),
    inBeginJoints(false),
    inBeginShapes(false),
    attached(false)
{
}

//------------------------------------------------------------------------------
Composite::~Composite()
{
    // Bodies are released explicitly so that each forgets this composite; joints and shapes go
    // with their arrays.
    if (this->attached) {
        this->Detach();
    }
    this->ReleaseBodies();
}

//------------------------------------------------------------------------------
void
Composite::ReleaseBodies()
{
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        // Empty slots, from an unfinished bracket or an earlier release, are skipped.
        if (this->bodyArray[i].isvalid()) {
            this->bodyArray[i]->SetComposite(0);
            this->bodyArray[i] = 0;
        }
    }
}

//------------------------------------------------------------------------------
void
Composite::BeginBodies(int num)
{
    k_assert(!this->inBeginBodies);
    // Refilling releases the old bodies first, so none keeps pointing at this composite.
    this->ReleaseBodies();
    this->bodyArray.SetSize(num);
    this->curBodyIndex = 0;
    this->inBeginBodies = true;
}

void
Composite::AddBody(RigidBody* body)
{
    k_assert(this->inBeginBodies);
    k_assert(body);
    // The slot index is checked against the count only at EndBodies: BeginBodies(2) followed by
    // one AddBody fails there with 1 against 2.
    this->bodyArray[this->curBodyIndex] = body;
    this->curBodyIndex++;
    body->SetComposite(this);
}

void
Composite::EndBodies()
{
    k_assert(this->inBeginBodies);
    k_assert(this->bodyArray.Size() == this->curBodyIndex);
    this->inBeginBodies = false;
}

//------------------------------------------------------------------------------
void
Composite::BeginJoints(int num)
{
    k_assert(!this->inBeginJoints);
    // Joints and shapes hold no back pointer, so dropping them is enough.
    for (int i = 0; i < this->jointArray.Size(); i++) {
        this->jointArray[i] = 0;
    }
    this->jointArray.SetSize(num);
    this->curJointIndex = 0;
    this->inBeginJoints = true;
}

void
Composite::AddJoint(Joint* joint)
{
    k_assert(this->inBeginJoints);
    k_assert(joint);
    this->jointArray[this->curJointIndex] = joint;
    this->curJointIndex++;
}

void
Composite::EndJoints()
{
    k_assert(this->inBeginJoints);
    k_assert(this->jointArray.Size() == this->curJointIndex);
    this->inBeginJoints = false;
}

//------------------------------------------------------------------------------
void
Composite::BeginShapes(int num)
{
    k_assert(!this->inBeginShapes);
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i] = 0;
    }
    this->shapeArray.SetSize(num);
    this->curShapeIndex = 0;
    this->inBeginShapes = true;
}

void
Composite::AddShape(Shape* shape)
{
    k_assert(this->inBeginShapes);
    k_assert(shape);
    this->shapeArray[this->curShapeIndex] = shape;
    this->curShapeIndex++;
}

void
Composite::EndShapes()
{
    k_assert(this->inBeginShapes);
    k_assert(this->shapeArray.Size() == this->curShapeIndex);
    this->inBeginShapes = false;
}

//------------------------------------------------------------------------------
void
Composite::Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace)
{
    k_assert(!this->IsAttached());
    // Joints are attached only when there are bodies to join; Detach checks each joint for that
    // reason.
    if (this->bodyArray.Size() > 0) {
        for (int i = 0; i < this->bodyArray.Size(); i++) {
            RigidBody* body = this->bodyArray[i].get();
            // With row vectors, the body's initial pose is applied first and the composite's
            // transform after it.
            body->Attach(world, dynamicSpace, body->GetInitialTransform() * this->transform);
        }
        for (int i = 0; i < this->jointArray.Size(); i++) {
            this->jointArray[i]->Attach(world, 0, this->transform);
        }
    }
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        Shape* shape = this->shapeArray[i].get();
        shape->SetTransform(this->transform);
        // A shape that fails to attach is reported through kError; the loop goes on, and the
        // composite still counts as attached.
        if (!shape->Attach(staticSpace)) {
            kError("Physics::Composite::Attach(): Failed to open a shape!\n");
        }
    }
    this->attached = true;
}

//------------------------------------------------------------------------------
void
Composite::Detach()
{
    k_assert(this->IsAttached());
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        // Bodies are detached without a check, since Attach attaches every body it has.
        this->bodyArray[i]->Detach();
    }
    for (int i = 0; i < this->jointArray.Size(); i++) {
        // Joints of a composite without bodies were never attached.
        if (this->jointArray[i]->IsAttached()) {
            this->jointArray[i]->Detach();
        }
    }
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->Detach();
    }
    this->attached = false;
}

//------------------------------------------------------------------------------
void
Composite::SetTransform(const matrix44& m)
{
    // The transform is stored even while detached, so the next Attach uses it.
    this->transform = m;
    if (!this->IsAttached()) {
        return;
    }
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        RigidBody* body = this->bodyArray[i].get();
        // Each body is placed as in Attach, so the bodies keep their layout relative to one
        // another.
        body->SetTransform(body->GetInitialTransform() * m);
    }
    for (int i = 0; i < this->jointArray.Size(); i++) {
        if (this->jointArray[i]->IsAttached()) {
            this->jointArray[i]->UpdateTransform(m);
        }
    }
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
Composite::OnStepBefore()
{
    if (!this->IsAttached()) {
        return;
    }
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        this->bodyArray[i]->OnStepBefore();
    }
}

//------------------------------------------------------------------------------
void
Composite::OnStepAfter()
{
    if (!this->IsAttached()) {
        return;
    }
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        // The bodies update first, so the master's transform is current when the composite follows
        // it.
        this->bodyArray[i]->OnStepAfter();
    }
    const RigidBody* master = this->GetMasterBody();
    if (master) {
        // This undoes Attach's placement for the master: with an initial translation of (0,1,0)
        // and the master at (5,1,0), the composite lands at (5,0,0).
        this->transform = master->GetInverseInitialTransform() * master->GetTransform();
    }
}

//------------------------------------------------------------------------------
void
Composite::OnFrameBefore()
{
    if (!this->IsAttached()) {
        return;
    }
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        this->bodyArray[i]->OnFrameBefore();
    }
}

//------------------------------------------------------------------------------
void
Composite::OnFrameAfter()
{
}

//------------------------------------------------------------------------------
void
Composite::SetEnabled(bool enabled)
{
    // This reaches the bodies whether or not the composite is attached.
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        this->bodyArray[i]->SetEnabled(enabled);
    }
}

//------------------------------------------------------------------------------
bool
Composite::IsEnabled() const
{
    const RigidBody* master = this->GetMasterBody();
    // Only body 0 decides; a composite of shapes alone reports false.
    return master && master->IsEnabled();
}

//------------------------------------------------------------------------------
void
Composite::SetEntity(Entity* e)
{
    // The bodies get the entity here; the extra shapes are not passed it.
    k_assert(e);
    this->entity = e;
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        this->bodyArray[i]->SetEntity(e);
    }
}

//------------------------------------------------------------------------------
bool
Composite::HasBodyWithName(const kString& name) const
{
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        if (this->bodyArray[i].isvalid() && this->bodyArray[i]->GetName() == name) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
RigidBody*
Composite::GetBodyByName(const kString& name) const
{
    // The assert scans once and the loop scans again; with duplicate names the first body wins.
    k_assert(this->HasBodyWithName(name));
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        if (this->bodyArray[i].isvalid() && this->bodyArray[i]->GetName() == name) {
            return this->bodyArray[i].get();
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
bool
Composite::HasLinkType(RigidBody::LinkType type) const
{
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        // Slots are used without a validity check, so every slot is expected to be filled.
        if (this->bodyArray[i]->IsLinkValid(type)) {
            return true;
        }
    }
    return false;
}

//------------------------------------------------------------------------------
void
Composite::RenderDebug()
{
    for (int i = 0; i < this->bodyArray.Size(); i++) {
        this->bodyArray[i]->RenderDebug();
    }
    for (int i = 0; i < this->jointArray.Size(); i++) {
        this->jointArray[i]->RenderDebug();
    }
    // Shapes get an identity parent because Attach and SetTransform already gave each shape the
    // composite's transform.
    const matrix44 identity;
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->RenderDebug(identity);
    }
}

} // namespace Physics
