#ifndef RS_APPLICATION_RSMENUWINDOW_H
#define RS_APPLICATION_RSMENUWINDOW_H
//------------------------------------------------------------------------------
/**
    How the game's state handlers hold their GUI windows: made under the
    root window "RootWindow" and held by a reference named after the
    handler's member (the name goes into the assertions), released again
    when the state is left.
*/
#include "kernel/kref.h"

class kGuiWindow;

/// Asserts the reference empty, makes a window of the class under
/// "RootWindow", asserts it made; shown (OnShow and shown flag) when
/// show is set, otherwise made hidden (OnHide, shown flag cleared).
void RsNewStateWindow(kRef<kGuiWindow>& ref, const char* className, const char* member, bool show);
/// A menu state's window: RsNewStateWindow shown, and the mouse cursor visible.
void RsOpenMenuWindow(kRef<kGuiWindow>& ref, const char* className, const char* member);
/// Releases the window the reference holds, if any.
void RsReleaseStateWindow(kRef<kGuiWindow>& ref);
/// The mouse cursor of the window system on or off.
void RsShowMouseCursor(bool visible);

#endif
