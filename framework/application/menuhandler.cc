/*
 * Runs one frame that drives only the GUI. It checks the window, opens the audio scene at state
 * time, gives the time to the GUI, triggers the remote server and, while the script server keeps
 * running, input and the GUI, then renders the scene unless a dialog box is shown. Every frame
 * flushes input events and triggers the kernel and the sounds. The answer is always the
 * application's current state, so any change of state is asked for elsewhere.
 */
#include "application/menuhandler.h"
#include "application/app.h"
#include "audio3/kaudioserver3.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "input/kinputserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kremoteserver.h"
#include "kernel/kscriptserver.h"
#include "mathlib/matrix44.h"
#include "scene/ksceneserver.h"

TOLL_IMPLEMENT_RTTI(Application::MenuHandler, Application::StateHandler)

namespace Application
{

//------------------------------------------------------------------------------
kString
MenuHandler::OnFrame()
{
    k_assert(this->application);
    kString result = this->application->GetCurrentState();
    kScriptServer* script = ScriptServer();
    // A closed window returns before the audio scene is opened, so no BeginScene is left without
    // its EndScene.
    if (!kGfxServer2::Instance()->Trigger()) {
        return "Exit";
    }
    const double t = this->application->GetStateTime();
    kAudioServer3* audio = kAudioServer3::Instance();
    kGuiServer* gui = kGuiServer::Instance();
    kInputServer* input = kInputServer::Instance();
    audio->BeginScene(t);
    gui->SetTime(t);
    kRemoteServer::Instance()->Trigger();
    // The menu keeps running after a script quit: only the window ends it.
    if (script->Trigger()) {
        input->Trigger(t);
        gui->Trigger();
    }
    if (!kGfxServer2::Instance()->InDialogBoxMode()) {
        kSceneServer* scene = kSceneServer::Instance();
        // EndScene comes before RenderScene and PresentScene, and all three run only when
        // BeginScene succeeds.
        if (scene->BeginScene(matrix44())) {
            scene->EndScene();
            scene->RenderScene();
            scene->PresentScene();
        }
    }
    // Events are flushed every frame, including frames in which the script stopped input from
    // being triggered.
    input->FlushEvents();
    kKernelServer::Instance()->Trigger();
    audio->UpdateAllSounds();
    audio->EndScene();
    return result;
}

} // namespace Application
