#ifndef TOLL_UTIL_PHYSICSGFXUTIL_H
#define TOLL_UTIL_PHYSICSGFXUTIL_H
//------------------------------------------------------------------------------
/**
    @class PhysicsGfxUtil
    The graphics of a physics entity: one graphics entity per rigid body
    that names a model node (or a single one when none does), fed with the
    bodies' transforms every frame; for a ragdoll one character entity,
    whose skeleton takes the bodies' poses. Each shared model node is prepared once,
    by the inverse of its body's initial pose, so that the body's world
    transform places the model where it was modelled; composites that share
    a node with other initial poses are right only for the first one.
*/
#include "foundation/ptr.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Graphics
{
class Entity;
}
namespace Physics
{
class Entity;
}

class PhysicsGfxUtil
{
public:
    /// New, unattached entities for the physics entity (asserted).
    static kArray<Ptr<Graphics::Entity>> CreateGraphics(Physics::Entity* physicsEntity);
    /// Names, places and attaches them; false when no body names a model.
    static bool SetupGraphicsEntities(const kString& resourceName, Physics::Entity* physicsEntity,
                                      const kArray<Ptr<Graphics::Entity>>& graphicsEntities);
    /// The bodies' transforms into their entities; false as above.
    static bool UpdateGraphicsTransforms(Physics::Entity* physicsEntity,
                                         const kArray<Ptr<Graphics::Entity>>& graphicsEntities);
};

#endif
