#ifndef TOLL_GAME_LEVEL_H
#define TOLL_GAME_LEVEL_H
//------------------------------------------------------------------------------
/**
    @class Game::Level
    The entities of the running level, driven once per frame through fixed
    phases: begin frame, state machine, move before, physics, move after,
    camera, graphics, audio, end frame. Each phase visits the entities that
    were there when the frame began, in the order they were added, and
    publishes its milliseconds as "/sys/var/profToll<phase>".

    Entities leave a running level by their removal mark, at the start of
    the next frame. Focus changes (which entity's camera controller drives
    the view, which one receives input) are requested at any time and take
    effect at the start of the next frame; an entity that leaves the level
    loses its focus at once.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "game/entity.h"
#include "kernel/kprofiler.h"
#include "util/karray.h"

namespace Game
{

class Level : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Level();
    /// Asserts that the level is not attached to the game server.
    virtual ~Level();

    /// Called by the game server when the level becomes current.
    virtual void OnAttachToServer();
    /// Called by the game server when the level stops being current:
    /// drops the focus and removes every entity, the last one first.
    virtual void OnRemoveFromServer();
    bool IsAttachedToServer() const;

    /// Attaches a detached entity and appends it.
    virtual void AddEntity(Entity* entity);
    /// Removes an entity of this level at once, keeping the others' order.
    virtual void RemoveEntity(Entity* entity);
    /// One frame: focus changes, removal of marked entities, the phases.
    virtual void OnFrame();

    /// Requests both kinds of focus for the entity (null: none) from the
    /// next frame on.
    void SetFocusEntity(Entity* entity);
    /// Requests both kinds of focus for the next entity after the camera
    /// focus entity that can take both, wrapping around.
    void FocusNextEntity();
    /// The same for the camera focus alone.
    void FocusNextCameraEntity();
    /// The current focus entities, or null.
    Entity* GetCameraFocusEntity() const;
    Entity* GetInputFocusEntity() const;

    int GetNumEntities() const;
    Entity* GetEntityAt(int index) const;
    void RenderDebug();

private:
    void UpdateFocus();
    void DropFocus(Entity* entity);
    void RemoveMarkedEntities();
    /// The physics phase.
    void StepPhysics();
    /// The index after the camera focus entity at which an entity that
    /// passes the test comes first, or -1.
    int FindNextFocus(bool needsInput) const;
    /// One profiled pass of an entity operation over the first n entities.
    void RunPhase(kProfiler& profiler, void (Entity::*phase)(), int n);

    bool attachedToServer;
    Ptr<Entity> cameraFocusEntity;
    Ptr<Entity> inputFocusEntity;
    Ptr<Entity> pendingCameraFocus;
    Ptr<Entity> pendingInputFocus;
    kArray<Ptr<Entity>> entities;

    kProfiler profBeginFrame;
    kProfiler profFsm;
    kProfiler profMoveBefore;
    kProfiler profPhysics;
    kProfiler profMoveAfter;
    kProfiler profUpdateGraphics;
    kProfiler profUpdateAudio;
    kProfiler profEndFrame;
};

//------------------------------------------------------------------------------
inline bool
Level::IsAttachedToServer() const
{
    return this->attachedToServer;
}

inline Entity*
Level::GetCameraFocusEntity() const
{
    return this->cameraFocusEntity.isvalid() ? this->cameraFocusEntity.get() : nullptr;
}

inline Entity*
Level::GetInputFocusEntity() const
{
    return this->inputFocusEntity.isvalid() ? this->inputFocusEntity.get() : nullptr;
}

inline int
Level::GetNumEntities() const
{
    return this->entities.Size();
}

inline Entity*
Level::GetEntityAt(int index) const
{
    return this->entities[index].get();
}

} // namespace Game

#endif
