#ifndef K_TESTKERNEL_H
#define K_TESTKERNEL_H
//------------------------------------------------------------------------------
/**
    A kernel server for one test, with a log handler that keeps every line
    printed through it, so a test can check the lines it expects and mute
    them. Fatal errors and assertions always go to standard error as well,
    where death tests match them.

        kTestKernel kernel;
        kernel.log.Mute();
        kernel->NewNoFail("nosuchclass", "x");
        EXPECT_TRUE(kernel.log.Contains("Couldn't create object"));

    kKernelFixture is the same as a GoogleTest fixture.
*/
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

class kTestLogHandler : public kLogHandler
{
public:
    kTestLogHandler();

    void Print(const char* format, va_list args) override;
    void Message(const char* format, va_list args) override;
    /// Kept, and written to standard error.
    void Error(const char* format, va_list args) override;

    /// Stops echoing printed text to standard output (it is still kept).
    void Mute();
    /// Echoes printed text to standard output again.
    void Unmute();
    /// Everything printed since the last Clear.
    const std::string& GetText() const;
    /// True when the kept text holds str.
    bool Contains(const char* str) const;
    void Clear();

private:
    void Put(FILE* echoTo, const char* format, va_list args);

    std::string text;
    bool echo;
};

class kTestKernel
{
public:
    /// Constructs the kernel server and installs the test handler.
    kTestKernel();
    /// Destroys the kernel server (which gives the handler back first).
    ~kTestKernel();

    kTestKernel(const kTestKernel&) = delete;
    kTestKernel& operator=(const kTestKernel&) = delete;

    kKernelServer* operator->() const { return this->ks; }
    kKernelServer* Get() const { return this->ks; }
    /// Destroys the kernel server now; the destructor then does nothing.
    void Shutdown();

    kTestLogHandler log;

private:
    kKernelServer* ks;
};

/// A GoogleTest fixture owning a kTestKernel.
class kKernelFixture : public ::testing::Test
{
protected:
    kTestKernel kernel;
};

#endif
