/*
 * Tests the UI server's handling of its light and its window list, recording every call in the
 * shared calls vector. A recording light factory replaces the light graphics for each test, so
 * activate, render and deactivate appear as "light on", "light <time> <frameTime>" and "light
 * off". Note windows record their renders and closes and can mark themselves closed during a
 * render. The tests check the light that Open describes, the render order, the removal of closed
 * windows within the same frame, and the asserts on misuse.
 */
#include "foundation/ptr.h"
#include "ui/uiserver.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

/// What the server did with its light and windows, in order.
Calls calls;
/// The light description the server gave.
kLight lastLight;
// Transform passed to Activate; the first test compares it element by element.
matrix44 lastLightTransform;

class RecordingLight : public UI::LightGraphics
{
public:
    void Activate(const kLight& light, const matrix44& transform) override
    {
        lastLight = light;
        lastLightTransform = transform;
        calls.push_back("light on");
    }
    void Render(double time, double frameTime) override
    {
        char line[64];
        // Two decimals, so time 2.0 and frame time 0.25 read "light 2.00 0.25".
        snprintf(line, sizeof(line), "light %.2f %.2f", time, frameTime);
        calls.push_back(line);
    }
    void Deactivate() override { calls.push_back("light off"); }

    static UI::LightGraphics* New() { return kNew(RecordingLight); }
};

/// Notes its renders and closes; may ask to close during a render.
class NoteWindow : public UI::Window
{
public:
    NoteWindow(const std::string& n, bool closeOnRender = false) : name(n), closeOnRender(closeOnRender) {}
    void Render() override
    {
        calls.push_back(this->name + " render");
        if (this->closeOnRender) {
            // Only sets the flag; the server then calls Close, which records "<name> close" after
            // the frame's renders.
            this->SetClosed(true);
        }
    }
    void Close() override { calls.push_back(this->name + " close"); }

private:
    std::string name;
    bool closeOnRender;
};

class UIServerTest : public ::testing::Test
{
protected:
    UIServerTest()
    {
        this->kernel.log.Mute();
        calls.clear();
        // Installed before the server is created and cleared in the destructor, so each test's
        // light records into calls.
        UI::LightGraphics::SetFactory(RecordingLight::New);
        this->server.Create();
    }
    ~UIServerTest() override
    {
        // The server is released while the recording factory is still set.
        this->server = 0;
        UI::LightGraphics::SetFactory(nullptr);
    }

    void Attach(const std::string& name, bool closeOnRender = false)
    {
        this->server->AttachWindow(kNew(NoteWindow(name, closeOnRender)));
    }

    kTestKernel kernel;
    Ptr<UI::UIServer> server;
};

TEST_F(UIServerTest, OpenLightsTheWindowsWithADirectionalLight)
{
    ASSERT_TRUE(this->server->Open());
    EXPECT_EQ(Calls{"light on"}, calls);
    EXPECT_EQ(kLight::Directional, lastLight.GetType());
    EXPECT_FLOAT_EQ(1.0f, lastLight.GetRange());
    EXPECT_EQ(vector4(1.0f, 1.0f, 1.0f, 1.0f), lastLight.GetDiffuse());
    EXPECT_EQ(vector4(1.0f, 1.0f, 1.0f, 1.0f), lastLight.GetSpecular());
    EXPECT_EQ(vector4(0.2f, 0.2f, 0.2f, 1.0f), lastLight.GetAmbient());
    EXPECT_FALSE(lastLight.GetCastShadows());
    matrix44 expected;
    // Expected light orientation: -45 about X, then 45 about Y.
    expected.RotateX(-45.0f);
    expected.RotateY(45.0f);
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_FLOAT_EQ(expected.m[r][c], lastLightTransform.m[r][c]) << r << "," << c;
        }
    }
    this->Attach("a");
    this->server->Close();
    EXPECT_FALSE(this->server->IsOpen());
    // Close closes the windows before turning the light off, and leaves no windows.
    EXPECT_EQ((Calls{"light on", "a close", "light off"}), calls);
    EXPECT_EQ(0, this->server->GetNumWindows());
}

TEST_F(UIServerTest, RenderWithoutWindowsDoesNothing)
{
    ASSERT_TRUE(this->server->Open());
    this->server->SetTime(1.0);
    this->server->Render();
    // With no windows, Render does not call the light's Render either.
    EXPECT_EQ(Calls{"light on"}, calls);
}

TEST_F(UIServerTest, WindowsRenderInOrderAndClosedOnesGoInTheSameFrame)
{
    ASSERT_TRUE(this->server->Open());
    this->Attach("a");
    this->Attach("b", true);
    this->Attach("c", true);
    this->Attach("d");
    this->server->SetTime(2.0);
    this->server->SetFrameTime(0.25);
    this->server->Render();
    // Two neighbours close: the walk goes on at the element that moved up.
    EXPECT_EQ((Calls{"light on", "light 2.00 0.25", "a render", "b render", "c render", "d render", "b close",
                     "c close"}),
              calls);
    // b and c are gone, while a and d remain.
    ASSERT_EQ(2, this->server->GetNumWindows());
    calls.clear();
    this->server->Render();
    // The next frame renders only a and d and closes nothing.
    EXPECT_EQ((Calls{"light 2.00 0.25", "a render", "d render"}), calls);

    calls.clear();
    this->server->CloseAllWindows();
    EXPECT_EQ((Calls{"a close", "d close"}), calls);
    EXPECT_EQ(0, this->server->GetNumWindows());
}

//------------------------------------------------------------------------------
using UIServerDeathTest = UIServerTest;

TEST_F(UIServerDeathTest, MisuseIsFatal)
{
    // While the fixture's server exists, a second instance fails the singleton assert.
    EXPECT_DEATH(kNew(UI::UIServer), "0 == Singleton");
    // Close before Open asserts.
    EXPECT_DEATH(this->server->Close(), "this->isOpen");
    ASSERT_TRUE(this->server->Open());
    EXPECT_DEATH(this->server->Open(), "!this->isOpen");
    this->server = 0;
    // Once the only server is released, Instance asserts.
    EXPECT_DEATH(UI::UIServer::Instance(), "Singleton");
}

} // namespace
