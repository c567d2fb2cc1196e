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
    RsSizeToBrush(image, "rscloudlord");
    image->Show();
    RsAttachCentre(layout, image, 0.5f, ImageCentre);
    image->Hide();
    this->refImageLabel = image;

    kGuiTextLabel* text =
        static_cast<kGuiTextLabel*>(RsNewWidget(layout, "kguitextlabel", "PointsTextLabel"));
    text->SetText("Test");
    text->SetFont("FontRsIngame32");
    text->SetAlignment(kGuiTextLabel::Left);
    text->SetColor(vector4(1.0f, 0.0f, 0.0f, 1.0f));
    text->SetClipping(false);
    RsSizeToText(text);
    text->Show();
    RsAttachCentre(layout, text, 0.5f, TextCentre);
    this->refTextLabel = text;
    this->UpdateLayout(this->rect);
}

void
RsOnScreenGui::OnHide()
{
    if (this->refTextLabel.IsValid()) {
        this->refTextLabel->Hide();
    }
    kGuiClientWindow::OnHide();
}

//------------------------------------------------------------------------------
void
RsOnScreenGui::SetImage(const kString& messageName)
{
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
