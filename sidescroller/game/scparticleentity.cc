/*
 * Wraps a particle effect in an entity with one graphics entity, whose scene tree is walked to
 * switch every particle emitter on or off. StartEmitting and StopEmitting set the emitting flag
 * and the stop time, then call the walk. Each emitter that was switched raises the fade time to a
 * floor and never lowers it. IsAlive combines the flag, the stop time and the fade time, so the
 * particles already emitted can still be seen for a while after a stop.
 */
#include "game/scparticleentity.h"
#include "control/graphicscontroller.h"
#include "game/server.h"
#include "graphics/entity.h"
#include "kernel/kkernelserver.h"
#include "particle/kparticleemitter.h"
#include "particle/kparticleshapenode.h"
#include "scene/kscenenode.h"

TOLL_IMPLEMENT_RTTI(Game::ScParticleEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScParticleEntity::ScParticleEntity() :
    emitting(true),
    fadeTime(0.0f),
    stopTime(0.0),
    particleShapeClass(kKernelServer::Instance()->FindClass("kparticleshapenode"))
{
    // The constructor needs the kernel server to know this class, because WalkNodes relies on it
    // to pick the emitter nodes.
    k_assert(this->particleShapeClass);
}

//------------------------------------------------------------------------------
ScParticleEntity::~ScParticleEntity()
{
}

//------------------------------------------------------------------------------
void
ScParticleEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
bool
ScParticleEntity::IsAlive() const
{
    // Example: a stop at game time 100.0 with a fade time of 2 keeps the entity alive up to and
    // including 102.0.
    return this->emitting || Server::Instance()->GetTime() - this->stopTime <= double(this->fadeTime);
}

//------------------------------------------------------------------------------
void
ScParticleEntity::StartEmitting()
{
    // Clearing the stop time means an earlier stop no longer counts toward the fade.
    this->stopTime = 0.0;
    this->emitting = true;
    // Without a graphics entity only the flag changes, because there are no emitters to switch on.
    if (this->GetNumGraphicsEntities() > 0) {
        Graphics::Entity* graphicsEntity = this->GetGraphicsEntityAt(0);
        this->StartNodes(graphicsEntity->GetResource().GetNode(), &graphicsEntity->GetRenderContext());
    }
}

//------------------------------------------------------------------------------
void
ScParticleEntity::StopEmitting()
{
    // Without a graphics entity, both the emitting flag and the stop time are left as they were.
    if (0 == this->GetNumGraphicsEntities()) {
        return;
    }
    this->stopTime = Server::Instance()->GetTime();
    this->emitting = false;
    Graphics::Entity* graphicsEntity = this->GetGraphicsEntityAt(0);
    this->StopNodes(graphicsEntity->GetResource().GetNode(), &graphicsEntity->GetRenderContext());
}

//------------------------------------------------------------------------------
void
ScParticleEntity::WalkNodes(kSceneNode* node, kRenderContext* context,
                            void (ScParticleEntity::*visit)(kSceneNode*, kRenderContext*))
{
    if (nullptr == node) {
        return;
    }
    for (kRoot* child = node->GetHead(); child; child = child->GetSucc()) {
        // The cast is used only when the node is visited as a particle shape; the recursion goes
        // into every child whatever its class.
        kSceneNode* childNode = static_cast<kSceneNode*>(child);
        if (child->IsA(this->particleShapeClass)) {
            (this->*visit)(childNode, context);
        }
        this->WalkNodes(childNode, context, visit);
    }
}

void
ScParticleEntity::StartNodes(kSceneNode* node, kRenderContext* context)
{
    this->WalkNodes(node, context, &ScParticleEntity::StartNode);
}

void
ScParticleEntity::StopNodes(kSceneNode* node, kRenderContext* context)
{
    this->WalkNodes(node, context, &ScParticleEntity::StopNode);
}

//------------------------------------------------------------------------------
bool
ScParticleEntity::SetEmitter(kSceneNode* node, kRenderContext* context, bool on)
{
    // Only particle shape nodes reach here, picked out by WalkNodes, which keeps the cast valid.
    kParticleEmitter* emitter = static_cast<kParticleShapeNode*>(node)->GetEmitter(context);
    if (nullptr == emitter) {
        return false;
    }
    emitter->SetActive(on);
    return true;
}

void
ScParticleEntity::StartNode(kSceneNode* node, kRenderContext* context)
{
    // Starting an emitter raises the fade time to at least 2 s; a larger value that is already set
    // is kept.
    if (SetEmitter(node, context, true) && this->fadeTime < 2.0f) {
        this->fadeTime = 2.0f;
    }
}

void
ScParticleEntity::StopNode(kSceneNode* node, kRenderContext* context)
{
    // Stopping an emitter raises the fade time to at least 1 s, so after a start (2 s) it stays 2
    // s.
    if (SetEmitter(node, context, false) && this->fadeTime < 1.0f) {
        this->fadeTime = 1.0f;
    }
}

//------------------------------------------------------------------------------
void
ScParticleEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::GraphicsController));
}

} // namespace Game
