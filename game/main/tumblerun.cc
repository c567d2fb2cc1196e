// The program entry of the game: the command line, the application's four
// steps, and an exit code of 1 when the application could not be started
// or opened. Run without an interactive display, the game ends on its own
// after a few hundred frames, so that it can be tried headless.
#include "game/application/rsapp.h"
#include "platform/os/osmessagebox.h"
#include "util/kcmdlineargs.h"

namespace
{

/// Frames of a run without an interactive display: the intro's states.
const int NonInteractiveFrames = 300;

} // namespace

int main(int argc, char** argv)
{
    kCmdLineArgs args(argc, argv);
    RsApp app;
    if (!os::MessageBoxesInteractive()) {
        app.SetFrameLimit(NonInteractiveFrames);
    }
    if (!app.PreOpen(args) || !app.Open()) {
        return 1;
    }
    app.Run();
    app.Close();
    return 0;
}
