/*
 * Gives the game's NPC enemies their rules on top of ScNpcEntity. On attach, the row's id picks an
 * enemy kind, which also marks bosses, and the enemy is counted with RsServer. Each frame,
 * OnBeginFrame handles chain explosions and removal, and OnMoveAfter keeps the box, death pose and
 * idle cycle in step. Bosses take their own paths through Die, hit events and rewards, and keep a
 * death effect until their remove time. Group members are set up through InitFromGroup before they
 * attach, which changes what OnAttachToLevel reads.
 */
#include "game/game/rsnpcentity.h"
#include "db/entity.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "game/loader/rsgameschema.h"
#include "game/sccharentity.h"
#include "game/scweaponentity.h"
#include "character/kcharacter2.h"
#include "physics/shape.h"
#include "vfx/effect.h"

#include <cmath>
#include <cstdlib>

TOLL_IMPLEMENT_RTTI(Game::RsNpcEntity, Game::ScNpcEntity)

namespace Game
{

namespace
{

struct KindRow
{
    const char* row;
    int kind;
};

// Rows with different names can share a kind, so the kill tally counts them together.
const KindRow KindRows[] = {
    { "Luftmine", 0 },       { "Kraehe", 1 },          { "g1_ballon", 2 },
    { "g3_ridingthebomb", 3 }, { "g2_rotor", 4 },       { "g2_go_kart", 5 },
    { "g4_bike", 6 },        { "g4_plane", 7 },        { "Blockbot", 8 },
    { "g3_turbine", 9 },     { "g5_plane3", 10 },      { "g5_plane1", 11 },
    { "g6_superplane", 12 }, { "g6_megaplane", 13 },   { "Megaendgegner1", 14 },
    { "Megaendgegner1_2_6", 14 }, { "Megaendgegner2", 15 }, { "Megaendgegner2_2_6", 15 },
    { "Megaendgegner3", 16 }, { "Megaendgegner3_1_6", 16 },
};

// Every kind at or above this one counts as a boss.
const int FirstBossKind = 14;

} // namespace

// Database locations that GetRandomItemName picks from.
const char* const RsNpcEntity::GameRandomItems[NumRandomItems] = {
    "db:Items:Power",       "db:Items:Multi Shoot", "db:Items:Fire Rate",   "db:Items:Number10",
    "db:Items:Health Item", "db:Items:Slow",        "db:Items:Fuel Item",   "db:Items:Speed Item",
    "db:Items:Money Item",  "db:Items:Rocket Weapon", "db:Items:Bomb Weapon", "db:Items:MG Weapon",
};

//------------------------------------------------------------------------------
RsNpcEntity::RsNpcEntity() :
    isShooting(false),
    pauseTime(0.0f),
    radius(0),
    idleCycleOn(true),
    idlePhase(1),
    idlePhaseStart(0.0),
    idleInterval(2.0f),
    boss(false),
    enemyKind(NoKind)
{
}

//------------------------------------------------------------------------------
RsNpcEntity::~RsNpcEntity()
{
}

//------------------------------------------------------------------------------
int
RsNpcEntity::GetKindOfRow(const kString& rowId, bool& outBoss)
{
    // Linear search with exact comparison; the first matching row wins.
    for (const KindRow& k : KindRows) {
        if (rowId == k.row) {
            outBoss = k.kind >= FirstBossKind;
            return k.kind;
        }
    }
    // An unlisted row is neither a boss nor counted in the kill tally.
    outBoss = false;
    return NoKind;
}

/// The go-kart and the rotor swap their slots on the tally.
int
RsNpcEntity::GetStatisticsSlot(int kind)
{
    // For example, kind 4 is tallied in slot 5 and kind 5 in slot 4; every other kind keeps its
    // own number.
    switch (kind) {
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return kind;
    }
}

//------------------------------------------------------------------------------
float
RsNpcEntity::GetRowFloat(const char* name, float fallback) const
{
    return this->HasRowAttr(name) ? this->GetRowAttr(name).GetFloat() : fallback;
}

int
RsNpcEntity::GetRowInt(const char* name, int fallback) const
{
    return this->HasRowAttr(name) ? this->GetRowAttr(name).GetInt() : fallback;
}

bool
RsNpcEntity::GetRowBool(const char* name, bool fallback) const
{
    return this->HasRowAttr(name) ? this->GetRowAttr(name).GetBool() : fallback;
}

//------------------------------------------------------------------------------
void
RsNpcEntity::OnAttachToLevel(Level* l)
{
    ScNpcEntity::OnAttachToLevel(l);
    // Without the row attribute, the value the base attach left stays in place.
    this->hitpoints = this->GetRowFloat("Hitpoints", this->hitpoints);
    this->smokepoints = this->GetRowFloat("Smokepoints", this->smokepoints);
    this->points = this->GetRowInt("Points", 0);
    if (this->HasRowAttr("CollideBoxOffset")) {
        this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
    }
    if (this->HasRowAttr("Explosion")) {
        this->explosion = this->GetRowAttr("Explosion").GetString();
    }
    this->isShooting = this->GetRowBool("IsShooting", false);
    this->radius = this->GetRowInt("Radius", 0);
    // A group member's pause is not read here, because InitFromGroup has already set it as a
    // member.
    if (!this->IsGroupMember()) {
        this->pauseTime = this->GetRowFloat("PauseTime", 0.0f);
    }
    this->dead = false;
    this->removeTime = 0.0;
    // The kind comes from the row id of the database location, which for group members is the
    // group's "Id".
    this->enemyKind = GetKindOfRow(Db::Locator(this->GetDbLocation()).GetRowId(), this->boss);
    RsServer* rules = RsServer::Instance();
    rules->AddEnemy();
    if (this->boss) {
        rules->AddBoss();
    }
}

//------------------------------------------------------------------------------
/**
    The layer below runs the screen events and calls Shoot; a pending
    chain explosion goes off here. A dying or dead enemy leaves at its
    remove time, its death effect following it until then.
*/
void
RsNpcEntity::OnBeginFrame()
{
    // The base class runs first, so a Die it triggers is already in dead and dying by the time
    // this code runs.
    ScNpcEntity::OnBeginFrame();
    const double now = RsServer::Instance()->GetTime();
    if (!this->dead) {
        if (this->GetMotionController()) {
            this->UpdateGunFlame();
        }
        // The chain explosion waits chainDelay seconds after chainMarkTime. The flag is cleared
        // before Die, so it fires only once.
        if (this->chainExplosionPending && now - this->chainMarkTime >= this->chainDelay) {
            this->chainExplosionPending = false;
            this->Die();
        }
    }
    // Called for living enemies too, but it returns at once unless the enemy is dead or dying.
    this->UpdateRemoval(now);
}

//------------------------------------------------------------------------------
void
RsNpcEntity::UpdateGunFlame()
{
    // The named sound is stopped on every frame the enemy may not shoot or is off screen.
    if (!this->mayShoot || !this->IsOnScreen()) {
        RsServer::Instance()->StopNamedSound("gun_flame");
    }
}

bool
RsNpcEntity::IsPlayerWithinRadius() const
{
    return this->IsPlayerWithin(float(this->radius));
}

void
RsNpcEntity::HoldFire()
{
    this->StopWeaponFire();
    RsServer::Instance()->StopNamedSound("gun_flame");
}

//------------------------------------------------------------------------------
void
RsNpcEntity::UpdateRemoval(double now)
{
    // The IsMarkedForRemoval check means the mark and the effect release happen only once.
    if (!(this->dead || this->dying) || this->IsMarkedForRemoval()) {
        return;
    }
    if (now < this->removeTime) {
        // Until the remove time, the effect is moved onto the enemy each frame.
        if (this->deathEffect.isvalid()) {
            this->deathEffect->SetTransform(this->GetTransform());
        }
        return;
    }
    RsServer::Instance()->MarkForRemoval(this);
    this->ReleaseDeathEffect();
}

//------------------------------------------------------------------------------
void
RsNpcEntity::OnMoveAfter()
{
    // The layer below mirrors a dying enemy; the game only turns it.
    const bool deathPlays = this->deathAnimationPlaying;
    // The flag is false only for the base call, so the base skips its death handling;
    // PlaceDeathAnimation below replaces it.
    this->deathAnimationPlaying = false;
    ScNpcEntity::OnMoveAfter();
    this->deathAnimationPlaying = deathPlays;
    if (this->IsPaused()) {
        return;
    }
    // The layer below placed the box; a formation member's box also keeps
    // its place in the formation.
    if (this->collideShape && this->IsGroupMember()) {
        matrix44 m = this->collideShape->GetTransform();
        m.SetTranslation(m.GetTranslation() + this->formationOffset);
        this->collideShape->SetTransform(m);
    }
    if (this->deathAnimationPlaying) {
        this->PlaceDeathAnimation();
    }
    if (this->idleCycleOn) {
        this->UpdateIdleCycle(RsServer::Instance()->GetTime());
    }
}

//------------------------------------------------------------------------------
void
RsNpcEntity::PlaceDeathAnimation()
{
    // Starts from a new matrix, so the death pose keeps only the position and, when flying right
    // to left, a half turn about Y.
    matrix44 m;
    if (this->flyRightToLeft) {
        m.RotateY(float(M_PI));
    }
    m.SetTranslation(this->GetTransform().GetTranslation());
    this->SetTransform(m);
}

//------------------------------------------------------------------------------
/**
    Idle for the interval, then shoot until four seconds have passed since
    the same start. A start of 0 restarts at once.
*/
void
RsNpcEntity::UpdateIdleCycle(double now)
{
    const double elapsed = now - this->idlePhaseStart;
    if (0 == this->idlePhase && elapsed > this->idleInterval) {
        this->idlePhase = 1;
    } else if (1 == this->idlePhase && (0.0 == this->idlePhaseStart || elapsed > IdleCycleLength)) {
        // A boss idles a random 0 to 4 whole seconds; other enemies idle 2. For example, a restart
        // at 10 with interval 2 stays in phase 0 until past 12.
        this->idleInterval = this->boss ? float(kRand() % 5) : 2.0f;
        this->idlePhaseStart = now;
        this->idlePhase = 0;
        this->PlayIdleAnimation();
    }
}

//------------------------------------------------------------------------------
const char*
RsNpcEntity::GetIdleAnimation(int kind, int levelIndex)
{
    // Only kind 16 at level index 5 has its own idle name; every other case uses animation index
    // 0.
    return (16 == kind && 5 == levelIndex) ? "idle2" : nullptr;
}

void
RsNpcEntity::PlayIdleAnimation()
{
    Graphics::ScCharEntity* character = this->GetCharEntity();
    if (!character || !character->GetCharacter() || 0 == character->GetNumAnimations()) {
        return;
    }
    const char* name = GetIdleAnimation(this->enemyKind, RsServer::Instance()->GetLevelIndex());
    // A name the character does not know gives a negative index, and the animation is then left as
    // it is.
    const int index = name ? character->GetCharacter()->FindStateIndex(name) : 0;
    // The animation is restarted only when it actually changes.
    if (index >= 0 && index != character->GetBaseAnimationIndex()) {
        character->SetBaseAnimationIndex(index, true);
    }
}

//------------------------------------------------------------------------------
void
RsNpcEntity::Die()
{
    // Repeated calls, such as several hits in one frame, are ignored once the enemy is dying, dead
    // or marked.
    if (this->dying || this->dead || this->IsMarkedForRemoval()) {
        return;
    }
    if (this->boss) {
        RsServer* rules = RsServer::Instance();
        rules->OnBossKilled();
        rules->OnScreenImage("Cloudlord");
        // The box is removed first, so the wreck takes no further hits during its death sequence.
        this->RemoveCollideShape();
        this->dead = true;
        this->StartDeathEffect();
        rules->PlayNamedSound("Explosion");
        // A boss stays until its death animation ends, and the death effect follows it until then
        // through UpdateRemoval.
        this->removeTime = rules->GetTime() + this->PlayDeathAnimation();
        this->GiveBossReward();
    } else {
        ScNpcEntity::Die();
        const double now = RsServer::Instance()->GetTime();
        // A normal enemy leaves at once unless the base started its death overlay.
        this->removeTime = now + (this->deathAnimationPlaying ? this->GetOverlayDuration("death") : 0.0);
    }
    // Both paths tally the kill, unlike ExplodeBombRider.
    this->RegisterKill();
}

//------------------------------------------------------------------------------
/**
    The death ends whatever overlay was running: a boss hit in its last
    moment still plays its death.
*/
double
RsNpcEntity::PlayDeathAnimation()
{
    const kString death("death");
    Graphics::ScCharEntity* character = this->GetCharEntity();
    if (character && character->GetCharacter()) {
        character->SetBaseAnimation(death, true);
    }
    // Clearing the end time keeps PlayAnimation from treating a running hit overlay as still busy.
    this->overlayEndTime = 0.0;
    this->PlayAnimation(death);
    const double length = this->GetOverlayDuration(death);
    // A missing or zero-length death animation still gives the boss DefaultDeathLength before
    // removal.
    return length > 0.0 ? length : DefaultDeathLength;
}

//------------------------------------------------------------------------------
void
RsNpcEntity::RunOnHitEvents()
{
    if (!this->boss) {
        ScNpcEntity::RunOnHitEvents();
        return;
    }
    for (int i = 0; i < this->onHit.Size(); i++) {
        const double now = this->GetGameTime();
        // Once the gate is set, the remaining actions of the same hit are skipped as well.
        if (now < this->hitGate) {
            continue;
        }
        const EventAction& action = this->onHit[i];
        if (CmdPlayAnimation != action.command) {
            this->ExecuteAction(action);
            // Other actions open the gate again right away.
            this->hitGate = 0.0;
        } else if (now >= this->overlayEndTime) {
            this->PlayAnimation(kString(action.argument.GetString()));
            // A hit animation blocks further hit actions for its duration plus the pause. For
            // example, at 10 with 1.5 and 0.5, nothing runs until 12.
            this->hitGate = now + this->overlayDuration + this->pauseAfterHit;
        }
    }
}

//------------------------------------------------------------------------------
/**
    What the layer below gives for a death: the points, the OnDeath
    actions and a twentieth. A boss dies only once, so it gets them with
    its death sequence, which keeps its own remove time.
*/
void
RsNpcEntity::GiveBossReward()
{
    // The remove time is saved and restored around the reward calls, so the boss's death animation
    // length decides its removal.
    const double removeAt = this->removeTime;
    this->GivePoints(this->points);
    this->RunOnDeathEvents();
    // For example, 400 points give 400 and then 20 more.
    this->GivePoints(this->points / 20);
    this->removeTime = removeAt;
}

//------------------------------------------------------------------------------
void
RsNpcEntity::RegisterKill()
{
    if (NoKind != this->enemyKind) {
        RsServer::Instance()->RegisterKill(GetStatisticsSlot(this->enemyKind), this->points);
    }
}

//------------------------------------------------------------------------------
void
RsNpcEntity::StartDeathEffect()
{
    this->deathEffect = RsServer::Instance()->CreateEffect(RsBossExplosionEffect, this->GetTransform());
}

void
RsNpcEntity::ReleaseDeathEffect()
{
    // Dropping the reference releases the effect.
    this->deathEffect = 0;
}

//------------------------------------------------------------------------------
void
RsNpcEntity::ExplodeBombRider()
{
    if (this->dying || this->dead) {
        return;
    }
    // The bomb rider pays its points and a twentieth straight to the score, and is marked at once
    // instead of waiting for a remove time.
    RsServer* rules = RsServer::Instance();
    rules->PlayNamedSound("Explosion");
    rules->AddScore(this->points);
    this->HoldFire();
    rules->AddScore(this->points / 20);
    this->dying = true;
    this->SpawnExplosion();
    rules->MarkForRemoval(this);
}

//------------------------------------------------------------------------------
void
RsNpcEntity::GetRandomItemName(kString& outLocation)
{
    // The pick is modulo NumRandomItems, so it always falls inside the table.
    outLocation = GameRandomItems[kRand() % NumRandomItems];
}

//------------------------------------------------------------------------------
void
RsNpcEntity::Shoot()
{
    // Checks run in order: a non-shooter does nothing, and an idling enemy also stops its fire and
    // sound.
    if (!this->isShooting) {
        return;
    }
    if (this->IsIdling()) {
        this->HoldFire();
        return;
    }
    // The bomb rider drops its load only on a player below it.
    if (this->GetRowId() == "g3_ridingthebomb" && !this->IsPlayerWithinRadius()) {
        return;
    }
    if (this->IsPaused() || this->IsMarkedForRemoval()) {
        return;
    }
    this->RunOnShootEvents();
}

//------------------------------------------------------------------------------
/**
    A shoot animation begun before the enemy died would otherwise fire from
    its wreck.
*/
void
RsNpcEntity::OnAnimStart()
{
    // Fires only while alive, unpaused, unmarked and armed; only the first weapon is used.
    if (!this->isShooting || this->dying || this->dead || this->IsPaused() || this->IsMarkedForRemoval() ||
        0 == this->weapons.Size()) {
        return;
    }
    ScWeaponEntity* weapon = this->weapons[0].get();
    matrix44 m;
    vector3 direction;
    this->GetFacing(m, direction);
    if (this->shootAtHardpoint) {
        // At a hardpoint, the shot starts at the joint plus shootOffset, and the weapon is moved
        // there before firing.
        m.SetTranslation(this->GetJointTransform(this->shootHardpoint).GetTranslation() + this->shootOffset);
        weapon->SetTransform(m);
        weapon->FireOnce(m, direction);
        return;
    }
    const vector3 offset = weapon->GetBulletOffset();
    const vector3 position = this->GetTransform().GetTranslation();
    // Otherwise the bullet offset is added when flying right to left and subtracted otherwise. For
    // example, offset z 2 at z 10 gives 12 or 8.
    m.SetTranslation(this->flyRightToLeft ? position + offset : position - offset);
    this->FireWeapon(m, direction);
}

//------------------------------------------------------------------------------
void
RsNpcEntity::InitFromGroup(const GroupValues& values)
{
    ScNpcEntity::InitFromGroup(values);
    this->explosionSound = values.explosionSound;
    this->idleCycleOn = values.playIdle;
    // This flag makes OnAttachToLevel skip "PauseTime", so InitFromGroup must run before attach.
    this->SetGroupMember(true);
}

} // namespace Game
