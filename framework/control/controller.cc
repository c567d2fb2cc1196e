/*
 * Base behaviour component of a game entity. OnActivate stores the entity and OnDeactivate clears
 * it, and each asserts the state it expects, so the two calls must alternate. The base accepts no
 * message, and its OnFrame only discards the queue.
 */
#include "control/controller.h"
#include "game/entity.h"

TOLL_IMPLEMENT_RTTI(Control::Controller, Message::Handler)

namespace Control
{

//------------------------------------------------------------------------------
Controller::Controller()
{
}

//------------------------------------------------------------------------------
Controller::~Controller()
{
}

//------------------------------------------------------------------------------
bool
Controller::Accepts(Message::Msg* /*msg*/)
{
    return false;
}

//------------------------------------------------------------------------------
void
Controller::OnFrame()
{
    this->DiscardMsgs();
}

//------------------------------------------------------------------------------
void
Controller::OnActivate(Game::Entity* gameEntity)
{
    k_assert(gameEntity);
    this->entity = gameEntity;
}

//------------------------------------------------------------------------------
void
Controller::OnDeactivate()
{
    k_assert(this->entity != 0);
    this->entity = 0;
}

//------------------------------------------------------------------------------
Game::Entity*
Controller::GetEntity() const
{
    // The pointer is unset before activation and after deactivation; this turns that case into
    // null.
    return this->entity.isvalid() ? this->entity.get() : nullptr;
}

} // namespace Control
