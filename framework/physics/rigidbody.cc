/*
 * Holds one ODE body and its shapes through their lifecycle. Shapes are stored while detached.
 * Attach creates the body, attaches each shape, sums their masses, then applies the mass and
 * places the body. On each step the composite calls OnStepBefore (space moves and damping) and
 * OnStepAfter (transform read back from ODE), and OnFrameBefore clears the collision counts.
 * Detach reverses Attach and zeroes the body id, which IsAttached tests.
 */
#include "physics/rigidbody.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/odeutil.h"
#include "physics/server.h"
#include "mathlib/kmath.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Physics::RigidBody, Foundation::RefCounted)

namespace Physics
{

namespace
{

// Damp's caps: angular in ODE's radians per second, linear in world units per second.
const float MaxAngularSpeed = 30.0f;
const float MaxLinearSpeed = 50.0f;

/// The velocity scaled by 1 - damping (clamped to 0..1), then cut to the
/// speed limit in the same direction.
vector3
DampedVelocity(const dReal* velocity, float damping, float maxSpeed)
{
    // With velocity (0, 100, 0) and damping 0.005, the factor 0.995 gives 99.5, which is cut to
    // (0, 50, 0). A damping of 1.5 clamps the factor to 0.
    vector3 v = OdeToVector(velocity) * kSaturate(1.0f - damping);
    if (v.Len() > maxSpeed) {
        v.Normalize();
        v *= maxSpeed;
    }
    return v;
}

} // namespace

// Starts at 1, so a fresh body never gets id 0 until the counter wraps.
uint RigidBody::uniqueIdCounter = 1;

//------------------------------------------------------------------------------
RigidBody::RigidBody() :
    uniqueId(uniqueIdCounter++),
    linkNames(NumLinkTypes),
    jointIndex(-1),
    graphicsIndex(-1),
    composite(0),
    entity(0),
    odeBodyId(0),
    curShapeIndex(0),
    jointCollide(false),
    angularDamping(0.01f),
    linearDamping(0.005f)
{
    // The mass stays zero until Attach sums the shapes.
    dMassSetZero(&this->mass);
}

//------------------------------------------------------------------------------
RigidBody::~RigidBody()
{
    if (this->IsAttached()) {
        this->Detach();
    }
}

//------------------------------------------------------------------------------
void
RigidBody::BeginShapes(int num)
{
    k_assert(this->shapeArray.Size() == 0);
    this->shapeArray.SetSize(num);
    this->curShapeIndex = 0;
}

//------------------------------------------------------------------------------
void
RigidBody::AddShape(Shape* shape)
{
    k_assert(shape);
    shape->SetRigidBody(this);
    shape->SetEntity(this->entity);
    this->shapeArray[this->curShapeIndex] = shape;
    // curShapeIndex counts the added shapes so EndShapes can compare it with the size set by
    // BeginShapes.
    this->curShapeIndex++;
}

//------------------------------------------------------------------------------
void
RigidBody::EndShapes()
{
    k_assert(this->shapeArray.Size() == this->curShapeIndex);
}

//------------------------------------------------------------------------------
void
RigidBody::Attach(dWorldID world, dSpaceID space, const matrix44& m)
{
    k_assert(!this->IsAttached());
    this->odeBodyId = dBodyCreate(world);
    // The data pointer lets code holding only a dBodyID find this RigidBody.
    dBodySetData(this->odeBodyId, this);
    // Zeroed again so that a second Attach does not add the shapes' masses twice.
    dMassSetZero(&this->mass);
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        Shape* shape = this->shapeArray[i].get();
        if (!shape->Attach(space)) {
            kError("RigidBody::Attach(): Failed to open shape!\n");
        }
        dMassAdd(&this->mass, &shape->GetMass());
    }
    this->ApplyMass();
    // Runs after odeBodyId is set, so SetTransform also moves the ODE body.
    this->SetTransform(m);
}

//------------------------------------------------------------------------------
/**
    ODE wants the mass centre at the body's origin. The inertia summed from
    the shapes is already about the origin, so keeping it and zeroing the
    centre makes a body with offset shapes turn about its origin. A body
    without mass (no shapes, only meshes, or densities of 0 in the material
    table) keeps ODE's default mass of 1.
*/
void
RigidBody::ApplyMass()
{
    dMass centred = this->mass;
    centred.c[0] = centred.c[1] = centred.c[2] = 0.0;
    // mass > 0 rejects mesh-only or massless bodies, isfinite rejects NaN or infinity, and
    // dMassCheck rejects an inertia ODE cannot use.
    if (centred.mass > 0.0 && std::isfinite(centred.mass) && dMassCheck(&centred)) {
        dBodySetMass(this->odeBodyId, &centred);
    } else {
        kPrintf("Physics::RigidBody: body '%s' has no valid mass (%g) from its shapes; it keeps the default mass\n",
                this->name.Get(), this->mass.mass);
    }
}

//------------------------------------------------------------------------------
void
RigidBody::Detach()
{
    k_assert(this->IsAttached());
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        // Shapes detach while the ODE body still exists.
        this->shapeArray[i]->Detach();
    }
    dBodyDestroy(this->odeBodyId);
    // Zeroing the id makes IsAttached false.
    this->odeBodyId = 0;
}

//------------------------------------------------------------------------------
void
RigidBody::SetTransform(const matrix44& m)
{
    // Stored even while detached; Attach places the body by its own argument.
    this->transform = m;
    if (this->IsAttached()) {
        const vector3 pos = m.GetTranslation();
        dBodySetPosition(this->odeBodyId, pos.x, pos.y, pos.z);
        dMatrix3 rotation;
        OdeRotation(m, rotation);
        dBodySetRotation(this->odeBodyId, rotation);
    }
}

//------------------------------------------------------------------------------
vector3
RigidBody::GetLinearVelocity() const
{
    return this->IsAttached() ? OdeToVector(dBodyGetLinearVel(this->odeBodyId)) : vector3();
}

//------------------------------------------------------------------------------
void
RigidBody::SetEnabled(bool enabled)
{
    k_assert(this->IsAttached());
    if (enabled) {
        dBodyEnable(this->odeBodyId);
    } else {
        dBodyDisable(this->odeBodyId);
    }
}

//------------------------------------------------------------------------------
bool
RigidBody::IsEnabled() const
{
    return this->IsAttached() && dBodyIsEnabled(this->odeBodyId) > 0;
}

//------------------------------------------------------------------------------
void
RigidBody::OnStepBefore()
{
    Level* physicsLevel = Server::Instance()->GetLevel();
    k_assert(physicsLevel);
    const bool enabled = this->IsEnabled();
    const dSpaceID space = enabled ? physicsLevel->GetOdeDynamicSpaceId() : physicsLevel->GetOdeStaticSpaceId();
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        Shape* shape = this->shapeArray[i].get();
        // Only shapes in the wrong space move, so a body whose state stays the same touches no
        // space.
        if (shape->GetSpaceId() != space) {
            shape->RemoveFromSpace();
            shape->AddToSpace(space);
        }
    }
    if (enabled) {
        // Damp asserts an enabled body, so damping runs only on this branch.
        this->Damp();
    }
}

//------------------------------------------------------------------------------
void
RigidBody::Damp()
{
    k_assert(this->IsEnabled());
    // A damping of 0 or below skips both the scaling and the speed cap.
    if (this->angularDamping > 0.0f) {
        const vector3 w = DampedVelocity(dBodyGetAngularVel(this->odeBodyId), this->angularDamping, MaxAngularSpeed);
        dBodySetAngularVel(this->odeBodyId, w.x, w.y, w.z);
    }
    if (this->linearDamping > 0.0f) {
        const vector3 v = DampedVelocity(dBodyGetLinearVel(this->odeBodyId), this->linearDamping, MaxLinearSpeed);
        dBodySetLinearVel(this->odeBodyId, v.x, v.y, v.z);
    }
}

//------------------------------------------------------------------------------
void
RigidBody::OnStepAfter()
{
    k_assert(this->IsAttached());
    // Reads ODE's double pose back into the float transform after the step.
    this->transform = OdeToMatrix(dBodyGetRotation(this->odeBodyId), dBodyGetPosition(this->odeBodyId));
}

//------------------------------------------------------------------------------
void
RigidBody::OnFrameBefore()
{
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->SetNumCollisions(0);
    }
}

//------------------------------------------------------------------------------
void
RigidBody::RenderDebug()
{
    if (!this->IsAttached()) {
        return;
    }
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        // The shapes are drawn at the body's current transform, which OnStepAfter last read from
        // ODE.
        this->shapeArray[i]->RenderDebug(this->transform);
    }
}

//------------------------------------------------------------------------------
void
RigidBody::SetName(const char* n)
{
    k_assert(n);
    this->name = n;
}

//------------------------------------------------------------------------------
void
RigidBody::SetLinkName(LinkType type, const char* n)
{
    k_assert(n);
    this->linkNames[type] = n;
}

//------------------------------------------------------------------------------
void
RigidBody::SetInitialTransform(const matrix44& m)
{
    this->initialTransform = m;
    this->inverseInitialTransform = m;
    // The inverse is computed once here and read by Ragdoll::GetJointMatrix on every joint write.
    this->inverseInitialTransform.Invert();
}

//------------------------------------------------------------------------------
void
RigidBody::SetEntity(Entity* e)
{
    k_assert(e);
    this->entity = e;
    for (int i = 0; i < this->shapeArray.Size(); i++) {
        this->shapeArray[i]->SetEntity(e);
        // Shapes added later through AddShape get the entity but not its user data.
        this->shapeArray[i]->SetUserData(e->GetUserData());
    }
}

} // namespace Physics
