/*
 * Keeps a filling station's collision box in line with its transform, and advances the rules
 * server to the next station once the player has passed this one. OnAttachToLevel hands the
 * station's position to RsServer and reads the box offset from the row. OnMoveAfter then moves the
 * box each frame and runs a seen, then left, check on visibility. That check fires NextStation at
 * most once per entity and then switches itself off. The two graphics hooks create one plain
 * entity and give it the row's "Graphics" resource.
 */
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsserver.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "physics/shape.h"

TOLL_IMPLEMENT_RTTI(Game::RsFillingStationEntity, Game::ScPassiveEntity)

namespace Game
{

//------------------------------------------------------------------------------
RsFillingStationEntity::RsFillingStationEntity() :
    seen(false),
    active(true),
    collideBoxOffset(0.0f, 0.0f, 0.0f)
{
}

//------------------------------------------------------------------------------
RsFillingStationEntity::~RsFillingStationEntity()
{
}

//------------------------------------------------------------------------------
void
RsFillingStationEntity::OnAttachToLevel(Level* l)
{
    // The position is taken from the transform as it stands before the base class attaches, and
    // RsServer gets it once per attach.
    RsServer::Instance()->AddStation(this->GetTransform().GetTranslation());
    ScPassiveEntity::OnAttachToLevel(l);
    // The offset is read after the base attach, so it stays at the constructor's zero until then.
    this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
}

//------------------------------------------------------------------------------
void
RsFillingStationEntity::OnMoveAfter()
{
    // The box takes the entity's full transform with only the translation shifted, so rotation
    // carries over unchanged; an entity without a box skips this.
    if (this->collideShape) {
        matrix44 m = this->GetTransform();
        m.SetTranslation(m.GetTranslation() + this->collideBoxOffset);
        this->collideShape->SetTransform(m);
    }
    if (!this->active) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    const bool onScreen = rules->IsOnScreen(this);
    // Two steps: the flag stays false until the first frame on screen. After that, the first frame
    // off screen calls NextStation and clears active, so it never fires twice.
    if (!this->seen) {
        this->seen = onScreen;
    } else if (!onScreen) {
        rules->NextStation();
        this->active = false;
    }
}

//------------------------------------------------------------------------------
void
RsFillingStationEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
void
RsFillingStationEntity::SetupGraphicsEntities()
{
    // Without a graphics entity this logs an error and attaches nothing, rather than failing
    // later.
    Graphics::Entity* graphicsEntity = this->GetNumGraphicsEntities() > 0 ? this->GetGraphicsEntityAt(0) : nullptr;
    if (!graphicsEntity) {
        kError("ge (game/game/rsfillingstationentity)\n");
        return;
    }
    graphicsEntity->SetResourceName(this->GetRowAttr("Graphics").GetString());
    graphicsEntity->SetTransform(this->GetTransform());
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert(graphicsLevel);
    graphicsLevel->AttachEntity(graphicsEntity);
}

} // namespace Game
