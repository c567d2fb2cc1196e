/*
 * Builds a static level piece with optional collision and sound. Attaching runs the base attach,
 * then builds a collide shape when the database row's "Collide" is true. The shape is a mesh shape
 * from "meshes:<Graphics>_c_0.kvx2", using the "PhysicMaterial" material or "Soil", attached to
 * the physics level. Removal detaches and drops it. Graphics are one plain entity and motion is
 * anim motion. A graphics controller exists only with a motion controller, and an "Audio"
 * attribute adds an audio entity with a distance audio controller.
 */
#include "game/staticentity.h"
#include "audio/entity.h"
#include "control/distaudiocontroller.h"
#include "control/graphicscontroller.h"
#include "db/entity.h"
#include "game/audioplayerentity.h"
#include "graphics/entity.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/meshshape.h"
#include "physics/server.h"

TOLL_IMPLEMENT_RTTI(Game::StaticEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
StaticEntity::StaticEntity()
{
}

//------------------------------------------------------------------------------
StaticEntity::~StaticEntity()
{
}

//------------------------------------------------------------------------------
void
StaticEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    // Runs after the base attach, so the unique id given on attachment is set when
    // CreateCollideShape stores it as user data.
    this->CreateCollideShape();
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateCollideShape()
{
    Db::Entity* dbEntity = this->GetDbEntity();
    k_assert2(dbEntity, "this->dbEntity");
    // Without "Collide" no shape is made and collideShape stays null, so OnRemoveFromLevel skips
    // the physics level.
    if (!dbEntity->GetAttr("Collide").GetBool()) {
        return;
    }
    int material = Physics::MaterialTable::StringToMaterial("Soil");
    if (dbEntity->HasAttr("PhysicMaterial")) {
        // Overrides the "Soil" default only when the attribute is present.
        material = Physics::MaterialTable::StringToMaterial(dbEntity->GetAttr("PhysicMaterial").GetString());
    }
    // For example, "Graphics" = "rocks/big" gives "meshes:rocks/big_c_0.kvx2".
    kString meshFile("meshes:");
    meshFile += kString(dbEntity->GetAttr("Graphics").GetString());
    meshFile += kString("_c_0.kvx2");
    Physics::Server* physicsServer = Physics::Server::Instance();
    this->collideShape = physicsServer->CreateMeshShape(this->GetTransform(), material, meshFile);
    // The unique id as user data lets contacts map the shape back to this entity.
    this->collideShape->SetUserData(uint(this->GetUniqueId()));
    Physics::Level* physicsLevel = physicsServer->GetLevel();
    k_assert2(physicsLevel, "physicsLevel");
    physicsLevel->AttachShape(this->collideShape);
}

//------------------------------------------------------------------------------
void
StaticEntity::OnRemoveFromLevel()
{
    Entity::OnRemoveFromLevel();
    // Only shapes actually created are removed.
    if (this->collideShape.isvalid()) {
        Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
        k_assert2(physicsLevel, "physicsLevel");
        physicsLevel->RemoveShape(this->collideShape);
        // Released so that attaching again builds a fresh shape.
        this->collideShape = 0;
    }
}

//------------------------------------------------------------------------------
Physics::Shape*
StaticEntity::GetCollideShape() const
{
    return this->collideShape.isvalid() ? this->collideShape.get() : nullptr;
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateAudioEntity()
{
    Db::Entity* dbEntity = this->GetDbEntity();
    // Unlike CreateCollideShape, a missing database entity is tolerated here and means no audio.
    if (dbEntity && dbEntity->HasAttr("Audio")) {
        this->SetAudioEntity(kNew(Audio::Entity));
    }
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateMotionController()
{
    this->CreateAnimMotion();
}

//------------------------------------------------------------------------------
void
StaticEntity::SetupMotionController()
{
    this->StartAnimMotion();
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateAudioController()
{
    // Only entities given an audio entity by CreateAudioEntity get a controller.
    if (this->GetAudioEntity()) {
        this->SetAudioController(kNew(Control::DistAudioController));
    }
}

//------------------------------------------------------------------------------
void
StaticEntity::SetupAudioController()
{
    AudioPlayerEntity::SetupDistAudioController(this);
}

//------------------------------------------------------------------------------
void
StaticEntity::CreateGraphicsController()
{
    // Depends on CreateMotionController having run; without a motion controller no graphics
    // controller is made.
    if (this->GetMotionController()) {
        this->SetGraphicsController(kNew(Control::GraphicsController));
    }
}

} // namespace Game
