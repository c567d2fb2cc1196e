/*
 * Opens and closes a full App on the Null graphics back end inside a temporary folder. It checks
 * the order in which the framework creates, sets up and cleans up its servers, and what reaches
 * the database and graphics servers. RecordingApp logs every slot into calls before passing on to
 * App, so one Open and Close can be compared as a whole sequence. The AppOpen fixture writes the
 * script, render path, shaders and material table that Open reads, and points HOME, XDG_DATA_HOME
 * and KESTREL_GFX at the folder and back end.
 */
#include "application/app.h"
#include "db/server.h"
#include "foundation/server.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kfileserver2.h"
#include "loader/server.h"
#include "platform/window/winwindow.h"
#include "util/kcmdlineargs.h"

#include "common/ktestenv.h"
#include "common/ktestrenderpath.h"
#include "common/ktesttempdir.h"
#include "content/kdbtablewriter.h"
#include "content/kmaterialtablewriter.h"
#include "content/kspreadsheetwriter.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace
{

/// An application that notes every slot the framework calls, opened on a
/// temporary home folder with the Null graphics back end. The GUI server
/// stays closed: it needs shaders, which the back end does not make yet.
class RecordingApp : public Application::App
{
public:
    // The folder is kept until SetupFoundationServer maps the home assign to it.
    explicit RecordingApp(const std::string& homeDir) :
        home(homeDir)
    {
    }

    // Each entry is a verb and a server name in call order, so one vector holds the whole Open and
    // Close sequence.
    std::vector<std::string> calls;

// Makes the Create and Cleanup overrides for one server: each records its call and then calls
// App's own slot, so the server is still made and destroyed as usual.
#define TOLL_RECORD_SLOTS(name, type)                                                      \
    type* Create##name() override                                                          \
    {                                                                                      \
        this->calls.push_back("create " #name);                                            \
        return App::Create##name();                                                        \
    }                                                                                      \
    void Cleanup##name() override                                                          \
    {                                                                                      \
        this->calls.push_back("cleanup " #name);                                           \
        App::Cleanup##name();                                                              \
    }

    TOLL_RECORD_SLOTS(GameServer, Game::Server)
    TOLL_RECORD_SLOTS(GraphicsServer, Graphics::Server)
    TOLL_RECORD_SLOTS(PhysicsServer, Physics::Server)
    TOLL_RECORD_SLOTS(InputServer, Input::Server)
    TOLL_RECORD_SLOTS(LoaderServer, Loader::Server)
    TOLL_RECORD_SLOTS(MessageServer, Message::Server)
    TOLL_RECORD_SLOTS(AudioServer, Audio::Server)
    TOLL_RECORD_SLOTS(NavigationServer, Navigation::Server)
    TOLL_RECORD_SLOTS(VfxServer, VFX::Server)
    TOLL_RECORD_SLOTS(DbServer, Db::Server)
    TOLL_RECORD_SLOTS(UIServer, UI::UIServer)
#undef TOLL_RECORD_SLOTS

#define TOLL_RECORD_SETUP(name)                                                            \
    void Setup##name() override                                                            \
    {                                                                                      \
        this->calls.push_back("setup " #name);                                             \
        App::Setup##name();                                                                \
    }

    TOLL_RECORD_SETUP(GameServer)
    TOLL_RECORD_SETUP(PhysicsServer)
    TOLL_RECORD_SETUP(InputServer)
    TOLL_RECORD_SETUP(LoaderServer)
    TOLL_RECORD_SETUP(MessageServer)
    TOLL_RECORD_SETUP(AudioServer)
    TOLL_RECORD_SETUP(NavigationServer)
    TOLL_RECORD_SETUP(VfxServer)
    TOLL_RECORD_SETUP(DbServer)
    TOLL_RECORD_SETUP(UIServer)
#undef TOLL_RECORD_SETUP

    bool SetupGraphicsServer() override
    {
        // SetupGraphicsServer returns a bool, so it cannot use the void Setup macro and passes
        // App's result on.
        this->calls.push_back("setup GraphicsServer");
        return App::SetupGraphicsServer();
    }
    void SetupFoundationServer() override
    {
        this->calls.push_back("setup Foundation");
        // The home assign is set before App's own setup runs, so the foundation server comes up
        // with home already pointing at the temporary folder.
        kFileServer2::Instance()->SetAssign("home", this->home.c_str());
        App::SetupFoundationServer();
    }
    void CleanupFoundationServer() override
    {
        this->calls.push_back("cleanup Foundation");
        App::CleanupFoundationServer();
    }
    void OnSetupFoundationDone() override
    {
        // Only records the call; App's own handler is not run.
        this->calls.push_back("foundation done");
    }
    void SetupGuiServer() override
    {
        this->calls.push_back("setup Gui");
    }
    void CleanupGuiServer() override
    {
        this->calls.push_back("cleanup Gui");
    }

private:
    std::string home;
};

class AppOpen : public ::testing::Test
{
protected:
    // Members are built in declaration order, so dir exists before the environment variables use
    // its path, and all three variables are set before the app is constructed.
    AppOpen() :
        data("XDG_DATA_HOME", (dir / "user/share").c_str()),
        userHome("HOME", (dir / "user").c_str()),
        backend("KESTREL_GFX", "null"),
        app(dir.Path())
    {
        // The script maps the proj assign to data/ and defines the startup, shutdown and input
        // procedures as empty, so calls to them do nothing.
        this->dir.Write("data/scripts/startup.tcl",
                        "/sys/servers/file2.setassign data proj:data/\n"
                        "foreach p {OnStartup OnShutdown OnMapInput OnGraphicsStartup "
                        "OnGraphicsShutdown} { proc $p {} {} }\n");
        this->dir.Write("data/shaders/renderpath.xml", kTestEmptyRenderPath());
        // The scene server opens the shadow server, which loads its effect.
        for (const char* fx : { "shadow.fx", "shared.fx" }) {
            // KESTREL_SOURCE_DIR is pasted as a string literal in front of the folder, and each
            // effect file is copied unchanged.
            std::filesystem::copy_file(std::string(KESTREL_SOURCE_DIR "/data/shaders/") + fx,
                                       this->dir / (std::string("data/shaders/") + fx));
        }
        // The physics server reads its materials when it opens.
        kMaterialTableWriter materials;
        materials.Material("Metal", 7.8f).Material("Wood", 0.7f).Pair("Metal", "Wood", 0.5f, 0.1f);
        // The tables folder must exist before Save writes into it.
        std::filesystem::create_directories(this->dir / "data/tables");
        materials.Save(this->dir / "data/tables/materials.xml");
        // Sets the default display mode that Open later hands to the graphics server; tests that
        // pass options call SetupFromCmdLineArgs after this.
        this->app.SetupDisplayMode();
    }
    // Closes an app that a failed test left open. Members are then destroyed in reverse order, so
    // the app goes before the environment variables and the temporary folder.
    ~AppOpen() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    kTestTempDir dir;
    kTestScopedEnv data;
    kTestScopedEnv userHome;
    kTestScopedEnv backend;
    RecordingApp app;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(AppOpen, ServersAreMadeSetUpAndCleanedUpInTheirOrders)
{
    ASSERT_TRUE(this->app.Open());
    EXPECT_TRUE(this->app.IsOpen());
    EXPECT_TRUE(this->app.GetCurrentState().IsEmpty());
    EXPECT_NE(nullptr, this->app.GetUIServer());
    EXPECT_STREQ("Tollgate", this->app.GetLoaderServer()->GetAppName().Get());
    EXPECT_STREQ("1.0", this->app.GetLoaderServer()->GetFileFormatVersion().Get());
    this->app.Close();
    EXPECT_FALSE(this->app.IsOpen());
    EXPECT_EQ(nullptr, this->app.GetGameServer());
    EXPECT_EQ(nullptr, this->app.GetFoundationServer());
    // The list pins the exact order: creation, the foundation setup and its done call, the server
    // setups, and on Close the cleanups ending with the foundation. Cleanup is not setup reversed:
    // physics is set up before audio and also cleaned up before it.
    EXPECT_EQ((Calls{"create MessageServer", "create InputServer", "create GraphicsServer",
                     "create PhysicsServer", "create AudioServer", "create LoaderServer",
                     "create NavigationServer", "create GameServer", "create VfxServer",
                     "create DbServer", "create UIServer",
                     "setup Foundation", "foundation done",
                     "setup MessageServer", "setup InputServer", "setup DbServer",
                     "setup PhysicsServer", "setup LoaderServer", "setup NavigationServer",
                     "setup GraphicsServer", "setup AudioServer", "setup VfxServer", "setup Gui",
                     "setup UIServer", "setup GameServer",
                     "cleanup Gui", "cleanup UIServer", "cleanup GameServer", "cleanup VfxServer",
                     "cleanup NavigationServer", "cleanup LoaderServer", "cleanup PhysicsServer",
                     "cleanup AudioServer", "cleanup GraphicsServer", "cleanup DbServer",
                     "cleanup InputServer", "cleanup MessageServer", "cleanup Foundation"}),
              this->app.calls);
}

TEST_F(AppOpen, TablesThatExistAreOpened)
{
    this->dir.MakeDir("data/tables");
    kSpreadsheetWriter db;
    // The table named "Bullet" goes into db.xml; the database is looked up below by the file name
    // "db".
    kDbTableWriter::Table(db, "Bullet", {{"Id", "string"}, {"Damage", "int"}});
    db.Row({"PlayerRakete", "30"});
    ASSERT_TRUE(db.Save(this->dir / "data/tables/db.xml"));
    kSpreadsheetWriter globals;
    // A titles row, then one global of type vector4.
    globals.Sheet("Globals").Row({"Id", "Type", "Value"}).Row({"FogColor", "vector4", "1 1 1 1"});
    ASSERT_TRUE(globals.Save(this->dir / "data/tables/globals.xml"));

    ASSERT_TRUE(this->app.Open());
    Db::Server* dbServer = this->app.GetDbServer();
    EXPECT_NE(nullptr, dbServer->FindDatabase("db"));
    EXPECT_TRUE(dbServer->HasGlobalAttr("FogColor"));
    // Neither file defines resource sets, so none are counted.
    EXPECT_EQ(0, dbServer->GetNumResourceSets());
}

TEST_F(AppOpen, MissingTablesAreSkipped)
{
    // Open still succeeds without db.xml or globals.xml; the database and the global attributes
    // are simply absent.
    ASSERT_TRUE(this->app.Open());
    EXPECT_EQ(nullptr, this->app.GetDbServer()->FindDatabase("db"));
    EXPECT_EQ(0, this->app.GetDbServer()->GetNumGlobalAttrs());
}

TEST_F(AppOpen, DisplayModeAndFeatureSetReachTheGraphicsServer)
{
    // Set before Open so the graphics server is opened with it.
    this->app.SetFeatureSet("dx8");
    ASSERT_TRUE(this->app.Open());
    kGfxServer2* gfx = this->app.GetFoundationServer()->GetGfxServer();
    EXPECT_STREQ("Tamber Works GmbH - Tollgate", gfx->GetDisplayMode().GetWindowTitle().Get());
    EXPECT_EQ(1024, gfx->GetDisplayMode().GetWidth());
    EXPECT_EQ(kGfxServer2::DX8, gfx->GetFeatureSet());
    EXPECT_TRUE(gfx->IsDisplayOpen());
}

TEST_F(AppOpen, SizeOptionsWithoutFullscreenOpenAWindowOfThatSize)
{
    // Options are applied over the defaults set in the fixture's constructor; without -fullscreen
    // the mode stays windowed at the given size.
    this->app.SetupFromCmdLineArgs(kCmdLineArgs("-w 800 -h 600"));
    ASSERT_TRUE(this->app.Open());
    auto* gfx = static_cast<kD3D9Server*>(this->app.GetFoundationServer()->GetGfxServer());
    EXPECT_EQ(kDisplayMode2::Windowed, gfx->GetDisplayMode().GetType());
    win::Window* window = gfx->GetWindowHandler().GetWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(win::ModeWindowed, window->GetMode());
    // The SDL window itself is checked, not only the stored mode: it has no fullscreen flag and
    // has the size asked for.
    EXPECT_EQ(0u, SDL_GetWindowFlags(window->GetSdlWindow()) & SDL_WINDOW_FULLSCREEN);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window->GetSdlWindow(), &w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
}

TEST_F(AppOpen, UnknownFeatureSetIsIgnoredWithALine)
{
    this->app.SetFeatureSet("dx99");
    ASSERT_TRUE(this->app.Open());
    // The unknown name is dropped and the server opens with DX9FLT.
    EXPECT_EQ(kGfxServer2::DX9FLT, this->app.GetFoundationServer()->GetGfxServer()->GetFeatureSet());
    this->app.Close();
    // The log file lies under the XDG_DATA_HOME folder the fixture set, and is read after Close.
    const std::string log =
        kTestTempDir::ReadFile(this->dir / "user/share/TamberWorks/Kestrel2/Tollgate.log");
    EXPECT_NE(std::string::npos, log.find("ignoring the unknown feature set 'dx99'")) << log;
}

TEST_F(AppOpen, OpenTwiceIsAProgrammingError)
{
    ASSERT_TRUE(this->app.Open());
    // A second Open on an open app stops the program, so it runs as a death test.
    EXPECT_DEATH(this->app.Open(), "");
}
