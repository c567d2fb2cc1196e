/*
 * Shared helpers for the state handlers' windows: they create a window under "RootWindow" into an
 * empty reference, release it into an empty reference, and switch the system cursor.
 */
#include "game/application/rsmenuwindow.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "gui/kguiwindow.h"

void
RsNewStateWindow(kRef<kGuiWindow>& ref, const char* className, const char* member, bool show)
{
    // For the member "refHelpMenu", the message reads "!this->refHelpMenu.isvalid()".
    const kString empty = kString("!this->") + member + ".isvalid()";
    k_assert2(!ref.IsValid(), empty.Get());
    kGuiServer* gui = kGuiServer::Instance();
    // The root is set before every NewWindow so that each state's window is created under it.
    gui->SetRootWindow("RootWindow");
    ref = gui->NewWindow(className, show);
    const kString valid = kString("this->") + member + ".isvalid()";
    k_assert2(ref.IsValid(), valid.Get());
    if (!show) {
        ref->Hide();
    }
}

void
RsOpenMenuWindow(kRef<kGuiWindow>& ref, const char* className, const char* member)
{
    RsNewStateWindow(ref, className, member, true);
    RsShowMouseCursor(true);
}

void
RsReleaseStateWindow(kRef<kGuiWindow>& ref)
{
    if (ref.IsValid()) {
        ref->Release();
        // Invalidating after Release makes a second call do nothing, which the destructors and
        // OnStateLeave depend on.
        ref.Invalidate();
    }
}

void
RsShowMouseCursor(bool visible)
{
    kGfxServer2::Instance()->SetCursorVisibility(visible ? kGfxServer2::System : kGfxServer2::None);
}
