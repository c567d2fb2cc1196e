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
void
AnimEventHandler::HandleSoundEvent(const kAnimEventTrack& track, const vector3& position)
{
    Game::Server::Instance()->PlaySound(track.GetName().Get());
    const double now = this->charEntity->GetTime();
    if (now == this->lastSoundTime) {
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
    this->lastSoundTime = now;
}

//------------------------------------------------------------------------------
void
AnimEventHandler::HandleEffectEvent(const kAnimEventTrack& track, const matrix44& transform)
{
    Game::Server::Instance()->PlaySound(track.GetName().Get());
    const double now = this->charEntity->GetTime();
    if (now == this->lastEffectTime) {
        return;
    }
    Ptr<Message::Msg> msg = Message::Server::Instance()->GetMsgFactory()->Create(Message::PlayVisualEffect);
    msg->SetString(0, track.GetName().Get());
    msg->SetMatrix(1, transform);
    Message::Server::Instance()->Broadcast(msg.get());
    this->lastEffectTime = now;
}

} // namespace Graphics
