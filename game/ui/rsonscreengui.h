#ifndef RS_UI_RSONSCREENGUI_H
#define RS_UI_RSONSCREENGUI_H
//------------------------------------------------------------------------------
/**
    @class UI::RsOnScreenGui
    The game's on-screen messages ("rsonscreengui"): one picture in the
    middle of the screen and one line of text below it. The rules server
    owns the messages and their timing; it hands names and texts to this
    window, and the game state shows or hides the picture and the text
    every frame as the rules server says.

    The line is outlined as the pictures' lettering is, so that it reads
    over any level: the text label holds, as its children, copies of the
    line in the outline's colour a few pixels around it, which it draws
    before its own text and shows, hides and moves with itself.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kref.h"

class kGuiLabel;
class kGuiTextLabel;

namespace UI
{

class RsOnScreenGui : public kGuiClientWindow
{
public:
    RsOnScreenGui();
    ~RsOnScreenGui() override;

    /// Registers with the rules server, then builds the picture and text.
    void OnShow() override;
    /// Hides the text, then the window.
    void OnHide() override;

    /// The picture of the message, sized to its brush.
    void SetImage(const kString& messageName);
    void SetText(const kString& text);
    /// Nothing when the widget does not exist.
    void ShowImage(bool show);
    void ShowText(bool show);

    /// The widgets while shown, else null.
    kGuiLabel* GetImageLabel() const;
    kGuiTextLabel* GetTextLabel() const;

    /// The brush of a message name; "rsbonuspoints" when unknown.
    static const char* GetImageBrush(const char* messageName);

    /// The class module of rsonscreengui.
    static const kClassModule Module;

    /// The copies of the line that draw its outline.
    static constexpr int NumOutlineCopies = 8;

private:
    /// The outline's copies take the line's text and size, each set off
    /// from it by its step.
    void UpdateOutline();

    kRef<kGuiLabel> refImageLabel;
    kRef<kGuiTextLabel> refTextLabel;
    kRef<kGuiTextLabel> refOutline[NumOutlineCopies];
};

} // namespace UI

#endif
