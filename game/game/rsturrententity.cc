/*
 * Drives a wall turret that opens when the player comes near, shoots and explodes when its
 * hitpoints run out. OnAttachToLevel reads the row's attributes and registers the turret as an
 * enemy. Each on-screen frame, OnBeginFrame updates inRange from the player's position and then
 * steps the state: the first in-range frame opens the turret. After that, the "Gatling" row fires
 * on its own timer, while the others play "shoot" and fire from OnAnimStart once OpenDelay has
 * passed. OnMoveAfter handles the death once and moves the collide shape with the turret.
 */
#include "game/game/rsturrententity.h"
#include "db/locator.h"
#include "game/game/rsserver.h"
#include "game/sccharentity.h"
#include "game/scplayerentity.h"
#include "game/scweaponentity.h"
#include "mathlib/kmath.h"
#include "physics/shape.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::RsTurrentEntity, Game::ScTurrentEntity)

namespace Game
{

namespace
{
// Kill-stat slots passed to RegisterKill; both lie within the 19 slots that RsServer keeps.
const int GatlingSlot = 17;
const int OtherTurretSlot = 18;
const int DeathScore = 10;
// SO and SW turrets get their collide box lowered in y by this much.
const float CeilingDrop = 6.0f;
const float Range = 70.0f;
// d.z is the turret's z less the player's. Below this, the player is more than 5 units past a W
// turret: a turret at z 40 and a player at z 46 give -6.
const float PassedZ = -5.0f;
const double OpenDelay = 0.8;
/// The depth of the "start" shot when there is no player to fly at.
const float AnimStartX = 4.5f;

/// "O" turrets shoot at a plane that has passed them, to +z.
bool
FacesForward(RsTurrentEntity::Direction d)
{
    return RsTurrentEntity::NO == d || RsTurrentEntity::SO == d;
}
} // namespace

//------------------------------------------------------------------------------
RsTurrentEntity::RsTurrentEntity() :
    state(0),
    inRange(false),
    turretKind(1),
    direction(NW),
    nextShotTime(0.0),
    lastShotTime(0.0),
    points(0),
    collideBoxOffset(0.0f, 0.0f, 0.0f)
{
}

//------------------------------------------------------------------------------
RsTurrentEntity::~RsTurrentEntity()
{
}

//------------------------------------------------------------------------------
RsTurrentEntity::Direction
RsTurrentEntity::GetDirectionOfName(const kString& name)
{
    // Any other name, including the one passed when the row has no "Direction", gives NW.
    if (name == "NO") {
        return NO;
    }
    if (name == "SO") {
        return SO;
    }
    if (name == "SW") {
        return SW;
    }
    return NW;
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::OnAttachToLevel(Level* l)
{
    ScTurrentEntity::OnAttachToLevel(l);
    // state 0 is closed and 1 is open; each attach starts closed.
    this->state = 0;
    if (this->HasRowAttr("Hitpoints")) {
        this->hitpoints = this->GetRowAttr("Hitpoints").GetFloat();
    }
    if (this->HasRowAttr("Explosion")) {
        this->explosion = this->GetRowAttr("Explosion").GetString();
    }
    if (this->HasRowAttr("Points")) {
        this->points = this->GetRowAttr("Points").GetInt();
    }
    if (this->HasRowAttr("CollideBoxOffset")) {
        this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
    }
    if (this->HasRowAttr("ShootOffset")) {
        this->shootOffset = this->GetRowAttr("ShootOffset").GetVector3();
    }
    if (this->HasRowAttr("HardpointShootName")) {
        this->shootHardpoint = this->GetRowAttr("HardpointShootName").GetString();
    }
    // Only with this flag does OnAnimStart fire the non-gatling shot.
    this->shootAtHardpoint = this->HasRowAttr("HasHardpointShoot") && this->GetRowAttr("HasHardpointShoot").GetBool();
    this->PlayBase("idle");
    this->direction = GetDirectionOfName(this->HasRowAttr("Direction") ? this->GetRowAttr("Direction").GetString() : "");
    if (SO == this->direction || SW == this->direction) {
        this->collideBoxOffset.y -= CeilingDrop;
    }
    // turretKind is 0 for the row "Gatling" and 1 for every other row.
    this->turretKind = Db::Locator(this->GetDbLocation()).GetRowId() == "Gatling" ? 0 : 1;
    this->SetKind("NPC");
    RsServer::Instance()->AddEnemy();
}

//------------------------------------------------------------------------------
/**
    "W" turrets face the coming player and close once he is past them; "O"
    turrets open once he is past and stay open.
*/
void
RsTurrentEntity::UpdateRange(const vector3& playerPosition)
{
    const vector3 d = this->GetTransform().GetTranslation() - playerPosition;
    // O turrets latch: once the player's z passes the turret's, inRange stays true, and nothing
    // here clears it.
    if (NO == this->direction || SO == this->direction) {
        if (d.z < 0.0f) {
            this->inRange = true;
        }
        return;
    }
    // W turrets are in range within 70 units in all three axes while the player is not yet 5 past.
    // For example, d = (0, 30, 40) has length 50, so the turret is in range.
    if (d.z >= PassedZ) {
        this->inRange = d.Len() <= Range;
        return;
    }
    // Once the player is past, an open W turret closes, so it must open again, with a new delay,
    // before shooting.
    this->inRange = false;
    if (1 == this->state) {
        this->Close();
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::UpdateState(double now)
{
    if (!this->inRange) {
        return;
    }
    // One step per frame: the first in-range frame only opens the turret. Later frames fire the
    // gatling or restart the "shoot" animation, whose start triggers OnAnimStart.
    if (0 == this->state) {
        this->Open(now);
    } else if (this->IsGatling()) {
        this->FireGatling(now);
    } else {
        this->PlayAnimation("shoot");
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::Open(double now)
{
    this->state = 1;
    this->ForceOverlay("ready");
    this->PlayBase("shoot");
    // Only OnAnimStart checks nextShotTime; FireGatling spaces its shots by lastShotTime alone.
    this->nextShotTime = now + OpenDelay;
}

void
RsTurrentEntity::Close()
{
    this->state = 0;
    this->ForceOverlay("readyend");
    this->PlayBase("idle");
}

//------------------------------------------------------------------------------
/**
    The character ends the overlay only when drawn; the game time decides
    when the next one may start, as for the enemies.
*/
void
RsTurrentEntity::ForceOverlay(const kString& name)
{
    Graphics::ScCharEntity* character = this->GetCharEntity();
    if (character && character->GetCharacter()) {
        character->SetOverlayAnimation(name);
    }
    // The end time comes from the game time, so the overlay counts as finished even when the
    // character is not drawn.
    this->overlayDuration = this->GetOverlayDuration(name);
    this->overlayEndTime = this->GetGameTime() + this->overlayDuration;
}

void
RsTurrentEntity::PlayBase(const kString& name)
{
    Graphics::ScCharEntity* character = this->GetCharEntity();
    if (character && character->GetCharacter()) {
        character->SetBaseAnimation(name, true);
    }
}

//------------------------------------------------------------------------------
float
RsTurrentEntity::GetAimAngle(Direction d)
{
    // NW and SO tilt by 45 degrees, NO and SW by 325 degrees about x.
    return (NW == d || SO == d) ? kDegToRad(45.0f) : kDegToRad(325.0f);
}

matrix44
RsTurrentEntity::GetAimMatrix(Direction d, const vector3& muzzle)
{
    matrix44 m;
    // Forward-facing turrets are first turned half a circle about y, then tilted, and the muzzle
    // position then sets the translation.
    if (FacesForward(d)) {
        m.RotateY(float(M_PI));
    }
    m.RotateX(GetAimAngle(d));
    m.SetTranslation(muzzle);
    return m;
}

vector3
RsTurrentEntity::GetAnimStartOffset(Direction d)
{
    // Offsets from the shoot joint for animation-driven shots, one per direction; NW takes the
    // default.
    switch (d) {
    case NO:
        return vector3(0.0f, 2.0f, 4.0f);
    case SO:
        return vector3(0.0f, 2.5f, -2.7f);
    case SW:
        return vector3(0.0f, -2.5f, -5.0f);
    default:
        return vector3(0.0f, -0.7f, 1.2f);
    }
}

//------------------------------------------------------------------------------
/**
    The joint matrix is relative to the character, which stands at the
    turret's transform.
*/
vector3
RsTurrentEntity::GetShootJointPosition() const
{
    const matrix44& m = this->GetTransform();
    const Graphics::ScCharEntity* character = this->GetCharEntity();
    // Without a character or a named hardpoint, or when the joint is not found, the turret's own
    // position is used.
    const int joint = (character && character->GetCharacter() && !this->shootHardpoint.IsEmpty())
                          ? character->GetJointIndexByName(this->shootHardpoint)
                          : -1;
    if (joint < 0) {
        return m.GetTranslation();
    }
    return m.TransformCoord(character->GetJointMatrix(joint).GetTranslation());
}

matrix44
RsTurrentEntity::GetGatlingMuzzle() const
{
    // shootOffset is added after the joint is moved into world space, so it does not turn with the
    // turret.
    return GetAimMatrix(this->direction, this->GetShootJointPosition() + this->shootOffset);
}

/**
    A fixed x of 4.5 lies 4.5 behind the depth our levels fly at, and no
    shell there can touch the plane; the plane's depth less its dive keeps
    the shot in the plane of play and a dive still dodges it.
*/
float
RsTurrentEntity::GetPlayDepth()
{
    const RsServer* rules = RsServer::Instance();
    if (!rules->HasPlayer()) {
        return AnimStartX;
    }
    const ScPlayerEntity* player = rules->GetPlayer();
    // For example, a player at x 2 with a depth offset of 0.5 gives 1.5.
    return player->GetTransform().GetTranslation().x - player->GetDepthOffset();
}

matrix44
RsTurrentEntity::GetAnimStartMuzzle() const
{
    vector3 p = this->GetShootJointPosition() + GetAnimStartOffset(this->direction);
    // Only x is replaced; y and z keep the joint position plus the direction's offset.
    p.x = GetPlayDepth();
    return GetAimMatrix(this->direction, p);
}

//------------------------------------------------------------------------------
/// Along the muzzle's z axis, as every enemy fires: the shot flies against it.
void
RsTurrentEntity::FireFrom(const matrix44& muzzle)
{
    // Only the first weapon fires; a turret without weapons stays silent.
    if (0 == this->weapons.Size()) {
        return;
    }
    // Row 2 of the muzzle matrix gives both the weapon's placement and the direction of the shot.
    const vector4 z = muzzle.GetRow(2);
    this->weapons[0]->SetTransform(muzzle);
    this->weapons[0]->FireOnce(muzzle, vector3(z.x, z.y, z.z));
}

/// The turret's own "FireRate" spaces the shots, not the weapon's.
void
RsTurrentEntity::FireGatling(double now)
{
    // The gap must exceed fireRate strictly: with fireRate 0.2 and a last shot at 10.0, the next
    // goes at the first frame after 10.2. lastShotTime starts at 0, so the first frame after
    // opening usually fires.
    if (now - this->lastShotTime > double(this->fireRate)) {
        this->FireFrom(this->GetGatlingMuzzle());
        this->lastShotTime = now;
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::OnAnimStart()
{
    // Gatling shots come only from FireGatling, turrets without the hardpoint flag never fire
    // here, and a dying turret stops shooting.
    if (this->IsGatling() || !this->shootAtHardpoint || this->dying) {
        return;
    }
    const double now = RsServer::Instance()->GetTime();
    // Animation starts within OpenDelay of opening produce no shot.
    if (now < this->nextShotTime) {
        return;
    }
    this->FireFrom(this->GetAnimStartMuzzle());
    this->lastShotTime = now;
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::OnBeginFrame()
{
    ScTurrentEntity::OnBeginFrame();
    RsServer* rules = RsServer::Instance();
    // Off screen, without a player or while paused, range and state stay frozen, though the base
    // class's step still runs.
    if (this->IsPaused() || this->dying || !rules->HasPlayer() || !this->IsOnScreen()) {
        return;
    }
    this->UpdateRange(rules->GetPlayer()->GetTransform().GetTranslation());
    this->UpdateState(rules->GetTime());
}

//------------------------------------------------------------------------------
/**
    Runs once: a dying turret neither scores nor counts again.
*/
void
RsTurrentEntity::OnMoveAfter()
{
    ScTurrentEntity::OnMoveAfter();
    if (this->dying) {
        return;
    }
    RsServer* rules = RsServer::Instance();
    // Scores a fixed 10 and registers the kill with the row's "Points". dying is set at once, so
    // the next frames return early and never count the turret twice.
    if (this->hitpoints <= 0.0f) {
        rules->AddScore(DeathScore);
        rules->RegisterKill(this->IsGatling() ? GatlingSlot : OtherTurretSlot, this->points);
        this->dying = true;
        this->SpawnExplosion();
        rules->MarkForRemoval(this);
        return;
    }
    // The collide shape follows the turret's full transform, moved by collideBoxOffset in world
    // space.
    if (this->collideShape) {
        matrix44 m = this->GetTransform();
        m.SetTranslation(m.GetTranslation() + this->collideBoxOffset);
        this->collideShape->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::TakeDamage(int n)
{
    // Damage counts only while the turret is on screen, not immortal and not dying.
    if (!this->immortal && !this->dying && this->IsOnScreen()) {
        this->hitpoints -= float(n);
    }
}

//------------------------------------------------------------------------------
void
RsTurrentEntity::SpawnExplosion()
{
    matrix44 m = this->GetTransform();
    vector3 position = m.GetTranslation();
    // The explosion appears 5 units above NO and NW turrets and 5 units below SO and SW ones.
    position.y += (NO == this->direction || NW == this->direction) ? 5.0f : -5.0f;
    m.SetTranslation(position);
    RsServer* rules = RsServer::Instance();
    rules->CreateEffect(this->explosion, m);
    rules->PlayNamedSound("TurrentExplosion");
}

} // namespace Game
