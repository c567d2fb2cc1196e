/*
 * Scenery entity that keeps the framework's motion setup but makes an "anim" path of this game's
 * own controller play once; a static test tells scenery apart from other entities.
 */
#include "game/scsimpleentity.h"
#include "game/scanimmotioncontroller.h"

TOLL_IMPLEMENT_RTTI(Game::ScSimpleEntity, Game::SimpleEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScSimpleEntity::ScSimpleEntity()
{
}

//------------------------------------------------------------------------------
ScSimpleEntity::~ScSimpleEntity()
{
}

//------------------------------------------------------------------------------
/**
    The framework makes only its own controller, so scenery paths loop as
    they do there.
*/
void
ScSimpleEntity::CreateMotionController()
{
    SimpleEntity::CreateMotionController();
    Control::Motion* motion = this->GetMotionController();
    // This needs both an "anim" attribute and an ScAnimMotionController; any other controller
    // keeps its looping.
    if (this->GetAttr("anim") && motion && motion->IsA(Control::ScAnimMotionController::RTTI)) {
        static_cast<Control::ScAnimMotionController*>(motion)->SetLoop(false);
    }
}

//------------------------------------------------------------------------------
bool
ScSimpleEntity::IsScenery(const Entity* entity)
{
    return entity->IsA(SimpleEntity::RTTI);
}

} // namespace Game
