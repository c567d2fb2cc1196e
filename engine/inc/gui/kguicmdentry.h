#ifndef K_GUICMDENTRY_H
#define K_GUICMDENTRY_H
//------------------------------------------------------------------------------
/**
    @class kGuiCmdEntry
    The script console: a text view rebuilt every frame from the newest
    lines of the log and, while it has the focus, a prompt line in which
    the user types script commands. Return runs the line through the script
    server (a failing command reports its error and the program goes on),
    up and down walk the history, tab completes object names. The console
    keeps its own working object: the one current when it is shown, then
    whatever object a command leaves current.
*/
#include "gui/keditline.h"
#include "gui/ktabcomplete.h"
#include "gui/kguitextview.h"

class kScriptServer;

class kGuiCmdEntry : public kGuiTextView
{
public:
    kGuiCmdEntry();
    ~kGuiCmdEntry() override;

    void OnFrame() override;
    void OnChar(uchar chr) override;
    bool OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnShow() override;

    /// Runs the line as a command.
    void Execute();
    kEditLine& GetLineEditor();
    /// The prompt, the text before the cursor, "|" and the rest.
    kString GetPromptLine();
    kRoot* GetWorkingObject() const;
    int GetNumHistoryLines() const;

    /// The class module of kguicmdentry.
    static const kClassModule Module;

private:
    /// The newest log lines that fit above the prompt, oldest first.
    void AppendLogLines();
    void HistoryBack();
    void HistoryForward();
    /// The names of the children of the object before the cursor's word.
    void UpdateTabComplete();
    void Complete();

    kAutoRef<kScriptServer> refScriptServer;
    kEditLine lineEditor;
    bool ctrlDown;
    int historyIndex;
    kArray<kString> history;
    kRef<kRoot> refWorkingObject;
    kTabComplete tabComplete;
};

//------------------------------------------------------------------------------
inline kEditLine& kGuiCmdEntry::GetLineEditor()
{
    return this->lineEditor;
}

inline int kGuiCmdEntry::GetNumHistoryLines() const
{
    return this->history.Size();
}

#endif
