#ifndef RS_GAME_RSGROUPNPCENTITY_H
#define RS_GAME_RSGROUPNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsGroupNpcEntity
    The game's enemy formation (category "GroupNPC"): rows x columns
    enemies of one row, laid out by "DistanceVertical" and
    "DistanceHorizontal". The counts are the "Level1" ones on every
    difficulty. The last member to die drops the group's "Item" once; the
    group leaves when no member is left.
*/
#include "foundation/ptr.h"
#include "game/entity.h"
#include "game/game/rsnpcentity.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Game
{

class RsGroupNpcEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    static constexpr float StaggerStep = 0.5f;

    RsGroupNpcEntity();
    ~RsGroupNpcEntity() override;

    void OnAttachToLevel(Level* l) override;
    /// Members first, then the entity.
    void OnRemoveFromLevel() override;
    void OnBeginFrame() override;
    /// "anim": the path the members follow one after another.
    void CreateMotionController() override;
    virtual void OnAllMembersGone();
    virtual void UpdateMembers();
    virtual RsNpcEntity* CreateMember();
    virtual void PlaceMember(RsNpcEntity* member, int index);

    int GetNumRows() const;
    int GetNumColumns() const;
    int GetNumMembers() const;
    RsNpcEntity* GetMember(int index) const;
    bool IsItemDropped() const;
    const kString& GetMotionAnimation() const;
    /// Seconds member index runs ahead on the path: StaggerStep x
    /// "DistanceHorizontal" x index, counted from the last member when
    /// flying right to left.
    double GetTimeOffset(int index, int count) const;

private:
    /// A row attribute, or the fallback.
    const kVariant* RowAttr(const char* name) const;
    /// The group's item, once.
    void DropItem(RsNpcEntity* member);

    int rows;
    int columns;
    int distanceHorizontal;
    int distanceVertical;
    kString memberId;
    kString item;
    bool itemDropped;
    bool flyRightToLeft;
    RsNpcEntity::GroupValues values;
    /// OnDeath, OnHit, OnEnterScreen, OnOnScreen, OnShoot, OnLeftScreen,
    /// OnNextTo, OnFarTo.
    static constexpr int NumEvents = 8;
    kString events[NumEvents];
    kString motionAnimation;
    kArray<Ptr<RsNpcEntity>> members;
    int lastDeadMember;
};

//------------------------------------------------------------------------------
inline int
RsGroupNpcEntity::GetNumRows() const
{
    return this->rows;
}

inline int
RsGroupNpcEntity::GetNumColumns() const
{
    return this->columns;
}

inline int
RsGroupNpcEntity::GetNumMembers() const
{
    return this->members.Size();
}

inline RsNpcEntity*
RsGroupNpcEntity::GetMember(int index) const
{
    return this->members[index].get();
}

inline bool
RsGroupNpcEntity::IsItemDropped() const
{
    return this->itemDropped;
}

inline const kString&
RsGroupNpcEntity::GetMotionAnimation() const
{
    return this->motionAnimation;
}

} // namespace Game
#endif
