// The windows that lie over a running level, the HUD and the on-screen
// messages, show the level as it is: drawn once more over a finished
// frame, their default brushes draw no quad (the GUI shades no screen's
// worth of fragments) and the picture outside their widgets keeps its
// brightness. On the OpenGL back end (llvmpipe), headless; the two
// pictures stay in the build folder ("ingamewindows_*.png").
#include "game/application/rsapp.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguiserver.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxquery.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "rsapptestenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const int Width = 1024;
const int Height = 768;

class RsInGameWindows : public ::testing::Test, protected RsAppTestEnv
{
protected:
    ~RsInGameWindows() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    gfx::Device* Device() const { return static_cast<kD3D9Server*>(kGfxServer2::Instance())->GetD3D9Device(); }

    /// The root window's shown windows of a class.
    std::vector<kGuiWidget*> ShownWindows(const char* className) const
    {
        std::vector<kGuiWidget*> found;
        kClass* cl = kKernelServer::Instance()->FindClass(className);
        kGuiWindow* root = kGuiServer::Instance()->GetRootWindowPointer();
        for (kRoot* child = root ? root->GetHead() : nullptr; child && cl; child = child->GetSucc()) {
            if (child->IsA(cl) && static_cast<kGuiWidget*>(child)->IsShown()) {
                found.push_back(static_cast<kGuiWidget*>(child));
            }
        }
        return found;
    }

    /// The pixels of the shown widgets without children below a window,
    /// grown by two pixels: what its widgets draw.
    void MarkWidgets(kRoot* widget, std::vector<bool>& marked) const
    {
        kClass* widgetClass = kKernelServer::Instance()->FindClass("kguiwidget");
        bool hasChildren = false;
        for (kRoot* child = widget->GetHead(); child; child = child->GetSucc()) {
            if (child->IsA(widgetClass) && static_cast<kGuiWidget*>(child)->IsShown()) {
                hasChildren = true;
                this->MarkWidgets(child, marked);
            }
        }
        if (hasChildren) {
            return;
        }
        const rectangle r = static_cast<kGuiWidget*>(widget)->GetScreenSpaceRect();
        for (int y = std::max(0, int(r.v0.y * Height) - 2); y < std::min(Height, int(r.v1.y * Height) + 2); y++) {
            for (int x = std::max(0, int(r.v0.x * Width) - 2); x < std::min(Width, int(r.v1.x * Width) + 2); x++) {
                marked[size_t(y) * Width + size_t(x)] = true;
            }
        }
    }

    RsRepoApp app;
};

/// The mean of the channels over the pixels not marked.
double MeanBrightness(const std::vector<uint8_t>& rgba, const std::vector<bool>& marked)
{
    double sum = 0.0;
    long count = 0;
    for (size_t i = 0; i < marked.size(); i++) {
        if (!marked[i]) {
            sum += double(rgba[i * 4]) + double(rgba[i * 4 + 1]) + double(rgba[i * 4 + 2]);
            count += 3;
        }
    }
    return count ? sum / double(count) : 0.0;
}

} // namespace

TEST_F(RsInGameWindows, TheHudAndTheMessagesLieClearOverTheLevel)
{
    kCmdLineArgs args("-w 1024 -h 768 -level levels:scrollevel3_part4.xml");
    ASSERT_TRUE(this->app.PreOpen(args));
    if (!this->app.Open()) {
        K_TEST_NO_GL();
    }
    RsLockSteps(0.1);
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 20)) << this->app.GetCurrentState().Get();
    // Past the level's fade and the windows' own fade-in.
    RsSteps(this->app, 30);
    ASSERT_EQ("Game", std::string(this->app.GetCurrentState().Get()));
    gfx::Query* fragments = nullptr;
    if (gfx::Failed(Device()->CreateQuery(gfx::QUERYTYPE_FRAGMENTS, &fragments))) {
        K_TEST_CANNOT_RUN() << "the OpenGL driver does not count fragments";
    }
    const std::vector<kGuiWidget*> hud = ShownWindows("rsstatuswindow");
    const std::vector<kGuiWidget*> messages = ShownWindows("rsonscreengui");
    ASSERT_EQ(1u, hud.size());
    ASSERT_EQ(1u, messages.size());
    std::vector<bool> widgets(size_t(Width) * Height, false);
    for (kGuiWidget* window : {hud[0], messages[0]}) {
        EXPECT_STREQ("black_alpha", window->GetDefaultBrush());
        MarkWidgets(window, widgets);
    }
    // Nothing else lies over the level while it runs.
    kGuiWindow* root = kGuiServer::Instance()->GetRootWindowPointer();
    int shown = 0;
    for (kRoot* child = root->GetHead(); child; child = child->GetSucc()) {
        shown += static_cast<kGuiWidget*>(child)->IsShown() ? 1 : 0;
    }
    EXPECT_EQ(2, shown);

    const std::vector<uint8_t> before = kTestSaveBackBuffer(Device(), "ingamewindows_frame.png");
    kGfxServer2* gfx = kGfxServer2::Instance();
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    fragments->Issue(gfx::ISSUE_BEGIN);
    kGuiServer::Instance()->Render();
    fragments->Issue(gfx::ISSUE_END);
    gfx->EndScene();
    gfx->EndFrame();
    uint32_t shaded = 0;
    while (gfx::NOTREADY == fragments->GetData(&shaded, sizeof(shaded), gfx::GETDATA_FLUSH)) {
    }
    gfx::SafeRelease(fragments);
    const std::vector<uint8_t> after = kTestSaveBackBuffer(Device(), "ingamewindows_again.png");
    ASSERT_EQ(before.size(), after.size());
    ASSERT_EQ(size_t(Width) * Height * 4, before.size());

    // Two windows over the whole screen each: a quad of either would shade
    // a screen's worth of fragments, whatever its brush's alpha.
    EXPECT_LT(double(shaded), 0.5 * Width * Height) << "a window's default brush draws a quad over the level";
    const double level = MeanBrightness(before, widgets);
    EXPECT_GT(level, 20.0) << "the level is drawn";
    EXPECT_NEAR(level, MeanBrightness(after, widgets), 0.25) << "the windows darken the level outside their widgets";
}
