/*
 * Holds a light description and mirrors it into one graphics light entity. SetLight always stores
 * the light, and pushes it to the graphics entity only once one exists. SetupGraphicsEntities
 * later applies the stored light and the entity transform, then attaches the graphics entity. So a
 * light set before the graphics exist takes effect at setup, and one set afterwards takes effect
 * at once. Motion uses the anim-motion helpers and a plain graphics controller.
 */
#include "game/lightentity.h"
#include "control/graphicscontroller.h"
#include "graphics/level.h"
#include "graphics/lightentity.h"
#include "graphics/server.h"

TOLL_IMPLEMENT_RTTI(Game::LightEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
LightEntity::CleanupDbEntity()
{
}

//------------------------------------------------------------------------------
void
LightEntity::SetLight(const kLight& l)
{
    // Stored before the check, so a light set before CreateGraphicsEntities still reaches the
    // graphics entity in SetupGraphicsEntities.
    this->light = l;
    if (this->GetNumGraphicsEntities() > 0) {
        Graphics::Entity* gfxEntity = this->GetGraphicsEntityAt(0);
        k_assert2(gfxEntity->IsA(Graphics::LightEntity::RTTI),
                  "this->GetGraphicsEntityAt(0)->IsA(Graphics::LightEntity::RTTI)");
        // The cast relies on the assertion above, since CreateGraphicsEntities adds one
        // Graphics::LightEntity at index 0.
        static_cast<Graphics::LightEntity*>(gfxEntity)->SetLight(l);
    }
}

//------------------------------------------------------------------------------
void
LightEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::LightEntity));
}

//------------------------------------------------------------------------------
void
LightEntity::SetupGraphicsEntities()
{
    k_assert2(this->GetNumGraphicsEntities() == 1, "this->GetNumGraphicsEntities() == 1");
    Graphics::Entity* gfxEntity = this->GetGraphicsEntityAt(0);
    k_assert2(gfxEntity->IsA(Graphics::LightEntity::RTTI), "gfxEntity->IsA(Graphics::LightEntity::RTTI)");
    // Transform and light are applied before attaching, so the graphics level receives a fully
    // set-up light.
    gfxEntity->SetTransform(this->GetTransform());
    static_cast<Graphics::LightEntity*>(gfxEntity)->SetLight(this->light);
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert2(graphicsLevel, "graphicsLevel");
    graphicsLevel->AttachEntity(gfxEntity);
}

//------------------------------------------------------------------------------
void
LightEntity::CreateMotionController()
{
    // Paired with StartAnimMotion in SetupMotionController.
    this->CreateAnimMotion();
}

//------------------------------------------------------------------------------
void
LightEntity::SetupMotionController()
{
    this->StartAnimMotion();
}

//------------------------------------------------------------------------------
void
LightEntity::CreateGraphicsController()
{
    this->SetGraphicsController(kNew(Control::GraphicsController));
}

} // namespace Game
