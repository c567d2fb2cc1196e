#ifndef K_GUITEXTVIEW_H
#define K_GUITEXTVIEW_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextView
    A list of coloured text lines, one line of its font high, with a
    vertical slider "Slider" (made on show) that is visible only while
    there are more lines than fit. The view scrolls by the slider, by the
    mouse wheel (the input states "ScrollUp" and "ScrollDown") and, when
    selection is enabled, follows the selected line with the up and down
    keys; clicks select lines and a double click on the selected line
    posts SelectionDblClicked. Texts can be appended word-wrapped to the
    view's width.
*/
#include "gui/kguiformlayout.h"
#include "kernel/kautoref.h"
#include "mathlib/vector4.h"
#include "util/karray.h"

class kFont2;
class kGuiSlider2;
class kInputServer;

class kGuiTextView : public kGuiFormLayout
{
public:
    kGuiTextView();
    ~kGuiTextView() override;

    //--- added operations -------------------------------------------------------
    /// Removes all lines.
    virtual void BeginAppend();
    virtual void AppendLine(const char* text);
    virtual void AppendColoredLine(const char* text, const vector4& color);
    virtual void AppendEmptyLine();
    virtual void AppendWrappedText(const char* text);
    /// Breaks the text into lines of the view's width (less the slider).
    virtual void AppendWrappedColoredText(const char* text, const vector4& color);
    virtual int GetNumLines() const;

    //--- widget protocol --------------------------------------------------------
    bool Render() override;
    bool OnButtonDown(const vector2& mousePos) override;
    bool OnKeyDown(int key) override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void SetRect(const rectangle& r) override;
    void OnEvent(const kGuiEvent& event) override;

    /// The lines the height holds.
    int GetNumVisibleLines();
    void ScrollForward(int n);
    void ScrollBack(int n);
    /// The slider follows the lines.
    void EndAppend();
    int GetFirstVisibleLine() const;
    const char* GetLine(int index) const;
    const vector4& GetLineColor(int index) const;
    void SetSelectionIndex(int index);
    int GetSelectionIndex() const;
    void SetSelectionEnabled(bool b);
    bool GetSelectionEnabled() const;
    void SetLetterJump(bool b);
    void SetFont(const char* fontName);
    const char* GetFont() const;
    void SetBorder(float b);
    float GetBorder() const;
    void SetTextColor(const vector4& c);
    const vector4& GetTextColor() const;
    /// The slider while shown, else null.
    kGuiSlider2* GetSlider() const;

    /// The class module of kguitextview.
    static const kClassModule Module;
    /// The script commands of kguitextview.
    static void InitCmds(kClass* cl);

protected:
    /// The view's font, measuring the line height the first time.
    kFont2* ValidateFont();
    /// Range, value and visible range of the slider from the lines.
    void UpdateSlider();
    /// The slider is visible while the lines do not fit.
    void UpdateSliderVisibility();
    /// The mouse wheel scrolls while the mouse is over the view.
    void HandleMouseWheel();
    /// The line under a screen position, which may be past the last line.
    int LineAt(const vector2& pos);
    /// True when the point is over the visible slider.
    bool OverSlider(const vector2& pos);
    /// Scrolls by the difference and selects the line.
    void MoveSelection(int index);

    kAutoRef<kInputServer> refInputServer;
    kRef<kFont2> refFont;
    kRef<kGuiSlider2> refSlider;
    kString fontName;
    float lineHeight;
    float border;
    vector4 textColor;
    kArray<kString> textArray;
    kArray<vector4> colorArray;
    bool selectionEnabled;
    bool letterJump;
    int firstVisibleLine;
    int selectionIndex;
};

//------------------------------------------------------------------------------
inline int kGuiTextView::GetFirstVisibleLine() const
{
    return this->firstVisibleLine;
}

inline int kGuiTextView::GetSelectionIndex() const
{
    return this->selectionIndex;
}

inline void kGuiTextView::SetSelectionEnabled(bool b)
{
    this->selectionEnabled = b;
}

inline bool kGuiTextView::GetSelectionEnabled() const
{
    return this->selectionEnabled;
}

inline void kGuiTextView::SetLetterJump(bool b)
{
    this->letterJump = b;
}

inline const char* kGuiTextView::GetFont() const
{
    return this->fontName.Get();
}

inline void kGuiTextView::SetBorder(float b)
{
    this->border = b;
}

inline float kGuiTextView::GetBorder() const
{
    return this->border;
}

inline void kGuiTextView::SetTextColor(const vector4& c)
{
    this->textColor = c;
}

inline const vector4& kGuiTextView::GetTextColor() const
{
    return this->textColor;
}

#endif
