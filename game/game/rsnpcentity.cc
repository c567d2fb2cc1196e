#include "game/game/rsnpcentity.h"
#include "db/entity.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "physics/shape.h"
#include "vfx/effect.h"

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

const KindRow KindRows[] = {
    { "Luftmine", 0 },       { "Kraehe", 1 },          { "g1_ballon", 2 },
    { "g3_ridingthebomb", 3 }, { "g2_rotor", 4 },       { "g2_go_kart", 5 },
    { "g4_bike", 6 },        { "g4_plane", 7 },        { "Blockbot", 8 },
    { "g3_turbine", 9 },     { "g5_plane3", 10 },      { "g5_plane1", 11 },
    { "g6_superplane", 12 }, { "g6_megaplane", 13 },   { "Megaendgegner1", 14 },
    { "Megaendgegner1_2_6", 14 }, { "Megaendgegner2", 15 }, { "Megaendgegner2_2_6", 15 },
    { "Megaendgegner3", 16 }, { "Megaendgegner3_1_6", 16 },
};

const int FirstBossKind = 14;

} // namespace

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
    for (const KindRow& k : KindRows) {
        if (rowId == k.row) {
            outBoss = k.kind >= FirstBossKind;
            return k.kind;
        }
    }
    outBoss = false;
    return NoKind;
}

/// The go-kart and the rotor swap their slots on the tally.
int
RsNpcEntity::GetStatisticsSlot(int kind)
{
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
    if (!this->IsGroupMember()) {
        this->pauseTime = this->GetRowFloat("PauseTime", 0.0f);
    }
    this->dead = false;
    this->removeTime = 0.0;
    this->enemyKind = GetKindOfRow(Db::Locator(this->GetDbLocation()).GetRowId(), this->boss);
    RsServer* rules = RsServer::Instance();
    rules->AddEnemy();
    if (this->boss) {
        rules->AddBoss();
    }
}

//------------------------------------------------------------------------------
/**
    The layer below runs the screen events and the shooting; a dead or
    dying enemy leaves at its remove time, its death effect following it
    until then.
*/
void
RsNpcEntity::OnBeginFrame()
{
    ScNpcEntity::OnBeginFrame();
    if (!(this->dead || this->dying) || this->IsMarkedForRemoval()) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    if (rules->GetTime() < this->removeTime) {
        if (this->deathEffect.isvalid()) {
            this->deathEffect->SetTransform(this->GetTransform());
        }
        return;
    }
    rules->MarkForRemoval(this);
    this->ReleaseDeathEffect();
}

//------------------------------------------------------------------------------
void
RsNpcEntity::OnMoveAfter()
{
    ScNpcEntity::OnMoveAfter();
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
    if (this->idleCycleOn) {
        this->UpdateIdleCycle(RsServer::Instance()->GetTime());
    }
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
        this->idleInterval = this->boss ? float(rand() % 5) : 2.0f;
        this->idlePhaseStart = now;
        this->idlePhase = 0;
    }
}

//------------------------------------------------------------------------------
void
RsNpcEntity::Die()
{
    if (this->dying || this->dead || this->IsMarkedForRemoval()) {
        return;
    }
    if (this->boss) {
        RsServer* rules = RsServer::Instance();
        rules->OnBossKilled();
        rules->OnScreenImage("Cloudlord");
        this->RemoveCollideShape();
        this->dead = true;
        this->StartDeathEffect();
        rules->PlayNamedSound("Explosion");
        this->removeTime = rules->GetTime() + DefaultDeathLength;
    } else {
        ScNpcEntity::Die();
        const double now = RsServer::Instance()->GetTime();
        this->removeTime = now + (this->deathAnimationPlaying ? this->GetOverlayDuration("death") : 0.0);
    }
    this->RegisterKill();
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
    this->deathEffect = RsServer::Instance()->CreateEffect("Explosion", this->GetTransform());
}

void
RsNpcEntity::ReleaseDeathEffect()
{
    this->deathEffect = 0;
}

//------------------------------------------------------------------------------
void
RsNpcEntity::ExplodeBombRider()
{
    if (this->dying || this->dead) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    rules->PlayNamedSound("Explosion");
    rules->AddScore(this->points);
    rules->StopNamedSound("gun_flame");
    rules->AddScore(this->points / 20);
    this->dying = true;
    this->SpawnExplosion();
    rules->MarkForRemoval(this);
}

//------------------------------------------------------------------------------
void
RsNpcEntity::GetRandomItemName(kString& outLocation)
{
    outLocation = GameRandomItems[rand() % NumRandomItems];
}

//------------------------------------------------------------------------------
void
RsNpcEntity::Shoot()
{
    if (!this->isShooting) {
        return;
    }
    if (this->idleCycleOn && 1 != this->idlePhase) {
        this->StopWeaponFire();
        RsServer::Instance()->StopNamedSound("gun_flame");
        return;
    }
    ScNpcEntity::Shoot();
}

//------------------------------------------------------------------------------
void
RsNpcEntity::InitFromGroup(const GroupValues& values)
{
    ScNpcEntity::InitFromGroup(values);
    this->explosionSound = values.explosionSound;
    this->idleCycleOn = values.playIdle;
    this->SetGroupMember(true);
}

} // namespace Game
