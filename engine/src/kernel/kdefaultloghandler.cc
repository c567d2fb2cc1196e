/*
 * A log handler that sends print, message and error text alike to stdout and into a line buffer.
 * Output formats the arguments once per destination, each pass from its own copy of the list, and
 * flushes stdout after each message. PutLineBuffer formats into a 2048-byte stack buffer, cutting
 * longer text short.
 */
#include "kernel/kdefaultloghandler.h"
#include "kernel/ktypes.h"

#include <cstdio>
#include <cstring>

kDefaultLogHandler::kDefaultLogHandler()
{
}

kDefaultLogHandler::~kDefaultLogHandler()
{
}

void kDefaultLogHandler::Output(const char* msg, va_list args)
{
    // The argument list is formatted twice, so each pass gets its own copy.
    va_list toStdout;
    va_copy(toStdout, args);
    vfprintf(stdout, msg, toStdout);
    va_end(toStdout);
    fflush(stdout);

    va_list toRing;
    va_copy(toRing, args);
    this->PutLineBuffer(msg, toRing);
    va_end(toRing);
}

void kDefaultLogHandler::Print(const char* msg, va_list args)
{
    this->Output(msg, args);
}

void kDefaultLogHandler::Message(const char* msg, va_list args)
{
    this->Output(msg, args);
}

void kDefaultLogHandler::Error(const char* msg, va_list args)
{
    this->Output(msg, args);
}

kLineBuffer* kDefaultLogHandler::GetLineBuffer()
{
    return &this->lineBuffer;
}

void kDefaultLogHandler::PutLineBuffer(const char* msg, va_list args)
{
    k_assert(msg);
    k_assert(strlen(msg) < 1024);
    char buf[2048];
    // On a formatting error an empty line is stored instead.
    if (vsnprintf(buf, sizeof(buf), msg, args) < 0) {
        buf[0] = 0;
    }
    this->lineBuffer.Put(buf);
}
