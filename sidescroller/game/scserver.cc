/*
 * Implements the side-scroller server: a factory that maps category strings to entity classes,
 * keeping the player vehicle and side-scroll camera it makes and resetting the score for each new
 * player. Trigger runs the per-frame bookkeeping. Queued bullets join the level, running effects
 * advance and finished ones are dropped, the nearest-enemy search restarts, the camera updates its
 * speed, watch buttons are polled and the screen extent is handed to the player. The screen extent
 * comes from the camera's FOV and the player's depth along x, and the on-screen tests compare y
 * and z offsets against it. Effects come from the server's own bank, are kept running, and are
 * lifted above any ground their box sinks into.
 */
#include "game/scserver.h"
#include "db/locator.h"
#include "game/level.h"
#include "game/scbulletentity.h"
#include "game/scgroupnpcentity.h"
#include "game/schelicoptercharacters.h"
#include "game/scitementity.h"
#include "game/scnpcentity.h"
#include "game/scparticleentity.h"
#include "game/scplatformentity.h"
#include "game/scplayerentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/sctriggerentity.h"
#include "game/scturrententity.h"
#include "game/scweaponentity.h"
#include "game/simpleentity.h"
#include "graphics/effectgraphicsentity.h"
#include "graphics/entity.h"
#include "input/server.h"
#include "vfx/server.h"
#include "misc/kconserver.h"

#include <algorithm>
#include <cmath>

TOLL_IMPLEMENT_RTTI(Game::ScServer, Game::Server)

namespace Game
{

// Only one instance may exist at a time: the constructor asserts the slot is empty before filling
// it, and the destructor clears it so a later server can be made.
ScServer* ScServer::Singleton = 0;

//------------------------------------------------------------------------------
ScServer::ScServer() :
    nearestEnemyDistance(1000.0f),
    nearestEnemyId(0),
    cameraExists(false),
    points(0),
    stateFlag(false),
    playerExists(false),
    suckItems(false),
    screenExtent(0.0f),
    cameraSpeed(0.1f),
    difficultyLevel(0)
{
    k_assert2(0 == Singleton, "0 == Singleton");
    Singleton = this;
}

//------------------------------------------------------------------------------
ScServer::~ScServer()
{
    k_assert2(0 != Singleton, "Singleton");
    Singleton = 0;
    // Drops the server's references to the bank, effects, queued bullets, camera and player.
    this->effectBank = 0;
    this->runningEffects.Clear();
    this->queuedBullets.Clear();
    this->camera = 0;
    this->player = 0;
}

//------------------------------------------------------------------------------
bool
ScServer::Open()
{
    // The bank is opened before the base server opens, and the difficulty level becomes 1 here,
    // not the constructor's 0.
    this->effectBank = kNew(VFX::Bank);
    this->effectBank->SetFilename("tables:effects.xml");
    this->effectBank->Open();
    this->difficultyLevel = 1;
    return Server::Open();
}

//------------------------------------------------------------------------------
void
ScServer::Close()
{
    // Clears the effects and queued bullets before the base server closes; the exists flags are
    // reset afterwards, so HasPlayer and HasCamera report none.
    k_assert2(this->IsOpen(), "this->isOpen");
    this->effectBank->Close();
    this->runningEffects.Clear();
    this->queuedBullets.Clear();
    Server::Close();
    this->camera = 0;
    this->player = 0;
    this->cameraExists = false;
    this->playerExists = false;
}

//------------------------------------------------------------------------------
Entity*
ScServer::CreateEntity(const kString& category)
{
    if (category == "PC") {
        ScPlayerEntity* entity = kNew(ScPlayerEntity);
        // The server keeps this vehicle as its player, and the score restarts at 0 with each new
        // player.
        this->player = entity;
        this->points = 0;
        this->playerExists = true;
        return entity;
    }
    if (category == "SideScrollCamera") {
        ScSidescrollCamera* entity = kNew(ScSidescrollCamera);
        this->camera = entity;
        this->cameraExists = true;
        // The FOV comes from the database row for the default camera; UpdateScreenExtent derives
        // the visible area from it.
        const Db::Locator locator("db:SideScrollCamera:Default SideScrollCamera");
        entity->SetFov(locator.GetAttr("FOV").GetFloat());
        return entity;
    }
    if (category == "NPC") {
        ScNpcEntity* entity = kNew(ScNpcEntity);
        entity->SetGroupMember(false);
        return entity;
    }
    if (category == "GroupNPC") {
        return kNew(ScGroupNpcEntity);
    }
    if (category == "Weapon") {
        return kNew(ScWeaponEntity);
    }
    if (category == "Items") {
        return kNew(ScItemEntity);
    }
    if (category == "Particle") {
        return kNew(ScParticleEntity);
    }
    if (category == "Simple") {
        return kNew(ScSimpleEntity);
    }
    if (category == "HelicopterCharacters") {
        return kNew(ScHelicopterCharacters);
    }
    if (category == "Geschuetz") {
        return kNew(ScTurrentEntity);
    }
    if (category == "Trigger") {
        return kNew(ScTriggerEntity);
    }
    if (category == "Plattformen") {
        return kNew(ScPlatformEntity);
    }
    // Categories not listed above fall through to the framework's own entity types.
    return Server::CreateEntity(category);
}

//------------------------------------------------------------------------------
void
ScServer::PlaySound(const char* name)
{
    this->PlayNamedSound(kString(name));
}

//------------------------------------------------------------------------------
void
ScServer::AddScore(int n)
{
    this->points += n;
    // The score is clamped at zero, e.g. 30 points plus AddScore(-50) gives -20, which becomes 0.
    if (this->points < 0) {
        this->points = 0;
    }
}

//------------------------------------------------------------------------------
void
ScServer::SetPlayer(ScPlayerEntity* entity)
{
    this->player = entity;
    // The exists flag follows the pointer, so passing null also clears HasPlayer.
    this->playerExists = (0 != entity);
}

//------------------------------------------------------------------------------
void
ScServer::SetCamera(ScSidescrollCamera* entity)
{
    this->camera = entity;
    this->cameraExists = (0 != entity);
}

//------------------------------------------------------------------------------
ScPlayerEntity*
ScServer::GetPlayer() const
{
    return this->player.get();
}

ScSidescrollCamera*
ScServer::GetCamera() const
{
    return this->camera.get();
}

//------------------------------------------------------------------------------
void
ScServer::Trigger()
{
    // Bullets queued during the last frame join the level before anything else runs, so they take
    // part in this frame.
    this->AddQueuedBullets();
    this->UpdateEffects();
    // 1000 marks "no enemy found yet" for the UpdateNearestEnemy calls that follow; nearestEnemyId
    // is not reset, so it keeps the last id found.
    this->nearestEnemyDistance = 1000.0f;
    if (this->cameraExists) {
        this->GetCamera()->UpdateSpeed();
    }
    this->UpdateWatchers();
    if (this->playerExists) {
        // The player receives the extent every frame, not only when UpdateScreenExtent recomputes
        // it.
        this->GetPlayer()->SetScreenExtent(this->screenExtent);
    }
}

//------------------------------------------------------------------------------
void
ScServer::AddQueuedBullets()
{
    Level* level = this->GetCurrentLevel();
    // A null level is allowed only when the queue is empty, since the loop would otherwise
    // dereference it.
    k_assert(level || 0 == this->queuedBullets.Size());
    for (int i = 0; i < this->queuedBullets.Size(); i++) {
        level->AddEntity(this->queuedBullets[i].get());
    }
    // Clearing after the loop adds each bullet to the level exactly once.
    this->queuedBullets.Clear();
}

//------------------------------------------------------------------------------
void
ScServer::ClearRunningEffects()
{
    this->runningEffects.Clear();
}

//------------------------------------------------------------------------------
void
ScServer::UpdateEffects()
{
    // All effects in one frame see the same time.
    const double time = this->GetTime();
    // i advances only past a kept effect, because Erase shifts the next one into slot i. With
    // [done, live], the done one is erased at 0 and the live one is then checked at 0.
    for (int i = 0; i < this->runningEffects.Size();) {
        VFX::Effect* effect = this->runningEffects[i].get();
        effect->SetCurrentTime(time);
        // An inactive effect is never updated; an Update that returns false ends the effect too.
        if (effect->IsActive() && effect->Update()) {
            i++;
        } else {
            this->runningEffects.Erase(i);
        }
    }
}

//------------------------------------------------------------------------------
void
ScServer::UpdateWatchers() const
{
    const Input::Server* input = Input::Server::Instance();
    // Each on/off pair is an else-if, so the on button wins when both are pressed in the same
    // frame.
    if (input->GetButton("watchpolycounton")) {
        kConServer::Instance()->Watch("gfxNumPrim*");
    } else if (input->GetButton("watchpolycountoff")) {
        kConServer::Instance()->Watch("");
    }
    if (input->GetButton("watchOn")) {
        kConServer::Instance()->Watch("Sc*");
    } else if (input->GetButton("watchOff")) {
        kConServer::Instance()->Watch("");
    }
}

//------------------------------------------------------------------------------
void
ScServer::SetStateFlag(bool b)
{
    // Stored only; nothing in this class reads it.
    this->stateFlag = b;
}

bool
ScServer::GetStateFlag() const
{
    return this->stateFlag;
}

//------------------------------------------------------------------------------
void ScServer::OnWeaponFired(kString /*bulletLocation*/) {}
void ScServer::OnWeaponEvent(kString /*bulletLocation*/) {}
void ScServer::OnHit(kString /*what*/) {}
void ScServer::PlayNamedSound(kString /*name*/) {}
void ScServer::StopNamedSound(kString /*name*/) {}
void ScServer::OnScreenText(kString /*name*/) {}
void ScServer::OnScreenImage(kString /*name*/) {}

//------------------------------------------------------------------------------
void
ScServer::ShakeCamera()
{
    // Needs a camera; the shake is centred on the camera's position.
    const vector3 position = this->GetCamera()->GetTransform().GetTranslation();
    VFX::Server::Instance()->AddShakeEffect(position, 20.0f, 1.0f, 0.0006f);
}

//------------------------------------------------------------------------------
void
ScServer::MarkForRemoval(Entity* entity)
{
    k_assert(entity);
    // Only sets the flag; no entity is removed here.
    entity->SetMarkedForRemoval(true);
}

//------------------------------------------------------------------------------
float
ScServer::GetFrameFactor() const
{
    // Gives 2.0 when the frame took twice the camera's standard frame time.
    return float(this->GetFrameTime() / this->GetCamera()->GetStdFrametime());
}

//------------------------------------------------------------------------------
void
ScServer::AddPlayerHitpoints(int n)
{
    // Unlike GetPlayerMunition, this does not check playerExists.
    this->GetPlayer()->AddHitpoints(n);
}

int
ScServer::GetPlayerMunition(int weaponSlot) const
{
    if (!this->playerExists) {
        return 0;
    }
    const ScWeaponEntity* weapon = this->GetPlayer()->GetSlotWeapon(weaponSlot);
    return weapon ? weapon->GetMunition() : 0;
}

void
ScServer::GetPlayerWeaponName(kString& outName, int weaponSlot) const
{
    // Cleared first, so the caller gets an empty name on each early return or when no weapon is
    // selected.
    outName = "";
    if (!this->playerExists) {
        return;
    }
    const ScWeaponEntity* weapon = this->GetPlayer()->GetSlotWeapon(weaponSlot);
    if (weapon) {
        outName = weapon->GetScreenName();
    }
}

//------------------------------------------------------------------------------
void
ScServer::UpdateNearestEnemy(Entity* entity)
{
    // Needs a player. The strict < keeps the first of two equally near enemies.
    const float distance = GetDistance(this->GetPlayer(), entity);
    if (distance < this->nearestEnemyDistance) {
        this->nearestEnemyDistance = distance;
        this->nearestEnemyId = entity->GetUniqueId();
    }
}

float
ScServer::GetDistance(const Entity* a, const Entity* b)
{
    // Full 3D distance between the translations, so depth along x counts too.
    const vector3 d = a->GetTransform().GetTranslation() - b->GetTransform().GetTranslation();
    return d.Len();
}

//------------------------------------------------------------------------------
bool
ScServer::IsOnScreen(const Entity* entity) const
{
    return this->IsOnScreenMargin(entity, 0.0f);
}

bool
ScServer::IsOnScreenMargin(const Entity* entity, float margin) const
{
    if (!this->cameraExists) {
        return false;
    }
    // A positive margin widens the square and a negative one narrows it. With an extent of 40 and
    // a margin of 10, an offset of 45 in z is still on screen.
    const float extent = this->screenExtent + margin;
    const vector3 d = entity->GetTransform().GetTranslation() - this->GetCamera()->GetTransform().GetTranslation();
    // The same half extent applies to y and z, forming a square; depth along x is ignored.
    return std::fabs(d.z) < extent && std::fabs(d.y) < extent;
}

//------------------------------------------------------------------------------
void
ScServer::UpdateScreenExtent()
{
    if (!this->playerExists || !this->cameraExists) {
        return;
    }
    const ScSidescrollCamera* cam = this->GetCamera();
    // The camera looks along x, so depth is the x distance between the camera and the player.
    const float depth = std::fabs(cam->GetTransform().GetTranslation().x - this->GetPlayer()->GetTransform().GetTranslation().x);
    const float halfFov = cam->GetFov() * 0.5f * float(M_PI / 180.0);
    // tan of half the FOV times the depth gives the half height at the player's depth; this is
    // widened by 4/3, then 5 is added. For a FOV of 60 and a depth of 100: 0.577 * 100 * 1.333 + 5
    // ≈ 82.
    this->screenExtent = std::tan(halfFov) * depth * 1.3333334f + 5.0f;
    this->GetPlayer()->SetScreenExtent(this->screenExtent);
}

//------------------------------------------------------------------------------
ScBulletEntity*
ScServer::NewBullet()
{
    // The bullet is not in the level yet; the queue holds it until AddQueuedBullets runs in the
    // next Trigger.
    ScBulletEntity* bullet = kNew(ScBulletEntity);
    this->queuedBullets.Append(bullet);
    return bullet;
}

//------------------------------------------------------------------------------
/**
    Empty "Explosion" and "MuzzleFlash" cells are common in the tables; an
    effect the bank lacks is no reason to stop the game.
*/
VFX::Effect*
ScServer::CreateEffect(kString name, const matrix44& transform)
{
    VFX::Effect* effect = name.IsEmpty() ? nullptr : this->effectBank->CreateEffect(name.Get(), transform);
    if (nullptr == effect) {
        // insert reports true only the first time a name is seen, so each missing name is printed
        // once per server lifetime.
        if (this->reportedEffects.insert(name.Get()).second) {
            kPrintf("Game::ScServer::CreateEffect(): no effect named '%s' in '%s'\n", name.Get(),
                    this->effectBank->GetFilename().Get());
        }
        return nullptr;
    }
    this->runningEffects.Append(effect);
    // The time is set before Activate so the effect starts at the current game time; UpdateEffects
    // then advances it.
    effect->SetCurrentTime(this->GetTime());
    effect->Activate();
    // The lift runs after activation and uses the effect's placed transform.
    this->LiftOffGround(effect);
    return effect;
}

//------------------------------------------------------------------------------
/**
    Particles are camera-facing quads tested against the depth: the part
    of a blast below the top of the ground it lies on is hidden along the
    straight line where each quad meets that top. The camera looks down on
    the ground from far off, so no nearer depth for the quads would show
    them without drawing them over what stands in front; the effect rises
    instead until its box clears the top. Effects in the air keep their
    place.
*/
void
ScServer::LiftOffGround(VFX::Effect* effect) const
{
    VFX::EffectGraphics* graphics = effect->GetGraphics();
    // Only effect graphics of the EffectGraphicsEntity kind have a picture box to test.
    if (!graphics || !graphics->IsA(Graphics::EffectGraphicsEntity::RTTI)) {
        return;
    }
    Graphics::Entity* picture = static_cast<Graphics::EffectGraphicsEntity*>(graphics)->GetEntity();
    const Level* level = this->GetCurrentLevel();
    if (!picture || !level) {
        return;
    }
    const bbox3 box = picture->GetBox();
    const vector3 centre = effect->GetTransform().GetTranslation();
    // Starting at the box bottom means only a ground top above it causes a lift. For a box from y
    // 2 to 8 on ground topping at 5, the effect rises by 3.
    float top = box.vmin.y;
    for (int i = 0; i < level->GetNumEntities(); i++) {
        float t = 0.0f;
        if (GroundTopUnder(level->GetEntityAt(i), centre, box, t)) {
            // The highest qualifying ground wins when several lie under the centre.
            top = std::max(top, t);
        }
    }
    if (top > box.vmin.y) {
        matrix44 m = effect->GetTransform();
        // Both the effect and its picture are moved, so the two stay together.
        m.SetTranslation(centre + vector3(0.0f, top - box.vmin.y, 0.0f));
        effect->SetTransform(m);
        picture->SetTransform(m);
    }
}

//------------------------------------------------------------------------------
/**
    Ground is scenery or a platform whose footprint holds the centre and
    whose top lies within the effect's height: what it stands on, not a
    wall beside it nor a roof above it.
*/
bool
ScServer::GroundTopUnder(Entity* entity, const vector3& centre, const bbox3& box, float& top)
{
    // Only simple scenery and platforms count as ground.
    if (!entity->IsA(SimpleEntity::RTTI) && !entity->IsA(ScPlatformEntity::RTTI)) {
        return false;
    }
    if (entity->GetNumGraphicsEntities() == 0) {
        return false;
    }
    // The first graphics entity's box stands for the whole entity.
    const bbox3& ground = entity->GetGraphicsEntityAt(0)->GetBox();
    // The edges are inclusive, so a centre exactly on the footprint's border still counts.
    if (centre.x < ground.vmin.x || centre.x > ground.vmax.x || centre.z < ground.vmin.z ||
        centre.z > ground.vmax.z) {
        return false;
    }
    top = ground.vmax.y;
    // The top must lie strictly inside the effect's height; ground wholly below the box, or a roof
    // above it, returns false even though top was written.
    return top > box.vmin.y && top < box.vmax.y;
}

} // namespace Game
