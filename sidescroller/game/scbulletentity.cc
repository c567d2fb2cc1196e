/*
 * Moves and resolves projectiles each frame. OnBeginFrame keeps a smoke trail on the bullet, then
 * either tests collisions or moves it. Move chooses a time-based sinking for mines; every other
 * kind takes a per-frame step of speed times the frame factor, bent by ballistic turns and by
 * rocket or rakete homing. Place writes the result to the entity and its collide shape.
 * CheckCollisions applies each contact's effect through HitEntity and counts the real hits; any
 * hit leads to Explode, which marks the bullet for removal only while it is attached.
 */
#include "game/scbulletentity.h"
#include "db/locator.h"
#include "game/level.h"
#include "game/sccontacts.h"
#include "graphics/entity.h"
#include "game/scfallingstones.h"
#include "game/scitementity.h"
#include "game/scnpcentity.h"
#include "game/scparticleentity.h"
#include "game/scplatformentity.h"
#include "game/scplayerentity.h"
#include "game/scserver.h"
#include "game/scsimpleentity.h"
#include "game/sctriggerentity.h"
#include "game/scweaponentity.h"
#include "kernel/ktypes.h"
#include "physics/shape.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::ScBulletEntity, Game::ScPassiveEntity)

namespace Game
{

namespace
{

// Turns in the screen plane are rotations about x, which change only the y and z of the direction.
const vector3 XAxis(1.0f, 0.0f, 0.0f);
// Fixed rakete turn per frame: a target 0.5 radians off the heading takes about 10 frames to
// reach.
const float RaketeTurnStep = 0.05f;
const char* const SmokeLocation = "effects:Explosion:Rauch2";

/// Whether a target lies ahead along z for a shot flying against its
/// direction d: h = shot - target points along d when the target is ahead.
/// Shots that fly to +z (the player's) have d.z below 0.
bool
IsAheadAlongZ(const vector3& d, const vector3& h)
{
    return d.z < 0.0f ? h.z < 0.0f : h.z > 0.0f;
}
bool SmokeReported = false;

} // namespace

//------------------------------------------------------------------------------
ScBulletEntity::ScBulletEntity() :
    ballistic(false),
    smokes(false),
    ballisticTurn(0.0f),
    power(0),
    bulletKind(Rocket),
    straightFrames(0),
    turned(0.0f),
    lifetime(0.0f),
    expiryTime(0.0f),
    smokeFrequency(0.0f),
    speed(0.0f),
    startTime(0.0),
    lastMoveTime(0.0),
    targetKind("NPC"),
    smoke(nullptr),
    turnRate(0.0f),
    needsTarget(true),
    targetId(0),
    active(false)
{
    // The bullet's own kind stays "Other"; hits are matched against targetKind, which is "NPC"
    // unless the weapon changes it.
    this->kind = "Other";
}

//------------------------------------------------------------------------------
ScBulletEntity::~ScBulletEntity()
{
}

//------------------------------------------------------------------------------
bool
ScBulletEntity::HasRow() const
{
    const kString& location = this->GetDbLocation();
    int colons = 0;
    for (const char* c = location.Get(); *c; c++) {
        colons += ':' == *c ? 1 : 0;
    }
    // Exactly two colons are required before the locator is even built, as in "db:Items:Power";
    // any other count means no row.
    return 2 == colons && Db::Locator(location).IsValid();
}

//------------------------------------------------------------------------------
/**
    A bullet whose row does not resolve flies without a box or a model:
    a weapon row naming a missing bullet must not stop the game.
*/
void
ScBulletEntity::OnAttachToLevel(Level* l)
{
    if (this->HasRow()) {
        ScPassiveEntity::OnAttachToLevel(l);
    } else {
        kPrintf("Game::ScBulletEntity::OnAttachToLevel(): no bullet row '%s'\n", this->GetDbLocation().Get());
        Entity::OnAttachToLevel(l);
    }
    this->active = true;
    // Normalising makes each step move exactly step units whatever length the weapon set: (0, 0,
    // -2) becomes (0, 0, -1).
    this->direction.Normalize();
    this->startTime = this->lastMoveTime = ScServer::Instance()->GetTime();
    // This replaces any kind set earlier; without a row or a "Type" attribute the text matches
    // nothing in KindOf and the kind becomes Plain.
    this->SetKind(this->HasRow() && this->HasRowAttr("Type") ? kString(this->GetRowAttr("Type").GetString()) : kString());
    if (Rakete == this->bulletKind) {
        // Raketes fly straight for a number of frames, drawn as a remainder of 15, before they
        // start seeking a target.
        this->straightFrames = kRand() % 15;
    }
}

void
ScBulletEntity::OnRemoveFromLevel()
{
    this->active = false;
    ScPassiveEntity::OnRemoveFromLevel();
}

//------------------------------------------------------------------------------
void
ScBulletEntity::CreateGraphicsEntities()
{
    if (this->HasRow()) {
        this->AddGraphicsEntity(kNew(Graphics::Entity));
    }
}

void
ScBulletEntity::SetupGraphicsEntities()
{
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    Entity::SetupGraphicsEntities();
}

//------------------------------------------------------------------------------
ScBulletEntity::Kind
ScBulletEntity::KindOf(const kString& type)
{
    static const struct
    {
        const char* type;
        Kind kind;
    } kinds[] = { { "rocket", Rocket }, { "rakete", Rakete }, { "mine", Mine }, { "water", Water }, { "petrovile", Petrovile } };
    for (const auto& k : kinds) {
        if (type == k.type) {
            return k.kind;
        }
    }
    return Plain;
}

void
ScBulletEntity::SetKind(const kString& type)
{
    this->bulletKind = KindOf(type);
}

void
ScBulletEntity::SetEffectLifeTime(float seconds)
{
    this->lifetime = seconds;
    // Expiry is absolute game time: set at time 10 with 3 seconds, it falls at 13, and HasExpired
    // compares against that.
    this->expiryTime = float(ScServer::Instance()->GetTime()) + seconds;
}

bool
ScBulletEntity::HasExpired() const
{
    return double(this->expiryTime) - ScServer::Instance()->GetTime() <= 0.0;
}

//------------------------------------------------------------------------------
void
ScBulletEntity::OnBeginFrame()
{
    if (this->IsPaused()) {
        return;
    }
    ScServer* server = ScServer::Instance();
    if (this->smoke) {
        this->smoke->SetTransform(this->GetTransform());
        // The trail follows the bullet each frame. Once its particles are gone it is removed and
        // the pointer cleared, which lets StartSmoke create a new one.
        if (!this->smoke->IsAlive()) {
            server->MarkForRemoval(this->smoke);
            this->smoke = nullptr;
        }
    }
    // A margin of -5 is passed to the server's screen test, and collisions are tested only while
    // that test holds.
    if (server->IsOnScreenMargin(this, -5.0f)) {
        if (this->CheckCollisions() > 0) {
            // Explode removes the bullet and OnExplode adds its sound and effect; the off-screen
            // explosion below gets only the first.
            this->Explode();
            this->OnExplode();
        } else {
            this->Move();
            this->StartSmoke();
        }
    } else if (Rocket == this->bulletKind) {
        this->Move();
        this->StartSmoke();
    } else {
        this->Explode();
    }
    ScPassiveEntity::OnBeginFrame();
}

//------------------------------------------------------------------------------
void
ScBulletEntity::Move()
{
    ScServer* server = ScServer::Instance();
    if (Mine == this->bulletKind) {
        this->MoveMine(server->GetTime());
    } else {
        // The step scales speed by the frame factor: speed 2 at a factor of 1.5 moves 3 units this
        // frame.
        this->MoveStep(server->GetFrameFactor() * this->speed, server->GetTime());
    }
}

void
ScBulletEntity::Place(matrix44 m, const vector3& p)
{
    m.SetTranslation(p);
    this->SetTransform(m);
    if (this->collideShape) {
        // Moving the collide shape with the model makes the next CheckCollisions test the new
        // position.
        this->collideShape->SetTransform(m);
    }
}

void
ScBulletEntity::MoveStep(float step, double time)
{
    matrix44 m = this->GetTransform();
    vector3 p = m.GetTranslation();
    if (this->ballistic) {
        this->ApplyBallistic(step, m, p);
    }
    if (Rocket == this->bulletKind) {
        this->MoveRocket(step, m, p);
    } else if (Rakete == this->bulletKind) {
        this->MoveRakete(step, m, p);
    }
    // The shot moves against its direction, so (0, 0, -1) advances z by step. x is never changed.
    p.y -= step * this->direction.y;
    p.z -= step * this->direction.z;
    this->Place(m, p);
    this->lastMoveTime = time;
}

//------------------------------------------------------------------------------
/**
    One turn per step: a loop would spin the shot until the test fails,
    which for a large turn never happens.
*/
void
ScBulletEntity::ApplyBallistic(float step, matrix44& m, const vector3& p)
{
    const float b = this->ballisticTurn;
    // Bending continues only while direction.y - 1 and direction.z are both below a tenth of the
    // turn.
    if (this->direction.y - 1.0f < b * 0.1f && this->direction.z < b * 0.1f) {
        this->direction.Rotate(XAxis, step * b);
        // The model turns by the negated angle and its translation is written back, so only the
        // orientation changes.
        ScWeaponEntity::TurnAboutX(m, -(step * b));
        m.SetTranslation(p);
    }
}

//------------------------------------------------------------------------------
void
ScBulletEntity::MoveMine(double time)
{
    // A mine stays where it was fired until its effect lifetime runs out, then sinks 0.1 in y per
    // frame, not scaled by the frame factor.
    if (!this->HasExpired()) {
        return;
    }
    matrix44 m = this->GetTransform();
    vector3 p = m.GetTranslation();
    p.y -= 0.1f;
    this->Place(m, p);
    this->lastMoveTime = time;
}

//------------------------------------------------------------------------------
void
ScBulletEntity::MoveRocket(float step, matrix44& m, vector3& p)
{
    ScServer* server = ScServer::Instance();
    if (this->needsTarget) {
        this->targetId = server->GetNearestEnemyId();
        const Entity* target = server->FindEntityByUniqueId(this->targetId);
        const ScNpcEntity* npc = target && target->IsA(ScNpcEntity::RTTI) ? static_cast<const ScNpcEntity*>(target) : nullptr;
        if (npc && !npc->IsDying()) {
            const vector3 v = npc->GetTransform().GetTranslation() - p;
            const float d = v.Len();
            vector3 h = v;
            h.Normalize();
            this->homingDirection = -h;
            // Turn speed grows with distance: a target 200 away gives a rate of 2 per unit of
            // step, with its sign taken from the homing direction's y.
            this->turnRate = this->homingDirection.y < 0.0f ? -d * 0.01f : d * 0.01f;
            this->needsTarget = false;
        }
    }
    if (!this->HasExpired()) {
        // Turning stops as soon as either y or z comes within 0.01 of the homing direction, since
        // both must still differ.
        if (std::fabs(this->direction.y - this->homingDirection.y) > 0.01f &&
            std::fabs(this->direction.z - this->homingDirection.z) > 0.01f) {
            this->direction.Rotate(XAxis, step * this->turnRate);
            ScWeaponEntity::TurnAboutX(m, -(step * this->turnRate));
            m.SetTranslation(p);
        }
    } else {
        this->Explode();
    }
}

//------------------------------------------------------------------------------
void
ScBulletEntity::MoveRakete(float step, matrix44& m, vector3& p)
{
    // While straight frames remain, the rakete advances and is placed here, and the count drops by
    // one per frame.
    if (this->straightFrames > 0) {
        p.y -= step * this->direction.y;
        p.z -= step * this->direction.z;
        this->Place(m, p);
        this->straightFrames--;
        return;
    }
    ScServer* server = ScServer::Instance();
    if (this->needsTarget) {
        const int id = server->GetNearestEnemyId();
        const Entity* target = server->FindEntityByUniqueId(id);
        if (target && target->IsA(ScNpcEntity::RTTI)) {
            vector3 h = p - target->GetTransform().GetTranslation();
            h.Normalize();
            const float angle = AngleBetween(this->direction, h);
            // A target is taken only when it lies ahead along z and less than 90 degrees off the
            // current heading; the angle is converted from radians for the test.
            if (IsAheadAlongZ(this->direction, h) && angle * float(180.0 / M_PI) < 90.0f) {
                this->homingDirection = h;
                this->targetId = id;
                this->needsTarget = false;
                this->turned = 0.0f;
                this->turnRate = angle;
            }
        }
    }
    if (!this->needsTarget) {
        if (this->turned < this->turnRate) {
            this->turned += RaketeTurnStep;
            // Direction and model turn by the same signed step, its sign taken from the homing
            // direction's y.
            const float a = this->homingDirection.y < 0.0f ? -RaketeTurnStep : RaketeTurnStep;
            this->direction.Rotate(XAxis, a);
            ScWeaponEntity::TurnAboutX(m, a);
            m.SetTranslation(p);
        }
        p.y -= step * this->direction.y;
        p.z -= step * this->direction.z;
        this->Place(m, p);
    }
}

//------------------------------------------------------------------------------
int
ScBulletEntity::CheckCollisions()
{
    kArray<Entity*> touched;
    ScContacts::Collect(this, touched);
    int count = touched.Size();
    for (int i = 0; i < touched.Size(); i++) {
        // HitEntity runs for every contact, so one frame can affect several entities. Null
        // contacts and entities that do not count are subtracted: 3 contacts with one null and one
        // ignored give 1, and the bullet explodes.
        if (nullptr == touched[i] || !this->HitEntity(touched[i])) {
            count--;
        }
    }
    return count;
}

bool
ScBulletEntity::HitEntity(Entity* entity)
{
    if (entity->IsA(ScNpcEntity::RTTI)) {
        return this->HitEnemy(entity);
    }
    if (entity->IsA(ScTriggerEntity::RTTI)) {
        static_cast<ScTriggerEntity*>(entity)->Fire();
        return true;
    }
    if (entity->IsA(ScFallingStones::RTTI)) {
        static_cast<ScFallingStones*>(entity)->TakeDamage(this->power);
        return true;
    }
    if (entity->IsA(ScPlayerEntity::RTTI)) {
        return this->HitPlayer(entity);
    }
    if (entity->IsA(ScItemEntity::RTTI)) {
        static_cast<ScItemEntity*>(entity)->Push(this->direction, this->speed);
        return true;
    }
    // Platforms and scenery stop the shot without any other effect; every other entity is passed
    // through.
    return entity->IsA(ScPlatformEntity::RTTI) || ScSimpleEntity::IsScenery(entity);
}

bool
ScBulletEntity::HitEnemy(Entity* entity)
{
    ScNpcEntity* npc = static_cast<ScNpcEntity*>(entity);
    // An NPC whose kind differs from targetKind does not count as a hit.
    if (npc->GetKind() != this->targetKind) {
        return false;
    }
    if (Water == this->bulletKind) {
        // Water shots hold off the NPC's shooting for the bullet's lifetime instead of damaging
        // it, and they are not reported through OnHit.
        npc->DelayShooting(this->lifetime);
        return true;
    }
    ScServer::Instance()->OnHit(npc->GetDbLocation());
    // Damage applies only when both tests agree: a petrovile shot hurts only petrify-only NPCs,
    // and any other shot hurts only the rest. The hit counts either way.
    if ((Petrovile == this->bulletKind) == npc->IsPetrifyOnly()) {
        npc->TakeDamage(this->power);
    }
    return true;
}

bool
ScBulletEntity::HitPlayer(Entity* entity)
{
    ScPlayerEntity* player = static_cast<ScPlayerEntity*>(entity);
    if (player->GetKind() != this->targetKind) {
        return false;
    }
    if (Petrovile == this->bulletKind) {
        // A petrovile shot petrifies an unshielded player and never deals damage; it counts as a
        // hit even when the shield blocks it.
        if (!player->IsShieldActive()) {
            player->Petrify();
        }
        return true;
    }
    kString what("PC");
    what.Append(this->GetDbLocation());
    ScServer::Instance()->OnHit(what);
    const Db::Locator location(this->GetDbLocation());
    player->OnBulletHit(location.GetRowId());
    player->TakeDamage(this->power);
    return true;
}

//------------------------------------------------------------------------------
void
ScBulletEntity::Explode()
{
    if (Petrovile == this->bulletKind) {
        ScServer::Instance()->PlayNamedSound("petroville-treffer");
    }
    if (this->smoke) {
        this->smoke->StopEmitting();
    }
    // Requests removal only once, and only while the bullet is attached, since OnRemoveFromLevel
    // clears active.
    if (this->active && !this->IsMarkedForRemoval()) {
        ScServer::Instance()->MarkForRemoval(this);
    }
}

void
ScBulletEntity::OnExplode()
{
    ScServer* server = ScServer::Instance();
    server->PlayNamedSound(this->GetDbLocation());
    server->CreateEffect(this->explosion, this->GetTransform());
}

//------------------------------------------------------------------------------
void
ScBulletEntity::StartSmoke()
{
    if (!this->smokes || this->smoke) {
        return;
    }
    // A trail whose row is missing would fail in the particle entity.
    const Db::Locator location(SmokeLocation);
    if (!location.IsValid()) {
        if (!SmokeReported) {
            kPrintf("Game::ScBulletEntity::StartSmoke(): no row '%s'\n", SmokeLocation);
            SmokeReported = true;
        }
        return;
    }
    ScServer* server = ScServer::Instance();
    Entity* entity = server->CreateEntity("Particle");
    entity->SetDbLocation(SmokeLocation);
    entity->SetTransform(this->GetTransform());
    server->GetCurrentLevel()->AddEntity(entity);
    // Kept as a raw pointer so OnBeginFrame can move the trail and later remove it; the cast
    // relies on the "Particle" type creating a ScParticleEntity.
    this->smoke = static_cast<ScParticleEntity*>(entity);
}

} // namespace Game
