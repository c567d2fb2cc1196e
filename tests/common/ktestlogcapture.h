#ifndef K_TESTLOGCAPTURE_H
#define K_TESTLOGCAPTURE_H
//------------------------------------------------------------------------------
/**
    For tests without a kernel server: a muted kTestLogHandler that is the
    log target while it lives; the previous target comes back after it.
    Printed lines are kept for inspection, fatal errors (assertions
    included) still go to standard error, where death tests match them.

        kTestLogCapture log;
        Object::Leak();
        EXPECT_EQ("leaked\n", log.GetText());
*/
#include "common/ktestkernel.h"

class kTestLogCapture : public kTestLogHandler
{
public:
    kTestLogCapture() :
        previous(kLogHandler::GetTarget())
    {
        this->Mute();
        kLogHandler::SetTarget(this);
    }
    ~kTestLogCapture() override
    {
        kLogHandler::SetTarget(this->previous);
    }

    kTestLogCapture(const kTestLogCapture&) = delete;
    kTestLogCapture& operator=(const kTestLogCapture&) = delete;

private:
    kLogHandler* previous;
};

#endif
