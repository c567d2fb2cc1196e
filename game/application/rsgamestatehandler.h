#ifndef RS_APPLICATION_RSGAMESTATEHANDLER_H
#define RS_APPLICATION_RSGAMESTATEHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::RsGameStateHandler
    The running game: the framework's game state with the HUD, the on-screen
    message window and the pause menu. Each frame "pausekey" pauses
    (stopping the looping sounds and remembering which) or resumes (playing
    the remembered ones again), "escape" ends the game, and otherwise the
    HUD is fed, the rules run and the message window follows the rules'
    visibility flags.
*/
#include "application/gamestatehandler.h"
#include "kernel/kref.h"

class kGuiWindow;
namespace Game
{
class RsPlayerEntity;
}

namespace Application
{

class RsGameStateHandler : public GameStateHandler
{
public:
    TOLL_DECLARE_RTTI

    /// The looping sounds a pause stops, in the order the pause tests them.
    static constexpr int NumPauseSounds = 8;
    static const char* const PauseSounds[NumPauseSounds];
    /// The order the resume plays them in.
    static const char* const ResumeSounds[NumPauseSounds];

    RsGameStateHandler();
    ~RsGameStateHandler() override;

    void OnStateEnter(const kString& prevState) override;
    void OnStateLeave(const kString& nextState) override;
    kString OnFrame() override;
    /// What "pausekey" does: the pause menu is made when missing, then
    /// the game pauses, or resumes when the menu is shown.
    void OnPauseKey();
    /// What "escape" does: unpaused, the game ends.
    void OnEscapeKey();

    kGuiWindow* GetStatusWindow() const;
    kGuiWindow* GetOnScreenGui() const;
    kGuiWindow* GetIngameMenu() const;
    /// Whether the pause stopped that sound (an index of PauseSounds).
    bool IsPauseFlagSet(int index) const;

private:
    /// The hidden pause menu.
    void CreateIngameMenu();
    void Pause();
    void Resume();
    /// The HUD's values from the rules server and the player.
    void FeedStatusWindow();
    /// Input flushed and triggered with the App's time.
    void RestartInput();
    static int PauseIndex(const char* sound);
    /// The rules server's player when it is the game's plane, else null.
    static Game::RsPlayerEntity* Plane();

    kRef<kGuiWindow> refIngameMenu;
    kRef<kGuiWindow> refStatusWindow;
    kRef<kGuiWindow> refOnScreenGui;
    bool pauseFlags[NumPauseSounds];
};

} // namespace Application

#endif
