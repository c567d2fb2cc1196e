/*
 * The base event handler only prints the name of the track and the time of the handled event.
 */
#include "anim2/kanimeventhandler.h"
#include "anim2/kanimeventtrack.h"

kAnimEventHandler::kAnimEventHandler()
{
}

kAnimEventHandler::~kAnimEventHandler()
{
}

void kAnimEventHandler::HandleEvent(const kAnimEventTrack& track, int eventIndex)
{
    kPrintf("kAnimEventHandler::HandleEvent(%s, %f)\n", track.GetName().Get(),
            double(track.GetEvent(eventIndex).GetTime()));
}
