#ifndef TOLL_GRAPHICS_SERVER_H
#define TOLL_GRAPHICS_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Server
    The framework's front to the engine's rendering: Startup opens the
    graphics side with the display mode and render path that the
    application copied here (the start-up script's "OnGraphicsStartup",
    the scene server, which opens the display, the video server and one
    black frame); Shutdown closes it after "OnGraphicsShutdown". Levels, cells and the
    per-frame rendering are still to come.
*/
#include "foundation/refcounted.h"
#include "gfx2/kdisplaymode2.h"
#include "util/kstring.h"

namespace Graphics
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is shut down; clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Opens the graphics side (asserts that it is closed); a scene server
    /// that cannot open is a fatal error.
    virtual bool Startup();
    /// Closes it (asserts that it is open).
    virtual void Shutdown();
    bool IsOpen() const;

    /// The mode the display opens with at Startup.
    void SetDisplayMode(const kDisplayMode2& mode);
    const kDisplayMode2& GetDisplayMode() const;
    /// The render path file that replaces the scene server's when not empty.
    void SetRenderPath(const kString& path);
    const kString& GetRenderPath() const;

private:
    /// Clears and presents one black frame.
    void PresentBlackFrame();

    static Server* Singleton;

    kDisplayMode2 displayMode;
    bool isOpen;
    kString renderPath;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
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

} // namespace Graphics

#endif
