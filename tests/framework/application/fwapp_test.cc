// The framework test program run as players run the game: a process of its
// own, headless, with its user folders in a temporary folder.
#include "common/ktestprocess.h"
#include "common/ktesttempdir.h"
#include "content/kddswriter.h"
#include "content/klevelwriter.h"
#include "content/kmaterialtablewriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// Paths come from build-time macros: the framework test program and the minimal project it runs by
// default.
const std::string FwApp = KESTREL_HOME_DIR "/bin/linux/fwapp";
const std::string MinProj = KESTREL_TEST_DATA "/minproj";

class FwAppRun : public ::testing::Test
{
protected:
    /// The environment of a run: user folders and temporary files in the
    /// test's folder; gfx "null" or "opengl".
    kTestProcess::Env Env(const char* gfx = "null") const
    {
        // HOME, the XDG folders and TMPDIR all point into the test's temporary folder, so a run
        // writes nothing outside it; KESTREL_GFX picks the graphics server.
        return {{"HOME", this->dir / "user"},
                {"XDG_DATA_HOME", this->dir / "user/share"},
                {"XDG_DOCUMENTS_DIR", this->dir / "user/docs"},
                {"TMPDIR", this->dir.Path()},
                {"KESTREL_GFX", gfx}};
    }

    /// The engine's log of the last run.
    std::string Log() const
    {
        // The log sits under XDG_DATA_HOME as set by Env, so it holds only this test's run.
        return kTestTempDir::ReadFile(this->dir / "user/share/TamberWorks/Kestrel2/Tollgate.log");
    }

    /// Every piece occurs in the text, each after the one before.
    template<size_t N>
    static void ExpectInOrder(const std::string& text, const char* const (&pieces)[N])
    {
        size_t from = 0;
        for (const char* piece : pieces) {
            // The search starts at the previous match plus one, so each piece must begin after the
            // start of the one before. A failed ASSERT returns from this helper only, and the test
            // goes on.
            const size_t at = text.find(piece, from);
            ASSERT_NE(std::string::npos, at) << piece << " after " << from << " in\n" << text;
            from = at + 1;
        }
    }

    static bool Has(const std::string& text, const char* what)
    {
        return std::string::npos != text.find(what);
    }

    kTestTempDir dir;
};

} // namespace

TEST_F(FwAppRun, OpensRunsTenFramesAndCloses)
{
    // Runs ten frames on OpenGL, then checks the order of the program's output and of the start-up
    // script procedures in the log. The log must show the device opening and list no object still
    // referenced.
    kTestProcess app({FwApp, "-home", MinProj, "-frames", "10"}, this->Env("opengl"));
    const std::string out = app.ReadAll();
    ASSERT_EQ(0, app.Wait()) << out;
    const char* const steps[] = {"fwapp: opened\n", "fwapp: entered state Test\n",
                                 "fwapp: first frame presented\n", "fwapp: reached Exit\n",
                                 "fwapp: closed\n"};
    ExpectInOrder(out, steps);
    const std::string log = this->Log();
    // The start-up script's procedures run in the framework's order.
    const char* const procedures[] = {"minproj: OnStartup", "minproj: OnMapInput",
                                      "minproj: OnGraphicsStartup", "minproj: OnGraphicsShutdown",
                                      "minproj: OnShutdown"};
    ExpectInOrder(log, procedures);
    EXPECT_TRUE(Has(log, "kD3D9Server::DeviceOpen()")) << log;
    EXPECT_FALSE(Has(log, "still referenced")) << log;
}

TEST_F(FwAppRun, LeakedObjectIsListedAndTheRunEndsNormally)
{
    // With -leak, one StateHandler is left with a reference at exit; the run still exits with 0,
    // and the log names the object's class and refcount.
    kTestProcess app({FwApp, "-home", MinProj, "-frames", "1", "-leak"}, this->Env());
    const std::string out = app.ReadAll();
    EXPECT_EQ(0, app.Wait()) << out;
    EXPECT_TRUE(Has(out, "fwapp: closed")) << out;
    EXPECT_TRUE(Has(this->Log(), "still referenced (refcount = 1), class 'Application::StateHandler'"))
        << this->Log();
}

TEST_F(FwAppRun, BrokenStartupScriptStopsWithFileAndLine)
{
    this->dir.Write("home/data/scripts/startup.tcl", "proc OnStartup {} {}\nset x [expr {1 +}]\n");
    kTestProcess app({FwApp, "-home", this->dir / "home"}, this->Env());
    const std::string out = app.ReadAll();
    EXPECT_NE(0, app.Wait()) << out;
    EXPECT_FALSE(Has(out, "fwapp: opened")) << out;
    EXPECT_TRUE(Has(this->Log(), "in file home:data/scripts/startup.tcl line 2")) << this->Log();
}

TEST_F(FwAppRun, SecondStartBringsTheFirstForwardAndEnds)
{
    const std::string stop = this->dir / "stop";
    // -until keeps the first instance running until the stop file exists; it is written only after
    // the second start has been checked.
    kTestProcess first({FwApp, "-home", MinProj, "-until", stop}, this->Env());
    // The first instance holds the lock once its state runs.
    std::string line;
    // Reads output line by line until the first instance reports its state, because only then does
    // it hold the single-instance lock.
    while (first.ReadLine(line) && line != "fwapp: entered state Test") {
    }
    ASSERT_EQ("fwapp: entered state Test", line) << first.ReadAll();

    // The second start, with the same environment, finds the first one running, reports this, and
    // exits with 0 without opening.
    kTestProcess second({FwApp, "-home", MinProj}, this->Env());
    const std::string secondOut = second.ReadAll();
    EXPECT_EQ(0, second.Wait());
    EXPECT_TRUE(Has(secondOut, "'Tamber Works GmbH - Tollgate' is running already")) << secondOut;
    EXPECT_TRUE(Has(secondOut, "fwapp: not started")) << secondOut;
    EXPECT_FALSE(Has(secondOut, "fwapp: opened")) << secondOut;

    this->dir.Write("stop", "");
    const std::string firstOut = first.ReadAll();
    EXPECT_EQ(0, first.Wait()) << firstOut;
    EXPECT_TRUE(Has(firstOut, "fwapp: closed")) << firstOut;
    // The first instance logs that the later start asked it to come forward, then closes normally
    // once the stop file appears.
    EXPECT_TRUE(Has(this->Log(), "a later start asked this one to come to the front")) << this->Log();
}

TEST_F(FwAppRun, LoadsAGeneratedLevelThroughItsFadeAndRunsTheGame)
{
    // A project of its own: a loading picture, the material table and a
    // level of the framework's own entity kind with way and cover points.
    const std::string proj = this->dir / "proj";
    kDdsWriter picture(kDdsWriter::A8R8G8B8);
    // A 64 × 32 grey picture for the loading fade.
    picture.AddFace(kDdsWriter::Image(64, 32, 0xFF808080));
    this->dir.Write("proj/start.dds", picture.ToString());
    kMaterialTableWriter materials;
    materials.Material("Soil", 1.6f);
    this->dir.MakeDir("proj/data/tables");
    ASSERT_TRUE(materials.Save(this->dir / "proj/data/tables/materials.xml"));
    kLevelWriter level;
    // One way-point group with one way point and one cover point, plus two lights; the lights are
    // the "2 entities" the program reports.
    level.AddWayPointGroup("patrol").AddWayPoint({}).AddCoverPoint({});
    kLevelWriter::Light sun;
    sun.name = "sun";
    level.AddLight(sun);
    kLevelWriter::Light lamp;
    lamp.name = "lamp";
    lamp.type = "Point";
    lamp.range = 20.0f;
    level.AddLight(lamp);
    this->dir.MakeDir("proj/data/shaders");
    // The render path is copied from the minimal project so the generated project can render.
    std::filesystem::copy_file(MinProj + "/data/shaders/renderpath.xml", this->dir / "proj/data/shaders/renderpath.xml");
    this->dir.MakeDir("proj/export/levels");
    ASSERT_TRUE(level.Save(this->dir / "proj/export/levels/run.xml"));

    kTestProcess app({FwApp, "-home", MinProj, "-projdir", proj, "-level", "levels:run.xml", "-picture",
                      "proj:start.dds", "-frames", "100"},
                     this->Env("opengl"));
    const std::string out = app.ReadAll();
    ASSERT_EQ(0, app.Wait()) << out << this->Log();
    // Expected order: open, load-level fade, level load, game state, 100 game frames, Exit, close.
    const char* const steps[] = {"fwapp: opened\n", "fwapp: entered state LoadLevel\n",
                                 "fwapp: level loaded with 2 entities\n", "fwapp: entered state Game\n",
                                 "fwapp: 100 game frames\n", "fwapp: reached Exit\n", "fwapp: closed\n"};
    ExpectInOrder(out, steps);
    const std::string log = this->Log();
    EXPECT_TRUE(Has(log, "minproj: OnGuiServerOpen")) << log;
    EXPECT_FALSE(Has(log, "still referenced")) << log;
}
