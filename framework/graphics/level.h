#ifndef TOLL_GRAPHICS_LEVEL_H
#define TOLL_GRAPHICS_LEVEL_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Level
    The graphics entities of a level in their cell tree, and the camera that
    views them. The visibility pass (BeginRender) links the camera to the
    lights it sees, those lights to the shapes they reach and the camera to
    the shapes it sees; Render hands the camera's links to the scene server.

    The camera is itself an entity of the tree. A level renders only with a
    root cell; setting one makes the default camera current.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "graphics/cameraentity.h"
#include "graphics/cell.h"
#include "kernel/kprofiler.h"
#include "kernel/kwatched.h"

namespace Graphics
{

class Level : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Makes the default camera; no root cell yet.
    Level();
    /// Drops the root cell.
    virtual ~Level();

    /// Replaces the cell tree; a new root brings the default camera back.
    void SetRootCell(Cell* cell);
    Cell* GetRootCell() const;
    /// Removes the old camera from the tree and attaches the new one (null:
    /// none).
    void SetCamera(CameraEntity* camera);
    CameraEntity* GetCamera() const;
    CameraEntity* GetDefaultCamera() const;

    /// Activates the entity and files it in the tree (asserts a root cell).
    void AttachEntity(Entity* entity);
    /// Takes the entity out of its cell and deactivates it.
    void RemoveEntity(Entity* entity);

    /// The visibility pass, then the scene server's begin; false when the
    /// scene server refuses the frame.
    bool BeginRender();
    void Render();
    void EndRender();
    /// The shape entities' boxes.
    void RenderDebug();

    /// What the last visibility pass counted.
    const VisibilityStats& GetStats() const;
    void ResetStats();

private:
    Ptr<Cell> rootCell;
    Ptr<CameraEntity> defaultCamera;
    Ptr<CameraEntity> curCamera;
    VisibilityStats stats;
    kWatched cameraPosWatcher;
    kProfiler profFindVisibleLights;
    kProfiler profFindLitObjects;
    kProfiler profFindVisibleObjects;
    kProfiler profCameraRenderBefore;
    kProfiler profCameraRender;
    kProfiler profClearLinks;
};

//------------------------------------------------------------------------------
inline Cell*
Level::GetRootCell() const
{
    return this->rootCell.isvalid() ? this->rootCell.get() : nullptr;
}

inline CameraEntity*
Level::GetCamera() const
{
    return this->curCamera.isvalid() ? this->curCamera.get() : nullptr;
}

inline CameraEntity*
Level::GetDefaultCamera() const
{
    return this->defaultCamera.get();
}

inline const VisibilityStats&
Level::GetStats() const
{
    return this->stats;
}

inline void
Level::ResetStats()
{
    this->stats.Reset();
}

} // namespace Graphics

#endif
