/*
 * Keeps the level's entity list and drives it each frame: AddEntity attaches an entity and appends
 * it, while RemoveEntity, RemoveMarkedEntities and OnRemoveFromServer all take one out in the same
 * order: drop its focus, call OnRemoveFromLevel, erase it. Focus requests only set the pending
 * pointers, and UpdateFocus moves them into the current ones at the start of OnFrame. After that,
 * the marked entities are removed and each phase runs over the entity count taken at that moment.
 * The four focus pointers and the entity list are the state that all of these methods share.
 */
#include "game/level.h"
#include "physics/server.h"

TOLL_IMPLEMENT_RTTI(Game::Level, Foundation::RefCounted)

namespace Game
{

//------------------------------------------------------------------------------
Level::Level() :
    attachedToServer(false),
    entities(256, 256),
    profBeginFrame("profTollBeginFrame"),
    profFsm("profTollFSM"),
    profMoveBefore("profTollMoveBefore"),
    profPhysics("profTollPhysics"),
    profMoveAfter("profTollMoveAfter"),
    profUpdateGraphics("profTollUpdateGraphics"),
    profUpdateAudio("profTollUpdateAudio"),
    profEndFrame("profTollEndFrame")
{
}

//------------------------------------------------------------------------------
Level::~Level()
{
    k_assert(!this->attachedToServer);
}

//------------------------------------------------------------------------------
void
Level::OnAttachToServer()
{
    k_assert(!this->attachedToServer);
    this->attachedToServer = true;
}

//------------------------------------------------------------------------------
void
Level::OnRemoveFromServer()
{
    k_assert(this->attachedToServer);
    // With both pending entities null, UpdateFocus calls the lose callbacks on the current holders
    // before any entity is removed.
    this->pendingCameraFocus = 0;
    this->pendingInputFocus = 0;
    this->UpdateFocus();
    this->cameraFocusEntity = 0;
    this->inputFocusEntity = 0;
    while (this->entities.Size() > 0) {
        // This is a copy, not a reference, because RemoveEntity erases the slot that Back refers
        // to; removing from the back also means no other entity is shifted.
        const Ptr<Entity> last = this->entities.Back();
        this->RemoveEntity(last);
    }
    this->attachedToServer = false;
}

//------------------------------------------------------------------------------
void
Level::AddEntity(Entity* entity)
{
    k_assert(entity);
    k_assert(entity->GetLevel() == 0);
    // Held before attaching, so that nothing on the way drops a new entity.
    const Ptr<Entity> hold(entity);
    entity->OnAttachToLevel(this);
    // The entity is appended only after it is attached, and the pending OnFrame took its count
    // earlier, so it is visited from the next frame on.
    this->entities.Append(hold);
}

//------------------------------------------------------------------------------
void
Level::RemoveEntity(Entity* entity)
{
    k_assert(entity);
    // The array's Ptr may be the last reference, so this one keeps the entity alive through
    // OnRemoveFromLevel and Erase.
    const Ptr<Entity> hold(entity);
    const Ptr<Entity>* iter = this->entities.Find(hold);
    k_assert(iter);
    const int index = int(iter - this->entities.Begin());
    // Focus is dropped first, so the lose callbacks run while the entity still holds the
    // controllers that OnRemoveFromLevel releases.
    this->DropFocus(entity);
    entity->OnRemoveFromLevel();
    this->entities.Erase(index);
}

//------------------------------------------------------------------------------
/**
    An entity that leaves must not keep a focus whose controller it has
    just released, nor be handed one at the next frame.
*/
void
Level::DropFocus(Entity* entity)
{
    if (this->cameraFocusEntity == entity) {
        entity->OnLoseCameraFocus();
        this->cameraFocusEntity = 0;
    }
    if (this->pendingCameraFocus == entity) {
        this->pendingCameraFocus = 0;
    }
    if (this->inputFocusEntity == entity) {
        entity->OnLoseInputFocus();
        this->inputFocusEntity = 0;
    }
    if (this->pendingInputFocus == entity) {
        this->pendingInputFocus = 0;
    }
}

//------------------------------------------------------------------------------
void
Level::RemoveMarkedEntities()
{
    int i = 0;
    while (i < this->entities.Size()) {
        // i advances only when nothing is erased, because Erase moves the next entity into slot i.
        // With [A,B,C,D] and B and C marked: i=1 erases B, giving [A,C,D]; i=1 again erases C,
        // giving [A,D]; then D is kept.
        if (this->entities[i]->IsMarkedForRemoval()) {
            const Ptr<Entity> entity = this->entities[i];
            this->DropFocus(entity);
            entity->OnRemoveFromLevel();
            this->entities.Erase(i);
        } else {
            i++;
        }
    }
}

//------------------------------------------------------------------------------
void
Level::RunPhase(kProfiler& profiler, void (Entity::*phase)(), int n)
{
    // The member pointer dispatches virtually, so each subclass's override runs; n bounds the loop
    // so that entities appended during the phase are not visited.
    profiler.Start();
    for (int i = 0; i < n; i++) {
        (this->entities[i].get()->*phase)();
    }
    profiler.Stop();
}

//------------------------------------------------------------------------------
/**
    Entities added during the frame are visited from the next frame on; the
    phases see only the first n.
*/
void
Level::OnFrame()
{
    this->UpdateFocus();
    this->RemoveMarkedEntities();
    // n is taken after the marked entities are gone, so no phase visits a removed entity.
    const int n = this->entities.Size();
    this->RunPhase(this->profBeginFrame, &Entity::OnBeginFrame, n);
    this->RunPhase(this->profFsm, &Entity::OnUpdateFsm, n);
    this->RunPhase(this->profMoveBefore, &Entity::OnMoveBefore, n);
    this->profPhysics.Start();
    this->StepPhysics();
    this->profPhysics.Stop();
    this->RunPhase(this->profMoveAfter, &Entity::OnMoveAfter, n);
    // Only the camera focus entity gets this call, once per frame; with no camera focus it is
    // skipped.
    if (this->cameraFocusEntity.isvalid()) {
        this->cameraFocusEntity->OnUpdateCamera();
    }
    this->RunPhase(this->profUpdateGraphics, &Entity::OnUpdateGraphics, n);
    this->RunPhase(this->profUpdateAudio, &Entity::OnUpdateAudio, n);
    this->RunPhase(this->profEndFrame, &Entity::OnEndFrame, n);
}

//------------------------------------------------------------------------------
/**
    The world steps up to the physics server's time, looking where the
    camera focus entity stands. Game logic without physics (tools, tests of
    the game layer) has no physics server and skips the step.
*/
void
Level::StepPhysics()
{
    if (!Physics::Server::HasInstance()) {
        return;
    }
    Physics::Server* physicsServer = Physics::Server::Instance();
    if (this->cameraFocusEntity.isvalid()) {
        // The point of interest is set only when there is a camera focus entity; otherwise it
        // keeps whatever value it had before.
        physicsServer->SetPointOfInterest(this->cameraFocusEntity->GetTransform().GetTranslation());
    }
    physicsServer->Trigger();
}

//------------------------------------------------------------------------------
/**
    The current focus entity loses its focus before the pending one obtains
    it, the camera focus first, then the input focus. The pending entities
    stay, so further calls change nothing.
*/
void
Level::UpdateFocus()
{
    if (this->cameraFocusEntity != this->pendingCameraFocus) {
        if (this->cameraFocusEntity.isvalid()) {
            this->cameraFocusEntity->OnLoseCameraFocus();
            this->cameraFocusEntity = 0;
        }
        if (this->pendingCameraFocus.isvalid()) {
            this->cameraFocusEntity = this->pendingCameraFocus;
            this->cameraFocusEntity->OnObtainCameraFocus();
        }
    }
    if (this->inputFocusEntity != this->pendingInputFocus) {
        if (this->inputFocusEntity.isvalid()) {
            this->inputFocusEntity->OnLoseInputFocus();
            this->inputFocusEntity = 0;
        }
        if (this->pendingInputFocus.isvalid()) {
            this->inputFocusEntity = this->pendingInputFocus;
            this->inputFocusEntity->OnObtainInputFocus();
        }
    }
}

//------------------------------------------------------------------------------
void
Level::SetFocusEntity(Entity* entity)
{
    this->pendingCameraFocus = entity;
    this->pendingInputFocus = entity;
}

//------------------------------------------------------------------------------
int
Level::FindNextFocus(bool needsInput) const
{
    const int num = this->entities.Size();
    // The camera focus entity must be in the list, or the assertion fails; this holds because
    // DropFocus clears the focus on removal.
    const int current = this->entities.FindIndex(this->cameraFocusEntity);
    k_assert(current >= 0);
    // The search starts after the current index and wraps around, so the current entity is never
    // tested. With num=4 and current=2, it tests 3, 0 and 1; with a single entity it returns -1 at
    // once.
    for (int step = 1; step < num; step++) {
        const int index = (current + step) % num;
        const Entity* entity = this->entities[index].get();
        if (entity->CanControlCamera() && (!needsInput || entity->CanHandleInput())) {
            return index;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
void
Level::FocusNextEntity()
{
    // Both kinds of focus must exist, but the search starts from the camera focus entity alone.
    k_assert(this->inputFocusEntity.isvalid());
    k_assert(this->cameraFocusEntity.isvalid());
    const int index = this->FindNextFocus(true);
    if (index >= 0) {
        // This only requests the focus, which moves at the next UpdateFocus.
        this->SetFocusEntity(this->entities[index]);
    }
}

//------------------------------------------------------------------------------
void
Level::FocusNextCameraEntity()
{
    k_assert(this->cameraFocusEntity.isvalid());
    const int index = this->FindNextFocus(false);
    if (index >= 0) {
        // Only the camera request changes; the pending input focus stays as it is.
        this->pendingCameraFocus = this->entities[index];
    }
}

//------------------------------------------------------------------------------
void
Level::RenderDebug()
{
    // Unlike the phases, this reads the current size and is not profiled.
    for (int i = 0; i < this->entities.Size(); i++) {
        this->entities[i]->OnRenderDebug();
    }
}

} // namespace Game
