/*
 * Runs a level's rigid-body simulation on ODE. Open builds the world, three collision spaces and
 * the contact joint group. Close detaches the shapes, removes the entities and then destroys those
 * ODE objects, and it must run before the destructor. Between the two, SetTime moves the level
 * time and Trigger steps the world in fixed steps until simTime catches up, calling the entity
 * hooks around the frame and around each step. Each step's collision passes reach Collide through
 * NearCallback; Collide builds contact joints that last one step and may broadcast a collision
 * sound, at most once per interval for each shape pair.
 */
#include "physics/level.h"
#include "physics/entity.h"
#include "physics/materialtable.h"
#include "physics/odeutil.h"
#include "physics/rigidbody.h"
#include "physics/shape.h"
#include "game/server.h"
#include "message/msgids.h"
#include "message/server.h"
#include "mathlib/kmath.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Physics::Level, Foundation::RefCounted)

namespace Physics
{

namespace
{

/// The simulation never catches up more than this after a stall.
const double MaxCatchUp = 0.5;
/// A pair sounds at most once in this much game time.
const double SoundInterval = 0.25;

/// The linear velocity of the shape's body, zero without one.
vector3
ShapeVelocity(const Shape* shape)
{
    // A shape without a body counts as at rest, so against static geometry the approach speed in
    // CollisionSound is the moving shape's speed alone.
    return shape->GetRigidBody() ? shape->GetRigidBody()->GetLinearVelocity() : vector3();
}

bool
HasEnabledBody(const Shape* shape)
{
    // A body that ODE has auto-disabled counts the same as no body, so two resting bodies that
    // touch stay silent.
    return shape->GetRigidBody() && shape->GetRigidBody()->IsEnabled();
}

} // namespace

//------------------------------------------------------------------------------
Level::Level() :
    time(0.0),
    stepSize(0.01),
    simTime(0.0),
    gravity(0.0f, -9.81f, 0.0f),
    odeWorldId(0),
    odeCommonSpaceId(0),
    odeDynamicSpaceId(0),
    odeStaticSpaceId(0),
    contactJointGroup(0),
    collisionSounds(0.0),
    profFrameBefore("profTollPhysFrameBefore"),
    profFrameAfter("profTollPhysFrameAfter"),
    profStepBefore("profTollPhysStepBefore"),
    profStepAfter("profTollPhysStepAfter"),
    profCollide("profTollPhysCollide"),
    profStep("profTollPhysStep"),
    profJointGroupEmpty("profTollPhysJointGroupEmpty")
{
    // Collide rewrites the surface fields and dCollide the geometry of each slot on every pair;
    // fields that neither writes, such as fdir1, keep the zero set here.
    memset(this->contacts, 0, sizeof(this->contacts));
}

//------------------------------------------------------------------------------
Level::~Level()
{
    // Close zeroes these handles and empties both arrays, so these asserts hold only after a
    // matching Close.
    k_assert(0 == this->odeWorldId);
    k_assert(0 == this->odeDynamicSpaceId);
    k_assert(0 == this->odeStaticSpaceId);
    k_assert(0 == this->odeCommonSpaceId);
    k_assert(this->shapeArray.Size() == 0);
    k_assert(this->entityArray.Size() == 0);
}

//------------------------------------------------------------------------------
void
Level::Open()
{
    k_assert(!this->IsOpen());
    OdeInit();
    this->odeWorldId = dWorldCreate();
    // dWorldQuickStep in Trigger runs this many solver iterations per step.
    dWorldSetQuickStepNumIterations(this->odeWorldId, 20);

    // The dynamic and static spaces are children of the common root.
    this->odeCommonSpaceId = dSimpleSpaceCreate(0);
    this->odeDynamicSpaceId = dSimpleSpaceCreate(this->odeCommonSpaceId);
    this->odeStaticSpaceId = dSimpleSpaceCreate(this->odeCommonSpaceId);
    // The shapes own their geometries: destroying a space must not free them.
    dSpaceSetCleanup(this->odeCommonSpaceId, 0);
    dSpaceSetCleanup(this->odeDynamicSpaceId, 0);
    dSpaceSetCleanup(this->odeStaticSpaceId, 0);

    // The world keeps its own copy of the gravity vector from here on.
    dWorldSetGravity(this->odeWorldId, this->gravity.x, this->gravity.y, this->gravity.z);
    // Contacts may sink 0.001 units before ODE corrects them. Corrections are capped at 100 units
    // per second, and the global ERP and CFM apply to every joint.
    dWorldSetContactSurfaceLayer(this->odeWorldId, 0.001);
    dWorldSetContactMaxCorrectingVel(this->odeWorldId, 100.0);
    dWorldSetERP(this->odeWorldId, 0.2);
    dWorldSetCFM(this->odeWorldId, 0.001);
    // A body whose linear speed stays under 0.05 and angular speed under 0.1 for 5 steps is
    // disabled until something wakes it; HasEnabledBody reads this state.
    dWorldSetAutoDisableFlag(this->odeWorldId, 1);
    dWorldSetAutoDisableSteps(this->odeWorldId, 5);
    dWorldSetAutoDisableLinearThreshold(this->odeWorldId, 0.05);
    dWorldSetAutoDisableAngularThreshold(this->odeWorldId, 0.1);

    // Collide puts each step's contact joints in this group, and Trigger empties it after every
    // world step.
    this->contactJointGroup = dJointGroupCreate(0);
}

//------------------------------------------------------------------------------
/**
    Entities still attached are also deactivated, so that their bodies and
    joints are destroyed before the world that holds them.
*/
void
Level::Close()
{
    k_assert(0 != this->odeWorldId);
    k_assert(0 != this->odeDynamicSpaceId);
    k_assert(0 != this->odeStaticSpaceId);
    k_assert(0 != this->odeCommonSpaceId);
    // Shapes are detached first, so their geometries leave the spaces before the spaces are
    // destroyed.
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->Detach();
    }
    this->shapeArray.Clear();
    // RemoveEntity erases from the array, so taking the last entry until none remain never skips
    // one.
    while (this->entityArray.Size() > 0) {
        this->RemoveEntity(this->entityArray.Back());
    }
    // The joint group goes before the world whose joints it holds.
    dJointGroupDestroy(this->contactJointGroup);
    this->contactJointGroup = 0;
    // The child spaces are destroyed before the common space, which still exists while each one
    // leaves it.
    dSpaceDestroy(this->odeDynamicSpaceId);
    dSpaceDestroy(this->odeStaticSpaceId);
    dSpaceDestroy(this->odeCommonSpaceId);
    dWorldDestroy(this->odeWorldId);
    this->odeWorldId = 0;
    this->odeCommonSpaceId = 0;
    this->odeDynamicSpaceId = 0;
    this->odeStaticSpaceId = 0;
}

//------------------------------------------------------------------------------
void
Level::AttachEntity(Entity* entity)
{
    k_assert(entity);
    k_assert(entity->GetLevel() == 0);
    const Ptr<Entity> hold(entity);
    k_assert(!this->entityArray.Find(hold));
    // The entity is activated, then told its level, and only then listed for Trigger's hooks.
    entity->OnActivate();
    entity->OnAttachedToLevel(this);
    this->entityArray.Append(hold);
}

//------------------------------------------------------------------------------
void
Level::RemoveEntity(Entity* entity)
{
    k_assert(entity);
    k_assert(entity->GetLevel() == this);
    k_assert(entity->GetRefCount() > 0);
    // Held until its hooks have run: the array's reference may be the last.
    const Ptr<Entity> hold(entity);
    Ptr<Entity>* iter = this->entityArray.Find(hold);
    k_assert(0 != iter);
    // The entity is unlisted before its hooks run; deactivation comes last, the reverse of
    // AttachEntity's order.
    this->entityArray.Erase(iter);
    entity->OnRemovedFromLevel();
    // OnDeactivate runs only for an entity that is still active.
    if (entity->IsActive()) {
        entity->OnDeactivate();
    }
}

//------------------------------------------------------------------------------
void
Level::AttachShape(Shape* shape)
{
    k_assert(shape);
    // Level shapes always go into the static space, so Trigger tests them only against the dynamic
    // space.
    this->shapeArray.Append(shape);
    if (!shape->Attach(this->odeStaticSpaceId)) {
        kError("Level::AttachShape(): Failed opening a shape!\n");
    }
}

//------------------------------------------------------------------------------
void
Level::RemoveShape(Shape* shape)
{
    k_assert(shape);
    // hold keeps the shape alive through Detach and Erase, since the array's reference may be the
    // last.
    const Ptr<Shape> hold(shape);
    Ptr<Shape>* iter = this->shapeArray.Find(hold);
    k_assert(iter);
    shape->Detach();
    this->shapeArray.Erase(iter);
}

//------------------------------------------------------------------------------
void
Level::RenderDebug()
{
    // Level shapes are drawn with an identity parent transform, so each shape's own transform
    // places it.
    const matrix44 identity;
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->RenderDebug(identity);
    }
    for (int i = 0; i < this->entityArray.Size(); i++) {
        this->entityArray[i]->RenderDebug();
    }
}

//------------------------------------------------------------------------------
void
Level::RunHooks(void (Entity::*hook)(), int num)
{
    // num is the entity count Trigger took at the start of the frame, so an entity appended later
    // in the frame is not visited.
    for (int i = 0; i < num; i++) {
        (this->entityArray[i].get()->*hook)();
    }
}

//------------------------------------------------------------------------------
/**
    The hooks must not attach or remove entities: the loops walk the
    entities by index up to the number there were when the frame began.
*/
void
Level::Trigger()
{
    k_assert(this->IsOpen());
    // The simulation may lead the time by up to a step; only a time further
    // back is a jump (a new clock), which restarts it like a stall does.
    const double ahead = this->time - this->simTime;
    // With stepSize 0.01: time 1.0 and simTime 0.995 give ahead 0.005, so one step runs to 1.005.
    // Time 1.0 and simTime 1.008 give -0.008, so no reset and no step. A clock moved back from 1.0
    // to 0.5 gives -0.5, and a stall from simTime 2.0 to time 3.0 gives 1.0; both reset simTime to
    // time, so that frame runs no step.
    if (ahead <= -this->stepSize || ahead > MaxCatchUp) {
        this->simTime = this->time;
    }
    // The count is taken before any hook runs and is used by every hook loop of this frame.
    const int num = this->entityArray.Size();

    this->profFrameBefore.Start();
    this->RunHooks(&Entity::OnFrameBefore, num);
    this->profFrameBefore.Stop();

    // The step profilers add up across all steps of the frame, so they are reset once here and
    // stopped with StopAccum inside the loop.
    this->profStepBefore.ResetAccum();
    this->profCollide.ResetAccum();
    this->profStep.ResetAccum();
    this->profJointGroupEmpty.ResetAccum();
    this->profStepAfter.ResetAccum();
    // The loop stops at most one step past time. For example, a gap of 0.025 runs three steps and
    // leaves simTime 0.005 ahead, within the lead allowed above.
    while (this->simTime < this->time) {
        this->profStepBefore.Start();
        this->RunHooks(&Entity::OnStepBefore, num);
        this->profStepBefore.StopAccum();

        this->profCollide.Start();
        // Dynamic geometries are tested against static ones here and against each other in the
        // next call; NearCallback gets every candidate pair from both calls.
        dSpaceCollide2(reinterpret_cast<dGeomID>(this->odeDynamicSpaceId),
                       reinterpret_cast<dGeomID>(this->odeStaticSpaceId), this, &NearCallback);
        dSpaceCollide(this->odeDynamicSpaceId, this, &NearCallback);
        this->profCollide.StopAccum();

        this->profStep.Start();
        dWorldQuickStep(this->odeWorldId, this->stepSize);
        this->profStep.StopAccum();

        this->profJointGroupEmpty.Start();
        // A contact joint constrains only the step just taken; emptying the group lets Collide
        // build fresh joints next step and keeps the group from growing.
        dJointGroupEmpty(this->contactJointGroup);
        this->profJointGroupEmpty.StopAccum();

        this->profStepAfter.Start();
        this->RunHooks(&Entity::OnStepAfter, num);
        this->profStepAfter.StopAccum();

        this->simTime += this->stepSize;
    }

    this->profFrameAfter.Start();
    this->RunHooks(&Entity::OnFrameAfter, num);
    this->profFrameAfter.Stop();
}

//------------------------------------------------------------------------------
void
Level::NearCallback(void* data, dGeomID o1, dGeomID o2)
{
    // A pair can hold a space when spaces are nested; colliding its contents with the other side
    // brings each real pair of geometries back here.
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        dSpaceCollide2(o1, o2, data, &NearCallback);
        return;
    }
    // data is the Level that Trigger passed to the space collision calls.
    static_cast<Level*>(data)->Collide(o1, o2);
}

//------------------------------------------------------------------------------
void
Level::Collide(dGeomID o1, dGeomID o2)
{
    const dBodyID body1 = dGeomGetBody(o1);
    const dBodyID body2 = dGeomGetBody(o2);
    // A geometry without a body yields 0. The assert rules out two geometries of one body, and
    // also two geometries that both lack a body.
    k_assert(body1 != body2);
    // Bodies already joined by a joint other than a contact collide only if both of their
    // RigidBody objects allow joint collision.
    if (body1 && body2 && dAreConnectedExcluding(body1, body2, dJointTypeContact)) {
        const RigidBody* physicsBody0 = static_cast<const RigidBody*>(dBodyGetData(body1));
        const RigidBody* physicsBody1 = static_cast<const RigidBody*>(dBodyGetData(body2));
        k_assert(physicsBody0 && physicsBody0->IsInstanceOf(RigidBody::RTTI));
        k_assert(physicsBody1 && physicsBody1->IsInstanceOf(RigidBody::RTTI));
        if (!physicsBody0->GetJointCollide() || !physicsBody1->GetJointCollide()) {
            return;
        }
    }
    Shape* shape1 = static_cast<Shape*>(dGeomGetData(o1));
    Shape* shape2 = static_cast<Shape*>(dGeomGetData(o2));
    k_assert(shape1 && shape2);
    // MeshShape gives meshes category 1 and leaves that category out of their collide bits, so the
    // space tests are expected never to pair two meshes.
    k_assert(!((shape1->GetType() == Shape::Mesh) && (shape2->GetType() == Shape::Mesh)));

    const int m1 = shape1->GetMaterialType();
    const int m2 = shape2->GetMaterialType();
    const float friction = MaterialTable::GetFriction(m1, m2);
    const float bounce = MaterialTable::GetBounce(m1, m2);
    // Friction and bounce depend only on the material pair, so every slot gets the same surface
    // before dCollide fills in the geometry.
    for (int i = 0; i < MaxContacts; i++) {
        dSurfaceParameters& surface = this->contacts[i].surface;
        // mu2 has no effect because dContactMu2 is not in the mode. Impacts slower than
        // bounce_vel, 1.0, do not bounce.
        surface.mode = dContactBounce | dContactSoftCFM;
        surface.mu = friction;
        surface.mu2 = 0.0;
        surface.bounce = bounce;
        surface.bounce_vel = 1.0;
        surface.soft_erp = 0.2;
        surface.soft_cfm = 0.0001;
    }
    // dCollide writes up to MaxContacts results into the geom member of each slot, stepping by
    // sizeof(dContact), which leaves the surface fields set above intact.
    const int n = dCollide(o1, o2, MaxContacts, &this->contacts[0].geom, sizeof(dContact));
    // Every contact point is counted, even for a pair that a shape vetoes below.
    shape1->SetNumCollisions(shape1->GetNumCollisions() + n);
    shape2->SetNumCollisions(shape2->GetNumCollisions() + n);
    if (n == 0) {
        return;
    }
    // Both shapes are always asked, so both entities learn of the contact.
    const bool allowed1 = shape1->OnCollide(shape2);
    const bool allowed2 = shape2->OnCollide(shape1);
    if (!allowed1 || !allowed2) {
        return;
    }
    // A null body, as for static geometry, attaches that side of the joint to the fixed world.
    for (int i = 0; i < n; i++) {
        const dJointID contact = dJointCreateContact(this->odeWorldId, this->contactJointGroup, &this->contacts[i]);
        dJointAttach(contact, body1, body2);
    }
    // Only the first contact point places and scales the sound.
    this->CollisionSound(shape1, shape2, this->contacts[0].geom);
}

//------------------------------------------------------------------------------
void
Level::CollisionSound(Shape* shape1, Shape* shape2, const dContactGeom& contact)
{
    // Sound pacing uses the game server's time, not the level time.
    const double now = Game::Server::Instance()->GetTime();
    // Ordering the two pointers by address makes (a, b) and (b, a) share one entry.
    const Shape* key[2] = {shape1 < shape2 ? shape1 : shape2, shape1 < shape2 ? shape2 : shape1};
    double& lastSound = this->collisionSounds.At(key, int(sizeof(key)));
    // With lastSound at 10.0, a contact at 10.2 stays silent and one at 10.3 may sound.
    if (now - lastSound <= SoundInterval) {
        return;
    }
    const kString& sound = MaterialTable::GetCollisionSound(shape1->GetMaterialType(), shape2->GetMaterialType());
    if (!HasEnabledBody(shape1) && !HasEnabledBody(shape2)) {
        return;
    }
    if (sound.IsEmpty()) {
        return;
    }
    const vector3 normal = OdeToVector(contact.normal);
    // The approach speed is the relative velocity of shape1 against shape2 along the contact
    // normal, with its sign flipped.
    const float approach = -Dot(ShapeVelocity(shape1) - ShapeVelocity(shape2), normal);
    // Approach 0.3 or less gives volume 0 and no sound, approach 2.3 gives 0.5, and approach 4.3
    // or more saturates at 1.
    const float volume = kSaturate((approach - 0.3f) * 0.25f);
    if (volume <= 0.0f) {
        return;
    }
    Ptr<Message::Msg> msg = Message::Server::Instance()->GetMsgFactory()->Create(Message::PlaySound);
    // The message carries the sound name in slot 0, the contact position in slots 1 to 3, zeros in
    // slots 4 to 6 and the volume in slot 7.
    msg->SetString(0, sound.Get());
    msg->SetFloat(1, float(contact.pos[0]));
    msg->SetFloat(2, float(contact.pos[1]));
    msg->SetFloat(3, float(contact.pos[2]));
    msg->SetFloat(4, 0.0f);
    msg->SetFloat(5, 0.0f);
    msg->SetFloat(6, 0.0f);
    msg->SetFloat(7, volume);
    Message::Server::Instance()->Broadcast(msg);
    // The time is recorded only when a sound is sent, so silent contacts do not restart the
    // interval.
    lastSound = now;
}

} // namespace Physics
