#ifndef K_DEFAULTLOGHANDLER_H
#define K_DEFAULTLOGHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kDefaultLogHandler
    The log handler the kernel server starts with: every text goes to
    standard output and into a ring of the last lines, which the console reads
    back. Printing, messages and errors are treated alike.
*/
#include "kernel/kloghandler.h"
#include "kernel/klinebuffer.h"

class kDefaultLogHandler : public kLogHandler
{
public:
    kDefaultLogHandler();
    ~kDefaultLogHandler() override;

    void Print(const char* msg, va_list args) override;
    void Message(const char* msg, va_list args) override;
    void Error(const char* msg, va_list args) override;
    /// The ring of recent lines.
    kLineBuffer* GetLineBuffer() override;

    /// Formats into the ring; the format must stay below 1024 characters and
    /// output beyond 2047 characters is cut.
    void PutLineBuffer(const char* msg, va_list args);

private:
    /// Standard output, then the ring.
    void Output(const char* msg, va_list args);

    kLineBuffer lineBuffer;
};

#endif
