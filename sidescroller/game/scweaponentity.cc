/*
 * Weapon used by both the player and enemies. Its stats come from the row "db:Weapon:Weapon"
 * followed by its number, and its target kind goes into every bullet. Fire lets shots through only
 * after the fire interval, then either spreads a fan of bullets or drives a single particle beam.
 * Every bullet goes through SpawnBullet, which takes munition and has the server create the
 * bullet. Upgrade trades multishoot, fire rate and power against each other, and the beam pointer
 * lives from the first beam fire until it is released on removal or replaced.
 */
#include "game/scweaponentity.h"
#include "db/locator.h"
#include "game/level.h"
#include "game/scbulletentity.h"
#include "game/scparticleentity.h"
#include "game/scplayerentity.h"
#include "game/scserver.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "kernel/ktypes.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::ScWeaponEntity, Game::Entity)

namespace Game
{

namespace
{

// Compared as a string with the beam style; a water beam also plays and stops the named sound.
const char* const WaterBeam = "db:Beam:Waterbeam";
const char* const WaterSound = "waffewasser";
const vector3 XAxis(1.0f, 0.0f, 0.0f);

} // namespace

//------------------------------------------------------------------------------
ScWeaponEntity::ScWeaponEntity() :
    weaponNumber(1),
    screenName("Default Weapon"),
    slot(1),
    munition(0),
    infiniteMunition(false),
    ballistic(false),
    ballisticRotate(0.0f),
    smokes(false),
    smokeFrequency(0.0f),
    basePower(0),
    power(30),
    maxPower(0),
    powerIncrease(0),
    minFireInterval(0.0f),
    fireInterval(0.1f),
    baseFireInterval(0.0f),
    fireIntervalVariation(0.0f),
    lastFireTime(0.0),
    multishoot(1),
    maxMultishoot(0),
    bulletSpeed(0.0f),
    bulletRow("db:Bullet:Default Bullet"),
    effectLifetime(0.0f),
    targetKind("PC"),
    fireStyle("straight"),
    beamStyle("db:Beam:Firebeam"),
    shown(false)
{
}

//------------------------------------------------------------------------------
/// Enemies' weapons are never in the level: their beam goes with them.
ScWeaponEntity::~ScWeaponEntity()
{
    if (this->beam.isvalid()) {
        this->beam->SetMarkedForRemoval(true);
    }
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::OnRemoveFromLevel()
{
    this->ReleaseBeam();
    Entity::OnRemoveFromLevel();
}

void
ScWeaponEntity::ReleaseBeam()
{
    if (!this->beam.isvalid()) {
        return;
    }
    // Emission stops before the particle entity is marked, and the pointer is cleared so no later
    // frame touches it.
    this->beam->StopEmitting();
    this->beam->SetMarkedForRemoval(true);
    this->beam = nullptr;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::OnBeginFrame()
{
    if (this->beam.isvalid()) {
        this->beam->SetTransform(this->GetTransform());
        // A beam that has burnt out is handed to the server for removal and forgotten; the next
        // beam fire then creates a new one.
        if (!this->beam->IsAlive()) {
            ScServer::Instance()->MarkForRemoval(this->beam.get());
            this->beam = nullptr;
        }
    }
    ScServer* server = ScServer::Instance();
    // Only a weapon with a model follows the player each frame. It takes the player's orientation
    // unchanged and the player's position plus the row's offset.
    if (this->graphics.isvalid() && server->HasPlayer()) {
        matrix44 m = server->GetPlayer()->GetTransform();
        m.SetTranslation(m.GetTranslation() + this->offset);
        Entity::SetTransform(m);
        this->graphics->SetTransform(m);
    }
    Entity::OnBeginFrame();
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::CreateGraphicsEntities()
{
    this->graphics = kNew(Graphics::Entity);
    this->AddGraphicsEntity(this->graphics.get());
}

void
ScWeaponEntity::SetupGraphicsEntities()
{
    // CreateGraphicsEntities must have run first. Visibility then follows the shown flag, so an
    // earlier Show or Hide still holds.
    k_assert2(this->GetNumGraphicsEntities() > 0, "ge");
    Entity::SetupGraphicsEntities();
    this->graphics->SetVisible(this->shown);
}

Graphics::Entity*
ScWeaponEntity::GetModel() const
{
    return this->graphics.isvalid() ? this->graphics.get() : nullptr;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::SetWeapon(const kString& rowName)
{
    // The row that is read is chosen by the weapon number, not by rowName. rowName stays as the
    // screen name only when no row exists; a found row overwrites it.
    this->screenName = rowName;
    this->ReadAttributes();
}

kString
ScWeaponEntity::GetRowName() const
{
    kString name("db:Weapon:Weapon");
    name.AppendInt(this->weaponNumber);
    return name;
}

//------------------------------------------------------------------------------
/**
    A weapon number without a row keeps the defaults: levels name weapons
    by number, and a wrong number must not stop the game.
*/
void
ScWeaponEntity::ReadAttributes()
{
    const Db::Locator row(this->GetRowName());
    if (!row.IsValid()) {
        kPrintf("Game::ScWeaponEntity::ReadAttributes(): no row '%s'\n", row.GetString().Get());
        return;
    }
    // The current and base values of interval and power start out equal, so ResetUpgrades returns
    // to these row values.
    this->baseFireInterval = this->fireInterval = row.GetAttr("FireRate").GetFloat();
    this->fireIntervalVariation = row.GetAttr("FireRateVari").GetFloat();
    this->minFireInterval = row.GetAttr("FireRateMin").GetFloat();
    this->basePower = this->power = row.GetAttr("Power").GetInt();
    this->maxPower = row.GetAttr("MaxPower").GetInt();
    this->powerIncrease = row.GetAttr("PowerIncrease").GetInt();
    this->smokes = row.GetAttr("Smokes").GetBool();
    this->screenName = row.GetAttr("Screenname").GetString();
    this->bulletRow = row.GetAttr("Bullet").GetString();
    this->smokeFrequency = row.GetAttr("SmokeFrequency").GetFloat();
    this->bulletSpeed = row.GetAttr("Speed").GetFloat();
    this->fireStyle = row.GetAttr("Firestyle").GetString();
    this->ballisticRotate = row.GetAttr("Ballistic Rotate").GetFloat();
    this->maxMultishoot = row.GetAttr("MultishootMax").GetInt();
    this->slot = row.GetAttr("Slot").GetInt();
    this->offset = row.GetAttr("Offset").GetVector3();
    this->effectLifetime = row.GetAttr("EffectLifeTime").GetFloat();
    this->beamStyle = row.GetAttr("BeamStyle").GetString();
    // Start munition is added, not set, so each read adds another portion.
    this->munition += row.GetAttr("StartMunition").GetInt();
    this->bulletOffset = row.GetAttr("BulletOffset").GetVector3();
    this->ballistic = row.GetAttr("Ballistic").GetBool();
    this->muzzleFlash = row.GetAttr("MuzzleFlash").GetString();
    this->explosion = row.GetAttr("Explosion").GetString();
}

int
ScWeaponEntity::StartMunition() const
{
    const Db::Locator row(this->GetRowName());
    // Gives 0 when the row has no such attribute.
    return row.HasAttr("StartMunition") ? row.GetAttr("StartMunition").GetInt() : 0;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::SetMunition(int m)
{
    // Anything above MaxMunition is cut to MaxMunition; negative values are kept.
    this->munition = m >= MaxMunition + 1 ? MaxMunition : m;
}

void
ScWeaponEntity::AddStartMunition()
{
    const int m = this->munition + this->StartMunition();
    this->munition = m < MaxMunition ? m : MaxMunition;
}

void
ScWeaponEntity::Refill()
{
    this->AddStartMunition();
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::SetFireRate(float interval)
{
    this->fireInterval = interval;
    this->ResetFireTimer();
}

void
ScWeaponEntity::ResetFireTimer()
{
    // Places the last shot one interval before time 0. At time 0.2 with an interval of 0.5, the
    // elapsed time is 0.7, so the next Fire passes at once.
    this->lastFireTime = -this->fireInterval;
}

void
ScWeaponEntity::ResetUpgrades()
{
    this->power = this->basePower;
    // Hide calls this, so a hidden weapon loses all of its upgrades.
    this->multishoot = 1;
    this->fireInterval = this->baseFireInterval;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::Upgrade(int kind)
{
    ScServer* server = ScServer::Instance();
    switch (kind) {
    case 1:
        if (this->multishoot < this->maxMultishoot) {
            // A fan of two would fly lopsided.
            this->multishoot = 2 == this->multishoot + 1 ? 3 : this->multishoot + 1;
            // Each kind of upgrade resets the other two to their base values, so only one kind
            // holds at a time.
            this->fireInterval = this->baseFireInterval;
            this->power = this->basePower;
        } else {
            server->PlayNamedSound("MultishootMax");
        }
        break;
    case 2:
        // Halves only while the half stays above the minimum: a base of 0.4 with a minimum of 0.1
        // goes to 0.2, then stops, since 0.1 is not above 0.1.
        if (this->fireInterval * 0.5f > this->minFireInterval) {
            this->fireInterval *= 0.5f;
            this->multishoot = 1;
            this->power = this->basePower;
        } else {
            server->PlayNamedSound("FireRateMax");
        }
        break;
    case 3:
        // With base 30, step 10 and maximum 50, power goes 30, 40, 50, and then the next upgrade
        // plays the max sound.
        if (this->power < this->maxPower) {
            this->power += this->powerIncrease;
            this->multishoot = 1;
            this->fireInterval = this->baseFireInterval;
        } else {
            server->PlayNamedSound("PowerMax");
        }
        break;
    default:
        break;
    }
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::Show()
{
    this->shown = true;
    if (this->graphics.isvalid()) {
        this->graphics->SetVisible(true);
    }
}

void
ScWeaponEntity::Hide()
{
    this->shown = false;
    if (this->graphics.isvalid()) {
        this->graphics->SetVisible(false);
    }
    this->ResetUpgrades();
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::FollowOwner(const matrix44& carrier)
{
    matrix44 m = carrier;
    const vector4 z = m.GetRow(2);
    m.SetRow(2, vector4(-z.x, -z.y, -z.z, z.w));
    m.RotateY(float(M_PI));
    m.SetTranslation(carrier.GetTranslation() + this->offset);
    Entity::SetTransform(m);
    if (this->graphics.isvalid()) {
        this->graphics->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::TurnAbout(matrix44& m, const vector3& axis, float angle)
{
    const vector3 t = m.GetTranslation();
    // Clearing the position first makes the rotation turn the matrix in place, instead of swinging
    // its position about the origin.
    m.SetTranslation(vector3(0.0f, 0.0f, 0.0f));
    m.Rotate(axis, angle);
    m.SetTranslation(t);
}

void
ScWeaponEntity::TurnAboutX(matrix44& m, float angle)
{
    TurnAbout(m, XAxis, angle);
}

bool
ScWeaponEntity::IsWaterBeam(const kString& style)
{
    return style == WaterBeam;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::Fire(matrix44 muzzle, vector3 direction)
{
    const double t = ScServer::Instance()->GetTime();
    const double elapsed = t - this->lastFireTime;
    // When the time is behind the last shot, the timer is re-based to now. This call still does
    // not fire, and the next shot passes once a full interval has gone by.
    if (elapsed < 0.0) {
        this->lastFireTime = t;
    }
    if (!(elapsed > double(this->fireInterval))) {
        return;
    }
    if (this->fireStyle == "beam") {
        this->FireBeam(muzzle, direction);
    } else {
        this->FireFan(muzzle, direction);
        // Only a weapon aimed at the player, with target kind "PC", lengthens its interval.
        if (this->targetKind == "PC") {
            this->GrowEnemyInterval();
        }
    }
    // Recorded for every call that passes the gate, including a first beam fire that only created
    // the beam.
    this->Fired(t);
}

//------------------------------------------------------------------------------
/**
    Each ballistic tilt turns the shot once: the middle one by a random
    share of the rotate, the side ones by their fan angle.
*/
void
ScWeaponEntity::FireFan(const matrix44& muzzle, const vector3& direction)
{
    const bool odd = 1 == this->multishoot % 2;
    // An odd count puts one bullet in the middle; the rest fly as side shots.
    if (odd) {
        matrix44 m = muzzle;
        vector3 d = direction;
        if (this->ballistic) {
            d.Rotate(XAxis, -(float(kRand()) * 0.00001f * this->ballisticRotate));
            TurnAboutX(m, this->ballisticRotate);
        }
        this->SpawnBullet(m, d);
    }
    if (1 == this->multishoot) {
        return;
    }
    const int n = odd ? this->multishoot - 1 : this->multishoot;
    for (int k = 1; k <= n; k++) {
        // Side angles alternate in sign and grow with k. Without ballistics, a count of 3 gives
        // the middle shot, then +0.07 and -0.14; a count of 2 gives +0.07 and -0.14 with no middle
        // shot. With ballistics, each angle is the rotate minus k times 0.1.
        float a = this->ballistic ? this->ballisticRotate - float(k) * 0.1f : float(k) * 0.07f;
        if (0 == k % 2) {
            a = -a;
        }
        matrix44 m = muzzle;
        vector3 d = direction;
        d.Rotate(XAxis, -a);
        TurnAboutX(m, a);
        this->SpawnBullet(m, d);
    }
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::GrowEnemyInterval()
{
    // The added step is in tenths: a variation of 1.0 and a base of 0.5 give v = 5, so 0 to 0.4 is
    // added at random. The step adds to the current interval, so every shot can lengthen it until
    // an upgrade or reset restores the base.
    float v = (this->fireIntervalVariation - this->baseFireInterval) * 10.0f;
    if (0.0f == v) {
        v = 1.0f;
    }
    int n = int(v);
    if (n <= 0) {
        // A variation below the rate would make a negative modulus.
        n = 1;
    }
    this->fireInterval += float(kRand() % n) * 0.1f;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::FireBeam(const matrix44& muzzle, const vector3& direction)
{
    if (!this->beam.isvalid()) {
        // The first call only creates the beam at the muzzle; no bullet leaves on that call.
        this->CreateBeam(muzzle);
        return;
    }
    if (!this->beam->IsEmitting()) {
        this->beam->StartEmitting();
        if (IsWaterBeam(this->beamStyle)) {
            ScServer::Instance()->PlayNamedSound(WaterSound);
        }
    }
    // Later calls restart a stopped emission, align the beam to the weapon's own transform rather
    // than to the muzzle, and spawn one bullet.
    this->beam->SetTransform(this->GetTransform());
    this->SpawnBullet(muzzle, direction);
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::Fired(double t)
{
    this->lastFireTime = t;
    ScServer::Instance()->OnWeaponFired(this->bulletRow);
}

//------------------------------------------------------------------------------
bool
ScWeaponEntity::FireOnce(matrix44 muzzle, vector3 direction)
{
    // Ignores the fire interval and always returns true. A ballistic shot turns by the full
    // rotate, with no random share.
    if (this->fireStyle == "beam") {
        this->FireBeam(muzzle, direction);
    } else {
        if (this->ballistic) {
            direction.Rotate(XAxis, -this->ballisticRotate);
            TurnAboutX(muzzle, this->ballisticRotate);
        }
        this->SpawnBullet(muzzle, direction);
    }
    this->Fired(ScServer::Instance()->GetTime());
    return true;
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::SpawnBullet(const matrix44& muzzle, vector3 direction)
{
    // A weapon whose screen name is "Nothing" spawns nothing and uses no munition.
    if (this->screenName == "Nothing") {
        return;
    }
    if (!this->infiniteMunition) {
        // Munition drops by one and stops at 0; spawning the bullet does not depend on the
        // munition left.
        this->munition = this->munition - 1 > 0 ? this->munition - 1 : 0;
    }
    ScServer* server = ScServer::Instance();
    ScBulletEntity* bullet = server->NewBullet();
    bullet->SetDbLocation(this->bulletRow);
    bullet->SetTransform(muzzle);
    bullet->SetSmokes(this->smokes);
    bullet->SetPower(this->power);
    bullet->SetDirection(direction);
    bullet->SetTargetKind(this->targetKind);
    bullet->SetSmokeFrequency(this->smokeFrequency);
    // The bullet's speed is the camera's current speed plus the row's speed.
    bullet->SetSpeed(server->GetCameraSpeed() + this->bulletSpeed);
    bullet->SetBallistic(this->ballistic);
    bullet->SetBallisticRotate(this->ballisticRotate * 0.1f);
    bullet->SetEffectLifeTime(this->effectLifetime);
    bullet->SetExplosion(this->explosion);
    // This also records the shot time; Fired later sets it again, to the time that Fire read at
    // its start.
    this->lastFireTime = server->GetTime();
    server->CreateEffect(this->muzzleFlash, muzzle);
}

//------------------------------------------------------------------------------
void
ScWeaponEntity::CreateBeam(const matrix44& m)
{
    ScServer* server = ScServer::Instance();
    if (IsWaterBeam(this->beamStyle)) {
        server->PlayNamedSound(WaterSound);
    }
    Entity* entity = server->CreateEntity("Particle");
    entity->SetDbLocation(this->beamStyle);
    entity->SetTransform(m);
    // The new particle entity joins the current level before any old beam is released, then takes
    // its place.
    server->GetCurrentLevel()->AddEntity(entity);
    this->ReleaseBeam();
    this->beam = static_cast<ScParticleEntity*>(entity);
}

void
ScWeaponEntity::StartBeam(const matrix44& m)
{
    this->CreateBeam(m);
}

void
ScWeaponEntity::StopFire()
{
    if (IsWaterBeam(this->beamStyle)) {
        ScServer::Instance()->StopNamedSound(WaterSound);
    }
    if (this->beam.isvalid()) {
        // The beam is kept and only its emission stops, so the next beam fire restarts it.
        this->beam->StopEmitting();
    }
}

} // namespace Game
