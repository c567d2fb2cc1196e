/*
 * Tests the capture server. While capturing, it locks the time server's step to its frame time,
 * and on each Trigger it saves the display as the next numbered JPEG inside a numbered folder
 * under its base directory. The fixture opens a 64 x 64 display on the Null driver and points the
 * base directory at a temporary folder through the "capture:" assign. Frame steps the time before
 * each capture, so game time moves by one frame time per image.
 */
#include "misc/kcaptureserver.h"
#include "misc/kmiscclasses.h"
#include "common/ktestcall.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "resource/kresourceclasses.h"

#include <gtest/gtest.h>

namespace
{

/// A capture server beside a graphics server on the Null device, with an
/// open 64 x 64 display whose frames it saves into a folder of the test.
class kCaptureServerTest : public kKernelFixture
{
protected:
    // Class modules are added before any New that needs them, and the Null driver is handed over
    // before kd3d9server is created, so the new server opens its display on it.
    void SetUp() override
    {
        kernel.log.Mute();
        kAddModules(kernel.Get(), kResourceClasses);
        kAddModules(kernel.Get(), kGfx2Classes);
        kD3D9Package(kernel.Get());
        kAddModules(kernel.Get(), kMiscClasses);
        owned.push_back(kernel->New("kresourceserver", "/sys/servers/resource"));
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
        gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(64);
        mode.SetHeight(64);
        gfx->SetDisplayMode(mode);
        ASSERT_TRUE(gfx->OpenDisplay());
        capture = static_cast<kCaptureServer*>(kernel->New("kcaptureserver", "/sys/servers/capture"));
        kFileServer2::Instance()->SetAssign("capture", dir.Path().c_str());
        capture->SetBaseDirectory("capture:");
        time = kTimeServer::Instance();
    }

    void TearDown() override
    {
        // Objects are released in reverse of creation: the capture server, then the graphics
        // server, then the resource server kept in owned.
        capture->Release();
        gfx->Release();
        for (kRoot* o : owned) {
            o->Release();
        }
    }

    /// One frame: the time steps on, then the frame is saved.
    bool Frame()
    {
        time->Trigger();
        return capture->Trigger();
    }

    kTestTempDir dir;
    kD3D9Server* gfx = nullptr;
    kCaptureServer* capture = nullptr;
    kTimeServer* time = nullptr;
    std::vector<kRoot*> owned;
};

} // namespace

TEST_F(kCaptureServerTest, CapturesIntoTheNextFreeFolderAFileAFrame)
{
    // Folders 0001 and 0002 already exist, so the first capture must go into 0003. A Trigger
    // before Start still returns true.
    dir.MakeDir("0001");
    dir.MakeDir("0002");
    EXPECT_TRUE(capture->Trigger());
    ASSERT_TRUE(capture->Start());
    EXPECT_TRUE(capture->IsCapturing());
    // With no frame time set, Start locks the step to 0.04 seconds; Stop sets it back to 0, which
    // leaves the time unlocked.
    EXPECT_DOUBLE_EQ(0.04, time->GetLockDeltaT());
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(Frame());
    }
    capture->Stop();
    EXPECT_DOUBLE_EQ(0.0, time->GetLockDeltaT());
    // A frame after Stop still succeeds but writes nothing, as the empty read of 00004.jpg shows.
    EXPECT_TRUE(Frame());

    // Each image must begin with the JPEG start-of-image bytes FF D8.
    for (const char* name : { "0003/00001.jpg", "0003/00002.jpg", "0003/00003.jpg" }) {
        const std::string image = dir.Read(name);
        ASSERT_GT(image.size(), 2u) << name;
        EXPECT_EQ('\xff', image[0]) << name;
        EXPECT_EQ('\xd8', image[1]) << name;
    }
    EXPECT_TRUE(dir.Read("0003/00004.jpg").empty());
    EXPECT_TRUE(dir.Read("0001/00001.jpg").empty());

    // The next capture of the run takes the next number.
    ASSERT_TRUE(capture->Start());
    EXPECT_TRUE(Frame());
    capture->Stop();
    EXPECT_FALSE(dir.Read("0004/00001.jpg").empty());
}

TEST_F(kCaptureServerTest, GameTimeStepsByTheFrameTimePerImage)
{
    capture->SetFrameTime(0.02);
    capture->Toggle();
    ASSERT_TRUE(capture->IsCapturing());
    const double start = time->GetTime();
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    // Five frames at 0.02 seconds each move game time on by 0.1 and the frame index by five.
    EXPECT_NEAR(start + 0.1, time->GetTime(), 1e-9);
    EXPECT_EQ(5, capture->GetFrameIndex());
    capture->Toggle();
    EXPECT_FALSE(capture->IsCapturing());
    EXPECT_DOUBLE_EQ(0.0, time->GetLockDeltaT());
}

TEST_F(kCaptureServerTest, AFolderThatCannotBeMadeLeavesTheTimeUnlocked)
{
    // A plain file stands where a folder must be made, so Start fails. Capturing stays off, the
    // step stays unlocked, Trigger still returns true, and the log names the folder it tried to
    // make.
    dir.Write("plainfile", "x");
    capture->SetBaseDirectory((dir / "plainfile/capture").c_str());
    EXPECT_FALSE(capture->Start());
    EXPECT_FALSE(capture->IsCapturing());
    EXPECT_DOUBLE_EQ(0.0, time->GetLockDeltaT());
    EXPECT_TRUE(capture->Trigger());
    EXPECT_TRUE(kernel.log.Contains("plainfile/capture/0001"));
}

TEST_F(kCaptureServerTest, AnImageThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(capture->Start());
    // A folder sitting at the first image's path blocks that write, so the first frame reports
    // false; the second frame still succeeds, so one failed image does not end the capture.
    dir.Write("0001/00001.jpg/blocker", "x");
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(Frame());
    capture->Stop();
}

TEST_F(kCaptureServerTest, LongBaseFoldersAreKeptWhole)
{
    std::string deep = dir.Path();
    // The base path grows past 1500 characters, and the image must still appear under the whole of
    // it.
    while (deep.size() < 1500) {
        deep += "/a_rather_long_folder_name";
    }
    capture->SetBaseDirectory(deep.c_str());
    ASSERT_TRUE(capture->Start());
    EXPECT_TRUE(Frame());
    capture->Stop();
    EXPECT_FALSE(kTestTempDir::ReadFile(deep + "/0001/00001.jpg").empty());
}

TEST_F(kCaptureServerTest, ScriptCommandsReachTheServer)
{
    kTestCall(capture, "setbasedirectory").S("capture:").Run();
    EXPECT_STREQ("capture:", kTestCall(capture, "getbasedirectory").Run()->Out()->GetS());
    {
        kTestCall set(capture, "setframetime");
        set->In()->SetF(0.5f);
        set.Run();
    }
    EXPECT_FLOAT_EQ(0.5f, kTestCall(capture, "getframetime").Run()->Out()->GetF());
    {
        kTestCall set(capture, "setframetime");
        // A negative frame time is rejected with a log line and the earlier 0.5 is kept; Start
        // then locks the step to that 0.5.
        set->In()->SetF(-1.0f);
        set.Run();
    }
    EXPECT_FLOAT_EQ(0.5f, capture->GetFrameTime());
    EXPECT_TRUE(kernel.log.Contains("negative frame time"));

    kTestCall(capture, "start").Run();
    EXPECT_TRUE(kTestCall(capture, "iscapturing").Run()->Out()->GetB());
    EXPECT_DOUBLE_EQ(0.5, time->GetLockDeltaT());
    kTestCall(capture, "stop").Run();
    EXPECT_FALSE(capture->IsCapturing());
    kTestCall(capture, "toggle").Run();
    EXPECT_TRUE(capture->IsCapturing());
    kTestCall(capture, "toggle").Run();
    EXPECT_FALSE(kTestCall(capture, "iscapturing").Run()->Out()->GetB());
}

using kCaptureServerDeathTest = kCaptureServerTest;

TEST_F(kCaptureServerDeathTest, StartingTwiceIsAnAssertion)
{
    ASSERT_TRUE(capture->Start());
    // A second Start while already capturing trips an assertion whose text contains IsCapturing.
    EXPECT_DEATH(capture->Start(), "IsCapturing");
    capture->Stop();
}
