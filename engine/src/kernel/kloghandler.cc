/*
 * Base log handler whose output methods do nothing and which only tracks whether it is open; Open
 * and Close must alternate, as their asserts check. One global target handler is kept, set through
 * SetTarget.
 */
#include "kernel/kloghandler.h"
#include "kernel/ktypes.h"

namespace
{
kLogHandler* target = nullptr;
}

kLogHandler::kLogHandler() :
    isOpen(false)
{
}

kLogHandler::~kLogHandler()
{
}

bool kLogHandler::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void kLogHandler::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

void kLogHandler::Print(const char* /*format*/, va_list /*args*/)
{
}

void kLogHandler::Message(const char* /*format*/, va_list /*args*/)
{
}

void kLogHandler::Error(const char* /*format*/, va_list /*args*/)
{
}

kLineBuffer* kLogHandler::GetLineBuffer()
{
    return nullptr;
}

void kLogHandler::SetTarget(kLogHandler* handler)
{
    target = handler;
}

kLogHandler* kLogHandler::GetTarget()
{
    return target;
}
