#ifndef K_STDERRLOG_H
#define K_STDERRLOG_H
//------------------------------------------------------------------------------
/**
    Routes the engine's output to stderr while it lives, so that a death test
    can match the text of a fatal error.
*/
#include "kernel/kloghandler.h"

#include <cstdarg>
#include <cstdio>

class kStderrLog : public kLogHandler
{
public:
    kStderrLog() : previous(kLogHandler::GetTarget()) { kLogHandler::SetTarget(this); }
    ~kStderrLog() override { kLogHandler::SetTarget(this->previous); }

    void Print(const char* format, va_list args) override { vfprintf(stderr, format, args); }
    void Message(const char* format, va_list args) override { vfprintf(stderr, format, args); }
    void Error(const char* format, va_list args) override { vfprintf(stderr, format, args); }

private:
    kLogHandler* previous;
};

#endif
