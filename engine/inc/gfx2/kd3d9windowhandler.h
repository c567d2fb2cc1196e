#ifndef K_D3D9WINDOWHANDLER_H
#define K_D3D9WINDOWHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kD3D9WindowHandler
    The window handler of the Direct3D 9 graphics server, which embeds it:
    the cursor follows the server's cursor visibility, a repaint presents
    the last frame again, Alt+Return reopens the display with the other of
    full screen and windowed, and a close ends the application.
*/
#include "gfx2/kwin32windowhandler.h"

class kD3D9Server;

class kD3D9WindowHandler : public kWin32WindowHandler
{
public:
    /// Asserts a server; the server owns the handler.
    explicit kD3D9WindowHandler(kD3D9Server* server);
    ~kD3D9WindowHandler() override;

    bool OnSetCursor() override;
    void OnPaint() override;
    void OnToggleFullscreenWindowed() override;
    void OnMinimized(bool minimized) override;
    bool OnClose() override;

private:
    kD3D9Server* d3d9Server;
};

#endif
