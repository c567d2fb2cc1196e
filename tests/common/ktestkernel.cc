/*
 * Implements the test log handler, which formats each line into a kept string and echoes it to a
 * chosen stream, and the kernel holder that creates a kernel server and installs that handler on
 * it.
 */
#include "ktestkernel.h"

#include <string>

kTestLogHandler::kTestLogHandler() :
    echo(true)
{
}

void kTestLogHandler::Put(FILE* echoTo, const char* format, va_list args)
{
    // Formatting from a copy leaves args unconsumed for the caller; a line longer than 4095
    // characters is cut to fit buf.
    va_list copy;
    va_copy(copy, args);
    char buf[4096];
    vsnprintf(buf, sizeof(buf), format, copy);
    va_end(copy);
    this->text += buf;
    if (echoTo) {
        fputs(buf, echoTo);
        fflush(echoTo);
    }
}

void kTestLogHandler::Print(const char* format, va_list args)
{
    this->Put(this->echo ? stdout : nullptr, format, args);
}

void kTestLogHandler::Message(const char* format, va_list args)
{
    this->Put(this->echo ? stdout : nullptr, format, args);
}

void kTestLogHandler::Error(const char* format, va_list args)
{
    // Ignores echo, so Mute never hides an error.
    this->Put(stderr, format, args);
}

void kTestLogHandler::Mute()
{
    this->echo = false;
}

void kTestLogHandler::Unmute()
{
    this->echo = true;
}

const std::string& kTestLogHandler::GetText() const
{
    return this->text;
}

bool kTestLogHandler::Contains(const char* str) const
{
    return std::string::npos != this->text.find(str);
}

void kTestLogHandler::Clear()
{
    this->text.clear();
}

//------------------------------------------------------------------------------
kTestKernel::kTestKernel() :
    ks(nullptr)
{
    this->ks = kNew(kKernelServer);
    // The handler is a member, so it outlives the server: the destructor body deletes ks before
    // log is destroyed.
    this->ks->SetLogHandler(&this->log);
}

kTestKernel::~kTestKernel()
{
    this->Shutdown();
}

void kTestKernel::Shutdown()
{
    if (this->ks) {
        kDelete(this->ks);
    }
    this->ks = nullptr;
}
