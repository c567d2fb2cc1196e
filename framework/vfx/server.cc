/*
 * The single visual effects server: it owns the running effects and screen shakes, takes
 * play-effect requests through its message handler or direct calls, and advances them each frame.
 * Open registers the handler with the message server, BeginScene handles queued messages and
 * updates shakes, and EndScene updates effects at the server time and drops finished effects and
 * shakes. Close unregisters, discards queued messages and flushes everything. The effect bank is
 * optional and supplies the templates.
 */
#include "vfx/server.h"
#include "message/server.h"

TOLL_IMPLEMENT_RTTI(VFX::Server, Foundation::RefCounted)

namespace VFX
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    time(0.0),
    toldNoBank(false),
    effects(256, 256),
    shakeEffects(256, 256),
    watchNumEffects("vfxNumEffects", kArg::Int),
    watchNumShakeEffects("vfxNumShakeEffects", kArg::Int)
{
    // A second server would overwrite the instance pointer, so construction asserts there is none
    // yet.
    k_assert(0 == Singleton);
    Singleton = this;
    this->effectHandler = kNew(EffectHandler);
}

//------------------------------------------------------------------------------
Server::~Server()
{
    // Destroying an open server closes it first, so its handler does not stay registered.
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    Message::Server::Instance()->RegisterPort(this->effectHandler);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(this->isOpen);
    // Unregistering first stops new messages from arriving while the queue is discarded.
    Message::Server::Instance()->UnregisterPort(this->effectHandler);
    // Messages still queued must go back to their pools.
    this->effectHandler->DiscardMsgs();
    this->FlushEffects();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::SetEffectBank(Bank* bank)
{
    this->effectBank = bank;
}

//------------------------------------------------------------------------------
/**
    A game may ship without an effect table; its animation events then
    play nothing instead of stopping the program.
*/
void
Server::PlayVisualEffect(const char* name, const matrix44& transform)
{
    if (!this->effectBank.isvalid()) {
        if (!this->toldNoBank) {
            kPrintf("VFX::Server::PlayVisualEffect(): no effect table, effects such as '%s' do not play\n",
                    name ? name : "");
            this->toldNoBank = true;
        }
        return;
    }
    // An unknown effect name gives null and plays nothing, without a message.
    Ptr<Effect> effect = this->effectBank->CreateEffect(name, transform);
    if (!effect.isvalid()) {
        return;
    }
    // The time is set before Activate so the effect's clock starts at the server's current time.
    effect->SetCurrentTime(this->time);
    effect->Activate();
    this->effects.Append(effect);
}

//------------------------------------------------------------------------------
void
Server::AddShakeEffect(const vector3& position, float range, float duration, float intensity)
{
    Ptr<ShakeEffect> shake = kNew(ShakeEffect);
    shake->SetPosition(position);
    shake->SetRange(range);
    shake->SetDuration(duration);
    shake->SetIntensity(intensity);
    // Shakes start at the server time and are updated with it in BeginScene.
    shake->Start(this->time);
    this->shakeEffects.Append(shake);
}

//------------------------------------------------------------------------------
void
Server::BeginScene()
{
    // Messages are handled before the frame's updates, so an effect requested this frame is
    // activated now and updated once in EndScene.
    this->effectHandler->HandlePendingMsgs();
    for (int i = 0; i < this->shakeEffects.Size(); i++) {
        this->shakeEffects[i]->Update(this->time);
    }
}

//------------------------------------------------------------------------------
void
Server::EndScene()
{
    // i advances only when the effect is kept, because Erase moves the next effect into slot i.
    for (int i = 0; i < this->effects.Size();) {
        Effect* effect = this->effects[i];
        effect->SetCurrentTime(this->time);
        if (effect->Update()) {
            i++;
        } else {
            // The array must hold the last reference, so erasing it destroys the effect, and its
            // destructor deactivates it and removes its graphics.
            k_assert(1 == effect->GetRefCount());
            this->effects.Erase(i);
        }
    }
    for (int i = 0; i < this->shakeEffects.Size();) {
        ShakeEffect* shake = this->shakeEffects[i];
        if (shake->IsPlaying()) {
            i++;
        } else {
            k_assert(1 == shake->GetRefCount());
            this->shakeEffects.Erase(i);
        }
    }
    // The watchers show the counts left after this frame's removals.
    this->watchNumEffects->SetI(this->effects.Size());
    this->watchNumShakeEffects->SetI(this->shakeEffects.Size());
}

//------------------------------------------------------------------------------
void
Server::FlushEffects()
{
    // Clearing releases the server's references; an effect held nowhere else is destroyed, which
    // deactivates it.
    this->effects.Clear();
    this->shakeEffects.Clear();
}

} // namespace VFX
