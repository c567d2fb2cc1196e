/*
 * Checks the default log handler, installed as the log target for each test. Every message goes to
 * stdout and is also kept, without its line end, in a ring of lines. Ring text is cut at 2047
 * characters and wrapped at 79 per line. Format strings must be shorter than 1024 characters and
 * must not be null, and kError is fatal. Put and CallError pass their variable arguments on as a
 * va_list.
 */
#include "kernel/kdefaultloghandler.h"
#include "kernel/ktypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class kDefaultLogHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { kLogHandler::SetTarget(this->handler.get()); }
    // Resets the target before the fixture's handler is destroyed.
    void TearDown() override { kLogHandler::SetTarget(nullptr); }

    std::string Line(int l) { return this->handler->GetLineBuffer()->GetLine(l); }

    std::unique_ptr<kDefaultLogHandler> handler{new kDefaultLogHandler};
};

void Put(kDefaultLogHandler& handler, const char* msg, ...)
{
    va_list args;
    va_start(args, msg);
    handler.PutLineBuffer(msg, args);
    va_end(args);
}

void CallError(kLogHandler& handler, const char* msg, ...)
{
    va_list args;
    va_start(args, msg);
    handler.Error(msg, args);
    va_end(args);
}

} // namespace

TEST_F(kDefaultLogHandlerTest, EveryChannelGoesToStdoutAndTheRing)
{
    ::testing::internal::CaptureStdout();
    kPrintf("print %d %s\n", 1, "one");
    kMessage("message %d %s\n", 2, "two");
    EXPECT_EQ("print 1 one\nmessage 2 two\n", ::testing::internal::GetCapturedStdout());

    EXPECT_EQ("print 1 one", Line(0));
    EXPECT_EQ("message 2 two", Line(1));
    EXPECT_EQ(2, this->handler->GetLineBuffer()->GetHeadLine());
}

TEST_F(kDefaultLogHandlerTest, ErrorReachesStdoutAndTheRing)
{
    ::testing::internal::CaptureStdout();
    CallError(*this->handler, "bad %d\n", 9);
    EXPECT_EQ("bad 9\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("bad 9", Line(0));

    // kError ends the process, while Error called on the handler above only logged.
    EXPECT_DEATH(kError("fatal %s", "now"), "");
}

TEST_F(kDefaultLogHandlerTest, RingOutputIsCutAt2047)
{
    const std::string big(3000, 'w');
    Put(*this->handler, "%s", big.c_str());
    // 2047 characters wrap over 25 full lines and leave 72 open
    kLineBuffer* ring = this->handler->GetLineBuffer();
    EXPECT_EQ(25, ring->GetHeadLine());
    // 2047 - 25 * 79 = 72 characters remain on the open line.
    EXPECT_EQ(std::string(2047 - 25 * 79, 'w'), Line(25));
}

TEST_F(kDefaultLogHandlerTest, FormatMustStayBelow1024)
{
    const std::string longFormat(1024, 'f');
    // A 1024-character format is one too many, and a null format dies as well.
    EXPECT_DEATH(Put(*this->handler, longFormat.c_str()), "");
    EXPECT_DEATH(Put(*this->handler, nullptr), "");
    const std::string fits(1023, 'f');
    Put(*this->handler, fits.c_str());
    EXPECT_EQ(12, this->handler->GetLineBuffer()->GetHeadLine());
}

TEST_F(kDefaultLogHandlerTest, OutsideTextIsNeverAFormat)
{
    ::testing::internal::CaptureStdout();
    // Text passed as an argument is copied as is, so its % signs are never read as conversions.
    kPrintf("%s\n", "100% %s %n done");
    EXPECT_EQ("100% %s %n done\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("100% %s %n done", Line(0));
}
