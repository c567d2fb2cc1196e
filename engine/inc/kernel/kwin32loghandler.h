#ifndef K_WIN32LOGHANDLER_H
#define K_WIN32LOGHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kWin32LogHandler
    The log handler the program runs with. Every line goes to the log file
    "TamberWorks/Kestrel2/<application>.log" in the user's local application
    data folder, which is rewritten at every start, and into the default
    handler's ring of recent lines; nothing goes to standard output. Messages
    and errors also show a message box captioned with the application's name,
    when the program runs interactively (platform/os osmessagebox). An
    error's text also goes to standard error, for a player who started the
    program from a terminal.

    A log file that cannot be opened or written never stops the program: its
    lines are then simply not written.
*/
#include "kernel/kdefaultloghandler.h"
#include "util/kstring.h"

class kFile;

class kWin32LogHandler : public kDefaultLogHandler
{
public:
    /// appName names the log file and captions every message box.
    explicit kWin32LogHandler(const kString& appName);
    /// Closes the handler when it is still open.
    ~kWin32LogHandler() override;

    /// Opens the handler and (re)creates the log file; true.
    bool Open() override;
    /// Closes the log file and the handler.
    void Close() override;
    /// The text into the log file (at most 1023 characters) and the ring.
    void Print(const char* msg, va_list args) override;
    /// As Print, then an information box.
    void Message(const char* msg, va_list args) override;
    /// As Print, then writes the text to standard error, minimizes the
    /// program's window and shows an error box (which a SIGTERM or SIGINT
    /// closes); closes the handler, since the program ends next.
    void Error(const char* msg, va_list args) override;

private:
    /// Writes to the log file and the ring.
    void Output(const char* msg, va_list args);

    kString appName;
    kFile* logFile;
};

#endif
