/*
 * Runs the physics layer as a single registered server that owns the current level and answers
 * collision queries against it. Open must come before SetLevel, Trigger and the queries, and Close
 * must come before destruction; each is asserted. Trigger hands the server time to the level and
 * then steps it. The factories only create objects, and the shape factories also set placement,
 * material and size. RayCheck, the closest-contact queries and GetEntitiesInSphere all refill the
 * one member contact array, so each query overwrites the previous result.
 */
#include "physics/server.h"
#include "physics/amotor.h"
#include "physics/balljoint.h"
#include "physics/boxshape.h"
#include "physics/capsuleshape.h"
#include "physics/hinge2joint.h"
#include "physics/hingejoint.h"
#include "physics/materialtable.h"
#include "physics/meshshape.h"
#include "physics/ragdoll.h"
#include "physics/rigidbody.h"
#include "physics/sliderjoint.h"
#include "physics/sphereshape.h"
#include "physics/universaljoint.h"
#include "game/entity.h"
#include "game/server.h"
#include "gfx2/kgfxserver2.h"

TOLL_IMPLEMENT_RTTI(Physics::Server, Foundation::RefCounted)

namespace Physics
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    time(0.0),
    contactArray(256, 256)
{
    k_assert(0 == Singleton);
    Singleton = this;
    // The contact array is reused by every query and grows according to the flag set here, rather
    // than being built anew per query.
    this->contactArray.SetFlags(kArray<ContactPoint>::DoubleGrowSize);
}

//------------------------------------------------------------------------------
Server::~Server()
{
    // The server must be closed, which also releases the level, before it is destroyed.
    k_assert(!this->isOpen);
    k_assert(this->curLevel == 0);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    // Set before SetLevel, because SetLevel asserts that the server is open.
    this->isOpen = true;
    this->SetLevel(kNew(Level));
    MaterialTable::Setup();
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    // The level is dropped while isOpen is still true, for the same assert in SetLevel.
    this->SetLevel(0);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::SetLevel(Level* level)
{
    k_assert(this->isOpen);
    // Held first: the new level may be the current one.
    const Ptr<Level> newLevel(level);
    // The old level is always closed before the new one opens, and passing null only closes it.
    // Passing the current level closes it and then reopens it.
    if (this->curLevel.isvalid()) {
        this->curLevel->Close();
        this->curLevel = 0;
    }
    if (newLevel.isvalid()) {
        this->curLevel = newLevel;
        this->curLevel->Open();
    }
}

//------------------------------------------------------------------------------
void
Server::Trigger()
{
    k_assert(this->isOpen);
    if (this->curLevel.isvalid()) {
        // The caller sets the time with SetTime, and the level receives it before it steps.
        // Without a level, Trigger does nothing.
        this->curLevel->SetTime(this->time);
        this->curLevel->Trigger();
    }
}

//------------------------------------------------------------------------------
void
Server::SetPointOfInterest(const vector3& p)
{
    k_assert(this->curLevel != 0);
    this->curLevel->SetPointOfInterest(p);
}

//------------------------------------------------------------------------------
dWorldID
Server::GetOdeWorldId() const
{
    // Each of these four getters asserts that a level exists and forwards to it.
    k_assert(this->curLevel.isvalid());
    return this->curLevel->GetOdeWorldId();
}

dSpaceID
Server::GetOdeStaticSpaceId() const
{
    k_assert(this->curLevel.isvalid());
    return this->curLevel->GetOdeStaticSpaceId();
}

dSpaceID
Server::GetOdeDynamicSpaceId() const
{
    k_assert(this->curLevel.isvalid());
    return this->curLevel->GetOdeDynamicSpaceId();
}

dSpaceID
Server::GetOdeCommonSpaceId() const
{
    k_assert(this->curLevel.isvalid());
    return this->curLevel->GetOdeCommonSpaceId();
}

//------------------------------------------------------------------------------
Composite*
Server::CreateComposite()
{
    // Every factory returns a fresh object, and the shape factories return it detached, which
    // SetMaterialType and the size setters require.
    return kNew(Composite);
}

Ragdoll*
Server::CreateRagdoll()
{
    return kNew(Ragdoll);
}

RigidBody*
Server::CreateRigidBody()
{
    return kNew(RigidBody);
}

HingeJoint*
Server::CreateHingeJoint()
{
    return kNew(HingeJoint);
}

Hinge2Joint*
Server::CreateHinge2Joint()
{
    return kNew(Hinge2Joint);
}

UniversalJoint*
Server::CreateUniversalJoint()
{
    return kNew(UniversalJoint);
}

SliderJoint*
Server::CreateSliderJoint()
{
    return kNew(SliderJoint);
}

BallJoint*
Server::CreateBallJoint()
{
    return kNew(BallJoint);
}

AMotor*
Server::CreateAMotor()
{
    return kNew(AMotor);
}

BoxShape*
Server::CreateBoxShape(const matrix44& transform, int materialType, const vector3& size)
{
    BoxShape* shape = kNew(BoxShape);
    shape->SetTransform(transform);
    shape->SetMaterialType(materialType);
    shape->SetSize(size);
    return shape;
}

SphereShape*
Server::CreateSphereShape(const matrix44& transform, int materialType, float radius)
{
    SphereShape* shape = kNew(SphereShape);
    shape->SetTransform(transform);
    shape->SetMaterialType(materialType);
    shape->SetRadius(radius);
    return shape;
}

CapsuleShape*
Server::CreateCapsuleShape(const matrix44& transform, int materialType, float radius, float length)
{
    CapsuleShape* shape = kNew(CapsuleShape);
    shape->SetTransform(transform);
    shape->SetMaterialType(materialType);
    shape->SetRadius(radius);
    shape->SetLength(length);
    return shape;
}

MeshShape*
Server::CreateMeshShape(const matrix44& transform, int materialType, const kString& filename)
{
    MeshShape* shape = kNew(MeshShape);
    shape->SetTransform(transform);
    shape->SetMaterialType(materialType);
    shape->SetFilename(filename);
    return shape;
}

Ray*
Server::CreateRay(const vector3& origin, const vector3& direction)
{
    Ray* newRay = kNew(Ray);
    newRay->SetOrigin(origin);
    newRay->SetDirection(direction);
    return newRay;
}

//------------------------------------------------------------------------------
void
Server::RenderDebug()
{
    k_assert(this->curLevel);
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The level's debug drawing must sit between BeginShapes and EndShapes.
    gfx->BeginShapes();
    this->curLevel->RenderDebug();
    gfx->EndShapes();
}

//------------------------------------------------------------------------------
bool
Server::RayCheck(const vector3& from, const vector3& direction, const FilterSet& filter)
{
    // Cleared first, so the array holds only this query's contacts.
    this->contactArray.Clear();
    this->ray.SetOrigin(from);
    this->ray.SetDirection(direction);
    this->ray.SetFilterSet(filter);
    this->ray.DoRayCheck(matrix44(), this->contactArray);
    return this->contactArray.Size() > 0;
}

//------------------------------------------------------------------------------
const ContactPoint*
Server::GetClosestContactAlongRay(const vector3& from, const vector3& direction, const FilterSet& filter)
{
    this->RayCheck(from, direction, filter);
    const ContactPoint* closest = nullptr;
    // Starting at the direction's length drops contacts at or beyond it, and the strict comparison
    // keeps the first of equal ones. For example, with a length of 10 and contacts at 4, 7 and 4,
    // the first contact at 4 is returned. The pointer aims into the contact array and is valid
    // only until the next query.
    float closestDistance = direction.Len();
    for (int i = 0; i < this->contactArray.Size(); i++) {
        const float distance = Distance(this->contactArray[i].position, from);
        if (distance < closestDistance) {
            closest = &this->contactArray[i];
            closestDistance = distance;
        }
    }
    return closest;
}

//------------------------------------------------------------------------------
const ContactPoint*
Server::GetClosestContactUnderMouse(const vector2& mouse, float length, const FilterSet& filter)
{
    const line3 worldRay = kGfxServer2::Instance()->ComputeWorldMouseRay(mouse, length);
    // The line's m vector serves as the direction, so its length bounds the search.
    return this->GetClosestContactAlongRay(worldRay.Start(), worldRay.m, filter);
}

//------------------------------------------------------------------------------
int
Server::GetEntitiesInSphere(const vector3& position, float radius, const FilterSet& filter,
                            kArray<Ptr<Game::Entity>>& entities)
{
    k_assert(radius >= 0.0f);
    k_assert(this->GetLevel());
    matrix44 m;
    m.Translate(position);
    // The Ptr takes the new sphere, so it is released when the method returns. A radius of 0
    // passes the sphere's own size check.
    Ptr<SphereShape> sphere = this->CreateSphereShape(m, MaterialTable::StringToMaterial("Wood"), radius);
    // The sphere is attached only for this query and detached right after. Collide then tests it
    // against the common space and skips its own geometry.
    sphere->Attach(this->GetOdeDynamicSpaceId());
    sphere->Collide(filter, this->contactArray);
    sphere->Detach();

    const Game::Server* gameServer = Game::Server::Instance();
    int numAppended = 0;
    for (int i = 0; i < this->contactArray.Size(); i++) {
        // A contact's userData is read as the unique id of a game entity. Contacts without a
        // matching entity are skipped, and an entity touched by several shapes is appended once
        // per shape. The list is appended to, not cleared. For example, 3 contacts, one of which
        // has no entity, give 2.
        Game::Entity* entity = gameServer->FindEntityByUniqueId(int(this->contactArray[i].userData));
        if (entity) {
            entities.Append(entity);
            numAppended++;
        }
    }
    return numAppended;
}

} // namespace Physics
