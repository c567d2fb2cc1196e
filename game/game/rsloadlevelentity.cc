/*
 * Marks the end of a level part. On attach it reads the row's "NextLevel" name and stores the
 * index RsServer's level table gives for it. The constructor's name and index 0 remain until then.
 */
#include "game/game/rsloadlevelentity.h"
#include "db/entity.h"
#include "game/game/rsserver.h"

TOLL_IMPLEMENT_RTTI(Game::RsLoadLevelEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
RsLoadLevelEntity::RsLoadLevelEntity() :
    nextLevelName("levels:scrollevel1_part1.xml"),
    nextLevelIndex(0)
{
}

//------------------------------------------------------------------------------
RsLoadLevelEntity::~RsLoadLevelEntity()
{
}

//------------------------------------------------------------------------------
/**
    A name outside the level table takes the table's spare entry.
*/
void
RsLoadLevelEntity::OnAttachToLevel(Level* l)
{
    Entity::OnAttachToLevel(l);
    // The entity needs a database row; "NextLevel" is read from it without a fallback.
    k_assert(this->GetDbEntity());
    this->nextLevelName = this->GetDbEntity()->GetAttr("NextLevel").GetString();
    this->nextLevelIndex = RsServer::Instance()->FindLevelIndex(this->nextLevelName);
}

} // namespace Game
