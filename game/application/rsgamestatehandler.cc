/*
 * Runs the game state. Entering restarts input, creates the HUD and the on-screen message window
 * as shown, creates the pause menu hidden, and clears the pause flags. Leaving runs the base leave
 * and then releases all three windows. Each frame handles the pause key first, then escape;
 * otherwise it feeds the HUD, triggers the rules server and copies its text and image flags to the
 * message window. Pausing stops every listed sound that is playing and marks it in pauseFlags by
 * its PauseSounds index; resuming replays only the marked ones, in ResumeSounds order.
 */
#include "game/application/rsgamestatehandler.h"
#include "application/app.h"
#include "game/application/rsmenuwindow.h"
#include "game/audio/jukebox.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsstatuswindow.h"
#include "gui/kguiwindow.h"
#include "input/kinputserver.h"
#include "input/server.h"

#include <algorithm>
#include <cstring>

TOLL_IMPLEMENT_RTTI(Application::RsGameStateHandler, Application::GameStateHandler)

namespace Application
{

// An index into this array is also the index into pauseFlags, and PauseIndex maps a name back to
// that index.
const char* const RsGameStateHandler::PauseSounds[NumPauseSounds] = {
    "GUI-alarm1", "GUI-alarm2", "energy",        "item_oil",
    "item_time",  "gun_flame",  "levelComplete", "timeAlarm",
};

// Holds the same eight names as PauseSounds but in another order; Resume looks each one up with
// PauseIndex, which asserts on a name it does not know.
const char* const RsGameStateHandler::ResumeSounds[NumPauseSounds] = {
    "GUI-alarm1", "GUI-alarm2", "item_oil",      "energy",
    "item_time",  "gun_flame",  "levelComplete", "timeAlarm",
};

RsGameStateHandler::RsGameStateHandler()
{
    for (bool& flag : this->pauseFlags) {
        flag = false;
    }
}

RsGameStateHandler::~RsGameStateHandler()
{
    // RsReleaseStateWindow skips empty references, so these calls do no harm after OnStateLeave
    // has already released the windows.
    RsReleaseStateWindow(this->refIngameMenu);
    RsReleaseStateWindow(this->refOnScreenGui);
    RsReleaseStateWindow(this->refStatusWindow);
}

kGuiWindow*
RsGameStateHandler::GetStatusWindow() const
{
    return this->refStatusWindow.IsValid() ? this->refStatusWindow.Get() : nullptr;
}

kGuiWindow*
RsGameStateHandler::GetOnScreenGui() const
{
    return this->refOnScreenGui.IsValid() ? this->refOnScreenGui.Get() : nullptr;
}

kGuiWindow*
RsGameStateHandler::GetIngameMenu() const
{
    return this->refIngameMenu.IsValid() ? this->refIngameMenu.Get() : nullptr;
}

bool
RsGameStateHandler::IsPauseFlagSet(int index) const
{
    k_assert(index >= 0 && index < NumPauseSounds);
    return this->pauseFlags[index];
}

int
RsGameStateHandler::PauseIndex(const char* sound)
{
    // The search compares string contents, not pointers, so any copy of a name matches; for
    // example "energy" gives 2 here, although it is at position 3 in ResumeSounds.
    for (int i = 0; i < NumPauseSounds; i++) {
        if (0 == strcmp(sound, PauseSounds[i])) {
            return i;
        }
    }
    k_assert2(false, sound);
    return -1;
}

//------------------------------------------------------------------------------
void
RsGameStateHandler::RestartInput()
{
    kInputServer* input = kInputServer::Instance();
    // Both the event queue and the input state are flushed before the trigger, so the next frame
    // starts at the App's current time with nothing buffered from before.
    input->FlushEvents();
    input->FlushInput();
    input->Trigger(this->GetApplication()->GetTime());
}

void
RsGameStateHandler::OnStateEnter(const kString& prevState)
{
    this->RestartInput();
    // The HUD and the message window are created shown before the base enter; the pause menu is
    // created afterwards and hidden, so OnFrame's cursor test finds it hidden and keeps the cursor
    // off.
    RsNewStateWindow(this->refStatusWindow, "rsstatuswindow", "refStatusWindow", true);
    RsNewStateWindow(this->refOnScreenGui, "rsonscreengui", "refOnScreenGui", true);
    GameStateHandler::OnStateEnter(prevState);
    this->CreateIngameMenu();
    // Clearing the flags means a resume replays only sounds that a pause stopped since this state
    // was entered.
    for (bool& flag : this->pauseFlags) {
        flag = false;
    }
}

void
RsGameStateHandler::CreateIngameMenu()
{
    RsNewStateWindow(this->refIngameMenu, "rsingamemenu", "refIngameMenu", false);
}

void
RsGameStateHandler::OnStateLeave(const kString& nextState)
{
    // The base leave runs while the windows still exist; the references are emptied afterwards so
    // the assertions in the next enter, which require them empty, hold.
    GameStateHandler::OnStateLeave(nextState);
    RsReleaseStateWindow(this->refStatusWindow);
    RsReleaseStateWindow(this->refOnScreenGui);
    RsReleaseStateWindow(this->refIngameMenu);
}

//------------------------------------------------------------------------------
kString
RsGameStateHandler::OnFrame()
{
    Input::Server* input = Input::Server::Instance();
    Game::RsServer* rules = Game::RsServer::Instance();
    // The pause key wins over escape in the same frame, and in a frame where either key is pressed
    // the HUD is not fed, the rules are not triggered and the cursor is not updated here.
    if (input->GetButton("pausekey")) {
        this->OnPauseKey();
    } else if (input->GetButton("escape")) {
        this->OnEscapeKey();
    } else {
        // The HUD is fed only while it is shown; a hidden HUD keeps its last values.
        if (this->refStatusWindow.IsValid() && this->refStatusWindow->IsShown()) {
            this->FeedStatusWindow();
        }
        rules->Trigger();
        if (this->refOnScreenGui.IsValid() && this->refOnScreenGui->IsShown()) {
            // The static_cast depends on this window having been created from the "rsonscreengui"
            // class in OnStateEnter.
            auto* onScreen = static_cast<UI::RsOnScreenGui*>(this->refOnScreenGui.Get());
            onScreen->ShowText(rules->IsTextShown());
            onScreen->ShowImage(rules->IsImageShown());
        }
        // The cursor follows the pause menu every frame: it is visible exactly while the menu is
        // shown.
        RsShowMouseCursor(this->refIngameMenu.IsValid() && this->refIngameMenu->IsShown());
    }
    return GameStateHandler::OnFrame();
}

void
RsGameStateHandler::OnPauseKey()
{
    // If the menu is missing here, it is created hidden, so the test below sees it hidden and
    // pauses the game.
    if (!this->refIngameMenu.IsValid()) {
        this->CreateIngameMenu();
        RsShowMouseCursor(true);
    }
    // Whether the menu is shown is the pause state, so the key toggles between pausing and
    // resuming.
    if (this->refIngameMenu->IsShown()) {
        this->Resume();
    } else {
        this->Pause();
    }
}

void
RsGameStateHandler::OnEscapeKey()
{
    Game::RsServer* rules = Game::RsServer::Instance();
    this->GetApplication()->SetPaused(false);
    rules->SetPaused(false);
    rules->EndGame();
}

void
RsGameStateHandler::Pause()
{
    Jukebox* jukebox = Jukebox::Instance();
    Game::RsServer* rules = Game::RsServer::Instance();
    // Only sounds that the jukebox reports as playing are stopped and flagged; the stop goes
    // through the rules server, not the jukebox.
    for (int i = 0; i < NumPauseSounds; i++) {
        if (jukebox->IsPlaying(PauseSounds[i])) {
            rules->StopNamedSound(PauseSounds[i]);
            this->pauseFlags[i] = true;
        }
    }
    // Update applies the jukebox's queued stop and play requests before the App and the rules are
    // paused.
    jukebox->Update();
    this->refIngameMenu->Show();
    this->GetApplication()->SetPaused(true);
    rules->SetPaused(true);
}

void
RsGameStateHandler::Resume()
{
    this->refIngameMenu->Hide();
    Jukebox* jukebox = Jukebox::Instance();
    // Play only queues a request, which the jukebox carries out at its next Update; each flag is
    // cleared as its sound is queued, so a second resume replays nothing.
    for (const char* sound : ResumeSounds) {
        bool& flag = this->pauseFlags[PauseIndex(sound)];
        if (flag) {
            jukebox->Play(sound);
            flag = false;
        }
    }
    RsShowMouseCursor(false);
    if (Game::RsPlayerEntity* plane = Plane()) {
        // The pause left the smoother's clock behind; it must not catch up in one frame.
        plane->ResetSmoothing();
    }
    this->GetApplication()->SetPaused(false);
    Game::RsServer::Instance()->SetPaused(false);
    // Input is restarted last, after the App and the rules are unpaused, so it is triggered with
    // the App's current time.
    this->RestartInput();
}

Game::RsPlayerEntity*
RsGameStateHandler::Plane()
{
    Game::RsServer* rules = Game::RsServer::Instance();
    // The type test guards the static_cast below: a player of any other class yields null.
    if (!rules->HasPlayer() || !rules->GetPlayer()->IsA(Game::RsPlayerEntity::RTTI)) {
        return nullptr;
    }
    return static_cast<Game::RsPlayerEntity*>(rules->GetPlayer());
}

void
RsGameStateHandler::FeedStatusWindow()
{
    auto* hud = static_cast<UI::RsStatusWindow*>(this->refStatusWindow.Get());
    Game::RsServer* rules = Game::RsServer::Instance();
    hud->SetPoints(rules->GetScore());
    const Game::RsPlayerEntity* plane = Plane();
    // Without a plane, the maximum hitpoints and maximum fuel are 0 and refuelling reads false;
    // the current values still come from the rules server.
    const float maxHitpoints = plane ? plane->GetMaxHitpointsValue() : 0.0f;
    hud->SetHealth(float(rules->GetPlayerHitpoints()), maxHitpoints);
    hud->SetFuel(rules->GetPlayerFuel(), plane ? plane->GetMaxFuel() : 0.0f, plane && plane->IsRefuelling());
    hud->SetLives(rules->GetLives());
    kString weapon1;
    kString weapon2;
    // Both the weapon names and the munition counts use slots numbered 1 and 2.
    rules->GetPlayerWeaponName(weapon1, 1);
    rules->GetPlayerWeaponName(weapon2, 2);
    hud->SetWeapons(weapon1.Get(), weapon2.Get(), rules->GetPlayerMunition(1),
                    rules->GetPlayerMunition(2));
}

} // namespace Application
