#ifndef TOLL_UI_UISERVER_H
#define TOLL_UI_UISERVER_H
//------------------------------------------------------------------------------
/**
    @class UI::UIServer
    The framework's UI server: a list of framework UI windows, rendered once
    per frame between the graphics server's begin and end of rendering
    under a directional light of the server's own. A window that sets its
    closed flag is closed and dropped in the frame it did so. The caller
    sets the time and frame time before Render.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "ui/lightgraphics.h"
#include "ui/window.h"
#include "util/karray.h"

namespace UI
{

class UIServer : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    UIServer();
    /// Closes an open server and clears the singleton.
    virtual ~UIServer();
    /// The singleton; asserts that it exists.
    static UIServer* Instance();

    /// Makes and activates the UI light (asserts closed); true.
    bool Open();
    /// Closes every window and lets the light go (asserts open).
    void Close();
    bool IsOpen() const;

    /// Appends a window to the list.
    void AttachWindow(Window* window);
    /// Closes each window in list order, then empties the list.
    void CloseAllWindows();
    int GetNumWindows() const;
    /// With windows in the list: renders the light and the windows, then
    /// closes and drops the windows that set their closed flag.
    void Render();

    void SetTime(double t);
    double GetTime() const;
    void SetFrameTime(double t);
    double GetFrameTime() const;

private:
    static UIServer* Singleton;

    bool isOpen;
    double time;
    double frameTime;
    kArray<Ptr<Window>> windows;
    Ptr<LightGraphics> lightEntity;
};

//------------------------------------------------------------------------------
inline UIServer*
UIServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

inline bool
UIServer::IsOpen() const
{
    return this->isOpen;
}

inline int
UIServer::GetNumWindows() const
{
    return this->windows.Size();
}

inline void
UIServer::SetTime(double t)
{
    this->time = t;
}

inline double
UIServer::GetTime() const
{
    return this->time;
}

inline void
UIServer::SetFrameTime(double t)
{
    this->frameTime = t;
}

inline double
UIServer::GetFrameTime() const
{
    return this->frameTime;
}

} // namespace UI

#endif
