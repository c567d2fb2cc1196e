/*
 * Checks that creating the input server installs it as the window handler's input sink and that
 * releasing it removes the sink again. Window events given to that sink become server events with
 * their fields unchanged, move the mouse position, drive mapped buttons and are released by a
 * focus reset.
 */
#include "kinputfixture.h"
#include "gfx2/kwindowhandler.h"

#include <gtest/gtest.h>

namespace
{

// No server is made in the constructor, so the test itself decides when the sink appears.
class InputWindowSinkTest : public kInputFixture
{
};

} // namespace

TEST_F(InputWindowSinkTest, WindowInputReachesTheServerWhileItExists)
{
    EXPECT_EQ(nullptr, kWindowHandler::GetInputSink());
    this->NewServer();
    kInputEventSink* sink = kWindowHandler::GetInputSink();
    ASSERT_TRUE(sink);
    this->input->BeginMap();
    this->input->Map("mouse0:btn1.pressed", "menu");
    this->input->EndMap();

    kWindowInputEvent move;
    move.type = kWindowInputEvent::MouseMove;
    move.deviceId = kWindowInputEvent::MouseId;
    move.absX = 320;
    move.absY = -5;
    move.relX = 0.5f;
    move.relY = -0.01f;
    // PutWindowEvent accepts each event. The negative absY and relY arrive unchanged below, with
    // no clamping.
    EXPECT_TRUE(sink->PutWindowEvent(move));
    kWindowInputEvent press;
    press.type = kWindowInputEvent::ButtonDown;
    press.deviceId = kWindowInputEvent::MouseId;
    press.index = 1;
    EXPECT_TRUE(sink->PutWindowEvent(press));

    const kInputEvent* e = this->input->FirstEvent();
    ASSERT_TRUE(e);
    EXPECT_EQ(kInputEvent::MouseMove, e->GetType());
    // The window's MouseId becomes kInputEvent::Mouse, the one device whose moves set GetMousePos.
    EXPECT_EQ(kInputEvent::Mouse, e->GetDeviceId());
    EXPECT_EQ(320, e->GetAbsX());
    EXPECT_EQ(-5, e->GetAbsY());
    EXPECT_EQ(0.5f, e->GetRelX());
    EXPECT_EQ(-0.01f, e->GetRelY());
    this->FlushedFrame();
    EXPECT_EQ(0.5f, this->input->GetMousePos().x);
    // Button index 1 arrives on the btn1 channel, which menu is mapped to.
    EXPECT_TRUE(this->input->GetButton("menu"));

    // The window's focus change releases the held button.
    sink->ResetOnFocusChange();
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("menu"));

    this->input->Release();
    EXPECT_EQ(nullptr, kWindowHandler::GetInputSink());
}
