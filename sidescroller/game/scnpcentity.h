#ifndef SC_GAME_SCNPCENTITY_H
#define SC_GAME_SCNPCENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScNpcEntity
    An enemy (category "NPC"), kind "NPC". This holds what the layer below
    asks of it: whether it belongs to a group, and the "start" and "stop"
    animation events of its character. Event scripts and shooting build on
    it.
*/
#include "game/scactorentity.h"

namespace Game
{

class ScNpcEntity : public ScActorEntity
{
public:
    TOLL_DECLARE_RTTI

    ScNpcEntity();
    ~ScNpcEntity() override;

    /// The character's animation event "start"; nothing here.
    virtual void OnAnimStart();
    /// The character's animation event "stop"; nothing here.
    virtual void OnAnimStop();

    bool IsGroupMember() const;
    void SetGroupMember(bool b);

private:
    bool groupMember;
};

//------------------------------------------------------------------------------
inline bool
ScNpcEntity::IsGroupMember() const
{
    return this->groupMember;
}

inline void
ScNpcEntity::SetGroupMember(bool b)
{
    this->groupMember = b;
}

} // namespace Game

#endif
