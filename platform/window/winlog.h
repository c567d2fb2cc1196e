#ifndef PLATFORM_WINDOW_WINLOG_H
#define PLATFORM_WINDOW_WINLOG_H
//------------------------------------------------------------------------------
/**
    The log sink of the window and graphics layers. Refusals and failures of
    the layers go out here as whole lines (ending in a newline); the engine
    routes them into its own log, tests capture them. Without a handler the
    lines go to standard error.
*/
namespace win
{

/// Receives one finished line; it must not call back into the log.
typedef void (*LogHandler)(const char* line);

/// Installs the handler; null restores standard error. Returns the old one.
LogHandler SetLogHandler(LogHandler handler);

/// Formats a line and hands it to the handler; a missing newline is added.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace win
#endif
