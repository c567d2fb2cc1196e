#ifndef RS_GAME_RSLOADLEVELENTITY_H
#define RS_GAME_RSLOADLEVELENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::RsLoadLevelEntity
    The exit of a level part (category "LoadLevel"). It names the level that
    follows ("NextLevel"); the rules server watches the player's distance
    to it.
*/
#include "game/entity.h"
#include "util/kstring.h"

namespace Game
{

class RsLoadLevelEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    RsLoadLevelEntity();
    ~RsLoadLevelEntity() override;

    /// Reads "NextLevel" and looks it up in the rules server's level table.
    void OnAttachToLevel(Level* l) override;

    const kString& GetNextLevelName() const;
    int GetNextLevelIndex() const;

private:
    kString nextLevelName;
    int nextLevelIndex;
};

//------------------------------------------------------------------------------
inline const kString&
RsLoadLevelEntity::GetNextLevelName() const
{
    return this->nextLevelName;
}

inline int
RsLoadLevelEntity::GetNextLevelIndex() const
{
    return this->nextLevelIndex;
}

} // namespace Game
#endif
