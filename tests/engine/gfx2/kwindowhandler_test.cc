/*
 * Tests the window handler's virtual-key table and its window life cycle. It also tests how
 * window-system messages pushed by the test kit become input events, display-mode changes or
 * repaints when the graphics server's Trigger runs. kWindowEventTest opens a 640 x 480 display on
 * the null device, handles the window's first messages, then installs its own sink. Each test
 * therefore sees only the events it pushed, and only after it calls Trigger.
 */
#include "d3d9testkit.h"
#include "windowtestevents.h"
#include "gfx2/kwin32windowhandler.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "common/ktesttempdir.h"
#include "platform/gfx/gfxnull.h"
#include "platform/window/wincursor.h"
#include "platform/window/winmessage.h"
#include "platform/window/winwindow.h"

#include <filesystem>

namespace
{

struct KeyCase
{
    int virtualKey;
    int code;
};

// Digits '1' to '9' give 29 to 37 with '0' after them at 38, letters 'A' to 'Z' give 39 to 64,
// numpad 0 to 9 give 68 to 77, and F1 to F24 give 84 to 107. The last four rows are virtual keys
// with no engine code, which give 0.
const KeyCase KeyCases[] = {
    { win::KeyLButton, 1 },  { win::KeyMButton, 3 },    { win::KeyBack, 4 },
    { win::KeyReturn, 6 },   { win::KeyMenu, 9 },       { win::KeyEscape, 12 },
    { win::KeySpace, 13 },   { win::KeyLeft, 18 },      { win::KeySelect, 22 },
    { win::KeyInsert, 26 },  { win::KeyHelp, 28 },      { '1', 29 },
    { '9', 37 },             { '0', 38 },               { 'A', 39 },
    { 'Z', 64 },             { win::KeyLWin, 65 },      { win::KeyApps, 67 },
    { win::KeyNumpad0, 68 }, { win::KeyNumpad9, 77 },   { win::KeyMultiply, 78 },
    { win::KeyDivide, 83 },  { win::KeyF1, 84 },        { win::KeyF24, 107 },
    { win::KeyNumLock, 108 }, { win::KeyScroll, 109 },  { 0x07, 0 },
    { 0x3A, 0 },             { 0x88, 0 },               { 0xFF, 0 },
};

} // namespace

TEST(kWin32WindowHandlerTest, VirtualKeysGiveEngineKeyCodes)
{
    for (const KeyCase& c : KeyCases) {
        EXPECT_EQ(c.code, kWin32WindowHandler::KeyCodeFor(c.virtualKey))
            << "virtual key 0x" << std::hex << c.virtualKey;
    }
}

//------------------------------------------------------------------------------
class kWindowEventTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        MakeServer();
        ASSERT_TRUE(OpenDisplay(640, 480));
        this->hwnd = gfx->GetWindowHandler().GetHwnd();
        // Whatever the window system said about the new window goes first.
        gfx->Trigger();
        // The sink is installed only after that first Trigger and then emptied, so events and
        // focus resets both start from zero.
        kWindowHandler::SetInputSink(&this->sink);
        this->sink.events.clear();
        this->sink.focusResets = 0;
    }

    /// The events of the kind, in order.
    std::vector<kWindowInputEvent> EventsOf(int type) const
    {
        std::vector<kWindowInputEvent> result;
        for (const kWindowInputEvent& e : this->sink.events) {
            if (e.type == type) {
                result.push_back(e);
            }
        }
        return result;
    }

    int64_t hwnd = 0;
};

TEST_F(kWindowEventTest, KeysAndCharactersBecomeKeyboardEvents)
{
    // Pressing and releasing A gives KeyDown and KeyUp with code 39 but no Char. The characters
    // come from the pushed text, whose last two bytes arrive as one character, 0xE9. Escape alone
    // adds a Char, 27, after its KeyDown 12, while the 0 key adds none.
    kTestPushKey(hwnd, TestKeyA, true, false);
    kTestPushText(hwnd, "a\xC3\xA9");
    kTestPushKey(hwnd, TestKeyA, false, false);
    kTestPushKey(hwnd, TestKey0, true, false);
    kTestPushKey(hwnd, TestKeyEscape, true, false);
    EXPECT_TRUE(gfx->Trigger());

    std::vector<kWindowInputEvent> down = EventsOf(kWindowInputEvent::KeyDown);
    ASSERT_EQ(3u, down.size());
    EXPECT_EQ(39, down[0].index);
    // Key and character events carry device id 0x10000; the mouse events below carry 0x20000.
    EXPECT_EQ(0x10000, down[0].deviceId);
    EXPECT_EQ(38, down[1].index);
    EXPECT_EQ(12, down[2].index);
    std::vector<kWindowInputEvent> up = EventsOf(kWindowInputEvent::KeyUp);
    ASSERT_EQ(1u, up.size());
    EXPECT_EQ(39, up[0].index);
    std::vector<kWindowInputEvent> chars = EventsOf(kWindowInputEvent::Char);
    ASSERT_EQ(3u, chars.size());
    EXPECT_EQ('a', chars[0].index);
    EXPECT_EQ(0xE9, chars[1].index);
    EXPECT_EQ(27, chars[2].index);
    EXPECT_EQ(0x10000, chars[2].deviceId);
}

TEST_F(kWindowEventTest, KeysHeldWithAltMakeNoEvents)
{
    kTestPushKey(hwnd, TestKeyA, true, true);
    kTestPushKey(hwnd, TestKeyA, false, true);
    gfx->Trigger();
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(kWindowEventTest, MouseEventsCarryAbsoluteAndRelativePositions)
{
    // Relative positions are the absolute ones divided by the 640 x 480 size: 320 / 640 = 0.5, 160
    // / 640 = 0.25 and 480 / 480 = 1.0. A point left of the window gives a negative value. Pushed
    // buttons 1, 3 and 2 arrive as indices 0, 1 and 2, and button messages add no MouseMove
    // events.
    kTestPushMouseMove(hwnd, 320, 240);
    kTestPushButton(hwnd, 1, true, 160, 120);
    kTestPushButton(hwnd, 3, false, 640, 480);
    kTestPushButton(hwnd, 2, true, 0, 0);
    kTestPushMouseMove(hwnd, -10, -5);
    gfx->Trigger();

    std::vector<kWindowInputEvent> moves = EventsOf(kWindowInputEvent::MouseMove);
    ASSERT_EQ(2u, moves.size());
    EXPECT_EQ(0x20000, moves[0].deviceId);
    EXPECT_EQ(320, moves[0].absX);
    EXPECT_EQ(240, moves[0].absY);
    EXPECT_FLOAT_EQ(0.5f, moves[0].relX);
    EXPECT_FLOAT_EQ(0.5f, moves[0].relY);
    EXPECT_EQ(-10, moves[1].absX);
    EXPECT_EQ(-5, moves[1].absY);
    EXPECT_LT(moves[1].relX, 0.0f);

    std::vector<kWindowInputEvent> downs = EventsOf(kWindowInputEvent::ButtonDown);
    ASSERT_EQ(2u, downs.size());
    EXPECT_EQ(0, downs[0].index);
    EXPECT_FLOAT_EQ(0.25f, downs[0].relX);
    EXPECT_EQ(2, downs[1].index);
    std::vector<kWindowInputEvent> ups = EventsOf(kWindowInputEvent::ButtonUp);
    ASSERT_EQ(1u, ups.size());
    EXPECT_EQ(1, ups[0].index);
    EXPECT_FLOAT_EQ(1.0f, ups[0].relY);
}

TEST_F(kWindowEventTest, FocusChangesResetTheInput)
{
    // Losing focus and regaining it each reset the input once, giving two resets.
    kTestPushFocus(hwnd, false);
    kTestPushFocus(hwnd, true);
    gfx->Trigger();
    EXPECT_EQ(2, sink.focusResets);
}

TEST_F(kWindowEventTest, WithoutInputServerNothingIsQueued)
{
    // With no sink the messages are still handled and Trigger still returns true, but nothing
    // reaches the fixture's sink.
    kWindowHandler::SetInputSink(nullptr);
    kTestPushKey(hwnd, TestKeyA, true, false);
    kTestPushMouseMove(hwnd, 1, 1);
    EXPECT_TRUE(gfx->Trigger());
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(kWindowEventTest, CloseEndsTheLoopForGood)
{
    // Trigger returns false once the close request arrives, and it keeps returning false on later
    // calls.
    kTestPushClose(hwnd);
    EXPECT_FALSE(gfx->Trigger());
    // The window stays; the request is never taken back.
    EXPECT_TRUE(gfx->GetWindowHandler().IsWindowOpen());
    EXPECT_FALSE(gfx->Trigger());
    EXPECT_TRUE(gfx->GetWindowHandler().IsQuitRequested());
}

TEST_F(kWindowEventTest, RepaintPresentsTheLastFrameAgainWhenWindowed)
{
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    ASSERT_TRUE(null);
    // The recorded calls are cleared so that only the Present caused by the expose message is
    // counted.
    null->ClearCalls();
    kTestPushExpose(hwnd);
    gfx->Trigger();
    EXPECT_EQ(1u, null->CountCalls(gfx::CallPresent));

    // In dialog box mode the dialog owns the window's content.
    kDisplayMode2 mode = gfx->GetDisplayMode();
    mode.SetDialogBoxMode(true);
    gfx->SetDisplayMode(mode);
    gfx->EnterDialogBoxMode();
    null->ClearCalls();
    kTestPushExpose(hwnd);
    gfx->Trigger();
    EXPECT_EQ(0u, null->CountCalls(gfx::CallPresent));
    gfx->LeaveDialogBoxMode();
}

TEST_F(kWindowEventTest, CursorFollowsTheVisibility)
{
    // Each visibility change is followed by a frame before the cursor is checked.
    gfx->SetCursorVisibility(kGfxServer2::None);
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());
    // Moving over the window keeps what the server chose.
    kTestPushMouseMove(hwnd, 5, 5);
    gfx->Trigger();
    EXPECT_EQ(win::CursorShownNone, win::GetCursorShown());

    gfx->SetCursorVisibility(kGfxServer2::System);
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    kTestPushMouseMove(hwnd, 6, 6);
    gfx->Trigger();
    EXPECT_EQ(win::CursorShownSystem, win::GetCursorShown());
}

TEST_F(kWindowEventTest, AltReturnTogglesFullscreenAndBack)
{
    // Alt+Return switches to fullscreen and back, keeping the display open and the 640 width. The
    // key is not passed on as a KeyDown.
    kTestPushKey(hwnd, TestKeyReturn, true, true);
    gfx->Trigger();
    EXPECT_TRUE(gfx->IsDisplayOpen());
    EXPECT_EQ(kDisplayMode2::Fullscreen, gfx->GetDisplayMode().GetType());
    EXPECT_EQ(640, gfx->GetDisplayMode().GetWidth());
    EXPECT_FALSE(gfx->GetPresentParams().windowed);
    EXPECT_TRUE(EventsOf(kWindowInputEvent::KeyDown).empty());

    kTestPushKey(hwnd, TestKeyReturn, true, true);
    gfx->Trigger();
    EXPECT_TRUE(gfx->IsDisplayOpen());
    EXPECT_EQ(kDisplayMode2::Windowed, gfx->GetDisplayMode().GetType());
    EXPECT_TRUE(gfx->GetPresentParams().windowed);
}

TEST_F(kD3D9Fixture, AltReturnFromAlwaysOnTopGoesFullscreen)
{
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64, kDisplayMode2::AlwaysOnTop));
    kTestPushKey(gfx->GetWindowHandler().GetHwnd(), TestKeyReturn, true, true);
    gfx->Trigger();
    EXPECT_EQ(kDisplayMode2::Fullscreen, gfx->GetDisplayMode().GetType());
    EXPECT_TRUE(gfx->IsDisplayOpen());
}

TEST_F(kD3D9Fixture, AltReturnWithoutDisplayChangesNothing)
{
    MakeServer();
    // With no display open, the key combination is swallowed, Trigger keeps running and the mode
    // stays windowed.
    kTestPushKey(gfx->GetWindowHandler().GetHwnd(), TestKeyReturn, true, true);
    EXPECT_TRUE(gfx->Trigger());
    EXPECT_FALSE(gfx->IsDisplayOpen());
    EXPECT_EQ(kDisplayMode2::Windowed, gfx->GetDisplayMode().GetType());
}

//------------------------------------------------------------------------------
TEST_F(kD3D9Fixture, ChildWindowDisplayIsRefusedAndOpensWindowed)
{
    MakeServer();
    // A child-window mode is logged as unsupported, and the display opens as an ordinary window
    // with no parent.
    ASSERT_TRUE(OpenDisplay(64, 64, kDisplayMode2::ChildWindow));
    EXPECT_TRUE(kernel.log.Contains("child window displays are not supported"));
    EXPECT_EQ(0, gfx->GetParentHwnd());
    EXPECT_TRUE(gfx->GetPresentParams().windowed);
}

TEST_F(kD3D9Fixture, HostWindowIsRefusedWithALogLine)
{
    // The presence of this environment variable alone is logged and ignored, and the handler still
    // opens its own window.
    kernel->New("kenv", "/sys/env/parent_hwnd");
    MakeServer();
    EXPECT_TRUE(kernel.log.Contains("/sys/env/parent_hwnd is not supported"));
    EXPECT_EQ(0, gfx->GetParentHwnd());
    EXPECT_TRUE(gfx->GetWindowHandler().IsWindowOpen());
}

TEST(kWin32WindowHandlerDeathTest, ClosedHandlerRulesAreAsserted)
{
    // A window handler may not go away while its window is open.
    EXPECT_DEATH(
        {
            kTestKernel kernel;
            kernel.log.Mute();
            kWin32WindowHandler* handler = kNew(kWin32WindowHandler);
            handler->OpenWindow();
            kDelete(handler);
        },
        "");
    // Adjusting needs an open window.
    EXPECT_DEATH(
        {
            kWin32WindowHandler handler;
            handler.AdjustWindowForChange();
        },
        "");
    // Opening twice is an error.
    EXPECT_DEATH(
        {
            kTestKernel kernel;
            kernel.log.Mute();
            kWin32WindowHandler handler;
            handler.OpenWindow();
            handler.OpenWindow();
        },
        "");
}

TEST(kWin32WindowHandlerTest, WindowStartsMinimisedAndPublishesItsHandle)
{
    // The kernel holds the /sys/env/hwnd variable that the handler publishes its handle to.
    kTestKernel kernel;
    kernel.log.Mute();
    kWin32WindowHandler handler;
    EXPECT_EQ(0, handler.GetHwnd());
    ASSERT_TRUE(handler.OpenWindow());
    EXPECT_TRUE(handler.IsWindowOpen());
    // A freshly opened window starts minimised and stays so until RestoreWindow.
    EXPECT_TRUE(handler.IsWindowMinimized());
    kEnv* env = static_cast<kEnv*>(kernel->Lookup("/sys/env/hwnd"));
    ASSERT_TRUE(env);
    EXPECT_EQ(handler.GetHwnd(), int64_t(env->GetI()));
    handler.AdjustWindowForChange();
    handler.RestoreWindow();
    EXPECT_FALSE(handler.IsWindowMinimized());
    handler.MinimizeWindow();
    EXPECT_TRUE(handler.IsWindowMinimized());
    handler.CloseWindow();
    EXPECT_FALSE(handler.IsWindowOpen());
    // Closing resets the handle to 0.
    EXPECT_EQ(0, handler.GetHwnd());
}

TEST_F(kD3D9Fixture, TheDisplayModesIconIsTheProgramFoldersBmpOfThatName)
{
    MakeServer();
    // The display mode's icon name plus ".bmp" is looked up under bin:. bin: is pointed at this
    // temporary directory, which holds the copied Icon.bmp.
    kTestTempDir dir;
    // The build writes the game's icon next to its programs.
    std::filesystem::copy_file(KESTREL_HOME_DIR "/bin/linux/Icon.bmp", dir / "Icon.bmp");
    kFileServer2::Instance()->SetAssign("bin", (dir.Path() + "/").c_str());

    // A name the program folder has no file of leaves the window without one.
    kDisplayMode2 mode("Icon test", kDisplayMode2::Windowed, 0, 0, 64, 48, false, false, "NoSuchIcon");
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    win::Window* window = win::Window::FromHandle(gfx->GetWindowHandler().GetHwnd());
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->HasIcon());
    // The display is closed so the next mode opens a new window, which is why the window is looked
    // up again below.
    gfx->CloseDisplay();

    mode.SetIconName("Icon");
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    window = win::Window::FromHandle(gfx->GetWindowHandler().GetHwnd());
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->HasIcon());
}
