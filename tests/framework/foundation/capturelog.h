#ifndef TOLL_TEST_CAPTURELOG_H
#define TOLL_TEST_CAPTURELOG_H
//------------------------------------------------------------------------------
/**
    Test log handler: printed lines are collected for inspection, fatal
    errors (assertions included) go to stderr so that death tests can match
    their text. Installed for its lifetime; the previous target comes back.
*/
#include "kernel/kloghandler.h"

#include <cstdarg>
#include <cstdio>
#include <string>

class CaptureLog : public kLogHandler
{
public:
    CaptureLog() :
        previous(kLogHandler::GetTarget())
    {
        kLogHandler::SetTarget(this);
    }
    ~CaptureLog() override
    {
        kLogHandler::SetTarget(this->previous);
    }

    void Print(const char* format, va_list args) override
    {
        this->Append(format, args);
    }
    void Message(const char* format, va_list args) override
    {
        this->Append(format, args);
    }
    void Error(const char* format, va_list args) override
    {
        vfprintf(stderr, format, args);
        fflush(stderr);
    }

    const std::string& Text() const { return this->text; }
    void Clear() { this->text.clear(); }

private:
    void Append(const char* format, va_list args)
    {
        char buffer[1024];
        vsnprintf(buffer, sizeof(buffer), format, args);
        this->text += buffer;
    }

    kLogHandler* previous;
    std::string text;
};

#endif
