#ifndef K_GUIMESSAGEBOX_H
#define K_GUIMESSAGEBOX_H
//------------------------------------------------------------------------------
/**
    @class kGuiMessageBox
    A message with no button (type 0), an OK button (1) or OK and Cancel
    (2), and an optional icon brush at the left, centred on the screen at
    the size of its brush ("bgmessagebox" by default), or grown to fit the
    text with auto size. A button closes the box and posts DialogOk or
    DialogCancel; subclasses act in OnOk and OnCancel. Properties are set
    from code before the box is shown.
*/
#include "gui/kguiclientwindow.h"

class kGuiTextLabel;

class kGuiMessageBox : public kGuiClientWindow
{
public:
    enum Type
    {
        NoButtons = 0,
        OkButton = 1,
        OkCancelButtons = 2,
    };

    kGuiMessageBox();
    ~kGuiMessageBox() override;

    /// Called when OK or Cancel closed the box; nothing here.
    virtual void OnOk();
    virtual void OnCancel();

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetText(const char* text);
    const char* GetText() const;
    void SetOkText(const char* text);
    const char* GetOkText() const;
    void SetCancelText(const char* text);
    const char* GetCancelText() const;
    /// Empty for no icon.
    void SetIconBrush(const char* name);
    const char* GetIconBrush() const;
    void SetType(Type t);
    Type GetType() const;
    void SetAutoSize(bool b);
    bool GetAutoSize() const;

    /// The class module of kguimessagebox.
    static const kClassModule Module;

private:
    kString text;
    kString okText;
    kString cancelText;
    kString iconBrush;
    Type type;
    bool autoSize;
    kRef<kGuiTextLabel> refTextLabel;
    kRef<kGuiTextButton> refOkButton;
    kRef<kGuiTextButton> refCancelButton;
    kRef<kGuiButton> refIconButton;
};

//------------------------------------------------------------------------------
inline const char* kGuiMessageBox::GetText() const
{
    return this->text.Get();
}

inline const char* kGuiMessageBox::GetOkText() const
{
    return this->okText.Get();
}

inline const char* kGuiMessageBox::GetCancelText() const
{
    return this->cancelText.Get();
}

inline const char* kGuiMessageBox::GetIconBrush() const
{
    return this->iconBrush.Get();
}

inline void kGuiMessageBox::SetType(Type t)
{
    this->type = t;
}

inline kGuiMessageBox::Type kGuiMessageBox::GetType() const
{
    return this->type;
}

inline void kGuiMessageBox::SetAutoSize(bool b)
{
    this->autoSize = b;
}

inline bool kGuiMessageBox::GetAutoSize() const
{
    return this->autoSize;
}

#endif
