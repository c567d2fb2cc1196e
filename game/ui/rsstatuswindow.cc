/*
 * Drives the in-game HUD window. OnShow prepares the full-screen window and builds one label per
 * row of the Widgets table, either a brush image sized to its brush or a text label sized to its
 * sample text. The labels are kept in refWidgets by Widget index. The game then calls the Set
 * operations, which first check one of their labels so that calls while hidden do nothing. OnFrame
 * refreshes the level clock from the game server, and static helpers turn raw values into
 * percentages, brush names and clock text.
 */
#include "game/ui/rsstatuswindow.h"
#include "application/app.h"
#include "game/game/rsserver.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rswidgets.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{

// Registers the class under "kguiclientwindow" with the instance size the kernel allocates;
// NewObject supplies the construction.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::RsStatusWindow");
    cl->SetInstanceSize(sizeof(UI::RsStatusWindow));
    ks->AddClass("kguiclientwindow", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::RsStatusWindow);
}

const vector4 White(1.0f, 1.0f, 1.0f, 1.0f);
const vector4 FuelBlink(0.0f, 1.0f, 0.0f, 1.0f);
const vector4 HealthBlink(1.0f, 0.0f, 0.0f, 1.0f);
// Health blinking lasts 10 seconds per call, while fuel blinking lasts 0.3 seconds and is renewed
// while refuelling.
const double HealthBlinkSeconds = 10.0;
const double FuelBlinkSeconds = 0.3;
/// Health percentages below this blink.
const int HealthAlarm = 11;

/// One widget of the HUD: a brush label when brush is set, else a text
/// label in the font; placed by its top and left edges.
struct WidgetDesc
{
    const char* name;
    const char* brush;
    const char* text;
    const char* font;
    kGuiTextLabel::Alignment align;
    float top;
    float left;
};

const char* const Font28 = "FontRsIngame28";
const char* const Font42 = "FontRsIngame42";
const kGuiTextLabel::Alignment L = kGuiTextLabel::Left;
const kGuiTextLabel::Alignment C = kGuiTextLabel::Center;
const kGuiTextLabel::Alignment R = kGuiTextLabel::Right;

// Rows must stay in the order of the Widget enum, because CreateWidgets stores row i at
// refWidgets[i]; each sample text sets its label's fixed size.
const WidgetDesc Widgets[UI::RsStatusWindow::NumWidgets] = {
    { "Fuel1BackLabel", "rskanister", nullptr, nullptr, L, 0.01f, 0.2f },
    { "fuel1TextLabel", nullptr, ": 1", Font28, R, 0.013f, 0.185f },
    { "LifeLabel", "rshealth", nullptr, nullptr, L, 0.028f, 0.08f },
    { "lifeLabel", "rsyellowplayer0", nullptr, nullptr, L, 0.008f, 0.02f },
    { "lifeTextLabel", nullptr, "45\xB0", Font28, L, 0.034f, 0.09f },
    { "lifes1Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.03f },
    { "lifes2Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.06f },
    { "lifes3Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.09f },
    { "lifes4Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.12f },
    { "lifes5Label", "rsyellowlife", nullptr, nullptr, L, 0.095f, 0.15f },
    { "weapon2BackLabel", "rsweaponstatus", nullptr, nullptr, L, 0.01f, 0.37f },
    { "Weapon2Label", "rsweaponmglight", nullptr, nullptr, L, 0.0248f, 0.378f },
    { "weapon2TextLabel", nullptr, ": 2", Font28, R, 0.025f, 0.43f },
    { "PointsLabel", "rspointsonly", nullptr, nullptr, L, 0.01f, 0.81f },
    { "PointsTextLabel", nullptr, "300", Font42, C, 0.024f, 0.87f },
    { "timeLabel", "ingametime", nullptr, nullptr, L, 0.02f, 0.5f },
    { "timeTextLabel", nullptr, "20.93", Font28, C, 0.034f, 0.57f },
};

// Maps the weapon screen names passed to SetWeapons to their image brushes; GetWeaponBrush
// supplies the fallback for unknown names.
const UI::RsNameBrush WeaponBrushes[] = {
    { "PlayerMGleicht Weapon", "rsweaponmglight" }, { "PlayerMGmedium Weapon", "rsweaponcanon" },
    { "PlayerMGschwer Weapon", "rsweaponmgheavy" }, { "PlayerBombe Weapon", "rsweaponbombs" },
    { "PlayerRakete Weapon", "rsweaponrocket" },
};

/// The weapon each player class carries without munition (class 0 has none).
const char* const ClassWeapons[] = { nullptr, "PlayerMGmedium Weapon", "PlayerMGschwer Weapon" };

// IsTimedLevel compares these whole against the application's start level.
const char* const TimedLevels[] = {
    "levels:scrollevel1_part6.xml",
    "levels:scrollevel2_part6.xml",
    "levels:scrollevel3_part5.xml",
};

} // namespace

namespace UI
{

const kClassModule RsStatusWindow::Module = { "rsstatuswindow", InitClass, NewObject };

RsStatusWindow::RsStatusWindow()
{
}

RsStatusWindow::~RsStatusWindow()
{
}

kGuiTextLabel*
RsStatusWindow::GetWidget(Widget w) const
{
    // Returns null when the label is not alive, for example before OnShow has built it.
    return this->refWidgets[w].IsValid() ? this->refWidgets[w].Get() : nullptr;
}

//------------------------------------------------------------------------------
void
RsStatusWindow::OnShow()
{
    // Setup runs before the base OnShow and widget creation after it. The time icon is then hidden
    // on untimed levels, and UpdateLayout places everything in the window's rectangle.
    RsPrepareScreen(this, "black_alpha");
    kGuiClientWindow::OnShow();

    this->CreateWidgets();
    if (!IsTimedLevel(Application::App::Instance()->GetStartLevel())) {
        this->refWidgets[TimeLabel]->Hide();
    }
    this->UpdateLayout(this->rect);
}

void
RsStatusWindow::CreateWidgets()
{
    kGuiFormLayout* layout = this->GetFormLayout();
    k_assert(layout);
    kKernelServer* ks = kKernelServer::Instance();
    // Each label is created under the layout because the layout is the kernel's working object
    // until PopCwd.
    ks->PushCwd(layout);
    for (int i = 0; i < NumWidgets; i++) {
        const WidgetDesc& desc = Widgets[i];
        kGuiTextLabel* label =
            static_cast<kGuiTextLabel*>(ks->NewNoFail("kguitextlabel", desc.name));
        if (!label) {
            kError("%s", desc.name);
        }
        if (desc.brush) {
            label->SetDefaultBrush(desc.brush);
            label->SetBackground(true);
            RsSizeToBrush(label, desc.brush);
        } else {
            label->SetText(desc.text);
            label->SetFont(desc.font);
            label->SetAlignment(desc.align);
            label->SetClipping(false);
            // Text labels are fixed to their sample text's extent, and with clipping off a longer
            // later text is not cut to that size.
            RsFixSize(label, label->GetTextExtent());
        }
        layout->AttachPos(label, kGuiFormLayout::Top, desc.top);
        layout->AttachPos(label, kGuiFormLayout::Left, desc.left);
        label->Show();
        this->refWidgets[i] = label;
    }
    ks->PopCwd();
    // Fuel blinks green while refuelling; the health text gets its blink colour only in SetHealth.
    this->refWidgets[Fuel1TextLabel]->SetColor(White);
    this->refWidgets[Fuel1TextLabel]->SetBlinkColor(FuelBlink);
    this->refWidgets[LifeTextLabel]->SetColor(White);
    // Measured with "300", the score starts at 0.
    this->refWidgets[PointsTextLabel]->SetInt(0);
}

void
RsStatusWindow::OnFrame()
{
    // Each frame shows mm:ss of the remaining time while a timed level shows its clock, and blanks
    // the text otherwise; the base frame runs after.
    if (this->refWidgets[TimeTextLabel].IsValid()) {
        const bool timed = IsTimedLevel(Application::App::Instance()->GetStartLevel());
        if (timed && this->refWidgets[TimeLabel]->IsShown()) {
            const double left = Game::RsServer::Instance()->GetRemainingTime();
            this->SetText(TimeTextLabel, TimeText(left).Get());
        } else {
            this->SetText(TimeTextLabel, "");
        }
    }
    kGuiClientWindow::OnFrame();
}

//------------------------------------------------------------------------------
void
RsStatusWindow::SetText(Widget w, const char* text)
{
    if (this->refWidgets[w].IsValid()) {
        this->refWidgets[w]->SetText(text);
    }
}

void
RsStatusWindow::SetPoints(int score)
{
    this->SetText(PointsTextLabel, RsNumber(score).Get());
}

void
RsStatusWindow::SetHealth(float hitpoints, float maxHitpoints)
{
    if (!this->refWidgets[LifeTextLabel].IsValid()) {
        return;
    }
    // Example: 30 of 200 hitpoints gives 15%, portrait step (100-15)/10 = 8, and no blinking
    // because 15 is not below 11.
    const int p = Percent(hitpoints, maxHitpoints);
    const int levelIndex = Game::RsServer::Instance()->GetCurrentLevelIndex();
    this->refWidgets[PortraitLabel]->SetDefaultBrush(PortraitBrush(levelIndex, p).Get());
    // The life icons are recoloured for the current world on every call.
    for (int i = Lifes1Label; i <= Lifes5Label; i++) {
        this->refWidgets[i]->SetDefaultBrush(LifeBrush(levelIndex));
    }
    kGuiTextLabel* text = this->refWidgets[LifeTextLabel].Get();
    if (p < HealthAlarm) {
        text->SetBlinkColor(HealthBlink);
        text->SetBlinking(true, HealthBlinkSeconds);
    } else {
        text->SetBlinking(false, 0.0);
    }
    text->SetText((RsNumber(p) + "%").Get());
}

void
RsStatusWindow::SetFuel(float fuel, float capacity, bool refuelling)
{
    if (!this->refWidgets[Fuel1TextLabel].IsValid()) {
        return;
    }
    kGuiTextLabel* text = this->refWidgets[Fuel1TextLabel].Get();
    // Percent guards against a zero capacity, which shows as 0%.
    text->SetText((RsNumber(Percent(fuel, capacity)) + "%").Get());
    if (refuelling) {
        // Renewed every frame, so it ends shortly after the refuelling.
        text->SetBlinking(true, FuelBlinkSeconds);
    }
}

void
RsStatusWindow::SetLives(int lives)
{
    // Out-of-range counts are ignored, not clamped. For 3, icons 1 to 3 are shown and 4 and 5
    // hidden, and RsReveal leaves icons already in that state alone.
    if (lives < 0 || lives > MaxLives || !this->refWidgets[Lifes1Label].IsValid()) {
        return;
    }
    for (int i = 0; i < MaxLives; i++) {
        RsReveal(this->refWidgets[Lifes1Label + i].Get(), i < lives);
    }
}

void
RsStatusWindow::SetWeapons(const char* /*weapon1*/, const char* weapon2, int /*munition1*/,
                           int munition2)
{
    if (!this->refWidgets[Weapon2Label].IsValid()) {
        return;
    }
    this->refWidgets[Weapon2Label]->SetDefaultBrush(GetWeaponBrush(weapon2));
    // Only classes 1 and 2 have a class weapon. When that weapon is in the second slot, the
    // background becomes the infinity brush and no number is shown.
    const int playerClass = Game::RsServer::Instance()->GetPlayerClass();
    const bool hasClassWeapon = playerClass > 0 && playerClass < int(std::size(ClassWeapons));
    if (hasClassWeapon && 0 == strcmp(weapon2, ClassWeapons[playerClass])) {
        this->refWidgets[Weapon2BackLabel]->SetDefaultBrush("rsinfinity");
        this->SetText(Weapon2TextLabel, "");
        return;
    }
    // An empty slot shows no number rather than the last one.
    this->SetText(Weapon2TextLabel, munition2 > 0 ? RsNumber(munition2).Get() : "");
    // Restores the normal background that a class weapon may have replaced; for class 0 the
    // background keeps its table brush.
    if (hasClassWeapon) {
        this->refWidgets[Weapon2BackLabel]->SetDefaultBrush("rsweaponstatus");
    }
}

//------------------------------------------------------------------------------
const char*
RsStatusWindow::GetWeaponBrush(const char* screenName)
{
    return RsFindBrush(WeaponBrushes, screenName, "rsnothing");
}

int
RsStatusWindow::Percent(float value, float maximum)
{
    // A missing maximum would divide by zero.
    if (!(maximum > 0.0f)) {
        return 0;
    }
    // Example: 37.5 of 50 gives 100/50*37.5 = 75. Values at or above the maximum show 100, and a
    // NaN maximum also returns 0 because the test is negated.
    const float p = 100.0f / maximum * value;
    return p >= 100.0f ? 100 : int(p);
}

int
RsStatusWindow::PortraitStep(int percent)
{
    // Steps run from 0 at full health to 10: 100% gives 0, 55% gives 4, 11% gives 8, 2 to 10%
    // gives 9, and below 2% gives 10.
    if (percent < 2) {
        return 10;
    }
    if (percent <= 10) {
        return 9;
    }
    return (100 - percent) / 10;
}

const char*
RsStatusWindow::WorldColour(int levelIndex)
{
    // Level indexes 0 to 5 give "yellow", 6 to 11 give "red", and 12 onwards give "white".
    if (levelIndex < 6) {
        return "yellow";
    }
    return levelIndex < 12 ? "red" : "white";
}

kString
RsStatusWindow::PortraitBrush(int levelIndex, int percent)
{
    kString brush;
    // Example: level index 7 at 55% gives "rsredplayer4".
    brush.Format("rs%splayer%d", WorldColour(levelIndex), PortraitStep(percent));
    return brush;
}

const char*
RsStatusWindow::LifeBrush(int levelIndex)
{
    // Indexes 0 to 5 give the yellow icon, 6 to 11 the white one, and 12 onwards the red one.
    if (levelIndex < 6) {
        return "rsyellowlife";
    }
    return levelIndex < 12 ? "rswhitelife" : "rsredlife";
}

kString
RsStatusWindow::TimeText(double seconds)
{
    // Example: 83.6 seconds rounds to 84 and formats as "01:24"; zero or negative seconds show
    // "00:00".
    const int t = seconds > 0.0 ? int(std::lround(seconds)) : 0;
    kString text;
    text.Format("%02d:%02d", t / 60, t % 60);
    return text;
}

bool
RsStatusWindow::IsTimedLevel(const kString& level)
{
    // Uses exact string equality, so a level path written any other way does not count as timed.
    for (const char* timed : TimedLevels) {
        if (level == timed) {
            return true;
        }
    }
    return false;
}

} // namespace UI
