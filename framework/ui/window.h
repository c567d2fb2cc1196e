#ifndef TOLL_UI_WINDOW_H
#define TOLL_UI_WINDOW_H
//------------------------------------------------------------------------------
/**
    @class UI::Window
    A framework UI window in the UI server's list: the server renders it
    once per frame and closes it when the window has set its closed flag,
    or when the server closes all windows. The game's own screens are
    engine GUI windows and never come here.
*/
#include "foundation/refcounted.h"

namespace UI
{

class Window : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Window();
    virtual ~Window();

    /// Called once when the server lets the window go.
    virtual void Close();
    /// Called once per frame while the window is in the list.
    virtual void Render();

    /// Asks the server to close the window after this frame's rendering.
    void SetClosed(bool b);
    bool IsClosed() const;

private:
    bool closed;
};

//------------------------------------------------------------------------------
inline void
Window::SetClosed(bool b)
{
    this->closed = b;
}

inline bool
Window::IsClosed() const
{
    return this->closed;
}

} // namespace UI

#endif
