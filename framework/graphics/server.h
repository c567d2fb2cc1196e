#ifndef TOLL_GRAPHICS_SERVER_H
#define TOLL_GRAPHICS_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Server
    The framework's front to the engine's rendering. Startup opens the
    graphics side with the display mode and render path that the
    application copied here (the start-up script's "OnGraphicsStartup",
    the scene server, which opens the display, the video server, the
    database's display globals as shader variables, one black frame) and
    makes a default level whose cell tree covers the world extents;
    Shutdown closes it after "OnGraphicsShutdown".

    One frame is Trigger, BeginRender (false: skip the rest), Render,
    RenderDebug when wanted, EndRender. The visibility counters of the
    frame are published as the "toll..." watchers under /sys/var.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "graphics/level.h"
#include "gfx2/kdisplaymode2.h"
#include "kernel/kprofiler.h"
#include "kernel/kwatched.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

namespace Graphics
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is shut down and holds no level; clears the
    /// singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();
    static bool HasInstance();

    /// Opens the graphics side (asserts that it is closed); a scene server
    /// that cannot open is a fatal error.
    virtual bool Startup();
    /// Closes it (asserts that it is open) and drops the level.
    virtual void Shutdown();
    bool IsOpen() const;

    /// The window message pump; false once the display was closed.
    bool Trigger();
    /// Resets the counters and runs the level's visibility pass; false in
    /// dialog box mode or when the scene server refuses the frame.
    bool BeginRender();
    void Render();
    void RenderDebug();
    /// Ends the level's frame, lets the capture server save it, presents.
    void EndRender();

    /// Replaces the current level (asserts that the server is open); the
    /// effects of the old level go with it. Null clears it.
    void SetLevel(Level* level);
    Level* GetLevel() const;
    /// The graphics frame count: +1 for every frame that was not skipped.
    int GetFrameCount() const;

    /// The mode the display opens with at Startup.
    void SetDisplayMode(const kDisplayMode2& mode);
    const kDisplayMode2& GetDisplayMode() const;
    /// The render path file that replaces the scene server's when not empty.
    void SetRenderPath(const kString& path);
    const kString& GetRenderPath() const;
    /// Half sizes of the box the default level's cell tree covers.
    void SetWorldExtents(const vector3& extents);
    const vector3& GetWorldExtents() const;

    /// Depth of the default level's cell tree.
    static const int DefaultTreeDepth = 10;

private:
    /// Clears and presents one black frame.
    void PresentBlackFrame();
    /// The database's display globals that exist become shader variables.
    void CopyGlobalsToShaderVariables();
    /// The level's counters into the watchers.
    void PublishStats();

    static Server* Singleton;

    kDisplayMode2 displayMode;
    bool isOpen;
    Ptr<Level> curLevel;
    vector3 cellTreeExtents;
    int frameCount;
    kString renderPath;

    kWatched watchShapesVisible;
    kWatched watchLightVisible;
    kWatched watchShapesLit;
    kWatched watchCellsVisitedCamera;
    kWatched watchCellsVisitedLight;
    kWatched watchCellsOutsideCamera;
    kWatched watchCellsOutsideLight;
    kWatched watchCellsVisibleCamera;
    kWatched watchCellsVisibleLight;
    kWatched watchNumCellsAll;
    kProfiler profLevelEndRender;
    kProfiler profCaptureTrigger;
    kProfiler profPresentScene;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::HasInstance()
{
    return 0 != Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline Level*
Server::GetLevel() const
{
    return this->curLevel.isvalid() ? this->curLevel.get() : nullptr;
}

inline int
Server::GetFrameCount() const
{
    return this->frameCount;
}

inline void
Server::SetDisplayMode(const kDisplayMode2& mode)
{
    this->displayMode = mode;
}

inline const kDisplayMode2&
Server::GetDisplayMode() const
{
    return this->displayMode;
}

inline void
Server::SetRenderPath(const kString& path)
{
    this->renderPath = path;
}

inline const kString&
Server::GetRenderPath() const
{
    return this->renderPath;
}

inline void
Server::SetWorldExtents(const vector3& extents)
{
    this->cellTreeExtents = extents;
}

inline const vector3&
Server::GetWorldExtents() const
{
    return this->cellTreeExtents;
}

} // namespace Graphics

#endif
