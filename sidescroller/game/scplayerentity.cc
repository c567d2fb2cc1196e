/*
 * Drives the player's vehicle: on attach it reads its tuning from the database row and builds one
 * weapon entity per slot entry plus the riders, and each frame OnMoveAfter runs collision checks,
 * input, smoothed movement and rider and weapon following in that order. The weapons array holds
 * slot-1 weapons first and slot-2 weapons after them; currentWeaponIndex selects in slot 1 and
 * slot2WeaponIndex in slot 2, or -1 for none. Position comes from a smoother whose goal is the
 * camera position plus depth, vertical and scroll offsets that input changes. Hitpoints at or
 * below zero, or petrification, set crashing, which stops the per-frame logic and runs a blinking
 * sequence that ends by switching the application to the main menu. Picked-up items change the
 * smoother gain, start slow motion, upgrade or select weapons, or set flags that share one
 * ten-second end time.
 */
#include "game/scplayerentity.h"
#include "application/app.h"
#include "game/level.h"
#include "game/sccontacts.h"
#include "game/scfallingstones.h"
#include "game/schelicoptercharacters.h"
#include "game/scitementity.h"
#include "game/scserver.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/scvolcano.h"
#include "game/scweaponentity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "input/server.h"
#include "physics/shape.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::ScPlayerEntity, Game::ScActorEntity)

namespace Game
{

namespace
{

// Slow motion multiplies tilt speed and the vertical and depth move rates by this, and
// EndSlowMotion divides them back: a tilt speed of 0.05 becomes 0.15 while slow and 0.05 again
// afterwards.
const float SlowFactor = 3.0f;
// Bounds used by ClampGain: a row value of 0.5 becomes -0.1 and -2000 becomes -1000.
const float MinGain = -1000.0f;
const float MaxGain = -0.1f;

// Each rider's position relative to the vehicle, paired by index with RiderRows; x is depth, y
// height and z the scroll axis, as in UpdateTransform's goal.
const vector3 SeatOffsets[ScPlayerEntity::NumRiders] = {
    vector3(0.0f, -0.5f, -1.5f),
    vector3(-1.0f, 0.5f, 1.0f),
    vector3(0.0f, 1.0f, 1.0f),
};
// Database rows of the riders; CreateRiders gives rider i the row at index i.
const char* const RiderRows[ScPlayerEntity::NumRiders] = {
    "db:CharactersOnHelicopter:Rider0",
    "db:CharactersOnHelicopter:Rider1",
    "db:CharactersOnHelicopter:Rider2",
};

/// A gain of 0 or above would stop or repel the vehicle.
float
ClampGain(float g)
{
    return g < MinGain ? MinGain : (g > MaxGain ? MaxGain : g);
}

// Builds names such as WeaponName("Weapon", 2) giving "Weapon2", used for both the weapon's row
// and its weapon name.
kString
WeaponName(const char* prefix, int number)
{
    kString name(prefix);
    name.AppendInt(number);
    return name;
}

} // namespace

// Animation speed that marks a rider as not firing; FireByInput compares the rider's speed with it
// for equality, so it must be set from this constant, as StopFireByInput and CrashWhenDown do.
const float ScPlayerEntity::RiderNotFiring = 0.001f;

//------------------------------------------------------------------------------
ScPlayerEntity::ScPlayerEntity() :
    fastForward(false),
    slowMotion(false),
    petrified(false),
    crashing(false),
    crashVisible(true),
    riderFireStartValue(1.0f),
    riderFiringValue(1.0f),
    collideDamage(10.0f),
    crashBounce(0.0f),
    depthReset(0.0f),
    fixedDepth(0.0f),
    depthMoveRate(0.0f),
    verticalMoveRate(0.0f),
    maxDepth(0.0f),
    maxTilt(0.0f),
    tiltRate(0.0f),
    heightBound(640.0f),
    widthBound(480.0f),
    tiltSpeed(0.0f),
    tilt(0.0f),
    depthOffset(0.0f),
    verticalOffset(0.0f),
    scrollOffset(0.0f),
    maxHitpoints(0.0f),
    slot2WeaponIndex(-1),
    riderCount(0),
    slot1Count(0),
    slot2Count(0),
    goldei(false),
    drachenzahn(false),
    shield(false),
    slowMotionEnd(0.0),
    logicStartTime(0.0),
    lastSceneryHitTime(0.0),
    itemEndTime(0.0),
    crashFrameCounter(0),
    gain(8.0f),
    screenExtent(0.0f)
{
    // Most tuning defaults above are replaced in OnAttachToLevel; the gain of 8 is only clamped
    // there.
    this->kind = "PC";
}

//------------------------------------------------------------------------------
ScPlayerEntity::~ScPlayerEntity()
{
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::OnAttachToLevel(Level* l)
{
    // The base attach comes first because CreateWeapons and CreateRiders add entities through
    // GetLevel(); the slot counts and startup weapon must be read before CreateWeapons uses them.
    ScActorEntity::OnAttachToLevel(l);
    this->fixedDepth = this->GetRowAttr("FixedX").GetFloat();
    this->heightBound = float(this->GetRowAttr("ScreenExtentHeight").GetInt());
    this->widthBound = float(this->GetRowAttr("ScreenExtentWide").GetInt());
    this->verticalMoveRate = this->GetRowAttr("MovePlayerY").GetFloat();
    this->maxTilt = this->GetRowAttr("MaxRotatePlayer").GetFloat();
    this->depthReset = this->GetRowAttr("PlayerDepthReset").GetFloat();
    this->maxDepth = this->GetRowAttr("MaxPlayerDepth").GetFloat();
    this->depthMoveRate = this->GetRowAttr("MovePlayerDepth").GetFloat();
    this->collideDamage = this->GetRowAttr("CollideDamage").GetFloat();
    this->crashBounce = this->GetRowAttr("CrashBounce").GetFloat();
    this->explosion = this->GetRowAttr("Explosion").GetString();
    this->maxHitpoints = this->GetRowAttr("MaxHitpointsLeicht").GetFloat();
    this->slot1Count = this->GetRowAttr("NumberOfWeaponsSlot1").GetInt();
    this->slot2Count = this->GetRowAttr("NumberOfWeaponsSlot2").GetInt();
    this->weaponRowName = this->GetRowAttr("StartupWeapon").GetString();
    this->CreateWeapons();

    ScServer* server = ScServer::Instance();
    // The smoother restarts at the current server time from the entity's present position with the
    // clamped gain, so smoothing starts where the entity already is.
    this->gain = ClampGain(this->GetRowAttr("Gain").GetFloat());
    this->smoother.Reset(server->GetTime(), 0.001f, this->gain, this->GetTransform().GetTranslation());
    this->tiltSpeed = this->GetRowAttr("Speed").GetFloat();
    this->hitpoints = this->GetRowAttr("Hitpoints").GetFloat();
    this->riderCount = this->GetRowAttr("NumberOfCharactersOnHelicopter").GetInt();
    // With zero riders no rider entity is created, and the follow, animation and firing code then
    // skip all rider work.
    if (this->riderCount > 0) {
        this->CreateRiders();
    }
    // Clears item effects, petrification and crash for a fresh start; 25 and 0.5 match the bow
    // rates QueueRiderAnimation uses, and a logicStartTime of 0 makes per-frame logic wait until
    // server time passes 0.2.
    this->goldei = this->drachenzahn = this->shield = false;
    this->petrified = this->crashing = false;
    this->riderFireStartValue = 25.0f;
    this->riderFiringValue = 0.5f;
    this->logicStartTime = 0.0;
}

//------------------------------------------------------------------------------
/**
    A startup weapon without digits, or one past the array, would index
    outside it: the first weapon serves instead.
*/
void
ScPlayerEntity::CreateWeapons()
{
    const int total = this->slot1Count + this->slot2Count;
    // One less than the trailing number of the startup row name, e.g. a name ending in 3 selects
    // index 2; with no weapons the bound is 1, so index 0 still passes.
    this->currentWeaponIndex = GetTrailingNumber(this->weaponRowName) - 1;
    if (this->currentWeaponIndex < 0 || this->currentWeaponIndex >= (total > 0 ? total : 1)) {
        kPrintf("Game::ScPlayerEntity: startup weapon '%s' of '%s' names no weapon, using weapon 1\n",
                this->weaponRowName.Get(), this->GetDbLocation().Get());
        this->currentWeaponIndex = 0;
    }
    ScServer* server = ScServer::Instance();
    this->weapons.Clear();
    // Array index i holds the weapon of row db:Weapon:Weapon(i+1); each weapon aims at entities of
    // kind NPC.
    for (int i = 0; i < total; i++) {
        ScWeaponEntity* weapon = static_cast<ScWeaponEntity*>(server->CreateEntity("Weapon"));
        weapon->SetDbLocation(WeaponName("db:Weapon:Weapon", i + 1));
        weapon->SetTargetKind("NPC");
        weapon->SetTransform(this->GetTransform());
        weapon->SetWeaponNumber(i + 1);
        weapon->SetInfiniteMunition(false);
        weapon->SetWeapon(WeaponName("Weapon", i + 1));
        // Only the first weapon and the startup weapon start with munition; all others start empty
        // until picked up or refilled.
        if (i != this->currentWeaponIndex && i != 0) {
            weapon->SetMunition(0);
        } else {
            // Rows may start with more than a weapon holds.
            weapon->SetMunition(weapon->GetMunition());
        }
        this->weapons.Append(weapon);
        this->GetLevel()->AddEntity(weapon);
    }
    // Only the startup weapon is shown; weapon 1 never runs out, which FireByInput relies on when
    // it falls back to index 0.
    if (total > 0) {
        this->weapons[this->currentWeaponIndex]->Show();
        this->weapons[0]->SetInfiniteMunition(true);
    }
    // No slot-2 weapon is selected until CycleSlot2 or a weapon pick-up chooses one.
    this->slot2WeaponIndex = -1;
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::CreateRiders()
{
    ScServer* server = ScServer::Instance();
    this->riders.Clear();
    // Every seat gets a rider kept in the array, but only the first riderCount of them are added
    // to the level; FollowWithRiders and the visibility helpers still touch all of them.
    for (int i = 0; i < NumRiders; i++) {
        ScHelicopterCharacters* rider =
            static_cast<ScHelicopterCharacters*>(server->CreateEntity("HelicopterCharacters"));
        rider->SetDbLocation(RiderRows[i]);
        rider->SetOffset(SeatOffsets[i]);
        matrix44 m = this->GetTransform();
        m.SetTranslation(m.GetTranslation() + SeatOffsets[i]);
        rider->SetTransform(m);
        this->riders.Append(rider);
    }
    for (int i = 0; i < this->riderCount && i < NumRiders; i++) {
        this->GetLevel()->AddEntity(this->riders[i].get());
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::OnRemoveFromLevel()
{
    // The server learns the player is gone before the base class removes the entity.
    ScServer::Instance()->SetHasPlayer(false);
    ScActorEntity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::OnMoveAfter()
{
    ScServer* server = ScServer::Instance();
    const double t = server->GetTime();
    // Per-frame logic waits 0.2 seconds past logicStartTime and stops while paused, petrified or
    // crashing; collisions run first so offset and hitpoint changes reach input and the transform
    // update in the same frame.
    if (!this->IsPaused() && t - this->logicStartTime > 0.2 && !this->petrified && !this->crashing) {
        this->CheckCollisions();
        this->HandleInput();
        this->UpdateTransform();
        this->FollowWithRiders();
        ScActorEntity::OnMoveAfter();
    }
    // Runs every frame, even while paused; until an item sets a later end time this only clears
    // flags that are already false.
    if (this->itemEndTime - t <= 0.0) {
        this->EndItemEffects();
    }
    // The crash sequence keeps running while paused, since the guard above does not cover it.
    if (this->crashing) {
        this->UpdateCrash();
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::FollowWithRiders()
{
    // Without riders this returns before the current weapon is moved too.
    if (0 == this->riders.Size()) {
        return;
    }
    if (this->weapons.Size() > 0) {
        this->weapons[this->currentWeaponIndex]->FollowOwner(this->GetTransform());
    }
    for (int i = 0; i < this->riders.Size(); i++) {
        this->riders[i]->FollowVehicle(this->GetTransform());
    }
    // The weapon's screen name picks the rider animation every frame, so a choice made by
    // PickUpWeapon is replaced on the next frame; "Default Weapon" gives bogen with start 25 and
    // firing 0.5.
    const kString& weapon = this->weapons.Size() > 0 ? this->weapons[this->currentWeaponIndex]->GetScreenName() : kString();
    if (weapon == "Default Weapon") {
        this->QueueRiderAnimation("bogen", 25.0f, 0.5f);
    } else if (weapon == "Arbalest Weapon") {
        this->QueueRiderAnimation("armbrust_kurz", 12.0f, 0.3f);
    } else {
        this->QueueRiderAnimation("axtr_messer", 25.0f, 0.57f);
    }
}

void
ScPlayerEntity::QueueRiderAnimation(const char* name, float fireStartValue, float firingValue)
{
    // Only the first rider gets the animation; the two rates are kept for FireByInput, which uses
    // the start value on the first shot after a stop and the firing value after that.
    if (0 == this->riders.Size()) {
        return;
    }
    this->riders[0]->SetAnimation(name);
    this->riderFireStartValue = fireStartValue;
    this->riderFiringValue = firingValue;
}

void
ScPlayerEntity::SetRiderFiringValues(float value)
{
    for (int i = 0; i < this->riders.Size(); i++) {
        this->riders[i]->SetAnimSpeed(value);
    }
}

void
ScPlayerEntity::SetRidersVisible(bool b)
{
    for (int i = 0; i < this->riders.Size(); i++) {
        if (b) {
            this->riders[i]->Show();
        } else {
            this->riders[i]->Hide();
        }
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::EndItemEffects()
{
    if (this->shield) {
        ScServer::Instance()->PlayNamedSound("StopBinde");
        this->shield = false;
        this->OnShieldEnded();
    }
    this->goldei = false;
    this->drachenzahn = false;
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::UpdateCrash()
{
    this->crashFrameCounter++;
    // The vehicle, its current weapon and riders flip visibility every 10 calls, so the crash
    // blinks; from the 121st call on, OnCrashFinished runs on every call.
    if (0 == this->crashFrameCounter % 10) {
        this->SetCrashVisible(!this->crashVisible);
    }
    if (this->crashFrameCounter > 120) {
        this->OnCrashFinished();
    }
}

void
ScPlayerEntity::SetCrashVisible(bool b)
{
    this->crashVisible = b;
    if (this->mainGraphicsEntity.isvalid()) {
        this->mainGraphicsEntity->SetVisible(b);
    }
    if (this->weapons.Size() > 0) {
        if (b) {
            this->weapons[this->currentWeaponIndex]->Show();
        } else {
            this->weapons[this->currentWeaponIndex]->Hide();
        }
    }
    this->SetRidersVisible(b);
}

//------------------------------------------------------------------------------
vector3
ScPlayerEntity::UpdateTransform()
{
    ScServer* server = ScServer::Instance();
    // Without a camera the goal is the current position, so the smoother holds the vehicle still;
    // with one, x is camera depth plus fixedDepth and depthOffset, y the vertical offset and z the
    // scroll offset.
    vector3 goal = this->GetTransform().GetTranslation();
    if (server->HasCamera()) {
        server->GetCamera()->SetDepthOffset(this->depthOffset);
        goal = server->GetCamera()->GetTransform().GetTranslation() +
               vector3(this->fixedDepth + this->depthOffset, this->verticalOffset, this->scrollOffset);
    }
    this->smoother.SetGoal(goal);
    this->smoother.Update(server->GetTime());

    matrix44 m = this->GetTransform();
    // The rotation by tiltRate about z is applied to the current matrix, and tilt accumulates the
    // same amount so the tilt limits in HandleInput and MoveByInput see the total.
    ScWeaponEntity::TurnAbout(m, vector3(0.0f, 0.0f, 1.0f), this->tiltRate);
    this->tilt += this->tiltRate;
    const vector3 p = this->smoother.GetState();
    m.SetTranslation(p);
    this->SetTransform(m);
    // Graphics and collide box get the same matrix so rendering and collision tests match the
    // entity.
    if (this->mainGraphicsEntity.isvalid()) {
        this->mainGraphicsEntity->SetTransform(m);
    }
    if (this->collideShape) {
        this->collideShape->SetTransform(m);
    }
    return p;
}

//------------------------------------------------------------------------------
vector3
ScPlayerEntity::ScrollDirection() const
{
    const ScServer* server = ScServer::Instance();
    // Scroll direction used when there is no camera; otherwise the camera fills it in.
    vector3 d(0.0f, 0.0f, -1.0f);
    if (server->HasCamera()) {
        server->GetCamera()->GetScrollDirection(d);
    }
    return d;
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::HandleInput()
{
    ScServer* server = ScServer::Instance();
    const Input::Server* input = Input::Server::Instance();
    // Movement scales by the camera's frame factor, or 1 without a camera.
    const float f = server->HasCamera() ? server->GetFrameFactor() : 1.0f;
    // tiltRate is rebuilt each frame from the return-to-level terms below and the slider input in
    // MoveByInput.
    this->tiltRate = 0.0f;
    if (this->slowMotion && this->slowMotionEnd - server->GetTime() <= 0.0) {
        this->EndSlowMotion();
    }
    if (input->GetButton("Slot1")) {
        this->CycleSlot1();
    }
    if (input->GetButton("Slot2")) {
        this->CycleSlot2();
    }
    if (input->GetButton("suckItemsOn")) {
        server->SetSuckItems(true);
    }
    if (input->GetButton("suckItemsOff")) {
        server->SetSuckItems(false);
    }
    // A negative depth offset recovers by 0.3 per frame; FireByInput refuses to fire while it is
    // at or below -0.3.
    if (this->depthOffset < 0.0f) {
        this->depthOffset += 0.3f;
    }
    // Outside the dead zone of plus or minus 0.1, tilt is pushed back toward level by 0.02 per
    // frame.
    if (this->tilt < -0.1f) {
        this->tiltRate += 0.02f;
    } else if (this->tilt > 0.1f) {
        this->tiltRate -= 0.02f;
    }
    this->MoveByInput(f);
    // Either fire button enters FireByInput, which checks each button itself; stop buttons are
    // handled every frame after firing.
    if (input->GetButton("fireWeapon") || input->GetButton("fireWeaponSlot2")) {
        this->FireByInput();
    }
    this->StopFireByInput();
    if (input->GetButton("fastForward")) {
        // Each frame the button reports pressed toggles fast forward, running the application at
        // 1.1 times speed.
        this->fastForward = !this->fastForward;
        Application::App::Instance()->SetTimeFactor(this->fastForward ? 1.1f : 1.0f);
    }
    if (input->GetButton("immortal")) {
        this->immortal = !this->immortal;
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::MoveByInput(float f)
{
    const Input::Server* input = Input::Server::Instance();
    const float left = input->GetSlider("mouseLeft");
    // Each offset moves only while inside its bound, so it can pass the bound by one step:
    // widthBound 480, scrollOffset 479.9, right slider 1 and factor 1 give 480.7, after which it
    // stops growing.
    if (0.0f != left && this->scrollOffset > -this->widthBound) {
        this->scrollOffset -= left * f * 0.8f;
    }
    const float right = input->GetSlider("mouseRight");
    if (0.0f != right && this->scrollOffset < this->widthBound) {
        this->scrollOffset += right * f * 0.8f;
    }
    const float up = input->GetSlider("mouseUp");
    // Upward input raises the vehicle and lowers tiltRate by f times tiltSpeed while tilt is above
    // -maxTilt; downward input below mirrors this.
    if (0.0f != up) {
        if (this->verticalOffset < this->heightBound) {
            this->verticalOffset += up * f * 0.8f;
        }
        if (this->tilt > -this->maxTilt) {
            this->tiltRate -= f * this->tiltSpeed;
        }
    } else if (this->tilt - 0.01f > 0.0f) {
        this->tiltRate += 0.01f;
    }
    const float down = input->GetSlider("mouseDown");
    if (0.0f != down) {
        if (this->verticalOffset > -this->heightBound) {
            this->verticalOffset -= down * f * 0.8f;
        }
        if (this->tilt < this->maxTilt) {
            this->tiltRate += f * this->tiltSpeed;
        }
    } else if (this->tilt + 0.01f < 0.0f) {
        this->tiltRate -= 0.01f;
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::FireByInput()
{
    ScServer* server = ScServer::Instance();
    const Input::Server* input = Input::Server::Instance();
    // Firing is refused while items are being sucked in, while the vehicle is pushed back in depth
    // by 0.3 or more, or without weapons.
    if (server->GetSuckItems() || !(this->depthOffset > -0.3f) || 0 == this->weapons.Size()) {
        return;
    }
    const vector3 direction = this->ScrollDirection();
    if (input->GetButton("fireWeapon")) {
        matrix44 muzzle = this->weapons[this->currentWeaponIndex]->GetTransform();
        // With riders the shot starts at the first rider raised by 4 and moved 1.5 along z, and
        // that rider switches to the start rate if it was marked not firing, else to the firing
        // rate.
        if (this->riders.Size() > 0) {
            muzzle = this->riders[0]->GetTransform();
            muzzle.SetTranslation(muzzle.GetTranslation() + vector3(0.0f, 4.0f, 1.5f));
            ScHelicopterCharacters* rider = this->riders[0].get();
            rider->SetAnimSpeed(rider->GetAnimSpeed() == RiderNotFiring ? this->riderFireStartValue : this->riderFiringValue);
        }
        // An empty finite weapon is hidden and the index steps down past empty weapons, stopping
        // at 0 at the latest: index 3 with weapons 2 and 1 empty ends at 0, whose munition is
        // infinite.
        if (this->weapons[this->currentWeaponIndex]->GetMunition() <= 0 &&
            !this->weapons[this->currentWeaponIndex]->HasInfiniteMunition()) {
            this->HideWeapon(this->currentWeaponIndex);
            do {
                this->currentWeaponIndex--;
            } while (this->currentWeaponIndex > 0 && this->weapons[this->currentWeaponIndex]->GetMunition() <= 0);
            if (this->currentWeaponIndex < 0) {
                this->currentWeaponIndex = 0;
            }
            this->ShowWeapon(this->currentWeaponIndex);
        }
        if (this->riders.Size() > 0) {
            this->riders[0]->UpdateAnimation();
        }
        this->weapons[this->currentWeaponIndex]->Fire(muzzle, direction);
    }
    // The slot-2 weapon fires from its own transform plus its bullet offset, and only while it has
    // munition.
    if (input->GetButton("fireWeaponSlot2") && this->slot2WeaponIndex >= 0) {
        ScWeaponEntity* weapon = this->weapons[this->slot2WeaponIndex].get();
        matrix44 muzzle = weapon->GetTransform();
        muzzle.SetTranslation(muzzle.GetTranslation() + weapon->GetBulletOffset());
        if (weapon->GetMunition() > 0) {
            weapon->Fire(muzzle, direction);
        }
    }
}

void
ScPlayerEntity::StopFireByInput()
{
    const Input::Server* input = Input::Server::Instance();
    if (input->GetButton("fireWeaponOffSlot2") && this->slot2WeaponIndex >= 0) {
        this->weapons[this->slot2WeaponIndex]->StopFire();
        this->weapons[this->slot2WeaponIndex]->ResetFireTimer();
    }
    // Releasing the main fire button stops both slots and marks the first rider as not firing, so
    // the next shot uses the start rate.
    if (input->GetButton("fireWeaponOff") && this->weapons.Size() > 0) {
        this->weapons[this->currentWeaponIndex]->StopFire();
        this->weapons[this->currentWeaponIndex]->ResetFireTimer();
        if (this->slot2WeaponIndex >= 0) {
            this->weapons[this->slot2WeaponIndex]->StopFire();
            this->weapons[this->slot2WeaponIndex]->ResetFireTimer();
        }
        if (this->riders.Size() > 0) {
            this->riders[0]->SetAnimSpeed(RiderNotFiring);
        }
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::ShowWeapon(int index)
{
    this->weapons[index]->Show();
}

void
ScPlayerEntity::HideWeapon(int index)
{
    this->weapons[index]->Hide();
}

void
ScPlayerEntity::CycleSlot1()
{
    if (this->slot1Count <= 0) {
        return;
    }
    this->HideWeapon(this->currentWeaponIndex);
    // Steps backwards through slot 1 and wraps: with slot1Count 3 the index goes 0, 2, 1, 0; the
    // newly selected weapon is refilled.
    this->currentWeaponIndex = this->currentWeaponIndex > 0 ? this->currentWeaponIndex - 1 : this->slot1Count - 1;
    this->ShowWeapon(this->currentWeaponIndex);
    this->weapons[this->currentWeaponIndex]->Refill();
}

/// Without slot-2 weapons there is nothing to select.
void
ScPlayerEntity::CycleSlot2()
{
    if (this->slot2Count <= 0) {
        return;
    }
    const int last = this->slot1Count + this->slot2Count - 1;
    // With none selected the index starts at the last weapon, then steps back over the slot-2
    // range and wraps: slot1Count 2 and slot2Count 3 give 3, then 2, then 4, then 3 again.
    if (this->slot2WeaponIndex < 0) {
        this->slot2WeaponIndex = last;
    }
    this->HideWeapon(this->slot2WeaponIndex);
    this->slot2WeaponIndex = this->slot2WeaponIndex > this->slot1Count ? this->slot2WeaponIndex - 1 : last;
    this->ShowWeapon(this->slot2WeaponIndex);
    this->weapons[this->slot2WeaponIndex]->Refill();
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::SetGain(float g)
{
    this->gain = ClampGain(g);
    // The goal is saved and set again around Reset; time and state carry over so motion continues
    // from the current position with the new gain.
    const vector3 goal = this->smoother.GetGoal();
    this->smoother.Reset(this->smoother.GetTime(), 0.001f, this->gain, this->smoother.GetState());
    this->smoother.SetGoal(goal);
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::EndSlowMotion()
{
    ScServer::Instance()->StopNamedSound("item_time");
    this->slowMotion = false;
    // Undoes the single multiplication done by StartSlowMotion and restores normal time.
    this->tiltSpeed /= SlowFactor;
    this->verticalMoveRate /= SlowFactor;
    this->depthMoveRate /= SlowFactor;
    Application::App::Instance()->SetTimeFactor(1.0f);
}

void
ScPlayerEntity::StartSlowMotion(int /*ignored*/)
{
    ScServer* server = ScServer::Instance();
    Application::App::Instance()->SetTimeFactor(0.3f);
    // Rates are multiplied only when slow motion is not already on, so another pick-up just moves
    // the end to three seconds from now.
    if (!this->slowMotion) {
        server->PlayNamedSound("item_time");
        this->tiltSpeed *= SlowFactor;
        this->verticalMoveRate *= SlowFactor;
        this->depthMoveRate *= SlowFactor;
        this->slowMotion = true;
    }
    this->slowMotionEnd = server->GetTime() + 3.0;
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::TakeDamage(int n)
{
    // Immortal players lose no hitpoints, but any hit still ends slow motion.
    if (!this->immortal) {
        this->hitpoints -= float(n);
        this->CrashWhenDown();
    }
    this->EndSlowMotionIfOn();
}

void
ScPlayerEntity::AddHitpoints(int n)
{
    // Immortality blocks healing here, yet the crash check and slow-motion end run in any case.
    if (!this->immortal) {
        this->hitpoints += float(n);
    }
    this->CrashWhenDown();
    this->EndSlowMotionIfOn();
}

void
ScPlayerEntity::CrashWhenDown()
{
    // The crash starts only once; resetting the counter restarts UpdateCrash's blink and 120-call
    // timer from zero.
    if (this->hitpoints <= 0.0f && !this->crashing) {
        this->crashing = true;
        this->crashFrameCounter = 0;
        if (this->riders.Size() > 0) {
            this->riders[0]->SetAnimSpeed(RiderNotFiring);
        }
    }
}

void
ScPlayerEntity::EndSlowMotionIfOn()
{
    if (this->slowMotion) {
        this->EndSlowMotion();
    }
}

void
ScPlayerEntity::SetScreenExtent(float extent)
{
    this->screenExtent = extent;
    // An extent of 640 gives a vertical bound of 480 and a scroll bound of 640.
    this->heightBound = 0.75f * extent;
    this->widthBound = extent;
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::OnCrashFinished()
{
    Application::App::Instance()->SetState("MainMenu");
}

void
ScPlayerEntity::OnShieldStarted()
{
}

void
ScPlayerEntity::OnShieldEnded()
{
}

void
ScPlayerEntity::OnBulletHit(kString /*bulletRowId*/)
{
}

//------------------------------------------------------------------------------
int
ScPlayerEntity::CheckCollisions()
{
    // Returns the contacts handled: touched entities minus null ones and unhandled kinds; a
    // scenery bounce returns 0 at once and skips the remaining contacts of this frame.
    kArray<Entity*> touched;
    ScContacts::Collect(this, touched);
    ScServer* server = ScServer::Instance();
    int result = touched.Size();
    for (int i = 0; i < touched.Size(); i++) {
        Entity* entity = touched[i];
        if (nullptr == entity) {
            result--;
        } else if (entity->IsA(ScItemEntity::RTTI)) {
            ScItemEntity* item = static_cast<ScItemEntity*>(entity);
            // An item is marked only when PickUpItem knows its type, so it is not collected twice
            // before removal and an unknown type stays in the level.
            if (!item->IsMarkedForRemoval() && this->PickUpItem(item)) {
                item->MarkForRemoval();
            }
        } else if (entity->IsA(ScFallingStones::RTTI)) {
            ScFallingStones* stones = static_cast<ScFallingStones*>(entity);
            this->TakeDamage(stones->GetDamage());
            stones->Die();
        } else if (ScSimpleEntity::IsScenery(entity) || entity->IsA(ScVolcano::RTTI)) {
            // A bounce needs more than a millisecond since lastSceneryHitTime.
            if (server->GetTime() - this->lastSceneryHitTime > 0.001) {
                this->BounceOff(entity);
                return 0;
            }
        } else {
            result--;
        }
    }
    return result;
}

void
ScPlayerEntity::BounceOff(const Entity* scenery)
{
    ScServer::Instance()->PlayNamedSound("PcCollide");
    // Pushes the vehicle half a unit away in height and scroll, ignoring depth: scenery straight
    // above gives d = (0, 1, 0) and lowers verticalOffset by 0.5. Damage is truncated, so 10.7
    // deals 10.
    vector3 d = scenery->GetTransform().GetTranslation() - this->GetTransform().GetTranslation();
    d.Normalize();
    this->verticalOffset -= d.y * 0.5f;
    this->scrollOffset -= d.z * 0.5f;
    this->TakeDamage(int(this->collideDamage));
}

//------------------------------------------------------------------------------
bool
ScPlayerEntity::PickUpItem(ScItemEntity* item)
{
    ScServer* server = ScServer::Instance();
    const float value = item->GetValue();
    const kString& type = item->GetType();
    const double t = server->GetTime();
    // Health is capped at maxHitpoints: 80 plus 30 with a maximum of 100 gives 100.
    if (type == "Health") {
        const float h = this->hitpoints + value;
        this->hitpoints = h < this->maxHitpoints ? h : this->maxHitpoints;
        server->PlayNamedSound("itemleben");
    } else if (type == "Speed") {
        // Speed items lower the gain, e.g. -8 with value 2 becomes -10, within the clamp range;
        // the smoother restarts from its current time and state.
        this->gain = ClampGain(this->gain - value);
        this->smoother.Reset(this->smoother.GetTime(), 0.001f, this->gain, this->smoother.GetState());
        server->PlayNamedSound("itemkeulen");
    } else if (type == "Slow") {
        this->StartSlowMotion(0);
        server->PlayNamedSound("itemkeulen");
    } else if (type == "Points") {
        server->AddScore(int(value));
        server->PlayNamedSound("Gold");
    } else if (type == "Drachenzahn") {
        // Drachenzahn, Goldei and Augenbinde share itemEndTime, so each pick-up restarts the ten
        // seconds for all of them and EndItemEffects clears them together.
        this->drachenzahn = true;
        this->itemEndTime = t + 10.0;
        server->PlayNamedSound("itemdrachenzahn");
    } else if (type == "Goldei") {
        this->goldei = true;
        this->itemEndTime = t + 10.0;
        server->PlayNamedSound("Gold");
    } else if (type == "Augenbinde") {
        // Only the first shield pick-up starts the shield; a later one just extends the end time.
        if (!this->shield) {
            server->PlayNamedSound("StartBinde");
            this->shield = true;
            this->itemEndTime = t + 10.0;
            this->OnShieldStarted();
        } else {
            this->itemEndTime = t + 10.0;
        }
        server->PlayNamedSound("itemschutzschild");
    } else if (type == "Multi" || type == "FireRate" || type == "Power") {
        this->UpgradeWeapons(int(value));
        server->PlayNamedSound("itemkeulen");
    } else if (type == "Weapon") {
        server->PlayNamedSound("itemkeulen");
        this->PickUpWeapon(int(value));
    } else {
        return false;
    }
    return true;
}

void
ScPlayerEntity::UpgradeWeapons(int upgradeKind)
{
    if (0 == this->weapons.Size()) {
        return;
    }
    this->weapons[this->currentWeaponIndex]->Upgrade(upgradeKind);
    if (this->slot2WeaponIndex >= 0) {
        this->weapons[this->slot2WeaponIndex]->Upgrade(upgradeKind);
    }
}

//------------------------------------------------------------------------------
/**
    A number outside the weapon array is used up without effect: the
    item's row is content and may name a weapon this vehicle lacks.
*/
void
ScPlayerEntity::PickUpWeapon(int n)
{
    if (n < 1 || n > this->weapons.Size()) {
        kPrintf("Game::ScPlayerEntity::PickUpItem(): no weapon %d on '%s'\n", n, this->GetDbLocation().Get());
        return;
    }
    const int index = n - 1;
    // Numbers up to slot1Count select in slot 1, higher ones in slot 2: slot1Count 2 and n 4 make
    // index 3 the slot-2 weapon and stop the previous one.
    if (n <= this->slot1Count) {
        if (index != this->currentWeaponIndex) {
            this->HideWeapon(this->currentWeaponIndex);
            this->currentWeaponIndex = index;
            this->ShowWeapon(index);
        }
    } else if (index != this->slot2WeaponIndex) {
        if (this->slot2WeaponIndex >= 0) {
            this->HideWeapon(this->slot2WeaponIndex);
            this->weapons[this->slot2WeaponIndex]->StopFire();
        }
        ScServer::Instance()->StopNamedSound("waffewasser");
        this->slot2WeaponIndex = index;
        this->ShowWeapon(index);
    }
    // The weapon is refilled even when it was already selected.
    this->weapons[index]->Refill();
    if (1 == n) {
        this->QueueRiderAnimation("bogen", 25.0f, 0.5f);
    } else if (3 == n) {
        this->QueueRiderAnimation("bogen", 12.0f, 0.3f);
    } else {
        this->QueueRiderAnimation("axtr_messer", 25.0f, 0.57f);
    }
}

//------------------------------------------------------------------------------
void
ScPlayerEntity::Petrify()
{
    // Immortal or already petrified players are not affected.
    if (this->immortal || this->petrified) {
        return;
    }
    this->petrified = true;
    // Setting crashing too stops the per-frame logic and runs the blink and main-menu sequence,
    // which then blinks the stone.
    this->crashing = true;
    this->crashFrameCounter = 0;
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    // The swap needs both a graphics entity and a graphics level; the old entity leaves the level
    // and mainGraphicsEntity then refers to the stone.
    if (this->mainGraphicsEntity.isvalid() && graphicsLevel) {
        graphicsLevel->RemoveEntity(this->mainGraphicsEntity.get());
        Graphics::Entity* stone = kNew(Graphics::Entity);
        stone->SetResourceName("characters/copter_stone");
        stone->SetTransform(this->GetTransform());
        graphicsLevel->AttachEntity(stone);
        this->mainGraphicsEntity = stone;
    }
    this->SetRiderFiringValues(RiderNotFiring);
    this->SetRidersVisible(false);
    if (this->weapons.Size() > 0) {
        this->HideWeapon(this->currentWeaponIndex);
    }
}

//------------------------------------------------------------------------------
/**
    The stone replaced the first graphics entity only in the graphics
    level, so the framework's cleanup does not know it.
*/
void
ScPlayerEntity::CleanupGraphicsEntities()
{
    ScActorEntity::CleanupGraphicsEntities();
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    // Only a stone still in a cell of the graphics level is removed.
    if (this->petrified && this->mainGraphicsEntity.isvalid() && this->mainGraphicsEntity->GetCell() && graphicsLevel) {
        graphicsLevel->RemoveEntity(this->mainGraphicsEntity.get());
    }
}

//------------------------------------------------------------------------------
int
ScPlayerEntity::GetCurrentWeaponIndex(int weaponSlot) const
{
    // Slot 1 gives currentWeaponIndex, slot 2 gives slot2WeaponIndex, which may be -1, and any
    // other slot gives -1.
    if (1 == weaponSlot) {
        return this->currentWeaponIndex;
    }
    return 2 == weaponSlot ? this->slot2WeaponIndex : -1;
}

void
ScPlayerEntity::SetCurrentWeaponIndex(int weaponSlot, int index)
{
    // Any slot other than 1 sets the slot-2 index; the index is stored without a range check.
    if (1 == weaponSlot) {
        this->currentWeaponIndex = index;
    } else {
        this->slot2WeaponIndex = index;
    }
}

ScWeaponEntity*
ScPlayerEntity::GetSlotWeapon(int weaponSlot) const
{
    const int index = this->GetCurrentWeaponIndex(weaponSlot);
    // Negative or out-of-range indices give null, so the getters below fall back to 0, an empty
    // name, 0, 1 and 1.
    return index >= 0 && index < this->weapons.Size() ? this->weapons[index].get() : nullptr;
}

int
ScPlayerEntity::GetWeaponMunition(int weaponSlot) const
{
    const ScWeaponEntity* weapon = this->GetSlotWeapon(weaponSlot);
    return weapon ? weapon->GetMunition() : 0;
}

void
ScPlayerEntity::GetWeaponName(kString& outName, int weaponSlot) const
{
    const ScWeaponEntity* weapon = this->GetSlotWeapon(weaponSlot);
    outName = weapon ? weapon->GetScreenName() : kString();
}

float
ScPlayerEntity::GetWeaponFireRate(int weaponSlot) const
{
    const ScWeaponEntity* weapon = this->GetSlotWeapon(weaponSlot);
    return weapon ? weapon->GetFireRate() : 0.0f;
}

int
ScPlayerEntity::GetWeaponMultishoot(int weaponSlot) const
{
    const ScWeaponEntity* weapon = this->GetSlotWeapon(weaponSlot);
    return weapon ? weapon->GetMultishoot() : 1;
}

int
ScPlayerEntity::GetWeaponPower(int weaponSlot) const
{
    const ScWeaponEntity* weapon = this->GetSlotWeapon(weaponSlot);
    return weapon ? weapon->GetPower() : 1;
}

void
ScPlayerEntity::SetWeaponFireRate(int index, float value)
{
    // The index is into the weapons array and is used unchecked, so it must be below its size; the
    // setters below share this rule.
    this->weapons[index]->SetFireRate(value);
}

void
ScPlayerEntity::SetWeaponMultishoot(int index, int value)
{
    this->weapons[index]->SetMultishoot(value);
}

void
ScPlayerEntity::SetWeaponPower(int index, int value)
{
    this->weapons[index]->SetPower(value);
}

void
ScPlayerEntity::SetWeaponMunition(int index, int value)
{
    this->weapons[index]->SetMunition(value);
}

ScHelicopterCharacters*
ScPlayerEntity::GetRider(int i) const
{
    // i must be below the number of riders CreateRiders made; with no riders the array is empty.
    return this->riders[i].get();
}

} // namespace Game
