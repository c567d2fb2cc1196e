/*
 * Holds the state shared by window handlers and one process-wide input sink kept in a static
 * pointer. HasInputServer, PutInputEvent and ResetInputOnFocusChange all go through that sink and
 * do nothing, or report false, while none is set.
 */
#include "gfx2/kwindowhandler.h"

kInputEventSink* kWindowHandler::InputSink = nullptr;

kInputEventSink::~kInputEventSink()
{
}

kWindowHandler::kWindowHandler() :
    refInputServer("/sys/servers/input"),
    windowOpen(false),
    windowMinimized(false),
    quitRequested(false)
{
}

kWindowHandler::~kWindowHandler()
{
    // A handler must have closed its window before it is destroyed.
    k_assert(!this->windowOpen);
}

void kWindowHandler::SetInputSink(kInputEventSink* sink)
{
    InputSink = sink;
}

kInputEventSink* kWindowHandler::GetInputSink()
{
    return InputSink;
}

bool kWindowHandler::HasInputServer()
{
    return 0 != InputSink;
}

bool kWindowHandler::PutInputEvent(const kWindowInputEvent& event)
{
    if (!InputSink) {
        return false;
    }
    return InputSink->PutWindowEvent(event);
}

void kWindowHandler::ResetInputOnFocusChange()
{
    if (InputSink) {
        InputSink->ResetOnFocusChange();
    }
}
