#ifndef TOLL_PHYSICS_LEVEL_H
#define TOLL_PHYSICS_LEVEL_H
//------------------------------------------------------------------------------
/**
    @class Physics::Level
    The physics of the running level: the ODE world, three collision spaces
    (a common root holding a dynamic space for the geometries of moving
    bodies and a static space for level geometry, static shapes and resting
    bodies), the contact joints of one step, the static shapes and the
    physics entities.

    Trigger steps the world in fixed steps of 0.01 s up to the level time,
    calling the entities' hooks around the frame and around each step. The
    static space is tested only against the dynamic one, never against
    itself. Two touching shapes get contact joints with friction and bounce
    from the material table, unless a joint already connects their bodies
    (then both bodies must allow it) or either shape vetoes; a hard enough
    impact also broadcasts the pair's collision sound.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "kernel/kprofiler.h"
#include "mathlib/vector3.h"
#include "physics/khashmap2.h"
#include "util/karray.h"

#include <ode/ode.h>

namespace Physics
{

class Entity;
class Shape;

class Level : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Level();
    /// Asserts that the level is closed and holds nothing.
    virtual ~Level();

    /// Builds the world, the spaces and the contact group.
    virtual void Open();
    /// Detaches what is left, then destroys the ODE objects.
    virtual void Close();
    /// Steps the world up to the level time.
    virtual void Trigger();
    bool IsOpen() const;

    //--- contents -----------------------------------------------------------------
    /// Activates the entity, tells it its level and holds it.
    void AttachEntity(Entity* entity);
    /// The reverse of AttachEntity.
    void RemoveEntity(Entity* entity);
    int GetNumEntities() const;
    Entity* GetEntityAt(int index) const;
    /// Attaches a shape without body to the static space and holds it.
    void AttachShape(Shape* shape);
    void RemoveShape(Shape* shape);
    int GetNumShapes() const;
    Shape* GetShapeAt(int index) const;
    /// Draws the static shapes, then the entities.
    void RenderDebug();

    //--- time and place -------------------------------------------------------------
    void SetTime(double t);
    double GetTime() const;
    /// The time up to which the world has been stepped.
    double GetSimTime() const;
    double GetStepSize() const;
    /// Where the camera looks; kept for whoever needs it.
    void SetPointOfInterest(const vector3& p);
    const vector3& GetPointOfInterest() const;
    const vector3& GetGravity() const;

    //--- ODE handles, set while open -----------------------------------------------
    dWorldID GetOdeWorldId() const;
    dSpaceID GetOdeCommonSpaceId() const;
    dSpaceID GetOdeDynamicSpaceId() const;
    dSpaceID GetOdeStaticSpaceId() const;

private:
    enum { MaxContacts = 16 };

    static void NearCallback(void* data, dGeomID o1, dGeomID o2);
    /// What happens between two touching geometries.
    void Collide(dGeomID o1, dGeomID o2);
    /// Broadcasts the pair's sound when it is due and the impact is hard
    /// enough.
    void CollisionSound(Shape* shape1, Shape* shape2, const dContactGeom& contact);
    /// Runs an entity hook over the first num entities.
    void RunHooks(void (Entity::*hook)(), int num);

    double time;
    double stepSize;
    double simTime;
    kArray<Ptr<Entity>> entityArray;
    kArray<Ptr<Shape>> shapeArray;
    vector3 pointOfInterest;
    vector3 gravity;
    dWorldID odeWorldId;
    dSpaceID odeCommonSpaceId;
    dSpaceID odeDynamicSpaceId;
    dSpaceID odeStaticSpaceId;
    dJointGroupID contactJointGroup;
    /// One buffer for every pair of one step.
    dContact contacts[MaxContacts];
    /// Game time of the last sound per pair of shapes.
    kHashMap2 collisionSounds;

    kProfiler profFrameBefore;
    kProfiler profFrameAfter;
    kProfiler profStepBefore;
    kProfiler profStepAfter;
    kProfiler profCollide;
    kProfiler profStep;
    kProfiler profJointGroupEmpty;
};

//------------------------------------------------------------------------------
inline bool
Level::IsOpen() const
{
    return 0 != this->odeWorldId;
}

inline int
Level::GetNumEntities() const
{
    return this->entityArray.Size();
}

inline Entity*
Level::GetEntityAt(int index) const
{
    return this->entityArray[index].get();
}

inline int
Level::GetNumShapes() const
{
    return this->shapeArray.Size();
}

inline Shape*
Level::GetShapeAt(int index) const
{
    return this->shapeArray[index].get();
}

inline void
Level::SetTime(double t)
{
    this->time = t;
}

inline double
Level::GetTime() const
{
    return this->time;
}

inline double
Level::GetSimTime() const
{
    return this->simTime;
}

inline double
Level::GetStepSize() const
{
    return this->stepSize;
}

inline void
Level::SetPointOfInterest(const vector3& p)
{
    this->pointOfInterest = p;
}

inline const vector3&
Level::GetPointOfInterest() const
{
    return this->pointOfInterest;
}

inline const vector3&
Level::GetGravity() const
{
    return this->gravity;
}

inline dWorldID
Level::GetOdeWorldId() const
{
    return this->odeWorldId;
}

inline dSpaceID
Level::GetOdeCommonSpaceId() const
{
    return this->odeCommonSpaceId;
}

inline dSpaceID
Level::GetOdeDynamicSpaceId() const
{
    return this->odeDynamicSpaceId;
}

inline dSpaceID
Level::GetOdeStaticSpaceId() const
{
    return this->odeStaticSpaceId;
}

} // namespace Physics

#endif
