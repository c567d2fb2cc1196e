#ifndef TOLL_PHYSICS_SERVER_H
#define TOLL_PHYSICS_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Physics::Server
    The physics layer's singleton. It holds the current physics level,
    hands it the game time every frame and triggers it, makes every physics
    object through virtual factories (so a derived server can put its own
    classes in) and answers the collision queries of game code: ray checks,
    the closest contact along a ray or under the mouse, and the game
    entities inside a sphere.

    The queries share one contact array; their results stay valid until the
    next query, and a query must not start while another one is filling it
    (from a physics hook, say).
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector2.h"
#include "physics/contactpoint.h"
#include "physics/filterset.h"
#include "physics/level.h"
#include "physics/ray.h"
#include "util/karray.h"
#include "util/kstring.h"

#include <ode/ode.h>

namespace Game
{
class Entity;
}

namespace Physics
{

class AMotor;
class BallJoint;
class BoxShape;
class CapsuleShape;
class Composite;
class Hinge2Joint;
class HingeJoint;
class MeshShape;
class Ragdoll;
class RigidBody;
class SliderJoint;
class SphereShape;
class UniversalJoint;

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is closed.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();
    /// Whether a physics server exists at all.
    static bool HasInstance();

    /// Makes a first level current and reads the material table.
    virtual bool Open();
    /// Closes and drops the current level.
    virtual void Close();
    /// Steps the current level, if any, up to the server time.
    virtual void Trigger();

    //--- factories: new objects, their count 0 until a Ptr takes them ---------
    virtual Composite* CreateComposite();
    virtual Ragdoll* CreateRagdoll();
    virtual RigidBody* CreateRigidBody();
    virtual HingeJoint* CreateHingeJoint();
    virtual Hinge2Joint* CreateHinge2Joint();
    virtual UniversalJoint* CreateUniversalJoint();
    virtual SliderJoint* CreateSliderJoint();
    virtual BallJoint* CreateBallJoint();
    virtual AMotor* CreateAMotor();
    virtual BoxShape* CreateBoxShape(const matrix44& transform, int materialType, const vector3& size);
    virtual SphereShape* CreateSphereShape(const matrix44& transform, int materialType, float radius);
    virtual CapsuleShape* CreateCapsuleShape(const matrix44& transform, int materialType, float radius,
                                             float length);
    virtual MeshShape* CreateMeshShape(const matrix44& transform, int materialType, const kString& filename);
    virtual Ray* CreateRay(const vector3& origin, const vector3& direction);
    /// Draws the current level's shapes with the graphics server.
    virtual void RenderDebug();

    bool IsOpen() const;
    /// Closes the current level, then opens the new one (or none).
    void SetLevel(Level* level);
    /// The current level, or null.
    Level* GetLevel() const;
    void SetTime(double t);
    double GetTime() const;
    /// Kept in the current level (asserted).
    void SetPointOfInterest(const vector3& p);

    //--- the current level's ODE handles (asserted) ------------------------------
    dWorldID GetOdeWorldId() const;
    dSpaceID GetOdeStaticSpaceId() const;
    dSpaceID GetOdeDynamicSpaceId() const;
    dSpaceID GetOdeCommonSpaceId() const;

    //--- queries ------------------------------------------------------------------
    /// Every contact of the segment from `from` along `direction`; true when
    /// there is one. The contacts are in GetContacts.
    bool RayCheck(const vector3& from, const vector3& direction, const FilterSet& filter);
    /// The contact nearest to `from` that lies strictly closer than the
    /// direction's length (the first one of equal ones), or null.
    const ContactPoint* GetClosestContactAlongRay(const vector3& from, const vector3& direction,
                                                  const FilterSet& filter);
    /// The same along the world ray under a mouse position (0..1 across the
    /// screen) of the given length.
    const ContactPoint* GetClosestContactUnderMouse(const vector2& mouse, float length, const FilterSet& filter);
    /// Appends the game entity of every shape that touches the sphere (once
    /// per shape) and returns how many it appended.
    int GetEntitiesInSphere(const vector3& position, float radius, const FilterSet& filter,
                            kArray<Ptr<Game::Entity>>& entities);
    /// The last query's contacts.
    const kArray<ContactPoint>& GetContacts() const;

private:
    static Server* Singleton;

    bool isOpen;
    Ptr<Level> curLevel;
    double time;
    kArray<ContactPoint> contactArray;
    Ray ray;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::HasInstance()
{
    return 0 != Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline Level*
Server::GetLevel() const
{
    return this->curLevel.isvalid() ? this->curLevel.get() : nullptr;
}

inline void
Server::SetTime(double t)
{
    this->time = t;
}

inline double
Server::GetTime() const
{
    return this->time;
}

inline const kArray<ContactPoint>&
Server::GetContacts() const
{
    return this->contactArray;
}

} // namespace Physics

#endif
