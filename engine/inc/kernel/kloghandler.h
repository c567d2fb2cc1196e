#ifndef K_LOGHANDLER_H
#define K_LOGHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kLogHandler
    Base of all log handlers: every line of output, every message and every
    fatal error of the engine passes through the kernel server's current
    handler. The base does nothing with the text.
*/
#include <cstdarg>

class kLineBuffer;

class kLogHandler
{
public:
    kLogHandler();
    virtual ~kLogHandler();
    /// Asserts that the handler is closed; marks it open.
    virtual bool Open();
    /// Asserts that the handler is open; marks it closed.
    virtual void Close();
    virtual void Print(const char* format, va_list args);
    virtual void Message(const char* format, va_list args);
    virtual void Error(const char* format, va_list args);
    /// The ring of recent lines, or null when the handler keeps none.
    virtual kLineBuffer* GetLineBuffer();

    bool IsOpen() const { return this->isOpen; }

    /// The handler the free output functions use; the kernel server sets it
    /// when it installs a handler and clears it when it goes away.
    static void SetTarget(kLogHandler* handler);
    static kLogHandler* GetTarget();

protected:
    bool isOpen;
};

#endif
