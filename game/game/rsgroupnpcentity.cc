/*
 * Spawns and tracks a formation of NPC enemies built from one database row. OnAttachToLevel reads
 * the layout, events and shared values with fallbacks, then creates rows×columns members through
 * CreateMember and PlaceMember. A member gets a path only if CreateMotionController stored the
 * "anim" name before members are placed. Each unpaused frame, UpdateMembers counts dying, dead and
 * gone members, drops the item once and removes the group when the array is empty. The members
 * belong to the level; the group only holds references.
 */
#include "game/game/rsgroupnpcentity.h"
#include "db/entity.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "game/level.h"
#include "game/scanimmotioncontroller.h"
#include "game/scsidescrollcamera.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::RsGroupNpcEntity, Game::Entity)

namespace Game
{

namespace
{
/// In the order the members take them.
const char* const EventNames[] = {
    "OnDeath", "OnHit", "OnEnterScreen", "OnOnScreen", "OnShoot", "OnLeftScreen", "OnNextTo", "OnFarTo",
};
} // namespace

//------------------------------------------------------------------------------
RsGroupNpcEntity::RsGroupNpcEntity() :
    rows(1),
    columns(1),
    distanceHorizontal(0),
    distanceVertical(0),
    itemDropped(false),
    flyRightToLeft(true),
    lastDeadMember(-1)
{
    // Each event defaults to a do-nothing action, so a member built before the row is read still
    // gets valid scripts.
    for (kString& e : this->events) {
        e = "Nothing(0);";
    }
}

//------------------------------------------------------------------------------
RsGroupNpcEntity::~RsGroupNpcEntity()
{
}

//------------------------------------------------------------------------------
const kVariant*
RsGroupNpcEntity::RowAttr(const char* name) const
{
    // Null either when the entity has no database row or when the row lacks the attribute. Every
    // caller then takes its own default.
    Db::Entity* dbEntity = this->GetDbEntity();
    return (dbEntity && dbEntity->HasAttr(name)) ? &dbEntity->GetAttr(name) : nullptr;
}

//------------------------------------------------------------------------------
/**
    Always the "Level1" counts: a harder game has stronger, not more,
    enemies in a formation.
*/
void
RsGroupNpcEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    const kVariant* v = nullptr;
    this->rows = (v = this->RowAttr("Level1YNumber")) ? v->GetInt() : 1;
    this->columns = (v = this->RowAttr("Level1ZNumber")) ? v->GetInt() : 1;
    this->distanceHorizontal = (v = this->RowAttr("DistanceHorizontal")) ? v->GetInt() : 0;
    this->distanceVertical = (v = this->RowAttr("DistanceVertical")) ? v->GetInt() : 0;
    // Without an "Id", members reuse the group's own row id, so "db:NPC:" plus that id names their
    // row.
    this->memberId = (v = this->RowAttr("Id")) ? kString(v->GetString()) : Db::Locator(this->GetDbLocation()).GetRowId();
    this->item = (v = this->RowAttr("Item")) ? v->GetString() : "";
    this->flyRightToLeft = (v = this->RowAttr("FlyRightToLeft")) ? v->GetBool() : true;
    this->values.playIdle = (v = this->RowAttr("PlayIdle")) ? v->GetBool() : true;
    this->values.nextToTime = (v = this->RowAttr("NextToTime")) ? v->GetFloat() : 0.0;
    this->values.farToTime = (v = this->RowAttr("FarToTime")) ? v->GetFloat() : 0.0;
    this->values.effectsSurrounding = (v = this->RowAttr("EffectsSurrounding")) ? v->GetBool() : false;
    this->values.effectRadius = (v = this->RowAttr("EffectRadius")) ? v->GetInt() : 0;
    this->values.pauseAfterHit = (v = this->RowAttr("PauseAfterHit")) ? v->GetFloat() : 0.0f;
    this->values.explosionSound = (v = this->RowAttr("ExplosionSound")) ? v->GetString() : "";
    for (int i = 0; i < NumEvents; i++) {
        // EventNames and events share one index, so the two must stay in the same order.
        this->events[i] = (v = this->RowAttr(EventNames[i])) ? v->GetString() : "Nothing(0);";
    }
    // Reset on every attach, so a reattached group can drop its item again.
    this->itemDropped = false;
    // A negative count in a row makes no members rather than a huge array.
    const int count = (this->rows > 0 && this->columns > 0) ? this->rows * this->columns : 0;
    // Members are placed in creation order, and the index decides their slot. For example, 2 rows
    // by 3 columns gives 6 members, indices 0 to 5.
    for (int i = 0; i < count; i++) {
        RsNpcEntity* member = this->CreateMember();
        this->PlaceMember(member, i);
    }
}

//------------------------------------------------------------------------------
RsNpcEntity*
RsGroupNpcEntity::CreateMember()
{
    Entity* entity = RsServer::Instance()->CreateEntity("NPC");
    // Asserts if the "NPC" category does not create an RsNpcEntity; everything below assumes it
    // does.
    RsNpcEntity* member = entity->IsA(RsNpcEntity::RTTI) ? static_cast<RsNpcEntity*>(entity) : nullptr;
    k_assert2(member, "NPC");
    member->InitFromGroup(this->values);
    member->SetEvents(this->events[0], this->events[1], this->events[2], this->events[3], this->events[4],
                      this->events[5], this->events[6], this->events[7]);
    // Every member of a group reads the same row.
    member->SetDbLocation(kString("db:NPC:") + this->memberId);
    member->SetTransform(this->GetTransform());
    member->SetFlyRightToLeft(this->flyRightToLeft);
    // The member is appended before placing, so the array index matches the layout index passed to
    // PlaceMember.
    this->members.Append(member);
    return member;
}

//------------------------------------------------------------------------------
void
RsGroupNpcEntity::PlaceMember(RsNpcEntity* member, int index)
{
    // The row is index modulo rows and the column is index divided by rows. With 2 rows,
    // DistanceVertical 10 and DistanceHorizontal 20, index 3 lands at y 10, z 20. Rows is above
    // zero here, because count is zero otherwise.
    const vector3 offset(0.0f, float(this->distanceVertical * (index % this->rows)),
                         float(this->distanceHorizontal * (index / this->rows)));
    member->SetFormationOffset(offset);
    matrix44 m = member->GetTransform();
    m.SetTranslation(m.GetTranslation() + offset);
    member->SetTransform(m);
    // Each member gets its own path controller, shifted in time so the formation follows the path
    // one member after another.
    if (!this->motionAnimation.IsEmpty()) {
        Control::ScAnimMotionController* path = ScSidescrollCamera::NewPathController(this->motionAnimation);
        path->SetTimeOffset(this->GetTimeOffset(index, this->rows * this->columns));
        member->SetMotionController(path);
    }
    this->GetLevel()->AddEntity(member);
}

double
RsGroupNpcEntity::GetTimeOffset(int index, int count) const
{
    const double step = double(StaggerStep) * double(this->distanceHorizontal);
    // For example, DistanceHorizontal 20 gives a step of 10. With 6 members flying right to left,
    // index 1 gets 10×4 = 40 and index 5 gets 0; otherwise index 1 gets 10.
    return step * double(this->flyRightToLeft ? count - index - 1 : index);
}

//------------------------------------------------------------------------------
void
RsGroupNpcEntity::CreateMotionController()
{
    const kVariant* anim = this->RowAttr("anim");
    // A missing, non-string or empty "anim" leaves the group and its members without a path.
    if (!anim || kVariant::String != anim->GetType() || 0 == strlen(anim->GetString())) {
        return;
    }
    this->motionAnimation = anim->GetString();
    this->SetMotionController(ScSidescrollCamera::NewPathController(this->motionAnimation));
}

//------------------------------------------------------------------------------
void
RsGroupNpcEntity::OnBeginFrame()
{
    Entity::OnBeginFrame();
    if (!this->IsPaused()) {
        this->UpdateMembers();
    }
}

//------------------------------------------------------------------------------
/**
    A member that asked to leave, or that the level has already let go of,
    counts as gone.
*/
void
RsGroupNpcEntity::UpdateMembers()
{
    int deadCount = 0;
    // The index only advances when a member is kept, because Erase shifts the later members down
    // into slot i.
    for (int i = 0; i < this->members.Size();) {
        RsNpcEntity* member = this->members[i].get();
        const bool gone = member->IsMarkedForRemoval() || !member->GetLevel();
        if (!(member->IsDying() || member->IsDead() || gone)) {
            i++;
            continue;
        }
        deadCount++;
        // The sole remaining member drops the item, whether it is dying, dead or already gone.
        if (1 == this->members.Size() && !this->itemDropped) {
            this->DropItem(member);
        }
        if (gone) {
            // The level removes marked entities itself, outside its phases.
            this->members.Erase(i);
        } else {
            // Dead members that are still in the level stay in the array and are remembered as the
            // candidate for the item drop.
            this->lastDeadMember = i;
            i++;
        }
    }
    // The item also drops when, in one pass, as many members count as dead as the formation had
    // slots. It falls at the last remembered dead member, and only if that index is still inside
    // the array.
    if (deadCount == this->rows * this->columns && !this->itemDropped && this->lastDeadMember >= 0 &&
        this->lastDeadMember < this->members.Size()) {
        this->DropItem(this->members[this->lastDeadMember]);
    }
    // Once the array is empty the group removes itself.
    if (0 == this->members.Size()) {
        this->OnAllMembersGone();
    }
}

//------------------------------------------------------------------------------
/**
    A member the level has already removed cannot place items; the item
    then appears where it was, in the group's level.
*/
void
RsGroupNpcEntity::DropItem(RsNpcEntity* member)
{
    // The flag is set before the empty check, so a group without an item also counts as having
    // dropped it, and later calls return here.
    this->itemDropped = true;
    if (this->item.IsEmpty()) {
        return;
    }
    if (member->GetLevel()) {
        member->SpawnItem(this->item);
        return;
    }
    Entity* entity = RsServer::Instance()->CreateEntity("Items");
    // The item name is used directly as the database location of the new "Items" entity.
    entity->SetDbLocation(this->item);
    entity->SetTransform(member->GetTransform());
    this->GetLevel()->AddEntity(entity);
}

//------------------------------------------------------------------------------
void
RsGroupNpcEntity::OnAllMembersGone()
{
    this->members.Clear();
    // The group goes through RsServer's removal marking, like its members.
    RsServer::Instance()->MarkForRemoval(this);
}

//------------------------------------------------------------------------------
/**
    Only the array: the members stay the level's, which removes each itself
    (also while it removes the group).
*/
void
RsGroupNpcEntity::OnRemoveFromLevel()
{
    // Clearing the array releases the group's references before the base removal, so the group
    // holds no member while the level removes them.
    this->members.Clear();
    Entity::OnRemoveFromLevel();
}

} // namespace Game
