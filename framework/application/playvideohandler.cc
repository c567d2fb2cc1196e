/*
 * Plays a video as a state. OnStateEnter gives the scaling flag to the video server before
 * starting the file. Each OnFrame, while the window is open, triggers input and then the video,
 * and answers nextState once the server no longer reports the video as playing. Input events are
 * flushed and the kernel is triggered every frame, including the frame that answers "Exit".
 */
#include "application/playvideohandler.h"
#include "application/app.h"
#include "gfx2/kgfxserver2.h"
#include "input/kinputserver.h"
#include "kernel/kkernelserver.h"
#include "video/kvideoserver.h"

TOLL_IMPLEMENT_RTTI(Application::PlayVideoHandler, Application::StateHandler)

namespace Application
{

//------------------------------------------------------------------------------
PlayVideoHandler::PlayVideoHandler() :
    enableScaling(false)
{
}

//------------------------------------------------------------------------------
void
PlayVideoHandler::OnStateEnter(const kString& /*prevState*/)
{
    k_assert(this->application);
    k_assert(!this->videoFileName.IsEmpty());
    kVideoServer* video = kVideoServer::Instance();
    // Scaling is set before PlayFile so that it applies to this video.
    video->SetEnableScaling(this->enableScaling);
    video->PlayFile(this->videoFileName.Get());
}

//------------------------------------------------------------------------------
kString
PlayVideoHandler::OnFrame()
{
    k_assert(this->application);
    kString result = this->application->GetCurrentState();
    kInputServer* input = kInputServer::Instance();
    if (kGfxServer2::Instance()->Trigger()) {
        // Input first: devices and replays link the frame's events in its
        // Trigger, and the video server looks there for the skip keys.
        input->Trigger(this->application->GetStateTime());
        kVideoServer* video = kVideoServer::Instance();
        video->Trigger();
        if (!video->IsPlaying()) {
            // nextState is answered as set through SetNextState.
            result = this->nextState;
        }
    } else {
        result = "Exit";
    }
    // This runs on the "Exit" path as well, so the last frame's events do not carry over.
    input->FlushEvents();
    kKernelServer::Instance()->Trigger();
    return result;
}

} // namespace Application
