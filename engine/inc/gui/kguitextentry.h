#ifndef K_GUITEXTENTRY_H
#define K_GUITEXTENTRY_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextEntry
    A one-line input field. A click on it activates it (the cursor goes to
    the end); while active it takes characters and editing keys. It commits
    its text (runs its action) on return, on a click elsewhere and when it
    is hidden; an empty text is replaced by the empty text first. A return
    in the frame of the activation is not taken. The text is shown in upper
    case, or as one "#" per character in password mode. The content lives
    in a line editor of the maximum length (48 bytes by default).
*/
#include "gui/kguitextlabel.h"

class kEditLine;

class kGuiTextEntry : public kGuiTextLabel
{
public:
    kGuiTextEntry();
    ~kGuiTextEntry() override;

    /// Into the line editor, cursor at 0 (cut at the maximum length).
    void SetText(const char* text) override;
    const char* GetText() const override;

    bool Render() override;
    bool OnButtonDown(const vector2& mousePos) override;
    void OnChar(uchar chr) override;
    bool OnKeyDown(int key) override;
    void OnHide() override;

    void SetActive(bool b);
    bool IsActive() const;
    /// A new, empty line editor of that many bytes (at least 1).
    void SetMaxLength(int size);
    int GetMaxLength() const;
    /// Put back into a line committed empty; asserts the text.
    void SetEmptyText(const char* text);
    const char* GetEmptyText() const;
    void SetCursorBrush(const char* name);
    const char* GetCursorBrush() const;
    void SetFileNameMode(bool b);
    bool GetFileNameMode() const;
    void SetPasswordMode(bool b);
    bool GetPasswordMode() const;
    kEditLine* GetLineEditor() const;

    /// The class module of kguitextentry.
    static const kClassModule Module;
    /// The script commands of kguitextentry.
    static void InitCmds(kClass* cl);

protected:
    /// Empty text back in, the action, inactive.
    void Commit();
    /// What is drawn for the text: upper case, or masked.
    kString GetShownText() const;
    /// The cursor cell for the shown text in the text rectangle.
    rectangle GetCursorRect(const kString& shown, const rectangle& textRect) const;

    bool active;
    bool justActivated;
    bool fileNameMode;
    bool passwordMode;
    kEditLine* lineEditor;
    kString emptyText;
    kGuiBrush cursorBrush;
};

//------------------------------------------------------------------------------
inline bool kGuiTextEntry::IsActive() const
{
    return this->active;
}

inline const char* kGuiTextEntry::GetEmptyText() const
{
    return this->emptyText.Get();
}

inline void kGuiTextEntry::SetFileNameMode(bool b)
{
    this->fileNameMode = b;
}

inline bool kGuiTextEntry::GetFileNameMode() const
{
    return this->fileNameMode;
}

inline void kGuiTextEntry::SetPasswordMode(bool b)
{
    this->passwordMode = b;
}

inline bool kGuiTextEntry::GetPasswordMode() const
{
    return this->passwordMode;
}

inline kEditLine* kGuiTextEntry::GetLineEditor() const
{
    return this->lineEditor;
}

#endif
