/*
 * Keeps the in-game message window: a picture and a line of text, both centred horizontally, the
 * picture at 0.3 and the text at 0.41 of the screen's height. OnShow registers the window with the
 * game server and builds both widgets, the picture hidden. SetImage and SetText swap the content
 * and re-run the layout, while ShowImage and ShowText only toggle visibility. Eight dark child
 * copies of the line are kept matched to its text and size by UpdateOutline, each offset by one
 * outline width in its own direction.
 */
#include "game/ui/rsonscreengui.h"
#include "game/game/rsserver.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rswidgets.h"
#include "gui/kguiformlayout.h"
#include "gui/kguilabel.h"
#include "gui/kguiserver.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsOnScreenGui");
    cl->SetInstanceSize(sizeof(UI::RsOnScreenGui));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsOnScreenGui);
}

// Maps message names to brushes; several names share a brush.
const UI::RsNameBrush ImageBrushes[] = {
    { "Knife Weapon", "ingameknife" },   { "Rock Weapon", "ingamestone" },
    { "Tankstelle", "rsfuelkan" },       { "Game Over", "rsgameover" },
    { "Cloudlord", "rscloudlord" },      { "GetReady", "rsgetready" },
    { "LevelComplete", "rslevelcom" },   { "Bonus Time", "rsbonustime" },
    { "Extra Power", "rspowershot" },    { "Turbo Boost", "rsspeedup" },
    { "Bonus Points", "rsbonuspoints" }, { "Item0", "rsrepairkit" },
    { "Item1", "rsspeedup" },            { "Item2", "rsslowmo" },
    { "Item3", "rsbonuspoints" },        { "Item4", "rsbonuspoints" },
    { "Item5", "rsbonuspoints" },        { "Item6", "rsmultishot" },
    { "Item7", "rsrapidfire" },          { "Item8", "rspowershot" },
    { "Item9", "rslightmg" },            { "Item10", "rslightmg" },
    { "Item11", "rsheavymg" },           { "Item12", "rsrocket" },
    { "Item13", "rsdabomb" },            { "Item14", "rsrefuel" },
    { "Extralife", "rsextralife" },      { "TimeIsRunning", "rstimerunning" },
    { "OutOfTime", "rsoutoftime" },      { "HurryUp", "rshurryup" },
};

const char* const GameOver = "Game Over";
const char* const TextFont = "FontRsIngame32";
// The dark of the message pictures' lettering outline.
const vector4 OutlineColour(0x2A / 255.0f, 0x1A / 255.0f, 0x08 / 255.0f, 1.0f);
// About as wide as the pictures' outline: a sixteenth of the line's height
// in whole pixels, at least one.
const float OutlineShare = 1.0f / 16.0f;
/// The directions of the outline's copies.
const int OutlineSteps[UI::RsOnScreenGui::NumOutlineCopies][2] = {
    { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 },
};
// The player starts in the middle of the screen: the picture stands above
// it and its line of text right below the picture.
const float ImageCentre = 0.3f;
const float TextCentre = 0.41f;

} // namespace

namespace UI
{

const kClassModule RsOnScreenGui::Module = { "rsonscreengui", InitClass, NewObject };

RsOnScreenGui::RsOnScreenGui()
{
}

RsOnScreenGui::~RsOnScreenGui()
{
}

kGuiLabel*
RsOnScreenGui::GetImageLabel() const
{
    // The getters hand out null once a reference is invalid instead of dereferencing it.
    return this->refImageLabel.IsValid() ? this->refImageLabel.Get() : nullptr;
}

kGuiTextLabel*
RsOnScreenGui::GetTextLabel() const
{
    return this->refTextLabel.IsValid() ? this->refTextLabel.Get() : nullptr;
}

//------------------------------------------------------------------------------
void
RsOnScreenGui::OnShow()
{
    Game::RsServer::Instance()->SetOnScreenGui(this);
    RsPrepareScreen(this, "black_alpha");
    kGuiClientWindow::OnShow();

    kGuiFormLayout* layout = this->GetFormLayout();
    k_assert(layout);
    kGuiLabel* image = static_cast<kGuiLabel*>(RsNewWidget(layout, "kguilabel", "ImageLabel"));
    image->SetDefaultBrush("rsgetready");
    image->SetBackground(true);
    // Sized to the "rscloudlord" brush until SetImage sizes it to each message's brush.
    RsSizeToBrush(image, "rscloudlord");
    image->Show();
    RsAttachCentre(layout, image, 0.5f, ImageCentre);
    // It ends hidden until ShowImage reveals it.
    image->Hide();
    this->refImageLabel = image;

    kGuiTextLabel* text =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "PointsTextLabel"));
    text->SetText("Test");
    text->SetFont(TextFont);
    text->SetAlignment(kGuiTextLabel::Left);
    text->SetColor(vector4(1.0f, 0.0f, 0.0f, 1.0f));
    text->SetClipping(false);
    RsSizeToText(text);
    // The copies are named "Outline0" to "Outline7", and each is kept in refOutline, where
    // UpdateOutline finds it.
    for (int i = 0; i < NumOutlineCopies; i++) {
        kString name("Outline");
        name.AppendInt(i);
        kGuiTextLabel* copy = static_cast<kGuiTextLabel*>(RsNewWidget(text, "kguitextlabel", name.Get()));
        copy->SetFont(TextFont);
        copy->SetAlignment(kGuiTextLabel::Left);
        copy->SetColor(OutlineColour);
        copy->SetClipping(false);
        this->refOutline[i] = copy;
    }
    text->Show();
    RsAttachCentre(layout, text, 0.5f, TextCentre);
    this->refTextLabel = text;
    // The layout runs first because UpdateOutline copies the text label's rect and needs its final
    // size.
    this->UpdateLayout(this->rect);
    this->UpdateOutline();
}

void
RsOnScreenGui::UpdateOutline()
{
    const kGuiTextLabel* text = this->refTextLabel.Get();
    // Children lie relative to the line, so only its size is copied.
    const rectangle& r = text->GetRect();
    const vector2 pixel = kGuiServer::Instance()->GetPixelSize();
    // Outline width in whole pixels: a 48-pixel line gives 48 / 16 = 3, a 20-pixel line rounds
    // 1.25 to 1, and a 6-pixel line rounds 0.375 to 0, which is raised to 1.
    const float width = std::max(1.0f, std::round(r.Height() / pixel.y * OutlineShare));
    for (int i = 0; i < NumOutlineCopies; i++) {
        if (!this->refOutline[i].IsValid()) {
            continue;
        }
        kGuiTextLabel* copy = this->refOutline[i].Get();
        // With width 3, the step (1, -1) sets the copy 3 pixels along x and -3 along y from the
        // line, at the line's full size.
        const float x = float(OutlineSteps[i][0]) * width * pixel.x;
        const float y = float(OutlineSteps[i][1]) * width * pixel.y;
        copy->SetText(text->GetText());
        copy->SetRect(rectangle(x, y, x + r.Width(), y + r.Height()));
    }
}

void
RsOnScreenGui::OnHide()
{
    // Only the text is hidden here; both widgets and the outline copies stay and are not released.
    if (this->refTextLabel.IsValid()) {
        this->refTextLabel->Hide();
    }
    kGuiClientWindow::OnHide();
}

//------------------------------------------------------------------------------
void
RsOnScreenGui::SetImage(const kString& messageName)
{
    // The game-over sound plays before the label check, so it sounds even while the picture widget
    // does not exist.
    if (messageName == GameOver) {
        Game::RsServer::Instance()->PlayNamedSound("game_over");
    }
    if (!this->refImageLabel.IsValid()) {
        return;
    }
    const char* brush = GetImageBrush(messageName.Get());
    kGuiLabel* image = this->refImageLabel.Get();
    image->SetDefaultBrush(brush);
    RsSizeToBrush(image, brush);
    // The new brush can change the picture's size, so the layout runs again to re-centre it.
    this->UpdateLayout(this->rect);
}

void
RsOnScreenGui::SetText(const kString& text)
{
    if (!this->refTextLabel.IsValid()) {
        return;
    }
    // Sized to each text, so that the centre rule centres the whole line.
    kGuiTextLabel* label = this->refTextLabel.Get();
    label->SetText(text.Get());
    RsSizeToText(label);
    this->UpdateLayout(this->rect);
    // After the new size is laid out, the outline copies take the new text and size.
    this->UpdateOutline();
}

void
RsOnScreenGui::ShowImage(bool show)
{
    if (this->refImageLabel.IsValid()) {
        RsReveal(this->refImageLabel.Get(), show);
    }
}

void
RsOnScreenGui::ShowText(bool show)
{
    if (this->refTextLabel.IsValid()) {
        RsReveal(this->refTextLabel.Get(), show);
    }
}

//------------------------------------------------------------------------------
const char*
RsOnScreenGui::GetImageBrush(const char* messageName)
{
    return RsFindBrush(ImageBrushes, messageName, "rsbonuspoints");
}

} // namespace UI
