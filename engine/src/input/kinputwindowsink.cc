/*
 * Forwards window input into the input server. Each window event is copied field by field into a
 * fresh server event, which is then linked into the server's list, and focus changes pass straight
 * through.
 */
#include "kinputwindowsink.h"
#include "input/kinputserver.h"

kInputWindowSink::kInputWindowSink(kInputServer* s) :
    server(s)
{
    k_assert(s);
}

bool kInputWindowSink::PutWindowEvent(const kWindowInputEvent& event)
{
    // When the server cannot supply an event, the window event is dropped and the caller sees
    // false.
    kInputEvent* e = this->server->NewEvent();
    if (!e) {
        return false;
    }
    e->SetType(event.type);
    e->SetDeviceId(event.deviceId);
    e->SetIndex(event.index);
    e->SetAbsPos(event.absX, event.absY);
    e->SetRelPos(event.relX, event.relY);
    this->server->LinkEvent(e);
    return true;
}

void kInputWindowSink::ResetOnFocusChange()
{
    this->server->ResetOnFocusChange();
}
