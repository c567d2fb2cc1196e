#ifndef SC_GAME_SCSIMPLEENTITY_H
#define SC_GAME_SCSIMPLEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScSimpleEntity
    Scenery of a side-scrolling level (category "Simple"): the framework's
    simple entity under a type of its own. Items stick to scenery, that
    is to every framework simple entity.
*/
#include "game/simpleentity.h"

namespace Game
{

class ScSimpleEntity : public SimpleEntity
{
public:
    TOLL_DECLARE_RTTI

    ScSimpleEntity();
    ~ScSimpleEntity() override;

    /// The framework's, then an "anim" path of this layer's controller
    /// plays once.
    void CreateMotionController() override;

    /// Whether items stick to the entity.
    static bool IsScenery(const Entity* entity);
};

} // namespace Game

#endif
