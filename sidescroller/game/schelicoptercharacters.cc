/*
 * Runs a rider of the player vehicle: one character graphics entity that the vehicle positions
 * each frame through FollowVehicle, which also moves the collide shape. A name set with
 * SetAnimation is played as an overlay by UpdateAnimation, which records when that overlay ends so
 * the same name starts again after it. GetAnimationName reports the overlay only while that end
 * lies ahead.
 */
#include "game/schelicoptercharacters.h"
#include "db/locator.h"
#include "game/sccharentity.h"
#include "game/scserver.h"
#include "graphics/entity.h"
#include "physics/shape.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::ScHelicopterCharacters, Game::ScActorEntity)

namespace Game
{

//------------------------------------------------------------------------------
ScHelicopterCharacters::ScHelicopterCharacters() :
    seatOffset(0.0f, 0.0f, 0.0f),
    firingValue(0.0f),
    nextAnimationTime(0.0)
{
    // Riders are of kind "PC" with 1000 hitpoints and can be killed.
    this->kind = "PC";
    this->hitpoints = 1000.0f;
    this->immortal = false;
}

//------------------------------------------------------------------------------
ScHelicopterCharacters::~ScHelicopterCharacters()
{
}

//------------------------------------------------------------------------------
void
ScHelicopterCharacters::OnAttachToLevel(Level* l)
{
    ScActorEntity::OnAttachToLevel(l);
    // Only when the character resource loaded; otherwise the rider gets no base animation.
    if (this->character->GetCharacter()) {
        this->character->SetBaseAnimation("idle", true);
    }
}

//------------------------------------------------------------------------------
void
ScHelicopterCharacters::CreateGraphicsEntities()
{
    this->character = kNew(Graphics::ScCharEntity);
    this->character->SetTimeFactor(1.0f);
    // As the main graphics entity it is what FollowVehicle, Hide and Show act on. No owner is set,
    // so "start" and "stop" events reach nobody.
    this->mainGraphicsEntity = this->character.get();
    this->AddGraphicsEntity(this->character.get());
}

//------------------------------------------------------------------------------
/**
    Riders 1 and 2 sit facing the other way: turned by pi about y, then
    mirrored so that they keep the vehicle's handedness.
*/
void
ScHelicopterCharacters::FollowVehicle(matrix44 m)
{
    // The seat offset is added in world axes: a vehicle at (10, 2, 0) with offset (0, 1, -1) seats
    // the rider at (10, 3, -1).
    m.SetTranslation(m.GetTranslation() + this->seatOffset);
    if (Db::Locator(this->GetDbLocation()).GetRowId() != "Rider0") {
        const vector3 translation = m.GetTranslation();
        // The translation is cleared so the half turn pivots about the seat rather than the world
        // origin.
        m.SetTranslation(vector3(0.0f, 0.0f, 0.0f));
        m.RotateY(float(M_PI));
        m.SetTranslation(translation);
        vector4 row0 = m.GetRow(0);
        vector4 row1 = m.GetRow(1);
        row0.x = -row0.x;
        row1.x = -row1.x;
        row1.z = -row1.z;
        m.SetRow(0, row0);
        m.SetRow(1, row1);
    }
    this->SetTransform(m);
    if (Graphics::Entity* character = this->GetMainGraphicsEntity()) {
        character->SetTransform(m);
    }
    if (this->collideShape) {
        this->collideShape->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
ScHelicopterCharacters::UpdateAnimation()
{
    const double time = ScServer::Instance()->GetTime();
    // nextAnimationTime starts at 0, so a queued name starts on the first update. The name is
    // never cleared, so it replays each time its duration runs out.
    if (time > this->nextAnimationTime && !this->queuedAnimation.IsEmpty()) {
        double duration = 0.0;
        if (this->character.isvalid() && this->character->GetCharacter()) {
            this->character->SetOverlayAnimation(this->queuedAnimation);
            // An overlay that did not become active gives duration 0, so the start is retried next
            // frame.
            duration = this->character->IsOverlayAnimationActive() ? this->character->GetOverlayAnimationDuration() : 0.0;
        }
        // At time 5.0 with a 1.2 second overlay, the next start is due after 6.2.
        this->nextAnimationTime = time + duration;
    }
}

//------------------------------------------------------------------------------
kString
ScHelicopterCharacters::GetAnimationName() const
{
    // The character ends its overlay only when drawn; the game time decides.
    const bool running = this->character.isvalid() && this->character->IsOverlayAnimationActive() &&
                         ScServer::Instance()->GetTime() < this->nextAnimationTime;
    return running ? this->character->GetOverlayAnimationName() : kString("idle");
}

//------------------------------------------------------------------------------
void
ScHelicopterCharacters::SetAnimSpeed(float value)
{
    this->firingValue = value;
}

//------------------------------------------------------------------------------
void
ScHelicopterCharacters::Hide()
{
    // Only the graphics entity is hidden; the collide shape is not touched here.
    if (Graphics::Entity* character = this->GetMainGraphicsEntity()) {
        character->SetVisible(false);
    }
}

void
ScHelicopterCharacters::Show()
{
    if (Graphics::Entity* character = this->GetMainGraphicsEntity()) {
        character->SetVisible(true);
    }
}

} // namespace Game
