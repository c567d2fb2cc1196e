#ifndef K_ANIMEVENTHANDLER_H
#define K_ANIMEVENTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class kAnimEventHandler
    Receives the animation events that an animation state emits. The base
    prints each event; the framework's handler turns them into sounds and
    effects. Reference counted: the holder that releases at 0 deletes it.
*/
#include "kernel/krefcounted.h"

class kAnimEventTrack;

class kAnimEventHandler : public kRefCounted
{
public:
    kAnimEventHandler();

    /// One emitted event: event eventIndex of track.
    virtual void HandleEvent(const kAnimEventTrack& track, int eventIndex);

protected:
    ~kAnimEventHandler() override;
};

#endif
