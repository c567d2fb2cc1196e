/*
 * Game entities built from parts: on attach to a level an entity gets a database entity and a
 * physics entity, then audio and graphics entities and up to six controllers. Each part has a
 * Create step that subclasses override and a Setup step the base runs only when the part exists.
 * Removal runs the Cleanup steps, keeps the database entity's own attributes for the next attach
 * and releases every part, which the destructor asserts. Per-frame hooks forward to the
 * controllers, which receive messages through the entity's dispatcher once attached, either at
 * set-up or on gaining camera or input focus.
 */
#include "game/entity.h"
#include "audio/entity.h"
#include "audio/server.h"
#include "control/animmotioncontroller.h"
#include "control/controller.h"
#include "control/motion.h"
#include "game/level.h"
#include "game/server.h"
#include "db/server.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "message/server.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/server.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Game::Entity, Foundation::RefCounted)

namespace Game
{

//------------------------------------------------------------------------------
Entity::Entity() :
    graphicsEntities(0, 16),
    attachTime(0.0),
    entityTime(0.0),
    hasCameraFocus(false),
    hasInputFocus(false),
    markedForRemoval(false),
    paused(false),
    uniqueId(0),
    level(0)
{
    // The dispatcher lives as long as the entity; it is registered with the message server only
    // while the entity is in a level.
    this->dispatcher = kNew(Message::Dispatcher);
}

//------------------------------------------------------------------------------
Entity::~Entity()
{
    // Every part must already be released, which OnRemoveFromLevel does, so an entity in a level
    // must be removed before its last reference goes.
    k_assert(this->level == 0);
    k_assert(!this->hasCameraFocus);
    k_assert(this->physicsEntity == 0);
    k_assert(this->audioEntity == 0);
    k_assert(this->dbEntity == 0);
    k_assert(this->inputController == 0);
    k_assert(this->motionController == 0);
    k_assert(this->cameraController == 0);
    k_assert(this->audioController == 0);
    k_assert(this->graphicsController == 0);
    k_assert(this->fsmController == 0);
}

//------------------------------------------------------------------------------
void
Entity::SetTransform(const matrix44& m)
{
    this->transform = m;
}

//------------------------------------------------------------------------------
void
Entity::SetVelocity(const vector3& v)
{
    this->velocity = v;
}

//------------------------------------------------------------------------------
void
Entity::OnAttachToLevel(Level* l)
{
    k_assert(l);
    k_assert(this->level == 0);
    Server* gameServer = Server::Instance();
    // Entity time counts from this moment; OnBeginFrame derives it from the game server's clock.
    this->attachTime = gameServer->GetTime();
    this->entityTime = 0.0;
    this->level = l;
    gameServer->RegisterEntity(this);
    Message::Server::Instance()->RegisterPort(this->dispatcher);

    // Entities from level files come with a database entity already.
    if (!this->dbEntity.isvalid()) {
        this->CreateDbEntity();
    }
    if (this->dbEntity.isvalid()) {
        // Attributes kept by an earlier removal are reapplied before SetupDbEntity, so they take
        // part in its set-up; the list is then cleared so each is applied once.
        for (int i = 0; i < this->keptAttrs.Size(); i++) {
            this->dbEntity->AddAttr(this->keptAttrs[i].name, this->keptAttrs[i].value);
        }
        this->keptAttrs.Clear();
        this->SetupDbEntity();
    }
    // Physics is set up before any component exists; a subclass that needs a graphics part first,
    // such as the actor, leaves SetupPhysicsEntity empty and runs the base one later.
    this->CreatePhysicsEntity();
    if (this->HasPhysicsEntity()) {
        this->SetupPhysicsEntity();
    }
    this->CreateComponents();
    // Set-up starts only after every part is created, so a set-up step can read any sibling part.
    this->SetupComponents();
}

//------------------------------------------------------------------------------
void
Entity::CreateComponents()
{
    // Each Create step is empty in the base; subclasses override the ones they need and store the
    // part through the matching setter.
    this->CreateAudioEntity();
    this->CreateGraphicsEntities();
    this->CreateInputController();
    this->CreateMotionController();
    this->CreateCameraController();
    this->CreateAudioController();
    this->CreateGraphicsController();
    this->CreateFsmController();
}

//------------------------------------------------------------------------------
void
Entity::SetupComponents()
{
    // Each Setup step runs only if its Create step produced the part, so overrides need not check
    // for presence. Graphics come first, so controllers set up later find the graphics entities
    // attached.
    if (this->HasGraphicsEntities()) {
        this->SetupGraphicsEntities();
    }
    if (this->HasAudioEntity()) {
        this->SetupAudioEntity();
    }
    if (this->HasController(InputController)) {
        this->SetupInputController();
    }
    if (this->HasController(GraphicsController)) {
        this->SetupGraphicsController();
    }
    if (this->HasController(MotionController)) {
        this->SetupMotionController();
    }
    if (this->HasController(CameraController)) {
        this->SetupCameraController();
    }
    if (this->HasController(AudioController)) {
        this->SetupAudioController();
    }
    if (this->HasController(FsmController)) {
        this->SetupFsmController();
    }
}

//------------------------------------------------------------------------------
void
Entity::OnRemoveFromLevel()
{
    k_assert(this->level != 0);
    // Cleanup runs while every part is still held; the references are dropped only afterwards.
    this->CleanupComponents();

    // What was set on the entity outlives its database entity.
    if (this->dbEntity.isvalid()) {
        // An "anim" set through SetAttr, for example, is appended here and reapplied on the next
        // attach; only own attributes are copied.
        for (int i = 0; i < this->dbEntity->GetNumOwnAttrs(); i++) {
            this->keptAttrs.Append(this->dbEntity->GetOwnAttrAt(i));
        }
    }
    this->ReleaseControllers();
    this->physicsEntity = 0;
    this->audioEntity = 0;
    this->graphicsEntities.Clear();
    this->dbEntity = 0;
    this->resourceSet = 0;

    // Unregistering follows the release of the parts, and the level pointer is cleared last
    // because the cleanup steps assert that it is still set.
    Message::Server::Instance()->UnregisterPort(this->dispatcher);
    Server::Instance()->UnregisterEntity(this);
    this->level = 0;
}

//------------------------------------------------------------------------------
void
Entity::CleanupComponents()
{
    // Controllers are cleaned up roughly opposite to their set-up order, then physics, audio and
    // the database entity; graphics entities come last with no presence check, as their loop does
    // nothing when there are none.
    if (this->HasController(FsmController)) {
        this->CleanupFsmController();
    }
    if (this->HasController(GraphicsController)) {
        this->CleanupGraphicsController();
    }
    if (this->HasController(AudioController)) {
        this->CleanupAudioController();
    }
    if (this->HasController(CameraController)) {
        this->CleanupCameraController();
    }
    if (this->HasController(MotionController)) {
        this->CleanupMotionController();
    }
    if (this->HasController(InputController)) {
        this->CleanupInputController();
    }
    if (this->HasPhysicsEntity()) {
        this->CleanupPhysicsEntity();
    }
    if (this->HasAudioEntity()) {
        this->CleanupAudioEntity();
    }
    if (this->dbEntity.isvalid()) {
        this->CleanupDbEntity();
    }
    this->CleanupGraphicsEntities();
}

//------------------------------------------------------------------------------
void
Entity::OnBeginFrame()
{
    // While paused the entity time is frozen but attachTime stays put, so after unpausing the time
    // includes the paused span unless ResetEntityTime is called.
    if (this->paused) {
        return;
    }
    const double time = Server::Instance()->GetTime();
    // Attached at 10.0 and now at 12.5, the entity time is 2.5 and every graphics entity is given
    // 2.5.
    this->entityTime = time - this->attachTime;
    // A new level's clock may start below the attach time.
    if (this->entityTime < 0.0) {
        // A clock at 1.0 after attaching at 10.0 would give -9.0; the attach time moves to 1.0 and
        // the entity time starts at 0.
        this->attachTime = time;
        this->entityTime = 0.0;
    }
    const double frameTime = Server::Instance()->GetFrameTime();
    for (int i = 0; i < this->graphicsEntities.Size(); i++) {
        this->graphicsEntities[i]->SetTime(this->entityTime);
        this->graphicsEntities[i]->SetFrameTime(frameTime);
    }
}

//------------------------------------------------------------------------------
void
Entity::ResetEntityTime()
{
    // The next OnBeginFrame then counts from the current game time.
    this->attachTime = Server::Instance()->GetTime();
    this->entityTime = 0.0;
}

//------------------------------------------------------------------------------
/**
    A paused entity still runs its motion controller, which ignores what
    would move it; its input is dropped, so no queue outlives the frame.
*/
void
Entity::OnMoveBefore()
{
    // Input is processed only while the entity has input focus; without focus the input controller
    // is not even attached to the dispatcher.
    if (this->hasInputFocus && this->inputController.isvalid()) {
        if (this->paused) {
            this->inputController->DiscardMsgs();
        } else {
            this->inputController->OnFrame();
        }
    }
    if (this->motionController.isvalid()) {
        this->motionController->OnFrame();
    }
}

void
Entity::OnMoveAfter()
{
    // The post-move step is skipped entirely while paused, unlike the motion controller's OnFrame.
    if (!this->paused && this->motionController.isvalid()) {
        this->motionController->OnMoveAfter();
    }
}

void
Entity::OnUpdateAudio()
{
    if (this->audioController.isvalid()) {
        this->audioController->OnFrame();
    }
}

void
Entity::OnUpdateGraphics()
{
    if (this->graphicsController.isvalid()) {
        this->graphicsController->OnFrame();
    }
}

void
Entity::OnUpdateFsm()
{
    if (this->fsmController.isvalid()) {
        this->fsmController->OnFrame();
    }
}

void
Entity::OnUpdateCamera()
{
    // Only the entity holding camera focus may be updated this way.
    k_assert(this->HasCameraFocus());
    if (this->cameraController.isvalid()) {
        this->cameraController->OnFrame();
    }
}

void
Entity::OnEndFrame()
{
}

//------------------------------------------------------------------------------
bool
Entity::CanControlCamera() const
{
    return false;
}

void
Entity::OnObtainCameraFocus()
{
    // Focus is gained once at a time; a second call without losing it first asserts. The camera
    // controller joins the dispatcher only now, so it receives messages and OnActivate only while
    // the entity has focus.
    k_assert(this->CanControlCamera());
    k_assert(!this->hasCameraFocus);
    this->hasCameraFocus = true;
    if (this->cameraController.isvalid()) {
        this->AttachController(this->cameraController);
    }
}

void
Entity::OnLoseCameraFocus()
{
    k_assert(this->CanControlCamera());
    k_assert(this->hasCameraFocus);
    // Removed before the flag is cleared; RemoveController drops queued messages so nothing stale
    // is handled later.
    if (this->cameraController.isvalid()) {
        this->RemoveController(this->cameraController);
    }
    this->hasCameraFocus = false;
}

bool
Entity::CanHandleInput() const
{
    return false;
}

void
Entity::OnObtainInputFocus()
{
    // Same pattern as camera focus: the input controller is attached only while the entity has
    // input focus.
    k_assert(this->CanHandleInput());
    k_assert(!this->hasInputFocus);
    this->hasInputFocus = true;
    if (this->inputController.isvalid()) {
        this->AttachController(this->inputController);
    }
}

void
Entity::OnLoseInputFocus()
{
    k_assert(this->CanHandleInput());
    k_assert(this->hasInputFocus);
    if (this->inputController.isvalid()) {
        this->RemoveController(this->inputController);
    }
    this->hasInputFocus = false;
}

//------------------------------------------------------------------------------
void
Entity::SetAttr(const kString& attrName, const kVariant& value)
{
    // Needs a database entity, so before attach this works only for entities that already came
    // with one.
    k_assert2(this->dbEntity.isvalid(), "dbentity");
    this->dbEntity->AddAttr(attrName, value);
}

const kVariant*
Entity::GetAttr(const char* attrName) const
{
    // Searches own attributes only; null when the attribute is missing or there is no database
    // entity.
    return this->dbEntity.isvalid() ? this->dbEntity->FindOwnAttr(attrName) : nullptr;
}

//------------------------------------------------------------------------------
void
Entity::OnRenderDebug()
{
    if (this->motionController.isvalid()) {
        this->motionController->RenderDebug();
    }
}

//------------------------------------------------------------------------------
Physics::Entity*
Entity::GetPhysicsEntity() const
{
    return this->physicsEntity.isvalid() ? this->physicsEntity.get() : nullptr;
}

//------------------------------------------------------------------------------
void
Entity::SetPhysicsEntity(Physics::Entity* e)
{
    this->physicsEntity = e;
}

//------------------------------------------------------------------------------
Audio::Entity*
Entity::GetAudioEntity() const
{
    return this->audioEntity.isvalid() ? this->audioEntity.get() : nullptr;
}

//------------------------------------------------------------------------------
void
Entity::SetAudioEntity(Audio::Entity* e)
{
    this->audioEntity = e;
}

//------------------------------------------------------------------------------
const char*
Entity::GetResource(const char* resourceName) const
{
    // Picks a random entry of the named resource from the row's resource set, or null when
    // SetupDbEntity found none.
    return this->resourceSet.isvalid() ? this->resourceSet->GetRandomResource(resourceName) : nullptr;
}

//------------------------------------------------------------------------------
void
Entity::CreateDbEntity()
{
    this->dbEntity = kNew(Db::Entity);
}

void
Entity::CleanupDbEntity()
{
    k_assert(this->dbEntity.isvalid());
    // An entity without a location never activated its database entity.
    if (this->dbEntity->IsActive()) {
        this->dbEntity->Deactivate();
    }
}

void
Entity::SetupDbEntity()
{
    k_assert(this->dbEntity.isvalid());
    // An empty location leaves the database entity inactive and without a resource set.
    if (this->dbLocation.IsEmpty()) {
        return;
    }
    this->dbEntity->SetLocation(this->dbLocation);
    this->dbEntity->Activate();
    if (this->dbEntity->HasAttr("ResourceSet")) {
        const kVariant& setName = this->dbEntity->GetAttr("ResourceSet");
        // The string "<invalid>" is treated as no set, as is any value that is not a string.
        if (kVariant::String == setName.GetType() && 0 != strcmp(setName.GetString(), "<invalid>")) {
            this->resourceSet = Db::Server::Instance()->FindResourceSet(setName.GetString());
        }
    }
}

//------------------------------------------------------------------------------
void
Entity::AddGraphicsEntity(Graphics::Entity* e)
{
    k_assert(e);
    // The first entity added is the one SetupGraphicsEntities configures.
    this->graphicsEntities.Append(Ptr<Graphics::Entity>(e));
}

//------------------------------------------------------------------------------
void
Entity::CreateGraphicsEntities()
{
}

/**
    The row's "Graphics" attribute names the first graphics entity's
    resource; subclasses with more entities set the others up themselves.
*/
void
Entity::SetupGraphicsEntities()
{
    k_assert(this->GetNumGraphicsEntities() > 0);
    k_assert(this->dbEntity.isvalid());
    Graphics::Entity* graphicsEntity = this->graphicsEntities[0].get();
    graphicsEntity->SetResourceName(this->dbEntity->GetAttr("Graphics").GetString());
    graphicsEntity->SetTransform(this->transform);
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert(graphicsLevel);
    // A graphics level must exist before an entity with graphics is attached to a game level.
    graphicsLevel->AttachEntity(graphicsEntity);
}

void
Entity::CleanupGraphicsEntities()
{
    for (int i = 0; i < this->graphicsEntities.Size(); i++) {
        Graphics::Entity* graphicsEntity = this->graphicsEntities[i].get();
        // A graphics entity without a cell is not on the graphics level, so only those in a cell
        // are removed from it.
        if (graphicsEntity->GetCell()) {
            Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
            k_assert(graphicsLevel);
            graphicsLevel->RemoveEntity(graphicsEntity);
        }
    }
}

void
Entity::CreatePhysicsEntity()
{
}

/**
    The row's "Physics" attribute names the composite file; the physics
    entity carries the game entity's unique id to its shapes.
*/
void
Entity::SetupPhysicsEntity()
{
    k_assert(this->physicsEntity.isvalid());
    k_assert(this->dbEntity.isvalid());
    k_assert(this->level);
    if (this->dbEntity->HasAttr("Physics")) {
        const kVariant& compositeName = this->dbEntity->GetAttr("Physics");
        // A missing, non-string or "<invalid>" value leaves the composite name unset.
        if (kVariant::String == compositeName.GetType() && 0 != strcmp(compositeName.GetString(), "<invalid>")) {
            this->physicsEntity->SetCompositeName(compositeName.GetString());
        }
    }
    this->physicsEntity->SetTransform(this->transform);
    this->physicsEntity->SetUserData(uint(this->uniqueId));
    Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
    k_assert(physicsLevel);
    physicsLevel->AttachEntity(this->physicsEntity);
}

void
Entity::CleanupPhysicsEntity()
{
    k_assert(this->physicsEntity.isvalid());
    k_assert(this->level);
    Physics::Level* physicsLevel = Physics::Server::Instance()->GetLevel();
    k_assert(physicsLevel);
    physicsLevel->RemoveEntity(this->physicsEntity);
}

void
Entity::CreateAudioEntity()
{
}

/**
    The row's "Audio" attribute names the wave of the entity's sound.
*/
void
Entity::SetupAudioEntity()
{
    k_assert(this->audioEntity.isvalid());
    k_assert(this->dbEntity.isvalid());
    this->audioEntity->SetResourceName(this->dbEntity->GetAttr("Audio").GetString());
    this->audioEntity->SetTransform(this->transform);
    Audio::Server::Instance()->AttachEntity(this->audioEntity);
}

void
Entity::CleanupAudioEntity()
{
    k_assert(this->audioEntity.isvalid());
    Audio::Server::Instance()->RemoveEntity(this->audioEntity);
}

//------------------------------------------------------------------------------
void
Entity::CreateInputController()
{
}

void
Entity::SetupInputController()
{
}

void
Entity::CleanupInputController()
{
    if (this->hasInputFocus) {
        // Only an entity holding input focus clears the game server's focus entity; others leave
        // it alone.
        Server::Instance()->SetFocusEntity(0);
    }
}

void
Entity::CreateMotionController()
{
}

void
Entity::SetupMotionController()
{
    // The motion controller must already be stored; StartAnimMotion calls this directly to attach
    // an animation.
    k_assert(this->motionController.isvalid());
    this->AttachController(this->motionController);
}

void
Entity::CleanupMotionController()
{
    this->RemoveController(this->motionController);
}

void
Entity::CreateCameraController()
{
}

void
Entity::SetupCameraController()
{
}

void
Entity::CleanupCameraController()
{
    if (this->hasCameraFocus) {
        Server::Instance()->SetFocusEntity(0);
    }
}

void
Entity::CreateAudioController()
{
}

void
Entity::SetupAudioController()
{
    k_assert(this->audioController.isvalid());
    this->AttachController(this->audioController);
}

void
Entity::CleanupAudioController()
{
    this->RemoveController(this->audioController);
}

void
Entity::CreateGraphicsController()
{
}

void
Entity::SetupGraphicsController()
{
    // No validity assert here, unlike motion and audio; SetupComponents calls it only when the
    // slot is filled.
    this->AttachController(this->graphicsController);
}

void
Entity::CleanupGraphicsController()
{
    this->RemoveController(this->graphicsController);
}

void
Entity::CreateFsmController()
{
}

void
Entity::SetupFsmController()
{
    this->AttachController(this->fsmController);
}

void
Entity::CleanupFsmController()
{
    this->RemoveController(this->fsmController);
}

//------------------------------------------------------------------------------
bool
Entity::HasController(ControllerSlot slot) const
{
    // Maps each slot to its reference; a value outside the enum gives false.
    switch (slot) {
    case InputController:
        return this->inputController.isvalid();
    case MotionController:
        return this->motionController.isvalid();
    case CameraController:
        return this->cameraController.isvalid();
    case AudioController:
        return this->audioController.isvalid();
    case GraphicsController:
        return this->graphicsController.isvalid();
    case FsmController:
        return this->fsmController.isvalid();
    }
    return false;
}

void
Entity::ReleaseControllers()
{
    // Setting each reference to 0 drops the entity's hold on the controller; this runs after
    // cleanup, so no controller is still attached.
    this->inputController = 0;
    this->motionController = 0;
    this->cameraController = 0;
    this->audioController = 0;
    this->graphicsController = 0;
    this->fsmController = 0;
}

void
Entity::AttachController(Control::Controller* c)
{
    k_assert(c);
    // A positive count means the controller is already held by a reference, such as a controller
    // slot. The handler is added first, then OnActivate gets this entity, so the controller is in
    // the dispatcher when it activates.
    k_assert(c->GetRefCount() > 0);
    this->dispatcher->AttachHandler(c);
    c->OnActivate(this);
}

void
Entity::RemoveController(Control::Controller* c)
{
    k_assert(c);
    k_assert(c->GetRefCount() > 0);
    this->dispatcher->RemoveHandler(c);
    // Queued messages are dropped before OnDeactivate, so none is handled after the controller
    // leaves.
    c->DiscardMsgs();
    c->OnDeactivate();
}

Control::Controller*
Entity::GetInputController() const
{
    return this->inputController.isvalid() ? this->inputController.get() : nullptr;
}

Control::Motion*
Entity::GetMotionController() const
{
    return this->motionController.isvalid() ? this->motionController.get() : nullptr;
}

Control::Controller*
Entity::GetCameraController() const
{
    return this->cameraController.isvalid() ? this->cameraController.get() : nullptr;
}

Control::Controller*
Entity::GetAudioController() const
{
    return this->audioController.isvalid() ? this->audioController.get() : nullptr;
}

Control::Controller*
Entity::GetGraphicsController() const
{
    return this->graphicsController.isvalid() ? this->graphicsController.get() : nullptr;
}

Control::Controller*
Entity::GetFsmController() const
{
    return this->fsmController.isvalid() ? this->fsmController.get() : nullptr;
}

void
Entity::SetInputController(Control::Controller* c)
{
    this->inputController = c;
}

void
Entity::SetMotionController(Control::Motion* c)
{
    this->motionController = c;
}

void
Entity::SetCameraController(Control::Controller* c)
{
    this->cameraController = c;
}

void
Entity::SetAudioController(Control::Controller* c)
{
    this->audioController = c;
}

void
Entity::SetGraphicsController(Control::Controller* c)
{
    this->graphicsController = c;
}

void
Entity::SetFsmController(Control::Controller* c)
{
    this->fsmController = c;
}

} // namespace Game

namespace Game
{

//------------------------------------------------------------------------------
Control::Motion*
Entity::CreateAnimMotion()
{
    const kVariant* anim = this->GetAttr("anim");
    // Requires a non-empty string: no attribute, an integer value or "" all return null and leave
    // the motion slot untouched.
    if (!anim || kVariant::String != anim->GetType() || 0 == strlen(anim->GetString())) {
        return nullptr;
    }
    Control::AnimMotionController* controller = kNew(Control::AnimMotionController);
    controller->SetAnimName(anim->GetString());
    // Stored in the motion slot, so SetupComponents will run SetupMotionController for it.
    this->SetMotionController(controller);
    return controller;
}

//------------------------------------------------------------------------------
void
Entity::StartAnimMotion()
{
    // A qualified call, so an override such as the camera's, which pauses, is bypassed; the
    // animation is attached and then runs unpaused.
    Entity::SetupMotionController();
    this->SetPaused(false);
}

} // namespace Game
