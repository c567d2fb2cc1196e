/*
 * Tests the foundation server's life cycle against a temporary folder. The fixture moves HOME and
 * the XDG data and documents folders into that folder, selects the null graphics back end and
 * writes a start-up script. Each test then calls Create, usually Open, and finally Finish, which
 * closes and destroys the server and returns the text of its log file. The cases check which
 * engine servers Open creates and Close releases, the home:, proj: and appdata: assigns, the order
 * in which archives are read, the leak report at shutdown, and that a second server is fatal.
 */
#include "foundation/server.h"
#include "foundation/ptr.h"
#include "framework/foundation/testclasses.h"
#include "kernel/kclass.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"
#include "locale/klocaleserver.h"
#include "misc/kcaptureserver.h"
#include "misc/kprefserver.h"
#include "tools/kkpkbuilder.h"

#include "common/ktestenv.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const Vendor = "Test Vendor";
const char* const App = "Foundation Test";

/// A start-up script whose procedures leave their trace in the log.
const char* const StartupScript =
    "proc OnStartup {} { puts \"script: OnStartup\"; set ::started 1 }\n"
    "proc OnShutdown {} { puts \"script: OnShutdown\" }\n";

/// A temporary home folder with a start-up script, the user's folders in
/// it, the Null graphics back end, and a foundation server whose "home:"
/// is that folder.
class FoundationServer : public ::testing::Test
{
protected:
    // Members are built in declaration order, so dir exists before home and before the environment
    // overrides that take paths inside it.
    FoundationServer() :
        home(dir.Path()),
        xdgData("XDG_DATA_HOME", (dir / "user/share").c_str()),
        xdgDocs("XDG_DOCUMENTS_DIR", (dir / "user/docs").c_str()),
        userHome("HOME", (dir / "user").c_str()),
        backend("KESTREL_GFX", "null")
    {
        // OnStartup sets ::started, which a test reads back to show the script ran.
        this->dir.Write("data/scripts/startup.tcl", StartupScript);
    }
    ~FoundationServer() override
    {
        // A test that never called Finish still gets its server closed and destroyed here.
        this->Finish();
    }

    /// Creates the foundation server and points "home:" at the folder.
    void Create(const char* projDir = "")
    {
        this->server.reset(new Foundation::Server(Vendor, App));
        kFileServer2::Instance()->SetAssign("home", this->home.c_str());
        this->server->SetProjectDirectory(projDir);
    }

    /// Closes and destroys the server; the log then lies complete on disk.
    std::string Finish()
    {
        // Close runs only for an open server; a server that was only created is just destroyed.
        if (this->server && this->server->IsOpen()) {
            this->server->Close();
        }
        this->server.reset();
        // The log is read only after the server is gone. Its folder lies under the redirected data
        // home and is fixed rather than built from Vendor.
        return kTestTempDir::ReadFile(this->dir / ("user/share/TamberWorks/Kestrel2/" +
                                                   std::string(App) + ".log"));
    }

    std::string Assign(const char* name) const
    {
        return kFileServer2::Instance()->GetAssign(name).Get();
    }

    kTestTempDir dir;
    std::string home;
    kTestScopedEnv xdgData;
    kTestScopedEnv xdgDocs;
    kTestScopedEnv userHome;
    kTestScopedEnv backend;
    std::unique_ptr<Foundation::Server> server;
};

struct ServerCase
{
    const char* path;
    const char* className;
};

} // namespace

TEST_F(FoundationServer, OpenCreatesTheEngineServers)
{
    this->Create();
    ASSERT_TRUE(this->server->Open());
    kKernelServer* ks = this->server->GetKernelServer();
    // Each path must exist in the kernel's object tree and be of the listed class.
    const ServerCase cases[] = {
        {"/sys/servers/script", "ktclserver"},       {"/sys/servers/console", "kconserver"},
        {"/sys/servers/gfx", "kd3d9server"},         {"/sys/servers/scene", "ksceneserver"},
        {"/sys/servers/variable", "kvariableserver"}, {"/sys/servers/resource", "kresourceserver"},
        {"/sys/servers/input", "kdi8server"},        {"/sys/servers/anim", "kanimationserver"},
        {"/sys/servers/audio", "kdsoundserver3"},    {"/sys/servers/particle", "kparticleserver"},
        {"/sys/servers/gui", "kguiserver"},          {"/sys/servers/shadow", "kshadowserver2"},
        {"/sys/servers/video", "kdshowserver"},      {"/sys/servers/locale", "klocaleserver"},
        {"/sys/servers/capture", "kcaptureserver"},  {"/sys/servers/pref", "kwin32prefserver"},
        {"/sys/servers/file2", "kkpkfileserver"},    {"/res/gfx", "kroot"},
        {"/res/gui", "kroot"},
    };
    for (const ServerCase& c : cases) {
        kRoot* obj = ks->Lookup(c.path);
        ASSERT_NE(nullptr, obj) << c.path;
        EXPECT_STREQ(c.className, obj->GetClass()->GetName()) << c.path;
    }
    // GetScriptServer returns the same object that sits at the script path.
    EXPECT_EQ(ks->Lookup("/sys/servers/script"), this->server->GetScriptServer());

    EXPECT_STREQ(Vendor, this->server->GetPrefServer()->GetCompanyName().Get());
    EXPECT_STREQ(App, this->server->GetPrefServer()->GetApplicationName().Get());
    EXPECT_TRUE(this->server->GetLocaleServer()->IsOpen());
    // The capture folder is stored as a path under the appdata: assign, not as a full path.
    EXPECT_STREQ("appdata:capture", this->server->GetCaptureServer()->GetBaseDirectory().Get());

    kString started;
    // Reads the global set by OnStartup; "1" shows that the start-up script ran during Open.
    this->server->GetScriptServer()->Run("set ::started", started);
    EXPECT_STREQ("1", started.Get());
}

TEST_F(FoundationServer, CloseReleasesAllButLocaleAndPreferences)
{
    this->Create();
    this->server->Open();
    this->server->Close();
    kKernelServer* ks = this->server->GetKernelServer();
    // These are all the paths from the Open table except locale and pref, which Close keeps.
    const char* const released[] = {
        "/sys/servers/script", "/sys/servers/console", "/sys/servers/gfx",
        "/sys/servers/scene",  "/sys/servers/variable", "/sys/servers/resource",
        "/sys/servers/input",  "/sys/servers/anim",    "/sys/servers/audio",
        "/sys/servers/particle", "/sys/servers/gui",   "/sys/servers/shadow",
        "/sys/servers/video",  "/sys/servers/capture", "/res/gfx",
        "/res/gui",
    };
    for (const char* path : released) {
        EXPECT_EQ(nullptr, ks->Lookup(path)) << path;
    }
    EXPECT_NE(nullptr, ks->Lookup("/sys/servers/locale"));
    EXPECT_NE(nullptr, ks->Lookup("/sys/servers/pref"));
    const std::string log = this->Finish();
    // The script's puts output lands in the log file, so finding both lines shows both procedures
    // ran.
    EXPECT_NE(std::string::npos, log.find("script: OnStartup\n"));
    EXPECT_NE(std::string::npos, log.find("script: OnShutdown\n"));
}

TEST_F(FoundationServer, ProjectFolderDefaultsToHome)
{
    this->Create();
    this->server->Open();
    EXPECT_EQ(this->Assign("home"), this->Assign("proj"));
    // With no project folder given, proj: equals home: plus a trailing slash.
    EXPECT_EQ(this->home + "/", this->Assign("proj"));
    // The first server must be closed and destroyed before the second Create, because a second
    // live server is fatal.
    this->Finish();

    this->Create((this->dir / "elsewhere").c_str());
    this->server->Open();
    EXPECT_EQ(this->dir / "elsewhere/", this->Assign("proj"));
}

TEST_F(FoundationServer, AppDataLiesBelowTheUsersDataFolder)
{
    this->Create();
    this->server->Open();
    // appdata: is built from the data home, Vendor and App, and ends in a slash; ManglePath
    // expands appdata:capture to the full path below it.
    EXPECT_EQ(this->dir / "user/share/Test Vendor/Foundation Test/", this->Assign("appdata"));
    EXPECT_EQ(this->dir / "user/share/Test Vendor/Foundation Test/capture",
              std::string(kFileServer2::Instance()->ManglePath("appdata:capture").Get()));
}

TEST_F(FoundationServer, ArchivesMountInFolderOrder)
{
    {
        // Archives are built from a folder of their own, outside home.
        kTestKernel kernel;
        // The block ends before Create, so this muted kernel is gone before the server starts.
        kernel.log.Mute();
        this->dir.Write("src/pack/readme.txt", "content");
        this->dir.MakeDir("export");
        kKpkBuilder builder;
        const std::string src = this->dir / "src";
        // The same source folder is packed into four archives at different depths: two in data,
        // one in export and one directly in home.
        for (const char* kpk : {"data/b.kpk", "data/a.kpk", "export/e.kpk", "h.kpk"}) {
            ASSERT_TRUE(builder.Pack(src.c_str(), "pack", (this->dir / kpk).c_str(), true)) << kpk;
        }
    }
    this->Create();
    this->server->Open();
    const std::string log = this->Finish();
    std::vector<size_t> at;
    // The expected read order is h.kpk in home first, then export, then data. a.kpk and b.kpk only
    // have to come after e.kpk, not in any order between themselves.
    for (const char* kpk : {"h.kpk", "export/e.kpk", "data/a.kpk", "data/b.kpk"}) {
        at.push_back(log.find("*** Reading kpk file '" + (this->dir / kpk) + "'"));
        EXPECT_NE(std::string::npos, at.back()) << kpk << "\n" << log;
    }
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_LT(at[1], at[3]);
}

TEST_F(FoundationServer, LeakReportListsLiveObjectsAndGoesOn)
{
    this->Create();
    this->server->Open();
    // The probe is still held when Finish runs, so the shutdown report must list it with count 1.
    Ptr<FoundationTest::LongNamedLeakProbe> leaked(kNew(FoundationTest::LongNamedLeakProbe));
    const std::string log = this->Finish();
    EXPECT_NE(std::string::npos,
              log.find("still referenced (refcount = 1), class 'FoundationTest::LongNamedLeakProbe'"))
        << log;
    // The report does not release the object; it stays held afterwards.
    EXPECT_EQ(1, leaked->GetRefCount());
}

TEST_F(FoundationServer, SecondServerIsAProgrammingError)
{
    this->Create();
    kTestLogHandler log;
    // A second Server is constructed while the first still exists, so the constructor's singleton
    // check must fail.
    EXPECT_DEATH(
        {
            kKernelServer::Instance()->SetLogHandler(&log);
            Foundation::Server second(Vendor, App);
        },
        "0 == Server::Singleton");
}
