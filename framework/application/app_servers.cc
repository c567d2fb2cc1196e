// The create, set-up and clean-up slots of the framework servers.
#include "application/app.h"
#include "audio/server.h"
#include "audio/wavebank.h"
#include "db/server.h"
#include "foundation/server.h"
#include "game/server.h"
#include "gfx2/kgfxserver2.h"
#include "graphics/server.h"
#include "gui/kguiserver.h"
#include "input/server.h"
#include "kernel/kfileserver2.h"
#include "loader/server.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "navigation/server.h"
#include "physics/server.h"
#include "ui/uiserver.h"
#include "vfx/bank.h"
#include "vfx/server.h"

namespace Application
{

namespace
{

// Set-up steps use this to skip a project table whose file is absent instead of failing on it.
bool
TableExists(const char* path)
{
    return kFileServer2::Instance()->FileExists(path);
}

/// Closes a server's last reference: the application must hold it alone.
#define TOLL_RELEASE_SERVER(ptr) \
    do { \
        k_assert(ptr->GetRefCount() == 1); \
        ptr = 0; \
    } while (0)

} // namespace

//------------------------------------------------------------------------------
void
App::SetupFoundationServer()
{
    // The project directory from SetProjectDirectory or -projdir is set before the foundation
    // server is opened.
    this->foundationServer->SetProjectDirectory(this->projDir);
    this->foundationServer->Open();
    // An empty feature set leaves the choice to the device. A name StringToFeatureSet does not
    // know is logged and ignored, so a mistyped -featureset never stops the start.
    if (!this->featureSet.IsEmpty()) {
        const kGfxServer2::FeatureSet fs = kGfxServer2::StringToFeatureSet(this->featureSet.Get());
        if (kGfxServer2::InvalidFeatureSet == fs) {
            kPrintf("Application: ignoring the unknown feature set '%s' of -featureset\n",
                    this->featureSet.Get());
        } else {
            // The gfx server is reached through the foundation server, so this override comes
            // after that server's Open.
            this->foundationServer->GetGfxServer()->SetFeatureSetOverride(fs);
        }
    }
}

void
App::CleanupFoundationServer()
{
    this->foundationServer->Close();
}

//------------------------------------------------------------------------------
Message::Server*
App::CreateMessageServer()
{
    return kNew(Message::Server);
}

void
App::SetupMessageServer()
{
    // Each Open gets a new message factory made here.
    this->messageServer->Open(kNew(Message::MsgFactory));
}

void
App::CleanupMessageServer()
{
    this->messageServer->Close();
    // The release macro asserts that the application holds the last reference before dropping it,
    // so a Ptr to the server still held elsewhere trips the assert when asserts are compiled in.
    TOLL_RELEASE_SERVER(this->messageServer);
}

//------------------------------------------------------------------------------
Input::Server*
App::CreateInputServer()
{
    return kNew(Input::Server);
}

void
App::SetupInputServer()
{
    this->inputServer->Open();
}

void
App::CleanupInputServer()
{
    this->inputServer->Close();
    TOLL_RELEASE_SERVER(this->inputServer);
}

//------------------------------------------------------------------------------
Db::Server*
App::CreateDbServer()
{
    return kNew(Db::Server);
}

void
App::SetupDbServer()
{
    this->dbServer->Open();
    // Each of the three tables is opened only when its file exists, so a project may leave out any
    // of them.
    if (TableExists("proj:data/tables/db.xml")) {
        this->dbServer->OpenDatabase("db");
    }
    if (TableExists("proj:data/tables/globals.xml")) {
        this->dbServer->OpenGlobals("globals");
    }
    if (TableExists("proj:data/tables/resources.xml")) {
        this->dbServer->OpenResourceSets("resources");
    }
}

void
App::CleanupDbServer()
{
    this->dbServer->Close();
    TOLL_RELEASE_SERVER(this->dbServer);
}

//------------------------------------------------------------------------------
Physics::Server*
App::CreatePhysicsServer()
{
    return kNew(Physics::Server);
}

void
App::SetupPhysicsServer()
{
    this->physicsServer->Open();
}

void
App::CleanupPhysicsServer()
{
    this->physicsServer->Close();
    TOLL_RELEASE_SERVER(this->physicsServer);
}

//------------------------------------------------------------------------------
Loader::Server*
App::CreateLoaderServer()
{
    return kNew(Loader::Server);
}

void
App::SetupLoaderServer()
{
    // The loader is opened with the application's name and the fixed version "1.0", not the result
    // of GetAppVersion.
    this->loaderServer->Open(this->GetAppName(), "1.0");
}

void
App::CleanupLoaderServer()
{
    this->loaderServer->Close();
    TOLL_RELEASE_SERVER(this->loaderServer);
}

//------------------------------------------------------------------------------
Navigation::Server*
App::CreateNavigationServer()
{
    return kNew(Navigation::Server);
}

void
App::SetupNavigationServer()
{
    this->navigationServer->Open();
}

void
App::CleanupNavigationServer()
{
    this->navigationServer->Close();
    TOLL_RELEASE_SERVER(this->navigationServer);
}

//------------------------------------------------------------------------------
Graphics::Server*
App::CreateGraphicsServer()
{
    return kNew(Graphics::Server);
}

bool
App::SetupGraphicsServer()
{
    // The display mode and render path are set before Startup. Startup's result is this method's
    // result.
    this->graphicsServer->SetDisplayMode(this->displayMode);
    this->graphicsServer->SetRenderPath(this->renderPath);
    return this->graphicsServer->Startup();
}

void
App::CleanupGraphicsServer()
{
    this->graphicsServer->Shutdown();
    TOLL_RELEASE_SERVER(this->graphicsServer);
}

//------------------------------------------------------------------------------
Audio::Server*
App::CreateAudioServer()
{
    return kNew(Audio::Server);
}

void
App::SetupAudioServer()
{
    this->audioServer->Open();
    const char* const table = "proj:data/tables/sound.xml";
    if (TableExists(table)) {
        // The wave bank is opened, its table is closed, and the bank is then handed to the audio
        // server. A sound table that exists but fails to open trips the assert.
        Ptr<Audio::WaveBank> waveBank = kNew(Audio::WaveBank);
        waveBank->SetFilename(table);
        const bool wbOpened = waveBank->Open();
        // Open is called outside the assert, so it runs whether or not asserts are compiled in.
        k_assert(wbOpened);
        waveBank->CloseTable();
        this->audioServer->SetWaveBank(waveBank);
    }
}

void
App::CleanupAudioServer()
{
    this->audioServer->Close();
    TOLL_RELEASE_SERVER(this->audioServer);
}

//------------------------------------------------------------------------------
VFX::Server*
App::CreateVfxServer()
{
    return kNew(VFX::Server);
}

void
App::SetupVfxServer()
{
    this->vfxServer->Open();
    const char* const table = "proj:data/tables/effects.xml";
    if (TableExists(table)) {
        // This works like the wave bank above, except that the bank's own Close is called rather
        // than CloseTable before it is handed over.
        Ptr<VFX::Bank> effectBank = kNew(VFX::Bank);
        effectBank->SetFilename(table);
        // As with the wave bank, Open runs outside the assert so it is never compiled away.
        const bool ebOpened = effectBank->Open();
        k_assert(ebOpened);
        effectBank->Close();
        this->vfxServer->SetEffectBank(effectBank);
    }
}

void
App::CleanupVfxServer()
{
    this->vfxServer->Close();
    TOLL_RELEASE_SERVER(this->vfxServer);
}

//------------------------------------------------------------------------------
void
App::SetupGuiServer()
{
    // The GUI server belongs to the foundation server, so no slot creates or releases it here. Its
    // display size is fixed at 1024 by 768, the default window size of SetupDisplayMode, whatever
    // -w and -h set.
    kGuiServer* guiServer = this->foundationServer->GetGuiServer();
    guiServer->SetRootPath("/res/gui");
    guiServer->SetDisplaySize(vector2(1024.0f, 768.0f));
    guiServer->Open();
}

void
App::CleanupGuiServer()
{
    this->foundationServer->GetGuiServer()->Close();
}

//------------------------------------------------------------------------------
UI::UIServer*
App::CreateUIServer()
{
    return kNew(UI::UIServer);
}

void
App::SetupUIServer()
{
    this->uiServer->Open();
}

void
App::CleanupUIServer()
{
    this->uiServer->Close();
    // The UI server is dropped without the single-reference assert that the other servers'
    // clean-ups make.
    this->uiServer = 0;
}

//------------------------------------------------------------------------------
Game::Server*
App::CreateGameServer()
{
    return kNew(Game::Server);
}

void
App::SetupGameServer()
{
    this->gameServer->Open();
}

void
App::CleanupGameServer()
{
    this->gameServer->Close();
    // The game server is released through the same asserting macro, so nothing else may still hold
    // it when the application closes.
    TOLL_RELEASE_SERVER(this->gameServer);
}

} // namespace Application
