/*
 * Builds and drives the graphics entities that show a physics entity. CreateGraphics makes the
 * unattached entities, SetupGraphicsEntities names, places and attaches them, and
 * UpdateGraphicsTransforms copies the physics transforms into them each frame. All three choose
 * between the same two paths: a ragdoll gets one character entity at index 0, and any other
 * composite gets one entity per body that links a model node. The bodies' graphics indices,
 * written by CreateGraphics, are the only link between a body and its entity, so the same array
 * must pass through all three calls.
 */
#include "util/physicsgfxutil.h"
#include "util/segmentedgfxutil.h"
#include "graphics/charentity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "physics/composite.h"
#include "physics/entity.h"
#include "physics/ragdoll.h"
#include "physics/rigidbody.h"
#include "kernel/kkernelserver.h"
#include "scene/ktransformnode.h"

namespace
{

bool
HasModel(const Physics::RigidBody* body)
{
    // A body shows a model only when its model-node link is valid; bodies without one get no
    // graphics entity.
    return body->IsLinkValid(Physics::RigidBody::ModelNode);
}

bool
AnyBodyHasModel(const Physics::Composite* composite)
{
    // A composite with no bodies gives false.
    for (int i = 0; i < composite->GetNumBodies(); i++) {
        if (HasModel(composite->GetBodyAt(i))) {
            return true;
        }
    }
    return false;
}

/// The node's matrix is made relative to the body's initial pose once; the
/// matrix-set mark tells the later entities sharing the node. Row vectors:
/// the node's own matrix first, then the inverse pose, so that the body's
/// world transform brings the model back to where it was modelled.
void
PrepareNode(kSceneNode* node, const Physics::RigidBody* body)
{
    // The class is looked up by name; when it is missing, or the node is null or of another class,
    // the node is left as it is.
    const kClass* tformNodeClass = kKernelServer::Instance()->FindClass("ktransformnode");
    if (!node || !tformNodeClass || !node->IsA(tformNodeClass)) {
        return;
    }
    kTransformNode* tformNode = static_cast<kTransformNode*>(node);
    // Entities that share a node reach here again; the mark stops the inverse pose from being
    // multiplied in a second time.
    if (tformNode->IsMatrixSet()) {
        return;
    }
    tformNode->SetMatrix(tformNode->GetTransform() * body->GetInverseInitialTransform());
}

bool
IsRagdoll(const Physics::Entity* physicsEntity)
{
    const Physics::Composite* composite = physicsEntity->GetComposite();
    // A physics entity without a composite is not a ragdoll.
    return composite && composite->IsA(Physics::Ragdoll::RTTI);
}

/// The ragdoll's character entity (asserted).
Graphics::CharEntity*
RagdollCharEntity(const kArray<Ptr<Graphics::Entity>>& graphicsEntities)
{
    // An empty array is caught by the assertion rather than indexed.
    Graphics::Entity* graphicsEntity = graphicsEntities.Size() > 0 ? graphicsEntities[0].get() : nullptr;
    k_assert2(graphicsEntity && graphicsEntity->IsA(Graphics::CharEntity::RTTI),
              "graphicsEntity && graphicsEntity->IsA(Graphics::CharEntity::RTTI)");
    return static_cast<Graphics::CharEntity*>(graphicsEntity);
}

Physics::Ragdoll*
RagdollOf(Physics::Entity* physicsEntity)
{
    Physics::Composite* ragdoll = physicsEntity->GetComposite();
    k_assert2(ragdoll && ragdoll->IsA(Physics::Ragdoll::RTTI), "ragdoll && ragdoll->IsA(Physics::Ragdoll::RTTI)");
    return static_cast<Physics::Ragdoll*>(ragdoll);
}

Physics::Composite*
CompositeOf(Physics::Entity* physicsEntity)
{
    Physics::Composite* composite = physicsEntity->GetComposite();
    k_assert2(composite, "composite");
    return composite;
}

} // namespace

//------------------------------------------------------------------------------
kArray<Ptr<Graphics::Entity>>
PhysicsGfxUtil::CreateGraphics(Physics::Entity* physicsEntity)
{
    k_assert2(physicsEntity, "physicsEntity");
    kArray<Ptr<Graphics::Entity>> entities;
    Physics::Composite* composite = physicsEntity->GetComposite();
    if (IsRagdoll(physicsEntity)) {
        // A ragdoll gets exactly one character entity, whatever models its bodies link.
        entities.Append(Ptr<Graphics::Entity>(kNew(Graphics::CharEntity)));
    } else if (composite && AnyBodyHasModel(composite)) {
        // Each body with a model gets the next free index, so indices are dense and in body order:
        // with bodies A (model), B (none) and C (model), A gets 0, C gets 1 and the array holds 2
        // entities.
        for (int i = 0; i < composite->GetNumBodies(); i++) {
            Physics::RigidBody* body = composite->GetBodyAt(i);
            if (HasModel(body)) {
                body->SetGraphicsIndex(entities.Size());
                entities.Append(Ptr<Graphics::Entity>(kNew(Graphics::Entity)));
            }
        }
    } else {
        // Without a composite, or when no body links a model, one plain entity is made; the other
        // two functions then return false for a composite without models, and assert when there is
        // no composite.
        entities.Append(Ptr<Graphics::Entity>(kNew(Graphics::Entity)));
    }
    return entities;
}

//------------------------------------------------------------------------------
bool
PhysicsGfxUtil::SetupGraphicsEntities(const kString& resourceName, Physics::Entity* physicsEntity,
                                      const kArray<Ptr<Graphics::Entity>>& graphicsEntities)
{
    if (IsRagdoll(physicsEntity)) {
        Graphics::CharEntity* charEntity = RagdollCharEntity(graphicsEntities);
        Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
        k_assert2(graphicsLevel, "graphicsLevel");
        Physics::Ragdoll* ragdoll = RagdollOf(physicsEntity);
        // Transform and resource name are set before the entity is attached, and the character is
        // only asserted after the attach.
        charEntity->SetTransform(physicsEntity->GetTransform());
        charEntity->SetResourceName(resourceName);
        graphicsLevel->AttachEntity(charEntity);
        k_assert2(charEntity->GetCharacter(), "charEntity->GetCharacter()");
        // Bind comes after SetCharacter, so the ragdoll binds against this entity's character.
        ragdoll->SetCharacter(charEntity->GetCharacter());
        ragdoll->Bind();
        return true;
    }
    // The ragdoll path above does not need a resource name; the per-body path does, as every model
    // name is built from it.
    k_assert2(!resourceName.IsEmpty(), "resourceName.IsValid()");
    Physics::Composite* composite = CompositeOf(physicsEntity);
    k_assert2(graphicsEntities.Size() > 0, "graphicsEntities.Size() > 0");
    // The entities made for a composite without models are left unattached.
    if (!AnyBodyHasModel(composite)) {
        return false;
    }
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert2(graphicsLevel, "graphicsLevel");
    // Trailing slashes are dropped before one is added, so "props/crate//" and "props/crate" both
    // give the prefix "props/crate/", and a body linking the model node "lid" gets
    // "props/crate/lid".
    const kString prefix = SegmentedGfxUtil::TrimSlashes(resourceName) + "/";
    for (int i = 0; i < composite->GetNumBodies(); i++) {
        const Physics::RigidBody* body = composite->GetBodyAt(i);
        if (!HasModel(body)) {
            continue;
        }
        // The index was written by CreateGraphics; the array must be the one it returned for this
        // physics entity.
        Graphics::Entity* entity = graphicsEntities[body->GetGraphicsIndex()].get();
        entity->SetTransform(body->GetTransform());
        entity->SetResourceName(prefix + body->GetLinkName(Physics::RigidBody::ModelNode));
        // A shadow resource is named only when the body links a shadow node, and only then is its
        // node prepared.
        const bool hasShadow = body->IsLinkValid(Physics::RigidBody::ShadowNode);
        if (hasShadow) {
            entity->SetShadowResourceName(prefix + body->GetLinkName(Physics::RigidBody::ShadowNode));
        }
        graphicsLevel->AttachEntity(entity);
        // PrepareNode runs after AttachEntity, on the node of the resource the entity holds at
        // that point.
        PrepareNode(entity->GetResource().GetNode(), body);
        if (hasShadow) {
            PrepareNode(entity->GetShadowResource().GetNode(), body);
        }
    }
    return true;
}

//------------------------------------------------------------------------------
bool
PhysicsGfxUtil::UpdateGraphicsTransforms(Physics::Entity* physicsEntity,
                                         const kArray<Ptr<Graphics::Entity>>& graphicsEntities)
{
    k_assert2(physicsEntity, "physicsEntity");
    if (IsRagdoll(physicsEntity)) {
        Graphics::CharEntity* charEntity = RagdollCharEntity(graphicsEntities);
        // Only the whole-entity transform goes to the character entity; the bodies' poses reach it
        // through the ragdoll, which was given the character in SetupGraphicsEntities.
        charEntity->SetTransform(physicsEntity->GetTransform());
        RagdollOf(physicsEntity)->WriteJoints();
        return true;
    }
    Physics::Composite* composite = CompositeOf(physicsEntity);
    k_assert2(graphicsEntities.Size() > 0, "graphicsEntities.Size() > 0");
    // As in SetupGraphicsEntities, a composite without models updates nothing and gives false.
    if (!AnyBodyHasModel(composite)) {
        return false;
    }
    for (int i = 0; i < composite->GetNumBodies(); i++) {
        const Physics::RigidBody* body = composite->GetBodyAt(i);
        if (HasModel(body)) {
            // Bodies without a model have no entity and are skipped; the others write straight
            // into the entity at their index.
            graphicsEntities[body->GetGraphicsIndex()]->SetTransform(body->GetTransform());
        }
    }
    return true;
}
