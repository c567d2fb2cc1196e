/*
 * Formats log lines, ends each with a newline and passes it to the installed handler, else to
 * stderr.
 */
#include "platform/window/winlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace win
{
namespace
{

LogHandler logHandler = nullptr;

} // namespace

LogHandler SetLogHandler(LogHandler handler)
{
    LogHandler old = logHandler;
    logHandler = handler;
    return old;
}

void Log(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // One byte is held back so even a cut line of 1022 characters has room for the added newline
    // and terminator.
    vsnprintf(line, sizeof(line) - 1, format, args);
    va_end(args);
    line[sizeof(line) - 2] = 0;
    size_t len = strlen(line);
    if (len == 0 || line[len - 1] != '\n') {
        line[len] = '\n';
        line[len + 1] = 0;
    }
    if (logHandler) {
        logHandler(line);
    } else {
        fputs(line, stderr);
    }
}

} // namespace win
