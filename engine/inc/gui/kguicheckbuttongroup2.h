#ifndef K_GUICHECKBUTTONGROUP2_H
#define K_GUICHECKBUTTONGROUP2_H
//------------------------------------------------------------------------------
/**
    @class kGuiCheckButtonGroup2
    A row of check buttons built from a list of option texts, one of them
    selected. Showing builds the buttons Button0, Button1, ... (spacing
    apart, each the size of its brush) and hiding releases them. Choosing a
    button selects it alone and posts the row's Action event. The owning
    code sets the options, tooltips, brushes and the selected index.
*/
#include "gui/kguiformlayout.h"
#include "util/karray.h"

class kGuiCheckButton;

class kGuiCheckButtonGroup2 : public kGuiFormLayout
{
public:
    kGuiCheckButtonGroup2();
    ~kGuiCheckButtonGroup2() override;

    virtual void SetFont(const char* fontName);

    bool OnMouseMoved(const vector2& mousePos) override;
    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    void SetOptions(const kArray<kString>& options);
    const kArray<kString>& GetOptions() const;
    /// One tooltip per option, or none.
    void SetTooltips(const kArray<kString>& tooltips);
    /// Brush names per option; empty arrays mean "button_n", "button_p" and
    /// "button_h" for every button.
    void SetBrushes(const kArray<kString>& defaults, const kArray<kString>& pressed,
                    const kArray<kString>& highlights);
    void SetSelectedIndex(int index);
    int GetSelectedIndex() const;
    void SetSpacing(float s);
    /// The buttons while shown.
    int GetNumButtons() const;
    kGuiCheckButton* GetButton(int index) const;

    /// The class module of kguicheckbuttongroup2.
    static const kClassModule Module;

private:
    /// Only the selected button is on.
    void UpdateButtons();
    void ReleaseButtons();

    int selectedIndex;
    kArray<kString> options;
    kArray<kString> tooltips;
    kArray<kRef<kGuiCheckButton> > buttons;
    float spacing;
    kString fontName;
    kArray<kString> defaultBrushes;
    kArray<kString> pressedBrushes;
    kArray<kString> highlightBrushes;
};

//------------------------------------------------------------------------------
inline const kArray<kString>& kGuiCheckButtonGroup2::GetOptions() const
{
    return this->options;
}

inline int kGuiCheckButtonGroup2::GetSelectedIndex() const
{
    return this->selectedIndex;
}

inline void kGuiCheckButtonGroup2::SetSpacing(float s)
{
    this->spacing = s;
}

inline int kGuiCheckButtonGroup2::GetNumButtons() const
{
    return this->buttons.Size();
}

#endif
