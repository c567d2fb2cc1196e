/*
 * Runs a character's physics as an upright capsule body, held by an angular motor inside a
 * composite that this class builds itself on activation. Before each step, OnStepBefore casts a
 * ray below the foot point, turns the gap into a target velocity and applies the force that would
 * reach it in one step. Callers deal in foot transforms: SetTransform and GetTransform add and
 * remove the radius + hover offset. The rotation comes from the heading matrix that
 * SetDesiredLookat rebuilds, not from the body.
 */
#include "physics/charentity.h"
#include "physics/amotor.h"
#include "physics/capsuleshape.h"
#include "physics/composite.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/ragdoll.h"
#include "physics/rigidbody.h"
#include "physics/server.h"
#include "physics/xmlcompositeloader.h"
#include "character/kcharacter2.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Physics::CharEntity, Physics::Entity)

namespace Physics
{

namespace
{

/// The motor's torque limit about the horizontal axes.
const float UprightTorque = 100000.0f;
/// How hard the body is pulled onto the ground, per unit of distance.
const float GroundPull = 50.0f;

} // namespace

//------------------------------------------------------------------------------
CharEntity::CharEntity() :
    desiredVelocitySet(true),
    kesCharacter(0),
    radius(0.3f),
    height(1.75f),
    hover(0.2f),
    groundMaterial(-1)
{
}

//------------------------------------------------------------------------------
CharEntity::~CharEntity()
{
    // Deactivation must come first; clearing the character releases the reference SetCharacter
    // holds.
    k_assert(this->baseBody == 0);
    this->SetCharacter(0);
}

//------------------------------------------------------------------------------
void
CharEntity::OnActivate()
{
    k_assert(this->baseBody == 0);
    Server* server = Server::Instance();
    // Entity::OnActivate is not called: the composite is built here, and the composite name serves
    // the ragdoll instead.
    this->defaultComposite = server->CreateComposite();
    this->baseBody = server->CreateRigidBody();
    this->baseBody->SetName("CharEntityBody");

    // The capsule's z axis turns upright; it reaches from hover above the
    // foot point to the full height.
    const float capsuleLength = this->height - 2.0f * this->radius - this->hover;
    matrix44 capsuleTransform;
    capsuleTransform.RotateX(K_PI * 0.5f);
    // With the defaults (height 1.75, radius 0.3, hover 0.2) the length is 0.95. The body centre
    // sits 0.5 above the foot, the cylinder spans 0.5 to 1.45, and the caps widen that to 0.2 to
    // 1.75.
    capsuleTransform.Translate(vector3(0.0f, capsuleLength * 0.5f, 0.0f));
    CapsuleShape* capsule = server->CreateCapsuleShape(capsuleTransform, MaterialTable::StringToMaterial("Character"),
                                                       this->radius, capsuleLength);
    this->baseBody->BeginShapes(1);
    this->baseBody->AddShape(capsule);
    this->baseBody->EndShapes();
    this->defaultComposite->BeginBodies(1);
    this->defaultComposite->AddBody(this->baseBody);
    this->defaultComposite->EndBodies();

    // Zero velocity and a large torque hold the rotation about x and z.
    this->motor = server->CreateAMotor();
    this->motor->SetBodies(this->baseBody, 0);
    // Only x and z are driven, so the body stays free to turn about the vertical axis.
    this->motor->SetNumAxes(2);
    AxisParams upright;
    upright.fmax = UprightTorque;
    upright.axis.Set(1.0f, 0.0f, 0.0f);
    this->motor->SetAxisParams(0, upright);
    upright.axis.Set(0.0f, 0.0f, 1.0f);
    this->motor->SetAxisParams(1, upright);
    this->defaultComposite->BeginJoints(1);
    this->defaultComposite->AddJoint(this->motor);
    this->defaultComposite->EndJoints();

    if (!this->GetCompositeName().IsEmpty()) {
        const Ptr<Composite> loaded = XmlCompositeLoader().Load(this->GetCompositeName());
        k_assert(loaded->IsA(Ragdoll::RTTI));
        // The ragdoll pointer keeps the loaded composite alive once the local pointer goes; it is
        // bound but never attached.
        this->ragdollComposite = static_cast<Ragdoll*>(loaded.get());
        this->ragdollComposite->SetTransform(this->transform);
        this->ragdollComposite->SetCharacter(this->kesCharacter);
        this->ragdollComposite->Bind();
    }

    // SetComposite gives the composite this entity and its stored body transform before the attach
    // places the body from it.
    this->SetComposite(this->defaultComposite);
    this->AttachComposite(this->defaultComposite);
    this->active = true;
}

//------------------------------------------------------------------------------
void
CharEntity::OnDeactivate()
{
    k_assert(this->baseBody != 0);
    k_assert(Server::Instance()->GetLevel());
    // The base detaches and drops the default composite; the remaining pointers, the never
    // attached ragdoll included, are only released.
    Entity::OnDeactivate();
    this->baseBody = 0;
    this->motor = 0;
    this->defaultComposite = 0;
    this->ragdollComposite = 0;
}

//------------------------------------------------------------------------------
bool
CharEntity::CheckGround(float& outDistance)
{
    const vector3 foot = this->GetTransform().GetTranslation();
    // The ray starts 2 x radius above the foot and reaches 4 x radius down, so it sees ground from
    // 2 x radius above to 2 x radius below the foot point.
    const vector3 from = foot + vector3(0.0f, 2.0f * this->radius, 0.0f);
    const vector3 dir(0.0f, -4.0f * this->radius, 0.0f);
    // A copy of the filter set gets the entity's own id, so the ray skips the character's own
    // capsule without changing the member.
    FilterSet filter(this->filterSet);
    filter.entityIds.Append(this->GetUniqueId());
    const ContactPoint* contact = Server::Instance()->GetClosestContactAlongRay(from, dir, filter);
    if (contact) {
        // With radius 0.3, a hit 0.5 along the ray lies 0.1 above the foot, giving -0.1: the foot
        // is sunk in.
        outDistance = Distance(from, contact->position) - 2.0f * this->radius;
        this->groundMaterial = contact->material;
        return true;
    }
    outDistance = 2.0f * this->radius;
    this->groundMaterial = -1;
    return false;
}

//------------------------------------------------------------------------------
vector3
CharEntity::GetTargetVelocity(float groundDistance) const
{
    // A distance of 0.1 gives a downward speed of 5; a distance of -0.1 gives 5 upward.
    return vector3(this->desiredVelocity.x, -GroundPull * groundDistance, this->desiredVelocity.z);
}

//------------------------------------------------------------------------------
/**
    The impulse that would give the body the target velocity in one step,
    as a force over the step: other forces aside, the body reaches the
    desired horizontal velocity at once and sinks onto the ground.
*/
void
CharEntity::OnStepBefore()
{
    float distance = 0.0f;
    // Without ground the distance is 2 x radius, the largest the ray allows, so the pull is 30
    // downward for radius 0.3.
    this->CheckGround(distance);
    const vector3 target = this->GetTargetVelocity(distance);
    this->defaultComposite->SetEnabled(true);
    const float mass = float(this->baseBody->GetMass().mass);
    // The impulse covers the whole velocity change, the vertical part included;
    // dWorldImpulseToForce divides it by the step size.
    const vector3 impulse = (target - this->baseBody->GetLinearVelocity()) * mass;
    const Level* level = Server::Instance()->GetLevel();
    dVector3 force;
    dWorldImpulseToForce(level->GetOdeWorldId(), level->GetStepSize(), impulse.x, impulse.y, impulse.z, force);
    dBodyAddForce(this->baseBody->GetOdeBodyId(), force[0], force[1], force[2]);
    Entity::OnStepBefore();
}

//------------------------------------------------------------------------------
bool
CharEntity::OnCollide(Shape* shape)
{
    Entity::OnCollide(shape);
    // The shape is recorded either way; the result is the negation of the filter set's CheckShape.
    return !this->filterSet.CheckShape(shape);
}

//------------------------------------------------------------------------------
void
CharEntity::SetTransform(const matrix44& m)
{
    matrix44 body(m);
    // Translate adds the offset to m's translation, so the body centre lands radius + hover above
    // the foot; GetTransform subtracts the same offset.
    body.Translate(vector3(0.0f, this->radius + this->hover, 0.0f));
    Entity::SetTransform(body);
    // Row 2 is m's z axis, and its negation becomes the look-at direction.
    this->SetDesiredLookat(-vector3(m.m[2][0], m.m[2][1], m.m[2][2]));
}

//------------------------------------------------------------------------------
/**
    A look-at direction without a horizontal part (zero, or straight up or
    down) gives no heading; the character then keeps the one it had.
*/
void
CharEntity::UpdateHeading()
{
    vector3 z = -this->desiredLookat;
    z.Normalize();
    vector3 x = Cross(vector3(0.0f, 1.0f, 0.0f), z);
    // Looking straight up or down makes x nearly zero, and returning keeps the old rows. Looking
    // along -z gives z (0,0,1), x (1,0,0) and y (0,1,0), the identity rotation.
    if (x.Len() < 1e-4f) {
        return;
    }
    x.Normalize();
    const vector3 y = Cross(z, x);
    this->heading.SetRow(0, vector4(x.x, x.y, x.z, 0.0f));
    this->heading.SetRow(1, vector4(y.x, y.y, y.z, 0.0f));
    this->heading.SetRow(2, vector4(z.x, z.y, z.z, 0.0f));
}

//------------------------------------------------------------------------------
matrix44
CharEntity::GetTransform() const
{
    // Only the body's position is used; its own rotation gives way to the heading.
    matrix44 m = this->heading;
    const vector3 body = Entity::GetTransform().GetTranslation();
    m.SetTranslation(body - vector3(0.0f, this->radius + this->hover, 0.0f));
    return m;
}

//------------------------------------------------------------------------------
vector3
CharEntity::GetVelocity() const
{
    return this->desiredVelocity;
}

//------------------------------------------------------------------------------
void
CharEntity::SetDesiredVelocity(const vector3& v)
{
    this->desiredVelocity = v;
}

const vector3&
CharEntity::GetDesiredVelocity() const
{
    return this->desiredVelocity;
}

void
CharEntity::SetDesiredLookat(const vector3& v)
{
    this->desiredLookat = v;
    this->UpdateHeading();
}

const vector3&
CharEntity::GetDesiredLookat() const
{
    return this->desiredLookat;
}

void
CharEntity::SetDesiredVelocitySet(bool b)
{
    this->desiredVelocitySet = b;
}

bool
CharEntity::GetDesiredVelocitySet() const
{
    return this->desiredVelocitySet;
}

float
CharEntity::GetRadius() const
{
    return this->radius;
}

float
CharEntity::GetHeight() const
{
    return this->height;
}

float
CharEntity::GetHover() const
{
    return this->hover;
}

int
CharEntity::GetGroundMaterial() const
{
    return this->groundMaterial;
}

FilterSet&
CharEntity::GetFilterSet()
{
    return this->filterSet;
}

RigidBody*
CharEntity::GetBaseBody() const
{
    return this->baseBody.isvalid() ? this->baseBody.get() : nullptr;
}

void
CharEntity::SetCharacter(kCharacter2* c)
{
    kRefAssign(this->kesCharacter, c);
}

kCharacter2*
CharEntity::GetCharacter() const
{
    return this->kesCharacter;
}

//------------------------------------------------------------------------------
Ragdoll*
CharEntity::GetRagdoll() const
{
    return this->ragdollComposite.isvalid() ? this->ragdollComposite.get() : nullptr;
}

} // namespace Physics
