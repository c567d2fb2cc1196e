/*
 * The player's plane: it reads its database row for fuel, burn rates, damage effect names, gain
 * steps, hitpoints and class, then flies, fires, collides, crashes and respawns under the RsServer
 * rules. Each frame OnMoveAfter refreshes the health and fuel percentages, burns fuel and runs the
 * vehicle's step, which calls back into CheckCollisions and HandleInput. When hitpoints or fuel
 * reach zero it calls LoseLife, then Respawn or the game's end once respawnTime has passed.
 * healthPercent is shared state: UpdateHealthState must run before anything that reads it, such as
 * the damage graphics, the damage effect or the smoothing gain.
 */
#include "game/game/rsplayerentity.h"
#include "application/app.h"
#include "db/locator.h"
#include "game/game/rsfillingstationentity.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsserver.h"
#include "game/game/rsthundercloud.h"
#include "game/audio/jukebox.h"
#include "game/level.h"
#include "game/scitementity.h"
#include "game/sccharentity.h"
#include "game/scplatformentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/scweaponentity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "input/server.h"
#include "physics/contactpoint.h"
#include "physics/filterset.h"
#include "physics/shape.h"
#include "vfx/effect.h"


#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::RsPlayerEntity, Game::ScPlayerEntity)

namespace Game
{

// GetClassAssets looks entries up by row name. The second field becomes playerClass, which picks
// the second-slot weapon in SelectClassWeapon.
const RsPlayerEntity::ClassAssets RsPlayerEntity::Classes[NumClasses] = {
    { "Beginner", 0, "plane_red-cycle", "plane_red-dam", "pc/hero_red", "pc/hero_red_death", "pc/hero_wood_trash1",
      "pc/hero_wood_trash2" },
    { "Sprinter", 1, "plane_yellow-cycle", "plane_yellow-dam", "pc/hero", "pc/hero_death", "pc/hero_trash1",
      "pc/hero_trash2" },
    { "Bomber", 2, "plane_silver-cycle", "plane_silver-dam", "pc/hero_silver", "pc/hero_silver_death",
      "pc/hero_trash1", "pc/hero_trash2" },
};

namespace
{
// The low-health alarm sound; UpdateHealthState starts and stops it, and LoseLife stops it.
const char* const HealthAlarm = "GUI-alarm1";
// The low-fuel alarm sound, handled the same way by UpdateFuelState and LoseLife.
const char* const FuelAlarm = "GUI-alarm2";
// Row attribute i overrides gainSteps[i]; a row without it keeps the constructor's step.
const char* const GainStepNames[4] = { "SchadenBis40%", "SchadenBis60%", "SchadenBis80%", "SchadenBis99%" };
// Attribute i names the effect for damage effect level i + 1; see GetDamageEffectLevel.
const char* const DamageEffectAttrs[3] = { "ExplosionSchadenLeicht", "ExplosionSchadenMittel",
                                           "ExplosionSchadenSchwer" };
// CheckCollisions looks at no more than this many contacts in a frame; further contacts are
// ignored until the next frame.
const int MaxContacts = 16;

/// Hints of "Weapon" items by value.
int WeaponHint(int value)
{
    // Values 1, 2, 3, 5 and 6 map to hints 9 to 13; value 4 and any other value give -1, which
    // shows no hint.
    switch (value) {
    case 1:
        return 9;
    case 2:
        return 10;
    case 3:
        return 11;
    case 5:
        return 12;
    case 6:
        return 13;
    default:
        return -1;
    }
}

} // namespace

//------------------------------------------------------------------------------
RsPlayerEntity::RsPlayerEntity() :
    startHitpoints(300.0f),
    maxHitpoints(300.0f),
    fuel(1000.0f),
    fuelCapacity(1000.0f),
    fuelBurnRate(0.0f),
    fuelPerMove(0.02f),
    speedBoostStart(0.0),
    refuelling(false),
    crashing(false),
    gameOver(false),
    respawnTime(0.0),
    gainSteps{ 0.5f, 0.75f, 1.5f, 2.5f },
    baseGain(0.0f),
    gain(0.0f),
    damageLevel(0),
    playerClass(0),
    blinkStart(0.0),
    blinking(false),
    speedBoost(false),
    assets(&Classes[0]),
    healthPercent(100),
    fuelPercent(100),
    healthAlarm(false),
    fuelAlarm(false),
    overlayEnd(0.0),
    fastForwardOn(false),
    watchFuelAdd("Sc fuel add", kArg::Float)
{
}

//------------------------------------------------------------------------------
RsPlayerEntity::~RsPlayerEntity()
{
}

//------------------------------------------------------------------------------
const RsPlayerEntity::ClassAssets&
RsPlayerEntity::GetClassAssets(const kString& rowId)
{
    // A linear search in which the first matching row name wins.
    for (const ClassAssets& c : Classes) {
        if (rowId == c.row) {
            return c;
        }
    }
    // An unknown row flies as class 0 with the first entry's assets.
    return Classes[0];
}

int
RsPlayerEntity::GetPercent(float value, float maximum)
{
    // A zero or negative maximum gives 0 rather than dividing by it; the negated test also catches
    // a NaN maximum.
    if (!(maximum > 0.0f)) {
        return 0;
    }
    // Divides before multiplying and truncates toward zero: 299 of 300 gives 99.67, which becomes
    // 99. The result is clamped to 0..100, so overfilled values read 100.
    const int percent = int(100.0f / maximum * value);
    return percent > 100 ? 100 : (percent < 0 ? 0 : percent);
}

float
RsPlayerEntity::GetGainStep(int healthPercent, const float steps[4])
{
    // Health above 80 percent adds nothing. Health of 55 lands in the third band and returns
    // steps[1]; 20 or below returns steps[3].
    if (healthPercent > 80) {
        return 0.0f;
    }
    if (healthPercent > 60) {
        return steps[0];
    }
    if (healthPercent > 40) {
        return steps[1];
    }
    if (healthPercent > 20) {
        return steps[2];
    }
    return steps[3];
}

int
RsPlayerEntity::GetDamageLevel(int healthPercent)
{
    // 71 and up gives level 0 (no damage model), 31 to 70 gives level 1, and 30 or below gives
    // level 2. UpdateDamageGraphics picks damage1 or damage2 from it.
    return healthPercent >= 71 ? 0 : (healthPercent >= 31 ? 1 : 2);
}

int
RsPlayerEntity::GetDamageEffectLevel(int healthPercent)
{
    // 71 and up gives 0 (no effect), 41 to 70 gives 1, 11 to 40 gives 2, and 10 or below gives 3.
    // Level n uses damageEffectNames[n - 1].
    return healthPercent >= 71 ? 0 : (healthPercent >= 41 ? 1 : (healthPercent >= 11 ? 2 : 3));
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::OnAttachToLevel(Level* l)
{
    // The fuel and effect attributes are read before the base attach; hitpoints are read after it,
    // so the row's value overrides whatever the base attach left.
    const Db::Locator row(this->GetDbLocation());
    if (row.HasAttr("Fuel")) {
        this->fuel = row.GetAttr("Fuel").GetFloat();
    }
    if (row.HasAttr("FuelDegRate")) {
        this->fuelBurnRate = row.GetAttr("FuelDegRate").GetFloat();
    }
    if (row.HasAttr("FuelDecreasePerMouse")) {
        this->fuelPerMove = row.GetAttr("FuelDecreasePerMouse").GetFloat();
    }
    for (int i = 0; i < 3; i++) {
        if (row.HasAttr(DamageEffectAttrs[i])) {
            this->damageEffectNames[i] = row.GetAttr(DamageEffectAttrs[i]).GetString();
        }
    }
    for (int i = 0; i < 4; i++) {
        if (row.HasAttr(GainStepNames[i])) {
            this->gainSteps[i] = row.GetAttr(GainStepNames[i]).GetFloat();
        }
    }
    // Runs between the two groups of row reads.
    ScPlayerEntity::OnAttachToLevel(l);
    if (row.HasAttr("Hitpoints")) {
        this->hitpoints = row.GetAttr("Hitpoints").GetFloat();
    }
    // From here on this value caps hitpoints in SetHitpoints, TakeDamage and the Health item.
    this->maxHitpoints = this->hitpoints;
    // A row without "Gain" gets zero base gain; UpdateSmoothingGain adds its steps on top.
    this->baseGain = row.HasAttr("Gain") ? row.GetAttr("Gain").GetFloat() : 0.0f;
    this->gain = this->baseGain;
    // Points into the static Classes table, so nothing is owned or freed.
    this->assets = &GetClassAssets(row.GetRowId());
    this->playerClass = this->assets->playerClass;
    // Needs playerClass, which was set on the line before.
    this->SelectClassWeapon();
    RsServer* rules = RsServer::Instance();
    rules->SetPlayerClass(this->playerClass);
    // Respawn refills to startHitpoints and AddFuel caps at fuelCapacity. Both are taken before a
    // chained game's RestorePlayerState runs.
    this->startHitpoints = this->hitpoints;
    this->fuelCapacity = this->fuel;
    if (rules->IsChained()) {
        rules->RestorePlayerState();
    }
    // "test" is the flying base animation; Respawn plays it again.
    this->PlayBaseAnimation("test");
    // Each level starts at normal game speed.
    Application::App::Instance()->SetTimeFactor(1.0f);
    rules->SetTimeBonus(0.0);
    // These calls derive the percentages, alarms and damage model from the values just loaded.
    this->UpdateHealthState();
    this->UpdateFuelState();
    this->UpdateDamageGraphics();
}

//------------------------------------------------------------------------------
/**
    Classes 1 and 2 fly with the weapon of their index in the second slot,
    which never runs dry; class 0 has none there.
*/
void
RsPlayerEntity::SelectClassWeapon()
{
    // The class index doubles as the weapon index. Class 0, or a class with no weapon at that
    // index, gets -1 in slot 2, meaning no weapon there.
    const int index = this->playerClass;
    if (0 == index || index >= this->GetNumWeapons()) {
        this->SetCurrentWeaponIndex(2, -1);
        return;
    }
    this->SetCurrentWeaponIndex(2, index);
    ScWeaponEntity* weapon = this->GetWeaponAt(index);
    // The munition count is set, but with infinite munition the fire checks never wait on it.
    weapon->SetMunition(10);
    weapon->SetInfiniteMunition(true);
    weapon->Show();
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::OnRemoveFromLevel()
{
    // Music, the damage effect and the damage model go before the base removal.
    RsServer* rules = RsServer::Instance();
    Jukebox* jukebox = rules->GetJukebox();
    if (jukebox) {
        jukebox->StopAll();
    }
    this->StopDamageEffect();
    this->RemoveDamageGraphics();
    ScPlayerEntity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::SetHitBy(const kString& name)
{
    this->hitBy = name;
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::SetHitpoints(float h)
{
    // Clamps only from above, so negative values pass. Only an exact zero argument stamps
    // respawnTime with now; LoseLife, which the next OnMoveAfter calls for hitpoints at or below
    // zero, sets it again.
    this->hitpoints = h > this->maxHitpoints ? this->maxHitpoints : h;
    if (0.0f == h) {
        this->respawnTime = RsServer::Instance()->GetTime();
    }
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::AddFuel(float amount)
{
    // The amount is per frame: an amount of 5 at frame factor 2 adds 10. The tank never exceeds
    // fuelCapacity, and the watch shows the last addition before capping.
    const float add = amount * RsServer::Instance()->GetFrameFactor();
    this->watchFuelAdd->SetF(add);
    this->fuel += add;
    if (this->fuel > this->fuelCapacity) {
        this->fuel = this->fuelCapacity;
    }
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::UpdateHealthState()
{
    // The percentage is refreshed on every call, but the sounds change only when the alarm crosses
    // AlarmPercent, so a steady state plays nothing new.
    this->healthPercent = GetPercent(this->hitpoints, this->maxHitpoints);
    RsServer* rules = RsServer::Instance();
    const bool alarm = this->healthPercent < AlarmPercent;
    if (alarm == this->healthAlarm) {
        return;
    }
    this->healthAlarm = alarm;
    // Below the mark the alarm and the damaged engine sound replace the engine loop; on recovery
    // the loop returns.
    if (alarm) {
        rules->PlayNamedSound(HealthAlarm);
        rules->PlayNamedSound(this->assets->damagedEngine);
        rules->StopNamedSound(this->assets->engineLoop);
    } else {
        rules->StopNamedSound(HealthAlarm);
        rules->StopNamedSound(this->assets->damagedEngine);
        rules->PlayNamedSound(this->assets->engineLoop);
    }
}

void
RsPlayerEntity::UpdateFuelState()
{
    // Edge-triggered like UpdateHealthState, but only the fuel alarm sound is switched.
    this->fuelPercent = GetPercent(this->fuel, this->fuelCapacity);
    const bool alarm = this->fuelPercent < AlarmPercent;
    if (alarm == this->fuelAlarm) {
        return;
    }
    this->fuelAlarm = alarm;
    RsServer* rules = RsServer::Instance();
    if (alarm) {
        rules->PlayNamedSound(FuelAlarm);
    } else {
        rules->StopNamedSound(FuelAlarm);
    }
}

void
RsPlayerEntity::ResetSmoothing()
{
    FeedbackLoop<vector3>& smoother = this->GetSmoother();
    // Setting the goal to the current state stops the smoother drifting toward an old goal.
    smoother.SetGoal(smoother.GetState());
    smoother.Update(RsServer::Instance()->GetTime());
}

void
RsPlayerEntity::UpdateSmoothingGain()
{
    // A speed boost counts as 20 percent more health. Health 50 alone falls in steps[1], but
    // boosted (70) it falls in steps[0]; health 70 boosted (90) adds no step.
    const int percent = this->speedBoost ? this->healthPercent + 20 : this->healthPercent;
    this->gain = this->baseGain + GetGainStep(percent, this->gainSteps);
    this->SetGain(this->gain);
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::RemoveDamageGraphics()
{
    // The model is removed from the level only while it sits in a cell, and the pointer is dropped
    // either way.
    if (this->damageGraphics.isvalid()) {
        Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
        if (graphicsLevel && this->damageGraphics->GetCell()) {
            graphicsLevel->RemoveEntity(this->damageGraphics.get());
        }
        this->damageGraphics = 0;
    }
}

void
RsPlayerEntity::UpdateDamageGraphics()
{
    const int level = GetDamageLevel(this->healthPercent);
    // Rebuilds only when the level changes. damageLevel is updated even when no graphics level
    // exists, so no retry happens until the level changes again.
    if (level == this->damageLevel) {
        return;
    }
    this->damageLevel = level;
    this->RemoveDamageGraphics();
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    if (0 == level || !graphicsLevel) {
        return;
    }
    // Placed at the plane's transform; OnMoveAfter keeps it following the plane.
    Graphics::Entity* graphicsEntity = kNew(Graphics::Entity);
    graphicsEntity->SetResourceName(1 == level ? this->assets->damage1 : this->assets->damage2);
    graphicsEntity->SetTransform(this->GetTransform());
    graphicsLevel->AttachEntity(graphicsEntity);
    this->damageGraphics = graphicsEntity;
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::StopDamageEffect()
{
    // Deactivates only a running effect; clearing the pointer and the name lets StartDamageEffect
    // create a new one.
    if (this->damageEffect.isvalid() && this->damageEffect->IsActive()) {
        this->damageEffect->Deactivate();
    }
    this->damageEffect = 0;
    this->damageEffectName = "";
}

void
RsPlayerEntity::StartDamageEffect(const kString& name)
{
    // Does nothing while an effect exists or the name is empty; a different effect must be stopped
    // first, which UpdateDamageEffect does.
    if (!this->damageEffect.isvalid() && !name.IsEmpty()) {
        this->damageEffect = RsServer::Instance()->CreateEffect(name, this->GetTransform());
        this->damageEffectName = name;
    }
}

void
RsPlayerEntity::UpdateDamageEffect()
{
    const int level = GetDamageEffectLevel(this->healthPercent);
    // Level 0 stops any effect, and so does level 3 while crashing or after game over. For
    // example, health 35 is level 2 and uses damageEffectNames[1].
    if (0 == level || (3 == level && (this->crashing || this->gameOver))) {
        this->StopDamageEffect();
        return;
    }
    const kString& name = this->damageEffectNames[level - 1];
    // A change of level stops the old effect, so the start below creates the one for the new
    // level.
    if (this->damageEffect.isvalid() && this->damageEffectName != name) {
        this->StopDamageEffect();
    }
    this->StartDamageEffect(name);
    // Keeps the effect on the plane each frame.
    if (this->damageEffect.isvalid()) {
        this->damageEffect->SetTransform(this->GetTransform());
    }
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::OnMoveAfter()
{
    RsServer* rules = RsServer::Instance();
    const double now = rules->GetTime();
    // Blinking ends after BlinkLength. While it lasts TakeDamage ignores hits, which gives a
    // freshly respawned plane a grace period.
    if (this->blinking && now - this->blinkStart > BlinkLength) {
        this->blinking = false;
    }
    // Runs even while paused or wrecked, so the level-3 effect is stopped during a crash.
    this->UpdateDamageEffect();
    // While paused, wrecked or dry, the plane neither burns fuel nor runs the vehicle step, so no
    // input or collisions are handled.
    if (!this->IsPaused() && this->hitpoints > 0.0f && this->fuel > 0.0f) {
        this->UpdateHealthState();
        this->UpdateFuelState();
        this->UpdateDamageGraphics();
        if (!this->immortal) {
            // The burn is scaled by the frame factor and skipped when immortal. Fuel may go below
            // zero; the check below catches it.
            this->fuel -= rules->GetFrameFactor() * this->fuelBurnRate;
        }
        // The vehicle's step calls CheckCollisions and HandleInput, places
        // the plane and brings the riders and the weapon along.
        ScPlayerEntity::OnMoveAfter();
        // Moved after the vehicle step, so the damage model matches the plane's new place.
        if (this->damageGraphics.isvalid()) {
            this->damageGraphics->SetTransform(this->GetTransform());
        }
        // Start or stop is sent every frame. While refuelling, CanFire forbids shooting.
        if (rules->GetNumStations() > 0 && this->IsAtFillingStation()) {
            rules->OnRefuelStart();
            this->refuelling = true;
        } else {
            rules->OnRefuelStop();
            this->refuelling = false;
        }
    }
    // The crashing and gameOver flags make this fire once per death, even though hitpoints or fuel
    // stay at zero until Respawn.
    if ((this->hitpoints <= 0.0f || this->fuel <= 0.0f) && !this->crashing && !this->gameOver) {
        this->LoseLife();
    }
    // After the crash time the plane comes back. After game over the flag is cleared first, so
    // removal and EndGame run only once.
    if (this->crashing && now >= this->respawnTime) {
        this->Respawn();
    } else if (this->gameOver && now >= this->respawnTime) {
        this->gameOver = false;
        rules->MarkForRemoval(this);
        rules->EndGame();
    }
}

//------------------------------------------------------------------------------
/**
    Without the plane's "death" animation the crash lasts a fixed time, so
    a respawn never waits on a stale time.
*/
void
RsPlayerEntity::LoseLife()
{
    // The damage model, effect and refuelling state go at once, and damageLevel 0 matches the
    // removed model.
    RsServer* rules = RsServer::Instance();
    this->RemoveDamageGraphics();
    this->damageLevel = 0;
    this->StopDamageEffect();
    this->refuelling = false;
    // A true result from the rules leads to a crash and later Respawn; false leads to game over.
    if (rules->LoseLife()) {
        // Both slots lose their upgrades. A second-slot weapon that runs dry is emptied, while the
        // infinite class weapons keep their munition.
        ScWeaponEntity* first = this->GetSlotWeapon(1);
        ScWeaponEntity* second = this->GetSlotWeapon(2);
        if (first) {
            first->ResetUpgrades();
        }
        if (second) {
            second->ResetUpgrades();
            if (!second->HasInfiniteMunition()) {
                second->SetMunition(0);
            }
        }
        this->crashing = true;
    } else {
        this->gameOver = true;
        rules->OnScreenImage("Game Over");
    }
    rules->PlayNamedSound("plane_crash1");
    // Every looping or alarm sound the plane may have started is stopped.
    const char* const stopped[] = { this->assets->engineLoop, this->assets->damagedEngine, HealthAlarm, FuelAlarm,
                                    "item_oil", "timeAlarm" };
    for (const char* name : stopped) {
        rules->StopNamedSound(name);
    }
    // Cleared with the sounds so the flags match silence. Respawn plays the engine loop itself,
    // because its UpdateHealthState then sees no change at full health.
    this->healthAlarm = false;
    this->fuelAlarm = false;
    // The wreck replaces the plane. CrashLength runs after the death overlay is set, so the
    // wreck's own "death" length sets respawnTime.
    this->ReplaceGraphics(this->assets->wreck);
    this->PlayBaseAnimation("death");
    this->PlayOverlayAnimation("death");
    this->respawnTime = rules->GetTime() + this->CrashLength();
}

double
RsPlayerEntity::CrashLength() const
{
    // Only a bound character whose running overlay is "death" gives the length; otherwise, for
    // example before the new wreck is loaded, the default applies.
    const Graphics::ScCharEntity* character = this->GetCharEntity();
    if (character && character->GetCharacter() && character->IsOverlayAnimationActive() &&
        character->GetOverlayAnimationName() == "death") {
        return character->GetOverlayAnimationDuration();
    }
    return DefaultCrashLength;
}

void
RsPlayerEntity::Respawn()
{
    RsServer* rules = RsServer::Instance();
    // Slow motion and any fast-forward factor end with the crash.
    if (this->IsSlowMotion()) {
        this->EndSlowMotion();
    }
    Application::App::Instance()->SetTimeFactor(1.0f);
    this->crashing = false;
    this->gameOver = false;
    this->speedBoost = false;
    this->damageLevel = 0;
    // The plane comes back with the start hitpoints, a full tank and the base gain, without the
    // boost.
    this->hitpoints = this->startHitpoints;
    this->gain = this->baseGain;
    this->SetGain(this->gain);
    this->fuel = this->fuelCapacity;
    this->ReplaceGraphics(this->assets->plane);
    rules->PlayNamedSound("plane_crash2");
    rules->PlayNamedSound(this->assets->engineLoop);
    this->PlayBaseAnimation("test");
    // Starts the grace period that OnMoveAfter ends after BlinkLength.
    this->blinking = true;
    this->blinkStart = rules->GetTime();
    // A class weapon comes back to slot 2, and the state updates refresh the percentages the crash
    // left at zero.
    this->SelectClassWeapon();
    this->UpdateHealthState();
    this->UpdateFuelState();
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::CreateGraphicsEntities()
{
    // The main graphics entity must be an ScCharEntity; GetCharEntity and the animation methods
    // rely on it.
    Graphics::ScCharEntity* character = kNew(Graphics::ScCharEntity);
    this->mainGraphicsEntity = character;
    this->AddGraphicsEntity(character);
}

void
RsPlayerEntity::CleanupGraphicsEntities()
{
    // After the base cleanup, the current main entity leaves the level if it still sits in a cell;
    // ReplaceGraphics attaches its entities straight to the graphics level.
    ScPlayerEntity::CleanupGraphicsEntities();
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    if (this->mainGraphicsEntity.isvalid() && this->mainGraphicsEntity->GetCell() && graphicsLevel) {
        graphicsLevel->RemoveEntity(this->mainGraphicsEntity.get());
    }
}

Graphics::ScCharEntity*
RsPlayerEntity::GetCharEntity() const
{
    Graphics::Entity* e = this->GetMainGraphicsEntity();
    // Any other type of main entity gives null, and callers then skip their animation work.
    return (e && e->IsA(Graphics::ScCharEntity::RTTI)) ? static_cast<Graphics::ScCharEntity*>(e) : nullptr;
}

/**
    The wreck and the plane again stand in the graphics level in place of
    the first graphics entity, which the entity keeps; a plane without
    graphics stays without.
*/
void
RsPlayerEntity::ReplaceGraphics(const char* resource)
{
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    // A plane without graphics or without a graphics level stays as it is.
    if (!this->mainGraphicsEntity.isvalid() || !graphicsLevel) {
        return;
    }
    if (this->mainGraphicsEntity->GetCell()) {
        graphicsLevel->RemoveEntity(this->mainGraphicsEntity.get());
    }
    Graphics::ScCharEntity* character = kNew(Graphics::ScCharEntity);
    character->SetResourceName(resource);
    character->SetTransform(this->GetTransform());
    graphicsLevel->AttachEntity(character);
    this->mainGraphicsEntity = character;
    // A new character has no overlay running, so an old overlayEnd must not block the next
    // overlay.
    this->overlayEnd = 0.0;
}

void
RsPlayerEntity::PlayBaseAnimation(const char* name)
{
    Graphics::ScCharEntity* character = this->GetCharEntity();
    // An unbound character, for example one still loading, plays nothing.
    if (character && character->GetCharacter()) {
        character->SetBaseAnimation(name, true);
    }
}

/**
    An overlay starts when none runs; a running one gives way only to
    "hit", and not even to that while it is the character's animation 3
    (the plane's "death"). The game time decides whether one runs, as the
    character ends its overlay only when drawn.
*/
void
RsPlayerEntity::PlayOverlayAnimation(const char* name)
{
    // For example, "hit" during "shoot" replaces it, while "shoot" during "hit" is dropped until
    // overlayEnd.
    const double now = RsServer::Instance()->GetTime();
    Graphics::ScCharEntity* character = this->GetCharEntity();
    const bool bound = character && character->GetCharacter();
    if (now < this->overlayEnd &&
        (0 != strcmp(name, "hit") || (bound && 3 == character->GetOverlayAnimationIndex()))) {
        return;
    }
    this->lastOverlay = name;
    // With no bound character, or when the overlay did not start under this name, overlayEnd stays
    // at now, so nothing is blocked later.
    this->overlayEnd = now;
    if (bound) {
        character->SetOverlayAnimation(name);
        if (character->IsOverlayAnimationActive() && character->GetOverlayAnimationName() == name) {
            this->overlayEnd = now + character->GetOverlayAnimationDuration();
        }
    }
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::TakeDamage(int n)
{
    // Immortal or blinking planes take nothing. A negative n heals, up to maxHitpoints.
    if (this->immortal || this->blinking) {
        return;
    }
    this->hitpoints -= float(n);
    if (this->hitpoints > this->maxHitpoints) {
        this->hitpoints = this->maxHitpoints;
    }
    // The health state is refreshed before the gain, which reads healthPercent; the damage model
    // follows in the next OnMoveAfter.
    this->UpdateHealthState();
    this->UpdateSmoothingGain();
    // 10 or less plays "hit", so a 35-point bomb rider plays "hit2".
    this->PlayOverlayAnimation(n <= 10 ? "hit" : "hit2");
    RsServer::Instance()->CreateEffect("Small Impact", this->GetTransform());
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::DropNumberItem()
{
    // Drops a "Number10" item 10 units below the plane, with the plane's rotation.
    matrix44 m = this->GetTransform();
    vector3 position = m.GetTranslation();
    position.y -= 10.0f;
    m.SetTranslation(position);
    Entity* item = RsServer::Instance()->CreateEntity("Items");
    item->SetDbLocation("db:Items:Number10");
    item->SetTransform(m);
    this->GetLevel()->AddEntity(item);
}

//------------------------------------------------------------------------------
bool
RsPlayerEntity::IsAtFillingStation() const
{
    const RsServer* rules = RsServer::Instance();
    if (0 == rules->GetNumStations()) {
        return false;
    }
    const vector3& station = rules->GetCurrentStation();
    const vector3 position = this->GetTransform().GetTranslation();
    // Only y and z count. The station must be within StationRange and d.y below zero, that is,
    // lower than the plane: a station at y 0 under a plane at y 5 gives d.y of -5.
    const vector3 d(0.0f, station.y - position.y, station.z - position.z);
    return d.Len() < StationRange && d.y < 0.0f;
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::MovementStep()
{
    // A fixed cost for each movement, not scaled by the frame factor. Steering right and climbing
    // in one frame costs two steps, and the fuel state is refreshed at once.
    if (!this->immortal) {
        this->fuel -= this->fuelPerMove;
        this->UpdateFuelState();
    }
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::EndSpeedBoost()
{
    RsServer::Instance()->StopNamedSound("item_oil");
    this->speedBoost = false;
    // Ending the boost also halts the smoother at its state and drops the gain to base, even at
    // low health, until the next UpdateSmoothingGain.
    FeedbackLoop<vector3>& smoother = this->GetSmoother();
    smoother.SetGoal(smoother.GetState());
    this->gain = this->baseGain;
    this->SetGain(this->gain);
}

void
RsPlayerEntity::EndSlowMotionWhenDue()
{
    // The slow motion ends once its end time is reached, and the smoother is halted at its current
    // state.
    if (this->IsSlowMotion() && this->GetSlowMotionEnd() - RsServer::Instance()->GetTime() <= 0.0) {
        this->EndSlowMotion();
        FeedbackLoop<vector3>& smoother = this->GetSmoother();
        smoother.SetGoal(smoother.GetState());
    }
}

//------------------------------------------------------------------------------
/**
    The plane's own step: the vehicle's would toggle the debug states a
    second time and turn the item magnet on.
*/
void
RsPlayerEntity::HandleInput()
{
    RsServer* rules = RsServer::Instance();
    // The boost expires even while a level loads; only the controls wait.
    if (this->speedBoost && rules->GetTime() - this->speedBoostStart > SpeedBoostLength) {
        this->EndSpeedBoost();
    }
    if (rules->IsLoading()) {
        return;
    }
    this->HandleControls();
}

void
RsPlayerEntity::HandleControls()
{
    RsServer* rules = RsServer::Instance();
    // Without a camera the moves are not scaled by the frame factor.
    const float f = rules->HasCamera() ? rules->GetFrameFactor() : 1.0f;
    this->EndSlowMotionWhenDue();
    this->HandleDebugButtons();
    // ReturnTilt zeroes the tilt rate, so it must run before the moves that add to it.
    this->ReturnTilt();
    this->MoveHorizontally(f);
    this->MoveVertically(f);
    this->MoveByButtons(f);
    this->FireByInput();
    this->StopFireByInput();
    const Input::Server* input = Input::Server::Instance();
    // Each slot button cycles its own slot.
    if (input->GetButton("Slot1")) {
        this->CycleSlot1();
    }
    if (input->GetButton("Slot2")) {
        this->CycleSlot2();
    }
}

/**
    "suckItemsOn" only skips to the next level; on the last level the next
    entry has no name and would load nothing, so it is ignored.
*/
void
RsPlayerEntity::HandleDebugButtons()
{
    const Input::Server* input = Input::Server::Instance();
    RsServer* rules = RsServer::Instance();
    if (input->GetButton("suckItemsOn")) {
        // At level index -1 the next index is 0, and the "next > 0" test skips it, as it does a
        // next index past the table or an entry without a name.
        const int next = rules->GetCurrentLevelIndex() + 1;
        if (next > 0 && next < RsServer::NumLevels && !rules->GetLevelInfo(next).name.IsEmpty()) {
            rules->SetCurrentLevelIndex(next);
            rules->LoadCurrentLevel();
        }
    }
    if (input->GetButton("suckItemsOff")) {
        rules->SetSuckItems(false);
    }
    if (input->GetButton("fastForward")) {
        // Toggles the game speed between FastForwardFactor and normal.
        this->fastForwardOn = !this->fastForwardOn;
        Application::App::Instance()->SetTimeFactor(this->fastForwardOn ? FastForwardFactor : 1.0f);
    }
    if (input->GetButton("immortal")) {
        this->immortal = !this->immortal;
    }
}

/// The depth offset springs back, and a tilt beyond 0.1 turns back.
void
RsPlayerEntity::ReturnTilt()
{
    // The rate starts at zero each frame. The depth offset springs back by 0.3 per frame and may
    // overshoot: -0.1 becomes 0.2.
    this->SetTiltRate(0.0f);
    if (this->GetDepthOffset() < 0.0f) {
        this->SetDepthOffset(this->GetDepthOffset() + 0.3f);
    }
    const float tilt = this->GetTilt();
    // Within the dead zone of ±0.1 the tilt is left alone.
    if (tilt < -0.1f) {
        this->SetTiltRate(this->GetTiltRate() + 0.02f);
    } else if (tilt > 0.1f) {
        this->SetTiltRate(this->GetTiltRate() - 0.02f);
    }
}

/**
    A plane left far behind the camera (or far ahead) is pulled back
    toward it and cannot be steered further out meanwhile.
*/
void
RsPlayerEntity::MoveHorizontally(float f)
{
    const RsServer* rules = RsServer::Instance();
    const Input::Server* input = Input::Server::Instance();
    const float s = this->GetTiltSpeed();
    const float z = this->GetSmoother().GetState().z;
    // d is the camera's z minus the plane's smoothed z; without a camera it is 0 and no catch-up
    // happens.
    const float d = rules->HasCamera() ? rules->GetCamera()->GetTransform().GetTranslation().z - z : 0.0f;
    float scroll = this->GetScrollOffset();
    // Far behind, the plane is pushed forward by 0.3, or by 0.6 beyond FastCatchUpDistance, and
    // left steering is ignored.
    if (d >= CatchUpDistance) {
        scroll += d > FastCatchUpDistance ? 0.6f : 0.3f;
    } else {
        const float v = input->GetSlider("mouseLeft");
        // The bound is checked before the move, so one step may cross MinScroll.
        if (0.0f != v && scroll > MinScroll) {
            scroll -= v * s * f;
            this->MovementStep();
        }
    }
    // Far ahead, the plane is pulled back by 0.3 and right steering is ignored.
    if (d < -CatchUpDistance) {
        scroll -= 0.3f;
    } else {
        const float v = input->GetSlider("mouseRight");
        if (0.0f != v && scroll < MaxScroll) {
            scroll += v * s * f;
            this->MovementStep();
        }
    }
    this->SetScrollOffset(scroll);
}

/**
    Up (sign 1) or down (-1) by an amount while inside the range, tilting
    against the climb while the tilt is below its maximum.
*/
void
RsPlayerEntity::Climb(float sign, float amount, float f, float& vertical, float& rate)
{
    // Moves only while inside MaxVertical on the side of the climb. Fuel is charged only when the
    // tilt also changes, that is, while below the maximum tilt.
    if (sign * vertical < MaxVertical) {
        vertical += sign * amount;
        if (-sign * this->GetTilt() < this->GetMaxTilt()) {
            rate -= sign * 0.03f * f;
            this->MovementStep();
        }
    }
}

void
RsPlayerEntity::MoveVertically(float f)
{
    const Input::Server* input = Input::Server::Instance();
    const float s = this->GetTiltSpeed();
    const float tilt = this->GetTilt();
    float vertical = this->GetVerticalOffset();
    float rate = this->GetTiltRate();
    const float up = input->GetSlider("mouseUp");
    // Without the slider, a tilt beyond 0.01 changes the rate by 0.01 in this frame.
    if (0.0f != up) {
        this->Climb(1.0f, up * s * f, f, vertical, rate);
    } else if (tilt - 0.01f > 0.0f) {
        rate += 0.01f;
    }
    const float down = input->GetSlider("mouseDown");
    if (0.0f != down) {
        this->Climb(-1.0f, down * s * f, f, vertical, rate);
    } else if (tilt + 0.01f < 0.0f) {
        rate -= 0.01f;
    }
    this->SetVerticalOffset(vertical);
    this->SetTiltRate(rate);
}

void
RsPlayerEntity::MoveByButtons(float f)
{
    const Input::Server* input = Input::Server::Instance();
    const float tilt = this->GetTilt();
    // Buttons climb at the vertical move rate instead of by slider strength.
    const float climb = f * this->GetVerticalMoveRate();
    float vertical = this->GetVerticalOffset();
    float scroll = this->GetScrollOffset();
    float rate = this->GetTiltRate();
    if (input->GetButton("moveUp")) {
        this->Climb(1.0f, climb, f, vertical, rate);
    } else if (tilt - 0.01f > 0.0f) {
        rate -= 0.01f;
    }
    if (input->GetButton("moveDown")) {
        this->Climb(-1.0f, climb, f, vertical, rate);
    } else if (tilt + 0.01f < 0.0f) {
        rate += 0.01f;
    }
    // Buttons scroll by 0.3 per frame; as with the mouse, the bound is checked before the move.
    if (input->GetButton("moveRight") && scroll < MaxScroll) {
        scroll += f * 0.3f;
        this->MovementStep();
    }
    if (input->GetButton("moveLeft") && scroll > MinScroll) {
        scroll -= f * 0.3f;
        this->MovementStep();
    }
    // The dive deepens by the depth move rate until -GetMaxDepth(); ReturnTilt springs it back,
    // and CanFire forbids firing below -0.3.
    if (input->GetButton("moveDepth") && this->GetDepthOffset() > -this->GetMaxDepth()) {
        this->SetDepthOffset(this->GetDepthOffset() - this->GetDepthMoveRate());
    }
    this->SetVerticalOffset(vertical);
    this->SetScrollOffset(scroll);
    this->SetTiltRate(rate);
}

//------------------------------------------------------------------------------
bool
RsPlayerEntity::CanFire() const
{
    // No firing while items are being sucked in, while diving deeper than 0.3 or while refuelling.
    return !ScServer::Instance()->GetSuckItems() && this->GetDepthOffset() > -0.3f && !this->refuelling;
}

/// Each slot fires from its own weapon, the second moved by its bullet offset.
void
RsPlayerEntity::FireByInput()
{
    const Input::Server* input = Input::Server::Instance();
    if (!this->CanFire()) {
        return;
    }
    // The "shoot" overlay plays even when the first slot has no weapon or no munition.
    if (input->GetButton("fireWeapon")) {
        ScWeaponEntity* weapon = this->GetSlotWeapon(1);
        if (weapon && (weapon->HasInfiniteMunition() || weapon->GetMunition() > 0)) {
            weapon->Fire(weapon->GetTransform(), this->ScrollDirection());
        }
        this->PlayOverlayAnimation("shoot");
    }
    if (input->GetButton("fireWeaponSlot2") && this->GetSlotWeapon(2)) {
        // A dry second-slot weapon is swapped first, so a class weapon can fire in the same press.
        this->FallBackWhenSlot2Dry();
        ScWeaponEntity* weapon = this->GetSlotWeapon(2);
        if (weapon && (weapon->HasInfiniteMunition() || weapon->GetMunition() > 0)) {
            matrix44 muzzle = weapon->GetTransform();
            muzzle.SetTranslation(muzzle.GetTranslation() + weapon->GetBulletOffset());
            weapon->Fire(muzzle, this->ScrollDirection());
        }
    }
}

void
RsPlayerEntity::StopFireByInput()
{
    const Input::Server* input = Input::Server::Instance();
    const char* const buttons[2] = { "fireWeaponOff", "fireWeaponOffSlot2" };
    // buttons[slot - 1] pairs slot 1 and slot 2 with their own stop button.
    for (int slot = 1; slot <= 2; slot++) {
        ScWeaponEntity* weapon = this->GetSlotWeapon(slot);
        if (weapon && input->GetButton(buttons[slot - 1])) {
            weapon->StopFire();
            weapon->ResetFireTimer();
        }
    }
}

/// Class 0 loses a dry second-slot weapon; classes 1 and 2 take their own back.
void
RsPlayerEntity::FallBackWhenSlot2Dry()
{
    ScWeaponEntity* weapon = this->GetSlotWeapon(2);
    // Only a finite, empty weapon falls back. For class 0, SelectClassWeapon leaves slot 2 empty.
    if (nullptr == weapon || weapon->HasInfiniteMunition() || weapon->GetMunition() >= 1) {
        return;
    }
    weapon->Hide();
    this->SelectClassWeapon();
}

//------------------------------------------------------------------------------
int
RsPlayerEntity::CheckCollisions()
{
    // Returns the number of contacts with an entity type that is handled here; without a collide
    // shape it returns 0.
    if (nullptr == this->collideShape) {
        return 0;
    }
    Physics::FilterSet filter;
    kArray<Physics::ContactPoint> contacts;
    this->collideShape->Collide(filter, contacts);
    RsServer* rules = RsServer::Instance();
    const int n = contacts.Size() < MaxContacts ? contacts.Size() : MaxContacts;
    int known = 0;
    for (int i = 0; i < n; i++) {
        // userData carries the unique id. Unknown ids and the plane itself are skipped, and an
        // entity touched at several points is handled once per point.
        Entity* entity = rules->FindEntityByUniqueId(int(contacts[i].userData));
        if (!entity || entity == this) {
            continue;
        }
        known++;
        const kString rowId = Db::Locator(entity->GetDbLocation()).GetRowId();
        if (entity->IsA(ScItemEntity::RTTI)) {
            // An item is removed only when PickUpItem accepts its type.
            if (this->PickUpItem(static_cast<ScItemEntity*>(entity))) {
                rules->MarkForRemoval(entity);
            }
        } else if (entity->IsA(RsFillingStationEntity::RTTI)) {
            rules->PlayNamedSound("hit_kollision");
            this->KnockBack(entity);
        } else if (entity->IsA(RsThunderCloud::RTTI)) {
            static_cast<RsThunderCloud*>(entity)->Flash();
            this->TakeDamage(3);
        } else if (entity->IsA(RsNpcEntity::RTTI)) {
            RsNpcEntity* npc = static_cast<RsNpcEntity*>(entity);
            rules->PlayNamedSound("hit_kollision");
            // An air mine or a crow dies on contact, and a bomb rider explodes and deals 35
            // damage; any other enemy deals 1.
            if (rowId == "Luftmine") {
                npc->Die();
            } else if (rowId == "g3_ridingthebomb") {
                npc->ExplodeBombRider();
                this->TakeDamage(35);
            } else if (rowId == "Kraehe") {
                rules->PlayNamedSound("crows_rotor");
                npc->Die();
            } else {
                this->TakeDamage(1);
            }
        } else if (entity->IsA(ScPlatformEntity::RTTI)) {
            rules->PlayNamedSound("hit_kollision");
            this->KnockBack(entity);
            // Every platform knocks the plane back; three named rows also deal 10 damage.
            if (rowId == "Plattform01" || rowId == "Plattform02" || rowId == "Plattform03") {
                this->TakeDamage(10);
            }
        } else if (ScSimpleEntity::IsScenery(entity)) {
            // The plane's own "CollideDamage": scenery rows carry none.
            rules->PlayNamedSound("hit_kollision");
            this->KnockBack(entity);
            // The damage comes from the plane's own "CollideDamage" attribute, with the float
            // truncated to an int.
            this->TakeDamage(int(this->GetRowAttr("CollideDamage").GetFloat()));
        } else {
            // Contacts with other entity types are not counted.
            known--;
        }
    }
    return known;
}

/// The plane moves away from what it touched by one unit in y and z.
void
RsPlayerEntity::KnockBack(const Entity* other)
{
    // The direction is normalized and its x part ignored: an entity straight above gives d = (0,
    // 1, 0) and lowers the vertical offset by 1.
    vector3 d = other->GetTransform().GetTranslation() - this->GetTransform().GetTranslation();
    d.Normalize();
    this->SetVerticalOffset(this->GetVerticalOffset() - d.y);
    this->SetScrollOffset(this->GetScrollOffset() - d.z);
}

//------------------------------------------------------------------------------
/**
    A value outside the weapons the plane carries has no effect.
*/
bool
RsPlayerEntity::PickUpWeapon(int value)
{
    // value is a 1-based weapon number. With 3 first-slot weapons, value 5 goes to slot 2 as index
    // 4 and shows hint 12.
    if (value < 1 || value > this->GetNumWeapons()) {
        return false;
    }
    const int slot = value > this->GetNumSlot1Weapons() ? 2 : 1;
    const int old = this->GetCurrentWeaponIndex(slot);
    // Picking up the weapon already held does nothing and does not refill it.
    if (old == value - 1) {
        return false;
    }
    // The old weapon is hidden only when it is a real index; -1 means none.
    if (old >= 0 && old < this->GetNumWeapons()) {
        this->GetWeaponAt(old)->Hide();
    }
    this->SetCurrentWeaponIndex(slot, value - 1);
    ScWeaponEntity* weapon = this->GetWeaponAt(value - 1);
    weapon->Show();
    weapon->Refill();
    const int hint = WeaponHint(value);
    if (2 == slot && hint >= 0) {
        RsServer::Instance()->ShowItemHint(hint);
    }
    return true;
}

//------------------------------------------------------------------------------
void
RsPlayerEntity::UpgradeWeapons(int kind)
{
    // Both slots get the same upgrade; an empty slot is skipped.
    for (int slot = 1; slot <= 2; slot++) {
        ScWeaponEntity* weapon = this->GetSlotWeapon(slot);
        if (weapon) {
            weapon->Upgrade(kind);
        }
    }
}

bool
RsPlayerEntity::PickUpItem(ScItemEntity* item)
{
    RsServer* rules = RsServer::Instance();
    const kString& type = item->GetType();
    const float value = item->GetValue();
    int hint = -1;
    const char* sound = nullptr;
    if (type == "Health") {
        // Heals a quarter of the maximum, so 75 at 300, capped at the maximum, and updates the
        // damage model and gain at once.
        this->hitpoints += 0.25f * this->maxHitpoints;
        if (this->hitpoints > this->maxHitpoints) {
            this->hitpoints = this->maxHitpoints;
        }
        this->UpdateHealthState();
        this->UpdateDamageGraphics();
        this->UpdateSmoothingGain();
        hint = 0;
        sound = "itemleben";
    } else if (type == "Speed") {
        this->speedBoost = true;
        // UpdateSmoothingGain applies the boost; HandleInput ends it after SpeedBoostLength.
        this->speedBoostStart = rules->GetTime();
        this->UpdateSmoothingGain();
        hint = 1;
        sound = "itemspeed";
    } else if (type == "Slow") {
        this->StartSlowMotion(0);
        // Besides slowing time, this item also adds 3 to the time counter.
        rules->AddTime(3.0f);
        hint = 2;
        sound = "itemslow";
    } else if (type == "AddTime") {
        rules->AddTime(value);
        hint = 3;
        sound = "itemtime";
    } else if (type == "DiffTime") {
        rules->AddTime(-value);
        hint = 4;
        sound = "itemtime";
    } else if (type == "Points") {
        rules->AddScore(int(value));
        hint = 5;
        // Values up to 100 sound as coins; larger values have their own sound.
        sound = int(value) <= 100 ? "itemcoins" : "itempoints";
    } else if (type == "Multi" || type == "FireRate" || type == "Power") {
        this->UpgradeWeapons(int(value));
        hint = type == "Multi" ? 6 : (type == "FireRate" ? 7 : 8);
        // The upgrade items play a sound named after their type.
        sound = type.Get();
    } else if (type == "Weapon") {
        // The result is ignored: the item is used up even when the weapon was not taken. Any hint
        // comes from PickUpWeapon.
        this->PickUpWeapon(int(value));
        sound = "itemkeulen";
    } else if (type == "Fuel") {
        // Mends the plane, above its maximum too; the tank fills only at stations.
        this->hitpoints += value;
        hint = 14;
        sound = "itemfuel";
    } else {
        // Unknown types are refused, so CheckCollisions leaves the item in the level.
        return false;
    }
    if (hint >= 0) {
        rules->ShowItemHint(hint);
    }
    // Every accepted type has set a sound.
    rules->PlayNamedSound(sound);
    return true;
}

} // namespace Game
