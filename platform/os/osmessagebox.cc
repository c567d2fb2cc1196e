#include "platform/os/osmessagebox.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os
{
namespace
{

/// SDL's box writes in a 12-point core font and grows to its longest line
/// plus 46 pixels. Every character is counted as one em, as wide as the
/// widest of such fonts, and the frame with room to spare, so lines fit
/// whatever their characters.
const float BoxFontPoints = 12.0f;
const int BoxFramePixels = 64;
/// Core fonts come for 75 and 100 dots per inch; a display that tells no
/// finer resolution is taken at the larger one.
const float LeastFontDpi = 100.0f;
/// Taken when SDL cannot tell the displays' width.
const int FallbackDisplayWidth = 800;
/// Lines never get narrower than this, however small the display.
const int LeastLineChars = 20;

bool EnvSet(const char* name)
{
    const char* value = getenv(name);
    return value && value[0];
}

bool HasDisplay()
{
    // Drivers that render without a screen cannot show a box either.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

/// The index behind the UTF-8 character at index i.
size_t NextChar(const std::string& text, size_t i)
{
    i++;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        i++;
    }
    return i;
}

/// The length in bytes of the piece of text that starts at index start.
size_t PieceLength(const std::string& text, size_t start, int lineChars)
{
    size_t end = start;
    size_t lastBreak = std::string::npos;
    int chars = 0;
    while (end < text.size() && text[end] != '\n') {
        if (chars == lineChars) {
            // A space right behind a full line ends it and takes no room worth counting.
            if (text[end] == ' ') {
                return end + 1 - start;
            }
            return (lastBreak != std::string::npos ? lastBreak : end) - start;
        }
        const char c = text[end];
        end = NextChar(text, end);
        chars++;
        if (c == ' ' || c == '/') {
            lastBreak = end;
        }
    }
    return (end < text.size() ? end + 1 : end) - start;
}

/// The narrowest display's width and the finest resolution any display
/// tells; 0 for what SDL cannot tell.
struct DisplayMetrics
{
    int width = 0;
    float dpi = 0.0f;
};

/// SDL tells the displays only while its video part runs, so it is started
/// for the question when the program has not started it.
DisplayMetrics QueryDisplays()
{
    DisplayMetrics metrics;
    const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!running && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return metrics;
    }
    for (int i = 0; i < SDL_GetNumVideoDisplays(); i++) {
        SDL_Rect bounds;
        const bool known = SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.w > 0;
        if (known && (metrics.width == 0 || bounds.w < metrics.width)) {
            metrics.width = bounds.w;
        }
        float hdpi = 0.0f;
        if (SDL_GetDisplayDPI(i, nullptr, &hdpi, nullptr) == 0) {
            metrics.dpi = std::max(metrics.dpi, hdpi);
        }
    }
    if (!running) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return metrics;
}

/// How many characters fit on one line of a box on the narrowest display.
int BoxLineChars()
{
    const DisplayMetrics metrics = QueryDisplays();
    const int width = metrics.width > 0 ? metrics.width : FallbackDisplayWidth;
    const float em = BoxFontPoints * std::max(metrics.dpi, LeastFontDpi) / 72.0f;
    return std::max(LeastLineChars, int(float(width - BoxFramePixels) / em));
}

/// The text as the box shows it: wrapped to fit the display.
std::string BoxText(const char* text)
{
    std::string wrapped;
    for (const std::string& piece : WrapMessageText(text ? text : "", BoxLineChars())) {
        if (!wrapped.empty() && wrapped.back() != '\n') {
            wrapped += '\n';
        }
        wrapped += piece;
    }
    return wrapped;
}

bool ShowBox(Uint32 flags, const char* caption, const std::string& text)
{
    // No owner window: the box must also appear when the window is gone.
    return SDL_ShowSimpleMessageBox(flags, caption ? caption : "", text.c_str(), nullptr) == 0;
}

/// The process group of the fatal box being shown, and whether a signal
/// closed it; the signal handler reads and writes them.
volatile sig_atomic_t boxGroup = 0;
volatile sig_atomic_t boxStopped = 0;

extern "C" void StopBox(int)
{
    boxStopped = 1;
    const pid_t group = boxGroup;
    if (group > 0) {
        kill(-group, SIGKILL);
    }
}

/// While it lives, SIGTERM and SIGINT end the fatal box instead of reaching
/// the program's handlers: SDL's only queue a quit event, which nobody reads
/// while the box waits for OK, and without them the program would end and
/// leave the box behind.
class BoxStopSignals
{
public:
    BoxStopSignals()
    {
        boxStopped = 0;
        struct sigaction stop = {};
        stop.sa_handler = StopBox;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTERM, &stop, &this->oldTerm);
        sigaction(SIGINT, &stop, &this->oldInt);
    }
    ~BoxStopSignals()
    {
        sigaction(SIGTERM, &this->oldTerm, nullptr);
        sigaction(SIGINT, &this->oldInt, nullptr);
    }
    BoxStopSignals(const BoxStopSignals&) = delete;
    BoxStopSignals& operator=(const BoxStopSignals&) = delete;

private:
    struct sigaction oldTerm;
    struct sigaction oldInt;
};

/// The child's side: the box in a process group of its own, so that the
/// process SDL starts for the box goes with it. The parent ends the program
/// next, so the child's use of the program's SDL state does no harm.
[[noreturn]] void RunBoxChild(const char* caption, const std::string& text)
{
    setpgid(0, 0);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    // Out of the terminal's foreground group, SDL's warnings must not stop it.
    signal(SIGTTOU, SIG_IGN);
    _exit(ShowBox(SDL_MESSAGEBOX_ERROR, caption, text) ? 0 : 1);
}

/// Waits for the box child to end, answered or closed by a signal.
bool WaitForBoxChild(pid_t child)
{
    setpgid(child, child);
    boxGroup = child;
    if (boxStopped) {
        kill(-child, SIGKILL);
    }
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    boxGroup = 0;
    return boxStopped || (ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

bool MessageBoxesInteractive()
{
    const char* nonInteractive = getenv("KESTREL_NONINTERACTIVE");
    if (nonInteractive && strcmp(nonInteractive, "1") == 0) {
        return false;
    }
    return HasDisplay();
}

std::vector<std::string> WrapMessageText(const std::string& text, int lineChars)
{
    const int limit = std::max(1, lineChars);
    std::vector<std::string> pieces;
    for (size_t start = 0; start < text.size(); start += pieces.back().size()) {
        pieces.push_back(text.substr(start, PieceLength(text, start, limit)));
    }
    return pieces;
}

bool ShowMessageBox(MessageBoxKind kind, const char* caption, const char* text)
{
    if (!MessageBoxesInteractive()) {
        return false;
    }
    const Uint32 flags = (kind == MessageBoxError) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    return ShowBox(flags, caption, BoxText(text));
}

bool ShowFatalMessageBox(const char* caption, const char* text)
{
    if (!MessageBoxesInteractive()) {
        return false;
    }
    const std::string boxText = BoxText(text);
    {
        BoxStopSignals stopSignals;
        const pid_t child = fork();
        if (child == 0) {
            RunBoxChild(caption, boxText);
        }
        if (child > 0) {
            return WaitForBoxChild(child);
        }
    }
    // No child process could be made: the box as any other.
    return ShowBox(SDL_MESSAGEBOX_ERROR, caption, boxText);
}

void WriteStandardError(const char* text)
{
    fputs(text, stderr);
    const size_t length = strlen(text);
    if (length == 0 || text[length - 1] != '\n') {
        fputc('\n', stderr);
    }
    fflush(stderr);
}

void MinimizeWindow(int windowId)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(Uint32(windowId));
    if (window) {
        SDL_MinimizeWindow(window);
    }
}

} // namespace os
