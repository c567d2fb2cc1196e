#include "graphics/animeventhandler.h"
#include "graphics/charentity.h"
#include "anim2/kanimeventtrack.h"
#include "game/server.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/server.h"
#include "mathlib/kmath.h"

namespace Graphics
{

//------------------------------------------------------------------------------
AnimEventHandler::AnimEventHandler() :
    lastSoundTime(0.0),
    lastEffectTime(0.0)
{
}

AnimEventHandler::~AnimEventHandler()
{
}

//------------------------------------------------------------------------------
void
AnimEventHandler::SetCharEntity(CharEntity* entity)
{
    this->charEntity = entity;
}

CharEntity*
AnimEventHandler::GetCharEntity() const
{
    return this->charEntity.get();
}

//------------------------------------------------------------------------------
/**
    The event's own rotation and translation, turned half round the y axis
    (characters face -z in their files), then placed by the entity.
*/
void
AnimEventHandler::HandleEvent(const kAnimEventTrack& track, int eventIndex)
{
    k_assert(this->charEntity.isvalid());
    const kAnimEvent& event = track.GetEvent(eventIndex);
    matrix44 m;
    m.FromQuaternion(event.GetRotation());
    m.Translate(event.GetTranslation());
    m.RotateY(K_PI);
    m *= this->charEntity->GetTransform();
    this->HandleSoundEvent(track, m.GetTranslation());
    this->HandleEffectEvent(track, m);
}

//------------------------------------------------------------------------------
/**
    Both kinds first go to the game server's sound hook (the effect too:
    the layers above rely on the hook hearing every event). Then at most
    one message of a kind goes out per entity time.
*/
bool
AnimEventHandler::IsNewEntityTime(const kAnimEventTrack& track, double& lastTime)
{
    Game::Server::Instance()->PlaySound(track.GetName().Get());
    const double now = this->charEntity->GetTime();
    if (now == lastTime) {
        return false;
    }
    lastTime = now;
    return true;
}

//------------------------------------------------------------------------------
void
AnimEventHandler::HandleSoundEvent(const kAnimEventTrack& track, const vector3& position)
{
    if (!this->IsNewEntityTime(track, this->lastSoundTime)) {
        return;
    }
    Ptr<Message::Msg> msg = Message::Server::Instance()->GetMsgFactory()->Create(Message::PlaySound);
    msg->SetString(0, track.GetName().Get());
    msg->SetFloat(1, position.x);
    msg->SetFloat(2, position.y);
    msg->SetFloat(3, position.z);
    msg->SetFloat(4, 0.0f);
    msg->SetFloat(5, 0.0f);
    msg->SetFloat(6, 0.0f);
    msg->SetFloat(7, 1.0f);
    msg->SetInt(8, 0);
    Message::Server::Instance()->Broadcast(msg.get());
}

//------------------------------------------------------------------------------
void
AnimEventHandler::HandleEffectEvent(const kAnimEventTrack& track, const matrix44& transform)
{
    if (!this->IsNewEntityTime(track, this->lastEffectTime)) {
        return;
    }
    Ptr<Message::Msg> msg = Message::Server::Instance()->GetMsgFactory()->Create(Message::PlayVisualEffect);
    msg->SetString(0, track.GetName().Get());
    msg->SetMatrix(1, transform);
    Message::Server::Instance()->Broadcast(msg.get());
}

} // namespace Graphics
