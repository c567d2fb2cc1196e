#ifndef K_CONSERVER_H
#define K_CONSERVER_H
//------------------------------------------------------------------------------
/**
    @class kConServer
    The developer console and watcher overlay drawn over the frame.

    Open, the console shows the newest lines of the log (the log handler's
    line buffer) with a prompt and an edit line below them, takes the
    keyboard from the game (the events it uses are marked handled, so
    mappings skip them), keeps a history of whole commands and runs every
    entered line through the script server, which does not stop the
    program on an error then: the error is printed. Closed but watching,
    it lists the environment variables under "/sys/var" whose names match
    a wildcard pattern (the empty pattern matches none).

    The input server calls Trigger once per frame (through the hook the
    engine package installs); a render-path pass calls Render, which
    queues the text for the graphics server's DrawTextBuffer.

    Singleton at "/sys/servers/console" (script class "kconserver").
*/
#include "kernel/kautoref.h"
#include "kernel/kroot.h"
#include "util/karray.h"
#include "util/kstring.h"

class kGfxServer2;
class kInputEvent;
class kInputServer;
class kScriptServer;

class kConServer : public kRoot
{
public:
    /// The input server's key codes the console knows.
    enum Key
    {
        KeyBack = 4,
        KeyReturn = 6,
        KeyShift = 7,
        KeyCtrl = 8,
        KeySpace = 13,
        KeyEnd = 16,
        KeyHome = 17,
        KeyLeft = 18,
        KeyUp = 19,
        KeyRight = 20,
        KeyDown = 21,
        KeyInsert = 26,
        KeyDelete = 27,
    };

    /// Characters of the edit line, terminator included.
    static constexpr int EditLineSize = 512;
    /// Entered commands kept; the oldest goes first.
    static constexpr int MaxHistory = 256;
    static constexpr int FontHeight = 16;

    kConServer();
    ~kConServer() override;
    /// The server (asserts that it exists).
    static kConServer* Instance();
    /// Writes nothing.
    bool SaveCmds(kPersistServer* ps) override;

    void Open();
    void Close();
    /// Flips between open and closed; returns true when now open.
    bool Toggle();
    bool IsOpen() const;
    /// Lists the variables whose names match the pattern while closed.
    void Watch(const kString& pattern);
    void Unwatch();
    bool IsWatching() const;
    const kString& GetWatchPattern() const;

    /// While open, hands each input event of the frame, oldest first, to
    /// the key handling and marks the ones it takes handled.
    void Trigger();
    /// Queues the console (when open) or the watcher list (when watching)
    /// as text on the graphics server.
    void Render();
    /// The hook the input server calls with its console object.
    static void InputTrigger(kRoot* console);
    /// The hook the render path's GUI pass calls: renders the console at
    /// "/sys/servers/console", when there is one.
    static void RenderHook();

    //--- the edit line ----------------------------------------------------------
    /// Does what one input event asks; true when the console took it.
    bool HandleEvent(const kInputEvent& e);
    const char* GetEditLine() const;
    int GetCursor() const;
    bool GetOverwrite() const;
    /// How many lines the output is scrolled back.
    int GetScrollOffset() const;
    /// Entered commands, oldest first.
    const kArray<kString>& GetHistory() const;

    /// The class module of kconserver.
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    void TypeChar(char c);
    void HandleKeyDown(int key);
    void RemoveChar(int at);
    void WordLeft();
    void WordRight();
    /// Walks the history by historyIndex + step (not below 0, not past the
    /// oldest entry) into the edit line.
    void WalkHistory(int step);
    void ExecuteLine();
    void RenderConsole(kGfxServer2* gfx, int displayHeight, int fontHeight);
    void RenderWatchers(kGfxServer2* gfx, int displayHeight, int fontHeight);

    static kConServer* Singleton;

    kAutoRef<kInputServer> refInputServer;
    kAutoRef<kScriptServer> refScriptServer;
    kAutoRef<kGfxServer2> refGfxServer;
    kClass* envClass;
    bool consoleOpen;
    bool watchersOpen;
    kArray<kString> history;
    int historyIndex;
    char editLine[EditLineSize];
    int cursor;
    bool overwrite;
    bool ctrlDown;
    int scrollOffset;
    kString watchPattern;
};

//------------------------------------------------------------------------------
inline bool kConServer::IsOpen() const
{
    return this->consoleOpen;
}

inline bool kConServer::IsWatching() const
{
    return this->watchersOpen;
}

inline const kString& kConServer::GetWatchPattern() const
{
    return this->watchPattern;
}

inline const char* kConServer::GetEditLine() const
{
    return this->editLine;
}

inline int kConServer::GetCursor() const
{
    return this->cursor;
}

inline bool kConServer::GetOverwrite() const
{
    return this->overwrite;
}

inline int kConServer::GetScrollOffset() const
{
    return this->scrollOffset;
}

inline const kArray<kString>& kConServer::GetHistory() const
{
    return this->history;
}

#endif
