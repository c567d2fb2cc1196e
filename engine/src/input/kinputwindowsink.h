#ifndef K_INPUTWINDOWSINK_H
#define K_INPUTWINDOWSINK_H
//------------------------------------------------------------------------------
/**
    @class kInputWindowSink
    How the window's input reaches the input server: the window handler
    lies below the input module and knows only this sink, which the input
    server installs while it exists. Window events become events of keyb0
    and mouse0 in the server's list; focus changes reset the mappings.
*/
#include "gfx2/kwindowhandler.h"

class kInputServer;

class kInputWindowSink : public kInputEventSink
{
public:
    explicit kInputWindowSink(kInputServer* server);

    /// Links a copy of the event; false when no event could be made.
    bool PutWindowEvent(const kWindowInputEvent& event) override;
    void ResetOnFocusChange() override;

private:
    kInputServer* server;
};

#endif
