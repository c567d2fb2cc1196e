/*
 * Sets up a scenery entity whose only motion is an optional transform animation, which gets a
 * graphics controller only when that animation exists, and whose first graphics entity can start
 * in a character state taken from the row.
 */
#include "game/cinematicentity.h"
#include "control/graphicscontroller.h"
#include "db/entity.h"
#include "graphics/entity.h"
#include "variable/kvariableserver.h"

TOLL_IMPLEMENT_RTTI(Game::CinematicEntity, Game::Entity)

namespace Game
{

//------------------------------------------------------------------------------
void
CinematicEntity::CreateGraphicsEntities()
{
    this->AddGraphicsEntity(kNew(Graphics::Entity));
}

//------------------------------------------------------------------------------
void
CinematicEntity::SetupGraphicsEntities()
{
    Entity::SetupGraphicsEntities();
    Db::Entity* dbEntity = this->GetDbEntity();
    if (!dbEntity->HasAttr("AnimIndex")) {
        return;
    }
    // The state goes into the render context's "chnCharState" variable: an "AnimIndex" of 3 sets
    // it to 3, updating the variable if the context already has one and adding it otherwise.
    const int state = dbEntity->GetAttr("AnimIndex").GetInt();
    const kVariable::Handle handle = kVariableServer::Instance()->GetVariableHandleByName("chnCharState");
    kRenderContext& context = this->GetGraphicsEntityAt(0)->GetRenderContext();
    kVariable* var = context.GetVariable(handle);
    if (var) {
        var->SetInt(state);
    } else {
        context.AddVariable(kVariable(handle, state));
    }
}

//------------------------------------------------------------------------------
void
CinematicEntity::CreateMotionController()
{
    this->CreateAnimMotion();
}

//------------------------------------------------------------------------------
void
CinematicEntity::SetupMotionController()
{
    // SetupComponents runs this only when CreateAnimMotion stored a motion; it attaches it and
    // unpauses the entity.
    this->StartAnimMotion();
}

//------------------------------------------------------------------------------
void
CinematicEntity::CreateGraphicsController()
{
    // CreateComponents creates the motion controller before the graphics controller, so this check
    // sees what CreateAnimMotion produced.
    if (this->GetMotionController()) {
        this->SetGraphicsController(kNew(Control::GraphicsController));
    }
}

} // namespace Game
