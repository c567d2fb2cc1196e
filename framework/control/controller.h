#ifndef TOLL_CONTROL_CONTROLLER_H
#define TOLL_CONTROL_CONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::Controller
    A behaviour component of a game entity: a message handler on the
    entity's dispatcher, activated with its entity and run by the entity in
    a fixed phase of the frame. Its OnFrame consumes or discards every
    queued message, so no queue outlives a frame. The base accepts nothing.
*/
#include "foundation/ptr.h"
#include "message/handler.h"

namespace Game
{
class Entity;
}

namespace Control
{

class Controller : public Message::Handler
{
public:
    TOLL_DECLARE_RTTI

    Controller();
    virtual ~Controller();

    bool Accepts(Message::Msg* msg) override;
    /// Discards every queued message.
    virtual void OnFrame();
    /// Stores the entity (asserted).
    virtual void OnActivate(Game::Entity* gameEntity);
    /// Lets go of the entity (asserts that there is one).
    virtual void OnDeactivate();

    /// The entity while active, else null.
    Game::Entity* GetEntity() const;

protected:
    Ptr<Game::Entity> entity;
};

} // namespace Control

#endif
