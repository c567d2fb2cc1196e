#ifndef K_GUISERVER_H
#define K_GUISERVER_H
//------------------------------------------------------------------------------
/**
    @class kGuiServer
    The GUI server, a singleton at "/sys/servers/gui". It owns the windows:
    root windows are children of the GUI root ("/res/gui"), top-level
    windows children of the current root window. Once per frame Trigger
    releases dismissed windows and feeds the input server's keyb0 and
    mouse0 events into the current root window, which passes them down its
    tree; Render (called by the render path's GUI pass) draws the tree as
    textured quads, batched into one dynamic mesh and drawn with the shader
    "shaders:gui.fx". While no root window is set, the GUI does nothing.

    It also keeps the skins (under "/sys/share/rsrc/skins"), the current
    skin and the system skin, the fonts the widgets name, the event
    listeners, the tooltip and the drag box, and a hidden second root window
    "SystemRootWindow" with the system skin for the engine's tool windows,
    swapped in and out by ToggleSystemGui.

    Screen space runs from (0, 0) at the top left to (1, 1), y downwards.
    Brushes are measured against a reference display (1024 x 768 pixels).
    Two clocks: the GUI time (SetTime) for double clicks and blinking, the
    time server's for tooltips and fades.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "kernel/kprofiler.h"
#include "kernel/kref.h"
#include "gui/kguievent.h"
#include "mathlib/rectangle.h"
#include "mathlib/vector2.h"
#include "mathlib/vector4.h"
#include "util/karray.h"

class kAudioServer3;
class kGfxServer2;
class kGuiBrush;
class kGuiDragBox;
class kGuiQuadBatch;
class kGuiSkin;
class kGuiTextLabel;
class kGuiWidget;
class kGuiWindow;
class kInputServer;
class kScriptServer;
class kTexture2;

class kGuiServer : public kRoot
{
public:
    /// Asserts that no other GUI server exists.
    kGuiServer();
    /// Closes first when still open.
    ~kGuiServer() override;
    /// The server (asserts that it exists).
    static kGuiServer* Instance();
    /// True while a GUI server exists.
    static bool HasInstance();

    //--- per frame ----------------------------------------------------------------
    /// Releases dismissed windows, compacts the listeners, dispatches the
    /// frame's input events, runs the root window's frame.
    virtual void Trigger();
    /// Draws the root window's tree, the tooltip and the drag box.
    virtual void Render();

    //--- open and close -----------------------------------------------------------
    /// Fonts, GUI root, skins folder, system root window, then the script
    /// function "OnGuiServerOpen"; true.
    bool Open();
    /// Runs "OnGuiServerClose" and releases windows, shader and skins.
    void Close();
    bool IsOpen() const;

    //--- settings -----------------------------------------------------------------
    void SetTime(double t);
    double GetTime() const;
    /// Asserts the path.
    void SetRootPath(const char* path);
    const char* GetRootPath() const;
    /// The reference display in pixels.
    void SetDisplaySize(const vector2& size);
    const vector2& GetDisplaySize() const;
    /// (1 / display width, 1 / display height).
    vector2 GetPixelSize() const;
    void SetGlobalColor(const vector4& c);
    const vector4& GetGlobalColor() const;
    double GetToolTipDelay() const;
    double GetToolTipFadeTime() const;
    /// The mouse position of the last mouse event.
    const vector2& GetMousePos() const;

    //--- windows ------------------------------------------------------------------
    /// A child of the GUI root by name; null for none. An unknown name is a
    /// fatal error.
    void SetRootWindow(const char* name);
    /// The root window's name, or null.
    const char* GetRootWindow() const;
    /// Shows the window when it is hidden; null for none.
    void SetRootWindowPointer(kGuiWindow* window);
    kGuiWindow* GetRootWindowPointer() const;
    /// A new window "window<n>" of the class in the root window (the GUI
    /// root without one); null when it cannot be made.
    kGuiWindow* NewWindow(const char* className, bool show);
    /// True when the mouse is over a shown window or a modal window is on top.
    bool IsMouseOverGui() const;

    //--- skins and fonts ----------------------------------------------------------
    /// A new empty skin; an existing name is a fatal error.
    kGuiSkin* NewSkin(const char* name);
    /// Assert a skin.
    void SetSkin(kGuiSkin* skin);
    kGuiSkin* GetSkin() const;
    void SetSystemSkin(kGuiSkin* skin);
    kGuiSkin* GetSystemSkin() const;
    /// The skin that is not current: the system skin, or while the system
    /// GUI is shown the application's skin; null when there is none.
    kGuiSkin* GetOtherSkin() const;
    /// Swaps the system root window, skin and system cursor in and out.
    void ToggleSystemGui();
    bool IsSystemGuiActive() const;
    void AddSystemFont(const char* fontName, const char* typeFace, int height, bool bold,
                       bool italic, bool underline);
    void AddCustomFont(const char* fontName, const char* fontFile, const char* typeFace,
                       int height, bool bold, bool italic, bool underline);

    //--- events, commands, sounds, tooltip and drag box ---------------------------
    /// Adds a listener unless it is one already.
    void RegisterEventListener(kGuiWidget* widget);
    /// The entry is skipped from now on and removed in the next Trigger.
    void UnregisterEventListener(kGuiWidget* widget);
    /// Hands the event to every listener, in registration order.
    void PutEvent(const kGuiEvent& event);
    /// Runs a command with who as the working object; false when empty.
    bool RunCommand(kGuiWidget* who, const kString& cmd);
    /// Plays the current skin's sound of that name, if any.
    void PlaySound(const char* name);
    /// Shows the tooltip label "Tooltip" of the GUI root with the text.
    void ShowToolTip(const char* text, const vector4& color);
    /// Null clears; anything else must be a kguidragbox.
    void SetDragBox(kGuiWidget* dragBox);
    kGuiDragBox* GetDragBox() const;
    /// True while there is a drag box and the user drags it.
    bool IsDragBoxDragging() const;

    //--- drawing (between the passes of Render) -----------------------------------
    void DrawBrush(const rectangle& rect, kGuiBrush& brush);
    /// uvRect runs upwards from the bottom of the texture.
    void DrawTexture(const rectangle& rect, const rectangle& uvRect, const vector4& color,
                     kTexture2* tex);
    /// Flushes the quads, then draws the text at once.
    void DrawText(const char* text, const vector4& color, const rectangle& rect, uint flags);
    /// Draws the quads batched so far, so that what is drawn next (lines)
    /// lies over them.
    void FlushQuads();
    /// The size of a brush on the reference display, in screen units.
    vector2 ComputeScreenSpaceBrushSize(const char* brushName);
    /// Shifts a rectangle back inside the screen, keeping its size.
    static void MoveRectIntoScreen(rectangle& inOutRect);

    /// The class module of kguiserver.
    static const kClassModule Module;
    /// The script commands of kguiserver.
    static void InitCmds(kClass* cl);

private:
    void ReleaseDismissedWindows();
    void CompactListeners();
    void DispatchInput();
    void DispatchMouse(int type, int button);
    void DispatchKey(int type, int index);
    /// Hides the unrequested tooltip and draws it, then the drag box.
    void RenderOverlays();

    static kGuiServer* Singleton;

    kAutoRef<kRoot> refGui;
    kAutoRef<kInputServer> refInputServer;
    kAutoRef<kScriptServer> refScriptServer;
    kAutoRef<kAudioServer3> refAudioServer;
    kRef<kGuiWindow> refRootWindow;
    kRef<kGuiTextLabel> refToolTip;
    kRef<kRoot> refSkins;
    kRef<kGuiSkin> refSkin;
    kRef<kGuiDragBox> refDragBox;
    kClass* guiWindowClass;
    int windowCounter;
    bool isOpen;
    vector2 curMousePos;
    double time;
    vector4 globalColor;
    bool toolTipSet;
    double toolTipFadeTime;
    double toolTipDelay;
    kArray<kRef<kGuiWidget> > eventListeners;
    kRef<kGuiWindow> refSystemRootWindow;
    kRef<kGuiSkin> refSystemSkin;
    kRef<kGuiWindow> refUserRootWindow;
    kRef<kGuiSkin> refUserSkin;
    bool systemGuiActive;
    int userCursorVisibility;
    kGuiQuadBatch* quadBatch;
    vector2 displaySize;
    kProfiler profDrawBrush;
    kProfiler profDrawTexture;
    kProfiler profDrawText;
};

//------------------------------------------------------------------------------
inline bool kGuiServer::IsOpen() const
{
    return this->isOpen;
}

inline void kGuiServer::SetTime(double t)
{
    this->time = t;
}

inline double kGuiServer::GetTime() const
{
    return this->time;
}

inline void kGuiServer::SetDisplaySize(const vector2& size)
{
    this->displaySize = size;
}

inline const vector2& kGuiServer::GetDisplaySize() const
{
    return this->displaySize;
}

inline void kGuiServer::SetGlobalColor(const vector4& c)
{
    this->globalColor = c;
}

inline const vector4& kGuiServer::GetGlobalColor() const
{
    return this->globalColor;
}

inline double kGuiServer::GetToolTipDelay() const
{
    return this->toolTipDelay;
}

inline double kGuiServer::GetToolTipFadeTime() const
{
    return this->toolTipFadeTime;
}

inline const vector2& kGuiServer::GetMousePos() const
{
    return this->curMousePos;
}

inline bool kGuiServer::IsSystemGuiActive() const
{
    return this->systemGuiActive;
}

#endif
