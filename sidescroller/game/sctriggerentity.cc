/*
 * Invisible trigger that passes one enemy action to a named enemy. Attaching parses the row's
 * "Action" text with the enemy's parser and builds a physics box at the trigger. The first frame
 * resolves "Target" by name among the level's entities, unless SetTarget has run since the attach,
 * and each frame the box is moved to follow the trigger. Fire hands the stored action to the
 * target only while the target is still in play, and removal takes the box out of the physics
 * level.
 */
#include "game/sctriggerentity.h"
#include "db/entity.h"
#include "game/level.h"
#include "physics/boxshape.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/server.h"

TOLL_IMPLEMENT_RTTI(Game::ScTriggerEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
ScTriggerEntity::ScTriggerEntity() :
    targetSearched(false)
{
}

//------------------------------------------------------------------------------
ScTriggerEntity::~ScTriggerEntity()
{
    this->target = 0;
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    Db::Entity* row = this->GetDbEntity();
    if (row && row->HasAttr("Action")) {
        const ScNpcEntity::ActionList actions =
            ScNpcEntity::ParseActionListText(kString(row->GetAttr("Action").GetString()), this->GetName());
        // Only the first parsed action is kept. No actions leaves the action as it was, and any
        // count other than one is reported.
        if (actions.Size() > 0) {
            this->action = actions[0];
        }
        if (actions.Size() != 1) {
            kPrintf("ScTriggerEntity: \"Action\" of the trigger \"%s\" holds %d actions, it takes one\n",
                    this->GetName().Get(), actions.Size());
        }
    }
    // This is reset on each attach, so a target set before attaching is searched again on the
    // first frame, and an enemy matching the "Target" name replaces it.
    this->targetSearched = false;
    this->CreateTriggerShape();
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::OnRemoveFromLevel()
{
    if (this->box.isvalid()) {
        Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
        if (physicsLevel) {
            physicsLevel->RemoveShape(this->box);
        }
        // Cleared so that a second removal or a later frame does not touch the removed shape.
        this->box = 0;
    }
    Entity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::CreateTriggerShape()
{
    Physics::Server* physics = Physics::Server::Instance();
    const int material = Physics::MaterialTable::StringToMaterial("Character");
    // The box is placed at the trigger's transform at attach time; OnBeginFrame keeps it there
    // afterward.
    Physics::Shape* shape = physics->CreateBoxShape(this->GetTransform(), material, vector3(50.0f, 15.0f, 15.0f));
    shape->SetUserData(uint(this->GetUniqueId()));
    Physics::Level* physicsLevel = physics->GetLevel();
    k_assert(physicsLevel);
    physicsLevel->AttachShape(shape);
    this->box = shape;
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::OnBeginFrame()
{
    if (!this->targetSearched) {
        // The flag is set before the search, so a failed search is not repeated every frame.
        this->targetSearched = true;
        this->FindTarget();
    }
    if (this->box.isvalid()) {
        this->box->SetTransform(this->GetTransform());
    }
    Entity::OnBeginFrame();
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::FindTarget()
{
    Db::Entity* row = this->GetDbEntity();
    Level* l = this->GetLevel();
    if (!row || !row->HasAttr("Target") || !l) {
        return;
    }
    const kString name(row->GetAttr("Target").GetString());
    // The first entity with the name that is an ScNpcEntity wins; entities of other types with the
    // same name are passed over.
    for (int i = 0; i < l->GetNumEntities(); i++) {
        Entity* entity = l->GetEntityAt(i);
        if (entity->GetName() == name && entity->IsA(ScNpcEntity::RTTI)) {
            this->SetTarget(static_cast<ScNpcEntity*>(entity));
            return;
        }
    }
    kPrintf("ScTriggerEntity: no enemy \"%s\" for the trigger \"%s\"\n", name.Get(), this->GetName().Get());
}

//------------------------------------------------------------------------------
/**
    The target may have died or left the level since it was set.
*/
void
ScTriggerEntity::Fire()
{
    ScNpcEntity* t = this->GetTarget();
    if (!t || !t->GetLevel() || t->IsMarkedForRemoval() || t->IsDying() || t->IsDead()) {
        return;
    }
    t->ExecuteAction(this->action);
}

//------------------------------------------------------------------------------
void
ScTriggerEntity::SetTarget(const Ptr<ScNpcEntity>& t)
{
    this->target = t;
    // Marks the search as done, so the first-frame search does not replace this target.
    this->targetSearched = true;
}

void
ScTriggerEntity::SetAction(const ScNpcEntity::EventAction& a)
{
    this->action = a;
}

const ScNpcEntity::EventAction&
ScTriggerEntity::GetAction() const
{
    return this->action;
}

ScNpcEntity*
ScTriggerEntity::GetTarget() const
{
    return this->target.isvalid() ? this->target.get() : nullptr;
}

Physics::Shape*
ScTriggerEntity::GetBox() const
{
    return this->box.isvalid() ? this->box.get() : nullptr;
}

} // namespace Game
