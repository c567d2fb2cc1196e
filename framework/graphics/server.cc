#include "graphics/server.h"
#include "foundation/server.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kscriptserver.h"
#include "scene/ksceneserver.h"
#include "video/kvideoserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::Server, Foundation::RefCounted)

namespace Graphics
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Startup()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    Foundation::Server* foundation = Foundation::Server::Instance();
    kString result;
    foundation->GetScriptServer()->Run("OnGraphicsStartup", result);

    kSceneServer* sceneServer = foundation->GetSceneServer();
    if (!this->renderPath.IsEmpty()) {
        sceneServer->SetRenderPathFilename(this->renderPath);
    }
    foundation->GetGfxServer()->SetDisplayMode(this->displayMode);
    sceneServer->SetObeyLightLinks(true);
    if (!sceneServer->Open()) {
        kError("Graphics::Server::Startup: Failed to open kSceneServer!");
        return false;
    }
    foundation->GetVideoServer()->Open();
    this->PresentBlackFrame();
    return true;
}

//------------------------------------------------------------------------------
void
Server::Shutdown()
{
    k_assert(this->isOpen);
    Foundation::Server* foundation = Foundation::Server::Instance();
    kString result;
    foundation->GetScriptServer()->Run("OnGraphicsShutdown", result);
    foundation->GetVideoServer()->Close();
    foundation->GetSceneServer()->Close();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::PresentBlackFrame()
{
    kGfxServer2* gfx = Foundation::Server::Instance()->GetGfxServer();
    if (gfx->BeginFrame()) {
        if (gfx->BeginScene()) {
            gfx->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            gfx->EndScene();
            gfx->PresentScene();
        }
        gfx->EndFrame();
    }
}

} // namespace Graphics
