#ifndef PLATFORM_OS_OSMESSAGEBOX_H
#define PLATFORM_OS_OSMESSAGEBOX_H
//------------------------------------------------------------------------------
/**
    Message boxes for messages and fatal errors. A box is shown only when the
    program runs interactively: there is a display and KESTREL_NONINTERACTIVE
    is not "1". Otherwise nothing is shown and nothing waits, so tests and CI
    never hang on a box; callers have written the text to their log already.

    SDL's box gives every line of the text one line of its own and grows to
    the longest one, so the text is wrapped to fit the narrowest display
    first (WrapMessageText).
*/
#include <string>
#include <vector>

namespace os
{

enum MessageBoxKind
{
    MessageBoxInformation,
    MessageBoxError,
};

/// True when boxes may be shown (checked on every call).
bool MessageBoxesInteractive();

/// Shows a modal box with one OK button and waits for it; false, without
/// showing anything, when not interactive or when the box cannot be shown.
bool ShowMessageBox(MessageBoxKind kind, const char* caption, const char* text);

/// As ShowMessageBox with the error icon, for an error the caller ends the
/// program on next: a SIGTERM or SIGINT while the box is shown closes it and
/// is not handed on, so the program ends the way its caller ends it.
bool ShowFatalMessageBox(const char* caption, const char* text);

/// The text cut into pieces of at most lineChars characters each, besides
/// the line end ('\n') or space that closes a piece: a piece ends at a line
/// end, else after the last space or '/' that fits, else (a word longer
/// than a line) after lineChars characters. The pieces joined give the
/// text back.
std::vector<std::string> WrapMessageText(const std::string& text, int lineChars);

/// The text of an error on standard error, ending in a line end, for a
/// player who started the program from a terminal and may see no box.
void WriteStandardError(const char* text);

/// Minimizes the program's window with the given window id, so a box can be
/// seen over a full-screen window; nothing when there is no such window.
void MinimizeWindow(int windowId);

} // namespace os
#endif
