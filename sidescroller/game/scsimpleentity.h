#ifndef SC_GAME_SCSIMPLEENTITY_H
#define SC_GAME_SCSIMPLEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScSimpleEntity
    Scenery of a side-scrolling level (category "Simple"): the framework's
    simple entity under a type of its own. Items stick to scenery.
*/
#include "game/entity.h"
#include "db/attr.h"
#include "util/karray.h"

namespace Game
{

class ScSimpleEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScSimpleEntity();
    ~ScSimpleEntity() override;

    /// Scenery keeps its attributes itself.
    void CreateDbEntity() override;
    void SetAttr(const kString& name, const kVariant& value) override;
    const kVariant* GetAttr(const char* name) const override;

    /// Whether items stick to the entity.
    static bool IsScenery(const Entity* entity);

private:
    kArray<Db::Attr> attrs;
};

} // namespace Game

#endif
