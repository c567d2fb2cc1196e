/*
 * Implements an enemy whose behaviour comes from its database row. Attach reads stats, the weapon
 * and, unless the enemy is a group member, the proximity settings and event scripts. A script is a
 * semicolon-separated list of "Command(argument)" texts, parsed into EventAction lists and run by
 * ExecuteAction. OnBeginFrame drives the screen events, shooting and proximity events, and some
 * lists pass through gates that skip actions while an overlay animation plays. Die runs once: it
 * scores, runs OnDeath and spawns explosions, and "Luftmine" rows also blast nearby entities and
 * start chains in other mines. PlayAnimation records the overlay's end by game time, which the
 * gates, death handling and GetAnimationName read.
 */
#include "game/scnpcentity.h"
#include "db/entity.h"
#include "db/locator.h"
#include "game/level.h"
#include "game/scanimmotioncontroller.h"
#include "game/scplayerentity.h"
#include "game/scserver.h"
#include "game/scsidescrollcamera.h"
#include "game/sccharentity.h"
#include "game/scweaponentity.h"
#include "graphics/entity.h"
#include "physics/filterset.h"
#include "physics/server.h"
#include "physics/shape.h"
#include "kernel/kkernelserver.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

TOLL_IMPLEMENT_RTTI(Game::ScNpcEntity, Game::ScActorEntity)

namespace Game
{

namespace
{
// Pairs a script command name with the variant type its argument is converted to.
struct CommandName
{
    const char* name;
    // Only Int and String arguments are stored; with Void the text in the parentheses is ignored.
    kVariant::Type argument;
};
/// By code; the argument type each command takes.
const CommandName Commands[ScNpcEntity::NumCommands] = {
    { "Nothing", kVariant::Void },          { "CreateItem", kVariant::String },
    { "CreateItemAt", kVariant::String },   { "MakeDamage", kVariant::Int },
    { "CreateGold", kVariant::Int },        { "PlaySound", kVariant::String },
    { "PlayAnimation", kVariant::String },  { "KillYourself", kVariant::Int },
    { "CreatePlayerPoints", kVariant::Int }, { "CreateHealth", kVariant::Int },
    { "MeleeAttack", kVariant::Int },       { "StartLevel", kVariant::String },
    { "OnScreenText", kVariant::String },   { "OnScreenImage", kVariant::String },
};

/// The row id that fires along a fixed direction, down toward the player.
const char* const FixedDirectionRow = "g3_ridingthebomb";

// Returns a copy of m with offset added to its translation; rotation and scale are unchanged.
matrix44
Translated(const matrix44& m, const vector3& offset)
{
    matrix44 result = m;
    result.SetTranslation(m.GetTranslation() + offset);
    return result;
}

/// m turned by pi about y, its translation kept.
matrix44
TurnedAboutY(const matrix44& m)
{
    matrix44 result = m;
    const vector3 translation = m.GetTranslation();
    // The translation is cleared before the turn and restored after it, so only the orientation
    // changes.
    result.SetTranslation(vector3(0.0f, 0.0f, 0.0f));
    result.RotateY(float(M_PI));
    result.SetTranslation(translation);
    return result;
}
} // namespace

//------------------------------------------------------------------------------
ScNpcEntity::ScNpcEntity() :
    mayShoot(true),
    collideAtHardpoint(false),
    shootAtHardpoint(false),
    dead(false),
    deathAnimationPlaying(false),
    groupMember(false),
    flyRightToLeft(false),
    effectsSurrounding(false),
    nextToActive(false),
    farToActive(false),
    beamStartPending(false),
    petrifyOnly(false),
    wasOnScreen(false),
    shootStartTime(0.0f),
    pauseAfterHit(0.0f),
    removeTime(0.0),
    nextToGate(0.0),
    shootGate(0.0),
    hitGate(0.0),
    effectRadius(0),
    points(0),
    collideHardpoint("root"),
    shootHardpoint("root"),
    nextToTimeMark(0.0),
    farToTimeMark(0.0),
    nextToTime(0.0),
    farToTime(0.0),
    formationOffset(0.0f, 0.0f, 0.0f),
    collideBoxOffset(0.0f, 0.0f, 0.0f),
    graphicBoxOffset(0.0f, 0.0f, 0.0f),
    shootOffset(0.0f, 0.0f, 0.0f),
    chainExplosionPending(false),
    chainDelay(0.0f),
    chainMarkTime(0.0),
    inDie(false),
    overlayDuration(0.0f),
    overlayEndTime(0.0)
{
    // These are defaults; OnAttachToLevel replaces hitpoints and smokepoints with the row's
    // values.
    this->kind = "NPC";
    this->hitpoints = 300.0f;
    this->smokepoints = 150.0f;
    this->currentWeaponIndex = 0;
    this->immortal = false;
}

//------------------------------------------------------------------------------
ScNpcEntity::~ScNpcEntity()
{
}

//------------------------------------------------------------------------------
kString
ScNpcEntity::GetRowId() const
{
    // The row id is compared with "Kraehe", "Luftmine" and FixedDirectionRow to select special
    // cases.
    return Db::Locator(this->GetDbLocation()).GetRowId();
}

double
ScNpcEntity::GetGameTime() const
{
    // Every timer in this class (gates, overlays, shooting delay, chains, proximity) uses this
    // server time.
    return ScServer::Instance()->GetTime();
}

//------------------------------------------------------------------------------
void
ScNpcEntity::SetTransform(const matrix44& m)
{
    // Every transform set on the enemy is shifted by formationOffset. For example, an offset of
    // (0,2,0) turns (0,5,10) into (0,7,10).
    ScActorEntity::SetTransform(Translated(m, this->formationOffset));
}

//------------------------------------------------------------------------------
int
ScNpcEntity::ToInt(const kString& text)
{
    // Uses base-10 strtol, so text without leading digits gives 0. Values outside the int range
    // clamp to INT_MAX or INT_MIN.
    const long value = std::strtol(text.Get(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : int(value);
}

//------------------------------------------------------------------------------
ScNpcEntity::EventAction
ScNpcEntity::ParseActionText(const kString& text, const kString& entityName)
{
    kArray<kString> pieces;
    // For example, "CreateItem(Gold)" splits into "CreateItem" and "Gold)", and splitting the
    // second piece on ")" leaves the argument "Gold".
    text.Tokenize("(", pieces);
    kArray<kString> argumentPieces;
    if (2 == pieces.Size()) {
        pieces[1].Tokenize(")", argumentPieces);
    }
    // Any text that does not split into exactly a name and one argument is logged and becomes a
    // default EventAction.
    if (2 != pieces.Size() || 1 != argumentPieces.Size()) {
        kString message;
        message.Format("Error, while parsing event \"%s\" by entity \"%s\" with value \"%s\"",
                       pieces.Size() > 0 ? pieces[0].Get() : "Unknown", entityName.Get(),
                       1 == argumentPieces.Size() ? argumentPieces[0].Get() : "Unknown");
        kError("%s", message.Get());
        return EventAction();
    }
    const kString& argument = argumentPieces[0];
    // The table index is the command code, so the order of Commands must match the Cmd constants
    // that ExecuteAction switches on.
    for (int code = 0; code < NumCommands; code++) {
        if (pieces[0] != Commands[code].name) {
            continue;
        }
        EventAction action;
        action.command = code;
        if (kVariant::Int == Commands[code].argument) {
            action.argument.SetInt(ToInt(argument));
        } else if (kVariant::String == Commands[code].argument) {
            action.argument.SetString(argument.Get());
        }
        return action;
    }
    kString message;
    message.Format("Unknown command \"%s\" in entity \"%s\"", pieces[0].Get(), entityName.Get());
    kError("%s", message.Get());
    return EventAction();
}

ScNpcEntity::EventAction
ScNpcEntity::ParseAction(const kString& text) const
{
    return ParseActionText(text, this->GetName());
}

//------------------------------------------------------------------------------
ScNpcEntity::ActionList
ScNpcEntity::ParseActionList(const kString& nameOrText, bool literal) const
{
    // With literal the text is the script itself; otherwise it names a row attribute that holds
    // the script.
    const kString text = literal ? nameOrText : kString(this->GetRowAttr(nameOrText.Get()).GetString());
    return ParseActionListText(text, this->GetName());
}

ScNpcEntity::ActionList
ScNpcEntity::ParseActionListText(const kString& text, const kString& entityName)
{
    kArray<kString> pieces;
    // Each piece is parsed on its own, so one bad action adds a default entry without stopping the
    // rest.
    text.Tokenize(";", pieces);
    ActionList actions;
    for (int i = 0; i < pieces.Size(); i++) {
        actions.Append(ParseActionText(pieces[i], entityName));
    }
    return actions;
}

//------------------------------------------------------------------------------
void
ScNpcEntity::ParseEvents()
{
    // Each list is read from the row attribute with the same name as the event.
    this->onDeath = this->ParseActionList("OnDeath", false);
    this->onHit = this->ParseActionList("OnHit", false);
    this->onEnterScreen = this->ParseActionList("OnEnterScreen", false);
    this->onOnScreen = this->ParseActionList("OnOnScreen", false);
    this->onLeftScreen = this->ParseActionList("OnLeftScreen", false);
    this->onShoot = this->ParseActionList("OnShoot", false);
    this->onNextTo = this->ParseActionList("OnNextTo", false);
    this->onFarTo = this->ParseActionList("OnFarTo", false);
}

// The argument order differs from ParseEvents: the fifth argument is the shoot script and the
// sixth the left-screen script.
void
ScNpcEntity::SetEvents(kString death, kString hit, kString enterScreen, kString onScreen, kString shoot,
                       kString leftScreen, kString nextTo, kString farTo)
{
    this->onDeath = this->ParseActionList(death, true);
    this->onHit = this->ParseActionList(hit, true);
    this->onEnterScreen = this->ParseActionList(enterScreen, true);
    this->onOnScreen = this->ParseActionList(onScreen, true);
    this->onShoot = this->ParseActionList(shoot, true);
    this->onLeftScreen = this->ParseActionList(leftScreen, true);
    this->onNextTo = this->ParseActionList(nextTo, true);
    this->onFarTo = this->ParseActionList(farTo, true);
}

//------------------------------------------------------------------------------
void
ScNpcEntity::ExecuteAction(EventAction action)
{
    ScServer* server = ScServer::Instance();
    const kVariant& arg = action.argument;
    switch (action.command) {
        case CmdCreateItem:
            this->CreateItem(kString(arg.GetString()));
            break;
        case CmdCreateItemAt:
            this->CreateItemAt(kString(arg.GetString()));
            break;
        case CmdMakeDamage:
            // Damage is only dealt while a player exists.
            if (server->HasPlayer()) {
                server->GetPlayer()->TakeDamage(arg.GetInt());
            }
            break;
        // Gold and player points both simply add to the score.
        case CmdCreateGold:
        case CmdCreatePlayerPoints:
            server->AddScore(arg.GetInt());
            break;
        case CmdPlayAnimation:
            this->PlayAnimation(kString(arg.GetString()));
            break;
        // Die ignores repeat calls, so a KillYourself inside the OnDeath list does nothing more.
        case CmdKillYourself:
            this->Die();
            break;
        case CmdCreateHealth:
            if (server->HasPlayer()) {
                server->AddPlayerHitpoints(arg.GetInt());
            }
            break;
        case CmdMeleeAttack:
            this->MeleeAttack(arg.GetInt());
            break;
        case CmdStartLevel:
            // OnStartLevel has an empty body in this class.
            this->OnStartLevel();
            break;
        case CmdOnScreenText:
            server->OnScreenText(kString(arg.GetString()));
            break;
        case CmdOnScreenImage:
            server->OnScreenImage(kString(arg.GetString()));
            break;
        default:
            // "Nothing" and "PlaySound" do nothing.
            break;
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::RunAll(const ActionList& list)
{
    // Runs every action in order, without any gate.
    for (int i = 0; i < list.Size(); i++) {
        this->ExecuteAction(list[i]);
    }
}

//------------------------------------------------------------------------------
/**
    An animation holds the later actions of the list, and of the next
    calls, back until it has played.
*/
void
ScNpcEntity::RunGated(const ActionList& list, double* gate, float pause)
{
    // The gate skips actions rather than storing them. For example, take the list
    // [PlayAnimation(hit), MakeDamage(10)] at time 5 with a 1.5 s overlay and a pause of 0.5. The
    // animation starts and the gate moves to 7.0, so MakeDamage is skipped now and on every call
    // before 7.0. The first call after that runs the list from its start again. Any action other
    // than an animation reopens the gate.
    for (int i = 0; i < list.Size(); i++) {
        const double time = this->GetGameTime();
        if (time < *gate) {
            continue;
        }
        if (CmdPlayAnimation == list[i].command) {
            this->PlayAnimation(kString(list[i].argument.GetString()));
            *gate = time + this->overlayDuration + pause;
        } else {
            this->ExecuteAction(list[i]);
            *gate = 0.0;
        }
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::RunOnHitEvents()
{
    // After a hit animation, pauseAfterHit extends the gate, which delays the next hit reaction.
    this->RunGated(this->onHit, &this->hitGate, this->pauseAfterHit);
}

void
ScNpcEntity::RunOnShootEvents()
{
    // A paused enemy runs no shoot events.
    if (!this->IsPaused()) {
        this->RunGated(this->onShoot, &this->shootGate, 0.0f);
    }
}

void
ScNpcEntity::RunOnNextToEvents()
{
    this->RunGated(this->onNextTo, &this->nextToGate, 0.0f);
}

void
ScNpcEntity::RunOnFarToEvents()
{
    this->RunAll(this->onFarTo);
}

void
ScNpcEntity::RunOnEnterScreenEvents()
{
    this->RunAll(this->onEnterScreen);
}

void
ScNpcEntity::RunOnOnScreenEvents()
{
    // For "Kraehe" rows the sound is requested on every on-screen frame, even while paused; Die
    // stops it.
    if (this->GetRowId() == "Kraehe") {
        ScServer::Instance()->PlayNamedSound("crows");
    }
    if (!this->IsPaused()) {
        this->RunAll(this->onOnScreen);
    }
}

void
ScNpcEntity::RunOnLeftScreenEvents()
{
    this->RunAll(this->onLeftScreen);
}

void
ScNpcEntity::RunOnDeathEvents()
{
    // removeTime is set by the last action in the list. With [PlayAnimation(die), CreateGold(50)]
    // it ends up 0.0 even though the animation set it first.
    for (int i = 0; i < this->onDeath.Size(); i++) {
        if (CmdPlayAnimation == this->onDeath[i].command) {
            this->deathAnimationPlaying = true;
            this->PlayAnimation(kString(this->onDeath[i].argument.GetString()));
            this->removeTime = this->GetGameTime() + this->overlayDuration;
        } else {
            this->ExecuteAction(this->onDeath[i]);
            this->removeTime = 0.0;
        }
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnAttachToLevel(Level* l)
{
    // The base attach runs first, so the row and transform are available for the reads below.
    ScActorEntity::OnAttachToLevel(l);
    this->ArmWeapon(kString(this->GetRowAttr("Weapon").GetString()));

    float h = this->GetRowAttr("Hitpoints").GetFloat();
    // For example, on difficulty 3, 300 hitpoints become 400.
    if (3 == ScServer::Instance()->GetDifficultyLevel()) {
        h *= 1.3333334f;
    }
    this->hitpoints = h;
    this->smokepoints = this->GetRowAttr("Smokepoints").GetFloat();
    this->points = this->GetRowAttr("Points").GetInt();
    this->collideBoxOffset = this->GetRowAttr("CollideBoxOffset").GetVector3();
    this->graphicBoxOffset = this->GetRowAttr("GraphicBoxOffset").GetVector3();
    this->explosion = this->GetRowAttr("Explosion").GetString();
    this->collideAtHardpoint = this->GetRowAttr("HasHardpointForCollide").GetBool();
    this->collideHardpoint = this->GetRowAttr("HardpointName").GetString();
    this->shootAtHardpoint = this->GetRowAttr("HasHardpointForShoot").GetBool();
    this->shootHardpoint = this->GetRowAttr("HardpointNameShoot").GetString();
    this->shootOffset = this->GetRowAttr("ShootOffset").GetVector3();
    this->itemOffset = this->GetRowAttr("ItemOffset").GetFloat();
    this->explosionSound = this->GetRowAttr("ExplosionSound").GetString();

    // For group members these values stay as InitFromGroup set them, and no event lists are parsed
    // here.
    if (!this->groupMember) {
        this->nextToTime = this->GetRowAttr("NextToTime").GetFloat();
        this->farToTime = this->GetRowAttr("FarToTime").GetFloat();
        this->effectsSurrounding = this->GetRowAttr("EffectsSurrounding").GetBool();
        this->effectRadius = this->GetRowAttr("EffectRadius").GetInt();
        this->pauseAfterHit = this->GetRowAttr("PauseAfterHit").GetFloat();
        this->ParseEvents();
    }
    this->petrifyOnly = false;
    this->removeTime = 0.0;
}

//------------------------------------------------------------------------------
void
ScNpcEntity::ArmWeapon(const kString& rowName)
{
    // Any previous weapon is dropped; the enemy always has exactly one server-created weapon,
    // aimed at "PC" with unlimited ammunition.
    this->weapons.Clear();
    ScWeaponEntity* weapon = static_cast<ScWeaponEntity*>(ScServer::Instance()->CreateEntity("Weapon"));
    weapon->SetTargetKind("PC");
    weapon->SetInfiniteMunition(true);
    this->weaponRowName = rowName;
    weapon->SetWeaponNumber(GetTrailingNumber(rowName));
    weapon->SetWeapon(rowName);
    weapon->SetTransform(this->GetTransform());
    this->weapons.Append(weapon);
    this->currentWeaponIndex = 0;
}

void
ScNpcEntity::FireWeapon(const matrix44& muzzle, const vector3& direction)
{
    // Only the first weapon fires. The weapon is moved to the muzzle before it fires, and nothing
    // happens when there is no weapon.
    if (this->weapons.Size() > 0) {
        this->weapons[0]->SetTransform(muzzle);
        this->weapons[0]->Fire(muzzle, direction);
    }
}

void
ScNpcEntity::StartWeaponBeam()
{
    if (this->weapons.Size() > 0) {
        this->weapons[0]->StartBeam(this->GetTransform());
    }
}

void
ScNpcEntity::StopWeaponFire()
{
    if (this->weapons.Size() > 0) {
        this->weapons[0]->StopFire();
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::CreateMotionController()
{
    if (!this->HasRowAttr("anim")) {
        return;
    }
    // The "anim" attribute names the path that the camera helper builds the controller from.
    this->SetMotionController(ScSidescrollCamera::NewPathController(this->GetRowAttr("anim").GetString()));
}

void
ScNpcEntity::SetupMotionController()
{
    ScSidescrollCamera::SetupPathController(this);
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnBeginFrame()
{
    // An enemy without a controller, or a dead one, runs no screen events, shooting or proximity
    // logic.
    ScActorEntity::OnBeginFrame();
    if (!this->GetMotionController() || this->dead) {
        return;
    }
    const double time = this->GetGameTime();
    // After DelayShooting, shooting resumes once the start time is reached, and a beam is started
    // exactly once.
    if (!this->mayShoot && time >= this->shootStartTime) {
        this->mayShoot = true;
        this->beamStartPending = true;
    }
    const bool onScreen = this->IsOnScreen();
    if (onScreen) {
        // Enter-screen events run only on the frame the enemy appears; on-screen events run on
        // every visible frame.
        if (!this->wasOnScreen) {
            this->RunOnEnterScreenEvents();
        }
        this->wasOnScreen = true;
        this->RunOnOnScreenEvents();
        if (this->mayShoot) {
            if (this->beamStartPending) {
                this->StartWeaponBeam();
                this->beamStartPending = false;
            }
            this->Shoot();
        } else {
            // While shooting is delayed, any ongoing fire is stopped.
            this->StopWeaponFire();
        }
        ScServer::Instance()->UpdateNearestEnemy(this);
    } else {
        // Left-screen events run once, on the first frame off screen.
        if (this->wasOnScreen) {
            this->RunOnLeftScreenEvents();
        }
        this->StopWeaponFire();
        this->wasOnScreen = false;
    }
    if (this->effectsSurrounding && onScreen && !this->dying && !this->dead) {
        this->UpdateSurroundings(time);
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::UpdateSurroundings(double time)
{
    // The near and far flags are independent. For example, with a nextToTime of 2, a player near
    // at t=10 runs the events; if the player stays near, the flag clears at t=12 and the next
    // frame runs them again. Returning far within farToTime of the last far run does not repeat
    // the far events.
    if (this->IsPlayerNear()) {
        if (!this->nextToActive) {
            this->RunOnNextToEvents();
            this->nextToActive = true;
            this->nextToTimeMark = time;
        } else if (time - this->nextToTimeMark >= this->nextToTime) {
            this->nextToActive = false;
            this->nextToTimeMark = 0.0;
        }
    } else {
        if (!this->farToActive) {
            this->RunOnFarToEvents();
            this->farToActive = true;
            this->farToTimeMark = time;
        } else if (time - this->farToTimeMark >= this->farToTime) {
            this->farToActive = false;
            this->farToTimeMark = 0.0;
        }
    }
}

//------------------------------------------------------------------------------
bool
ScNpcEntity::IsPlayerNear() const
{
    return this->IsPlayerWithin(float(this->effectRadius));
}

bool
ScNpcEntity::IsPlayerWithin(float distance) const
{
    const ScServer* server = ScServer::Instance();
    if (!server->HasPlayer()) {
        return false;
    }
    const vector3 a = this->GetTransform().GetTranslation();
    const vector3 b = server->GetPlayer()->GetTransform().GetTranslation();
    // Only y and z count; depth is ignored. For example, dy=3 and dz=4 give 5, which is within a
    // radius of 5.
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dy * dy + dz * dz) <= distance;
}

//------------------------------------------------------------------------------
void
ScNpcEntity::Shoot()
{
    // Paused enemies and enemies marked for removal neither shoot nor run shoot events.
    if (this->IsPaused() || this->IsMarkedForRemoval()) {
        return;
    }
    this->RunOnShootEvents();
    matrix44 m;
    vector3 direction;
    this->GetFacing(m, direction);
    // The muzzle moves 4 units in z toward the facing side, except for FixedDirectionRow.
    if (this->GetRowId() != FixedDirectionRow) {
        vector3 translation = m.GetTranslation();
        translation.z += this->flyRightToLeft ? -4.0f : 4.0f;
        m.SetTranslation(translation);
    }
    this->FireWeapon(m, direction);
}

void
ScNpcEntity::GetFacing(matrix44& outMuzzle, vector3& outDirection) const
{
    outMuzzle = this->GetTransform();
    if (this->GetRowId() == FixedDirectionRow) {
        outDirection = vector3(0.0f, -0.5f, 0.5f);
        return;
    }
    // A right-to-left flyer is turned by pi about y, so its z row, and with it the direction,
    // points the other way.
    if (this->flyRightToLeft) {
        outMuzzle = TurnedAboutY(outMuzzle);
    }
    // The matrix's third row is used as the forward direction.
    const vector4 z = outMuzzle.GetRow(2);
    outDirection = vector3(z.x, z.y, z.z);
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnUpdateGraphics()
{
    ScActorEntity::OnUpdateGraphics();
    if (Graphics::ScCharEntity* character = this->GetCharEntity()) {
        // The character's animation is advanced after the base graphics update.
        character->UpdateAnimation();
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnMoveAfter()
{
    // While paused, neither the collide shape nor the graphic offset is updated.
    if (this->IsPaused()) {
        return;
    }
    ScActorEntity::OnMoveAfter();
    if (this->collideShape) {
        // The collide shape follows the enemy every frame, either offset or at the hardpoint.
        this->collideShape->SetTransform(this->GetCollideTransform());
    }
    // Only a path sets the position afresh each frame; without one the
    // offsets would add up frame after frame.
    if (this->GetMotionController()) {
        // SetTransform also adds formationOffset, so both offsets apply here.
        this->SetTransform(Translated(this->GetTransform(), this->graphicBoxOffset));
    }
    // While the death animation plays, the transform is rebuilt from scratch: mirrored in z,
    // turned by pi unless flying right to left, with only the position kept. Any path rotation is
    // discarded.
    if (this->deathAnimationPlaying) {
        matrix44 m;
        m.Scale(vector3(1.0f, 1.0f, -1.0f));
        if (!this->flyRightToLeft) {
            m.RotateY(float(M_PI));
        }
        m.SetTranslation(this->GetTransform().GetTranslation());
        this->SetTransform(m);
        if (Graphics::Entity* graphics = this->GetMainGraphicsEntity()) {
            graphics->SetTransform(m);
        }
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::TakeDamage(int n)
{
    // Hits on a dying or dead enemy are ignored. Hit events run before the damage, so they also
    // run on the killing blow.
    if (this->dying || this->dead) {
        return;
    }
    this->RunOnHitEvents();
    ScActorEntity::TakeDamage(n);
}

//------------------------------------------------------------------------------
/**
    Runs once: later hits, an OnDeath "KillYourself" and blasts of other
    mines find the enemy dying and leave it.
*/
void
ScNpcEntity::Die()
{
    if (this->inDie || this->dying || this->dead) {
        return;
    }
    this->inDie = true;
    ScServer* server = ScServer::Instance();
    const kString rowId = this->GetRowId();
    if (rowId == "Kraehe") {
        server->StopNamedSound("crows");
    }
    // dying is set before the blast, so TakeDamage calls reached during it leave this mine alone.
    if (rowId == "Luftmine") {
        this->dying = true;
        this->BlastSurroundings(this->GetTransform().GetTranslation());
    }
    if (rowId != FixedDirectionRow) {
        server->PlayNamedSound("Explosion");
    }
    // Non-group enemies also get a twentieth on top; for example, 400 points gives 400 + 20.
    server->AddScore(this->points);
    this->RunOnDeathEvents();
    this->StopWeaponFire();
    // A non-group enemy is left dying with its collide shape. A group member is marked dead, loses
    // its shape, and explodes unless it is FixedDirectionRow.
    if (!this->groupMember) {
        server->AddScore(this->points / 20);
        this->dying = true;
        this->SpawnExplosion();
    } else {
        this->dead = true;
        this->dying = true;
        if (rowId != FixedDirectionRow) {
            this->SpawnExplosion();
        }
        this->RemoveCollideShape();
    }
    this->inDie = false;
}

//------------------------------------------------------------------------------
void
ScNpcEntity::BlastSurroundings(const vector3& position)
{
    kArray<Ptr<Entity>> found;
    // Gathers every entity within a radius of 20 of the blast point.
    Physics::Server::Instance()->GetEntitiesInSphere(position, 20.0f, Physics::FilterSet(), found);
    std::set<int> visited;
    // The set starts with the enemy's own id, which skips the enemy itself and any entity that
    // appears twice in the results.
    visited.insert(this->GetUniqueId());
    for (int i = 0; i < found.Size(); i++) {
        Entity* entity = found[i].isvalid() ? found[i].get() : nullptr;
        if (!entity || !visited.insert(entity->GetUniqueId()).second) {
            continue;
        }
        if (entity->IsA(ScNpcEntity::RTTI)) {
            ScNpcEntity* other = static_cast<ScNpcEntity*>(entity);
            if (other->IsDead() || other->IsDying()) {
                continue;
            }
            if (other->GetRowId() == "Luftmine") {
                if (!other->IsChainExplosionPending()) {
                    // Delays build up along a chain. A mine whose own chainDelay is 0 starts its
                    // neighbours at 0.2, and they start theirs at 0.4.
                    other->StartChainExplosion(0.2f, this->chainDelay);
                }
            } else {
                // The damage goes through TakeDamage, so the target's hit events run.
                other->TakeDamage(300);
            }
        } else if (entity->IsA(ScPlayerEntity::RTTI) && !entity->IsMarkedForRemoval()) {
            // Players already marked for removal are not hurt.
            static_cast<ScPlayerEntity*>(entity)->TakeDamage(50);
        }
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::StartChainExplosion(float delay, float base)
{
    this->chainExplosionPending = true;
    // The stored delay is the caller's base plus this step, which is what makes the next link of a
    // chain wait longer.
    this->chainDelay = delay + base;
    this->chainMarkTime = this->GetGameTime();
}

//------------------------------------------------------------------------------
void
ScNpcEntity::InitFromGroup(const GroupRecord& record)
{
    this->dying = false;
    this->immortal = false;
    this->kind = "NPC";
    // With a zero formation offset, SetTransform adds nothing.
    this->formationOffset = vector3(0.0f, 0.0f, 0.0f);
    this->nextToTime = record.nextToTime;
    this->farToTime = record.farToTime;
    this->effectsSurrounding = record.effectsSurrounding;
    this->effectRadius = record.effectRadius;
    this->pauseAfterHit = record.pauseAfterHit;
}

//------------------------------------------------------------------------------
void
ScNpcEntity::DelayShooting(float delay)
{
    // Only the first call takes effect; calls made while shooting is already delayed do not push
    // the start later.
    if (this->mayShoot) {
        this->mayShoot = false;
        this->shootStartTime = float(this->GetGameTime() + delay);
    }
}

void
ScNpcEntity::GivePoints(int n)
{
    ScServer::Instance()->AddScore(n);
}

void
ScNpcEntity::MeleeAttack(int n)
{
    ScServer* server = ScServer::Instance();
    if (server->HasPlayer()) {
        // A melee hit is applied as negative hitpoints, and only while a player exists.
        server->AddPlayerHitpoints(-n);
    }
}

//------------------------------------------------------------------------------
void
ScNpcEntity::CreateGraphicsEntities()
{
    Graphics::ScCharEntity* character = kNew(Graphics::ScCharEntity);
    // The handler copies the owner when the character is activated.
    character->SetOwner(this);
    // Registering the character as the main graphics entity is what lets GetCharEntity find it.
    this->mainGraphicsEntity = character;
    this->AddGraphicsEntity(character);
}

Graphics::ScCharEntity*
ScNpcEntity::GetCharEntity() const
{
    Graphics::Entity* e = this->GetMainGraphicsEntity();
    // Returns null when the main graphics entity is missing or is not a character.
    return (e && e->IsA(Graphics::ScCharEntity::RTTI)) ? static_cast<Graphics::ScCharEntity*>(e) : nullptr;
}

//------------------------------------------------------------------------------
/**
    The joint matrix is relative to the character, which stands at the
    enemy's transform.
*/
matrix44
ScNpcEntity::GetCollideTransform() const
{
    if (!this->collideAtHardpoint) {
        return Translated(this->GetTransform(), this->collideBoxOffset);
    }
    // In the hardpoint case collideBoxOffset is not added.
    return this->GetJointTransform(this->collideHardpoint);
}

matrix44
ScNpcEntity::GetJointTransform(const kString& name) const
{
    // Keeps the enemy's orientation and replaces only the translation with the joint's position
    // carried into world space. Without a character, with an empty name or with an unknown joint
    // (-1), the plain transform is returned.
    matrix44 m = this->GetTransform();
    const Graphics::ScCharEntity* character = this->GetCharEntity();
    const int joint =
        (character && character->GetCharacter() && !name.IsEmpty()) ? character->GetJointIndexByName(name) : -1;
    if (joint >= 0) {
        m.SetTranslation(m.TransformCoord(character->GetJointMatrix(joint).GetTranslation()));
    }
    return m;
}

//------------------------------------------------------------------------------
float
ScNpcEntity::GetOverlayDuration(const kString& name) const
{
    const Graphics::ScCharEntity* character = this->GetCharEntity();
    // Returns 0 unless exactly this overlay is active on the character.
    if (!character || !character->IsOverlayAnimationActive() || character->GetOverlayAnimationName() != name) {
        return 0.0f;
    }
    return float(character->GetOverlayAnimationDuration());
}

/**
    The character ends its overlay only when it is drawn; the game time
    decides here, so enemies off screen and headless runs agree.
*/
void
ScNpcEntity::PlayAnimation(kString name)
{
    // Requests made while an overlay is still running are ignored. For example, a 1.5 s overlay
    // started at t=5 blocks requests until 6.5. When no overlay started, the duration is 0 and the
    // next request can run at once.
    const double time = this->GetGameTime();
    if (time < this->overlayEndTime) {
        return;
    }
    Graphics::ScCharEntity* character = this->GetCharEntity();
    if (character && character->GetCharacter() && !name.IsEmpty()) {
        character->SetOverlayAnimation(name);
    }
    this->overlayDuration = this->GetOverlayDuration(name);
    this->overlayEndTime = time + this->overlayDuration;
}

void
ScNpcEntity::GetAnimationName(kString& outName) const
{
    const Graphics::ScCharEntity* character = this->GetCharEntity();
    const bool running = character && character->IsOverlayAnimationActive() && this->GetGameTime() < this->overlayEndTime;
    // Reports "idle" once the game time passes the overlay's end, even if the character has not
    // yet ended it.
    outName = running ? character->GetOverlayAnimationName() : kString("idle");
}

//------------------------------------------------------------------------------
void
ScNpcEntity::OnStartLevel()
{
}

void
ScNpcEntity::OnAnimStart()
{
}

void
ScNpcEntity::OnAnimStop()
{
}

} // namespace Game
