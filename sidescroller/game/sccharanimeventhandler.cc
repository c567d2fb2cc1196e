/*
 * Turns a character's animation event tracks into game actions by track name. Sound events play
 * the named sound through the server, except "shake". Effect events shake the camera on "shake",
 * pass "start" and "stop" to the owner, and play any other name as a sound.
 */
#include "game/sccharanimeventhandler.h"
#include "game/scnpcentity.h"
#include "game/scserver.h"
#include "anim2/kanimeventtrack.h"

namespace Graphics
{

//------------------------------------------------------------------------------
ScCharAnimEventHandler::ScCharAnimEventHandler() :
    owner(nullptr)
{
}

//------------------------------------------------------------------------------
ScCharAnimEventHandler::~ScCharAnimEventHandler()
{
}

//------------------------------------------------------------------------------
void
ScCharAnimEventHandler::HandleSoundEvent(const kAnimEventTrack& track, const vector3& /*position*/)
{
    const kString& name = track.GetName();
    // "shake" belongs to the effect half, so a sound track of that name plays nothing.
    if (name != "shake") {
        Game::ScServer::Instance()->PlayNamedSound(name);
    }
}

//------------------------------------------------------------------------------
void
ScCharAnimEventHandler::HandleEffectEvent(const kAnimEventTrack& track, const matrix44& /*transform*/)
{
    const kString& name = track.GetName();
    Game::ScServer* server = Game::ScServer::Instance();
    if (name == "shake") {
        server->ShakeCamera();
    } else if (name == "start") {
        // With no owner set, start and stop events are dropped.
        if (this->owner) {
            this->owner->OnAnimStart();
        }
    } else if (name == "stop") {
        if (this->owner) {
            this->owner->OnAnimStop();
        }
    } else {
        // Any other effect name reaches the same sound call a sound event would.
        server->PlayNamedSound(name);
    }
}

//------------------------------------------------------------------------------
void
ScCharAnimEventHandler::SetOwner(Game::ScNpcEntity* o)
{
    this->owner = o;
}

Game::ScNpcEntity*
ScCharAnimEventHandler::GetOwner() const
{
    return this->owner;
}

} // namespace Graphics
