#ifndef K_GUIFILEDIALOG_H
#define K_GUIFILEDIALOG_H
//------------------------------------------------------------------------------
/**
    @class kGuiFileDialog
    Picks a file name in one folder, for loading (an existing entry of the
    list) or saving (a typed name, with a question before an existing file
    is overwritten and a Delete button with its own question). The folder
    is listed through the file server; file paths are the directory and the
    name joined with nothing between them, so the directory ends in "/" or
    an assign's ":". Names that hold a separator or "..", which could reach
    outside the folder, are refused with a log line. OK calls OnOk, which
    subclasses implement to load or save; it closes the dialog when it
    returns true.
*/
#include "gui/kguiclientwindow.h"
#include "mathlib/vector4.h"

class kGuiDirLister;
class kGuiMessageBox;
class kGuiTextEntry;

class kGuiFileDialog : public kGuiClientWindow
{
public:
    enum TextId
    {
        OkText = 0,
        CancelText,
        DeleteText,
        DeleteMessageText,
        DeleteOkText,
        DeleteCancelText,
        OverwriteMessageText,
        OverwriteOkText,
        OverwriteCancelText,

        NumTextIds
    };

    kGuiFileDialog();
    ~kGuiFileDialog() override;

    /// True closes the dialog; subclasses load or save here.
    virtual bool OnOk();
    virtual bool OnCancel();

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetDirectory(const char* dir);
    const char* GetDirectory() const;
    /// Appended with a dot to the chosen name; empty for none.
    void SetExtension(const char* ext);
    const char* GetExtension() const;
    /// Put into the name field in save mode.
    void SetDefaultName(const char* name);
    const char* GetDefaultName() const;
    void SetSaveMode(bool b);
    bool GetSaveMode() const;
    void SetPattern(const char* pattern);
    const char* GetPattern() const;
    void SetStripExtension(bool b);
    bool GetStripExtension() const;
    /// Start with the first line of the list selected.
    void SetSelectFirst(bool b);
    bool GetSelectFirst() const;
    void SetListTextColor(const vector4& c);
    const vector4& GetListTextColor() const;
    void SetEntryTextColor(const vector4& c);
    const vector4& GetEntryTextColor() const;
    void SetText(TextId id, const char* text);
    const char* GetText(TextId id) const;
    /// The name OK or Delete settled on, or null.
    const char* GetFilename() const;
    /// Directory and file name.
    kString GetFullPath() const;

    /// The class module of kguifiledialog.
    static const kClassModule Module;

protected:
    /// The name from the field or the list, with the extension; empty
    /// when there is none or it is refused.
    void ResolveFilename();
    /// OK: asks before overwriting in save mode, then calls OnOk.
    void HandleOk();
    /// OnOk, closing when it agrees.
    void Accept();
    /// Deletes the resolved file and lists the folder again.
    void DeleteFile();
    /// A shown modal question box of type 2 without title bar.
    kGuiMessageBox* OpenQuestion(TextId message, TextId ok, TextId cancel,
                                 const char* brush = nullptr);

    kString directory;
    kString extension;
    kString defaultName;
    bool saveMode;
    kString pattern;
    bool stripExtension;
    bool selectFirst;
    kString texts[NumTextIds];
    kString filename;
    vector4 listTextColor;
    vector4 entryTextColor;
    kRef<kGuiDirLister> refDirLister;
    kRef<kGuiTextEntry> refTextEntry;
    kRef<kGuiTextButton> refOkButton;
    kRef<kGuiTextButton> refCancelButton;
    kRef<kGuiTextButton> refDeleteButton;
    kRef<kGuiMessageBox> refOverwriteMessageBox;
    kRef<kGuiMessageBox> refDeleteMessageBox;
};

//------------------------------------------------------------------------------
inline const char* kGuiFileDialog::GetDirectory() const
{
    return this->directory.Get();
}

inline const char* kGuiFileDialog::GetExtension() const
{
    return this->extension.Get();
}

inline const char* kGuiFileDialog::GetDefaultName() const
{
    return this->defaultName.Get();
}

inline void kGuiFileDialog::SetSaveMode(bool b)
{
    this->saveMode = b;
}

inline bool kGuiFileDialog::GetSaveMode() const
{
    return this->saveMode;
}

inline const char* kGuiFileDialog::GetPattern() const
{
    return this->pattern.Get();
}

inline void kGuiFileDialog::SetStripExtension(bool b)
{
    this->stripExtension = b;
}

inline bool kGuiFileDialog::GetStripExtension() const
{
    return this->stripExtension;
}

inline void kGuiFileDialog::SetSelectFirst(bool b)
{
    this->selectFirst = b;
}

inline bool kGuiFileDialog::GetSelectFirst() const
{
    return this->selectFirst;
}

inline void kGuiFileDialog::SetListTextColor(const vector4& c)
{
    this->listTextColor = c;
}

inline const vector4& kGuiFileDialog::GetListTextColor() const
{
    return this->listTextColor;
}

inline void kGuiFileDialog::SetEntryTextColor(const vector4& c)
{
    this->entryTextColor = c;
}

inline const vector4& kGuiFileDialog::GetEntryTextColor() const
{
    return this->entryTextColor;
}

#endif
