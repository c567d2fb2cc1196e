/*
 * Builds and runs a formation of enemies from one database row. On attach it reads the row's
 * counts, spacing and event scripts, and creates rows times columns "NPC" members that carry them.
 * It then places each member on a grid offset from the group and, when the group has a path
 * animation, gives each member its own time-shifted path controller. Every frame it drops members
 * that are dead and past their remove time, drops the item once with the last member, and marks
 * itself for removal when none remain.
 */
#include "game/scgroupnpcentity.h"
#include "db/entity.h"
#include "game/level.h"
#include "game/scanimmotioncontroller.h"
#include "game/scserver.h"
#include "game/scsidescrollcamera.h"

TOLL_IMPLEMENT_RTTI(Game::ScGroupNpcEntity, Game::Entity)

namespace Game
{

namespace
{
// Attribute names indexed by the Event enum; their order must match it.
const char* const EventNames[ScGroupNpcEntity::NumEvents] = {
    "OnDeath", "OnHit", "OnEnterScreen", "OnOnScreen", "OnLeftScreen", "OnNextTo", "OnFarTo", "OnShoot",
};
} // namespace

//------------------------------------------------------------------------------
ScGroupNpcEntity::ScGroupNpcEntity() :
    flyRightToLeft(true),
    itemDropped(false),
    rows(1),
    columns(1),
    distanceHorizontal(1),
    distanceVertical(1),
    staggerStep(0.0f),
    nextToTime(0.0),
    farToTime(0.0),
    effectsSurrounding(false),
    effectRadius(0),
    pauseAfterHit(0.0f)
{
    // Each script defaults to a do-nothing call until the row supplies its own on attach.
    for (int i = 0; i < NumEvents; i++) {
        this->events[i] = "Nothing(0);";
    }
}

//------------------------------------------------------------------------------
ScGroupNpcEntity::~ScGroupNpcEntity()
{
    this->members.Clear();
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::CreateMotionController()
{
    Db::Entity* row = this->GetDbEntity();
    // Without a row or an "anim" attribute, motionAnimation stays empty, and PlaceMember then
    // gives members no controller.
    if (!row || !row->HasAttr("anim")) {
        return;
    }
    this->motionAnimation = row->GetAttr("anim").GetString();
    this->SetMotionController(ScSidescrollCamera::NewPathController(this->motionAnimation));
}

void
ScGroupNpcEntity::SetupMotionController()
{
    ScSidescrollCamera::SetupPathController(this);
}

//------------------------------------------------------------------------------
/**
    Only the member counts of difficulty 1 and 2 exist; 3 reads those of 2.
*/
void
ScGroupNpcEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    Db::Entity* row = this->GetDbEntity();
    k_assert(row);
    int d = ScServer::Instance()->GetDifficultyLevel();
    if (3 == d) {
        d = 2;
    }
    kString name;
    // At difficulty 1 this reads "Level1YNumber" for rows and "Level1ZNumber" for columns.
    name.Format("Level%dYNumber", d);
    this->rows = row->GetAttr(name.Get()).GetInt();
    name.Format("Level%dZNumber", d);
    this->columns = row->GetAttr(name.Get()).GetInt();

    this->memberRowId = row->GetAttr("Id").GetString();
    this->distanceHorizontal = row->GetAttr("DistanceHorizontal").GetInt();
    this->distanceVertical = row->GetAttr("DistanceVertical").GetInt();
    this->item = row->GetAttr("Item").GetString();
    this->itemDropped = false;
    this->flyRightToLeft = row->GetAttr("FlyRightToLeft").GetBool();
    this->nextToTime = row->GetAttr("NextToTime").GetFloat();
    this->farToTime = row->GetAttr("FarToTime").GetFloat();
    this->effectsSurrounding = row->GetAttr("EffectsSurrounding").GetBool();
    this->effectRadius = row->GetAttr("EffectRadius").GetInt();
    this->pauseAfterHit = row->GetAttr("PauseAfterHit").GetFloat();
    for (int i = 0; i < NumEvents; i++) {
        this->events[i] = row->GetAttr(EventNames[i]).GetString();
    }
    this->explosionSound = row->GetAttr("ExplosionSound").GetString();

    // All members are created before any is placed, because PlaceMember's stagger uses the final
    // member count.
    for (int i = 0; i < this->rows * this->columns; i++) {
        this->members.Append(this->CreateMember());
    }
    this->staggerStep = 0.5f;
    for (int i = 0; i < this->members.Size(); i++) {
        this->PlaceMember(i);
    }
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::OnRemoveFromLevel()
{
    this->members.Clear();
    Entity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
ScNpcEntity*
ScGroupNpcEntity::CreateMember()
{
    Entity* entity = ScServer::Instance()->CreateEntity("NPC");
    k_assert(entity->IsA(ScNpcEntity::RTTI));
    ScNpcEntity* member = static_cast<ScNpcEntity*>(entity);
    ScNpcEntity::GroupRecord record;
    record.nextToTime = this->nextToTime;
    record.farToTime = this->farToTime;
    record.effectsSurrounding = this->effectsSurrounding;
    record.effectRadius = this->effectRadius;
    record.pauseAfterHit = this->pauseAfterHit;
    record.explosionSound = this->explosionSound;
    member->InitFromGroup(record);
    // SetEvents takes its scripts in its own argument order, with OnShoot before OnLeftScreen, so
    // they are picked by name rather than by enum position.
    member->SetEvents(this->events[OnDeath], this->events[OnHit], this->events[OnEnterScreen],
                      this->events[OnOnScreen], this->events[OnShoot], this->events[OnLeftScreen],
                      this->events[OnNextTo], this->events[OnFarTo]);
    member->SetDbLocation("db:NPC:" + this->memberRowId);
    // Every member starts at the group's transform; PlaceMember adds its grid offset on top.
    member->SetTransform(this->GetTransform());
    member->SetFlyRightToLeft(this->flyRightToLeft);
    member->SetGroupMember(true);
    return member;
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::PlaceMember(int i)
{
    const int n = this->members.Size();
    ScNpcEntity* member = this->members[i].get();
    // Members fill each column along y before the next column along z. With 2 rows, vertical 4 and
    // horizontal 5, member 3 gets y 4 and z 5.
    const int yOffset = (i % this->rows) * this->distanceVertical;
    const int zOffset = (i / this->rows) * this->distanceHorizontal;
    member->SetFormationOffset(vector3(0.0f, float(yOffset), float(zOffset)));
    matrix44 m = member->GetTransform();
    vector3 translation = m.GetTranslation();
    translation.y += float(yOffset);
    translation.z += float(zOffset);
    m.SetTranslation(translation);
    member->SetTransform(m);
    if (!this->motionAnimation.IsEmpty()) {
        Control::ScAnimMotionController* controller = ScSidescrollCamera::NewPathController(this->motionAnimation);
        const double step = double(this->staggerStep) * double(this->distanceHorizontal);
        // Members start at different times on the path. With 6 members, stagger 0.5 and horizontal
        // 5 the step is 2.5, so member 3 gets 5.0 flying right to left and 7.5 otherwise.
        controller->SetTimeOffset(this->flyRightToLeft ? double(n - i - 1) * step : step * double(i));
        member->SetMotionController(controller);
    }
    ScServer::Instance()->GetCurrentLevel()->AddEntity(member);
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::OnBeginFrame()
{
    this->UpdateMembers();
    // A group with zero rows or columns removes itself on its first frame.
    if (0 == this->members.Size()) {
        this->OnAllMembersGone();
    }
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::UpdateMembers()
{
    const double time = ScServer::Instance()->GetTime();
    int i = 0;
    while (i < this->members.Size()) {
        ScNpcEntity* member = this->members[i].get();
        // Only a dead member can drop the item or be erased; the index moves past living ones.
        if (!member->IsDead()) {
            i++;
            continue;
        }
        // The item drops once, from the only member left, when that member is dead.
        if (1 == this->members.Size() && !this->itemDropped) {
            member->SpawnItem(this->item);
            this->itemDropped = true;
        }
        // A dead member stays listed until the server time passes its remove time. On erase the
        // index is not advanced, as the next member moves into slot i.
        if (time > member->GetRemoveTime()) {
            ScServer::Instance()->MarkForRemoval(member);
            this->members.Erase(i);
        } else {
            i++;
        }
    }
}

//------------------------------------------------------------------------------
void
ScGroupNpcEntity::OnAllMembersGone()
{
    this->members.Clear();
    // OnBeginFrame calls this every frame while the list is empty, so the check keeps the group
    // from being marked twice.
    if (!this->IsMarkedForRemoval()) {
        ScServer::Instance()->MarkForRemoval(this);
    }
}

} // namespace Game
