#ifndef SC_GAME_SCGROUPNPCENTITY_H
#define SC_GAME_SCGROUPNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScGroupNpcEntity
    A formation spawner (category "GroupNPC"): a grid of enemies of the
    "NPC" row "Id", rows along y and columns along z, with the group's
    event scripts and timing, staggered along the group's path. The last
    member left drops the group's item; the group leaves when all members
    are gone.
*/
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/scnpcentity.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Game
{

class ScGroupNpcEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    /// The event attributes, in the order the group keeps them.
    enum Event
    {
        OnDeath,
        OnHit,
        OnEnterScreen,
        OnOnScreen,
        OnLeftScreen,
        OnNextTo,
        OnFarTo,
        OnShoot,
        NumEvents
    };

    ScGroupNpcEntity();
    ~ScGroupNpcEntity() override;

    void OnAttachToLevel(Level* l) override;
    /// Empties the members, then detaches.
    void OnRemoveFromLevel() override;
    /// The members in place of the framework's frame.
    void OnBeginFrame() override;
    /// "anim": a not looping side-scroller path, also the members' path.
    void CreateMotionController() override;
    void SetupMotionController() override;

    virtual void OnAllMembersGone();

    ScNpcEntity* CreateMember();
    void PlaceMember(int index);
    void UpdateMembers();

    int GetNumMembers() const;
    ScNpcEntity* GetMemberAt(int index) const;
    int GetRows() const;
    int GetColumns() const;
    bool IsItemDropped() const;

private:
    bool flyRightToLeft;
    bool itemDropped;
    int rows;
    int columns;
    int distanceHorizontal;
    int distanceVertical;
    float staggerStep;
    double nextToTime;
    double farToTime;
    bool effectsSurrounding;
    int effectRadius;
    float pauseAfterHit;
    kString events[NumEvents];
    kArray<Ptr<ScNpcEntity>> members;
    kString motionAnimation;
    kString item;
    kString memberRowId;
    kString explosionSound;
};

//------------------------------------------------------------------------------
inline int
ScGroupNpcEntity::GetNumMembers() const
{
    return this->members.Size();
}

inline ScNpcEntity*
ScGroupNpcEntity::GetMemberAt(int index) const
{
    return this->members[index].get();
}

inline int
ScGroupNpcEntity::GetRows() const
{
    return this->rows;
}

inline int
ScGroupNpcEntity::GetColumns() const
{
    return this->columns;
}

inline bool
ScGroupNpcEntity::IsItemDropped() const
{
    return this->itemDropped;
}

} // namespace Game

#endif
