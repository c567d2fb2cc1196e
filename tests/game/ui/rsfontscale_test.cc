// The game's GUI opening makes its fonts in proportion to the display: the
// start-up script run with the graphics server's display mode and the GUI
// server's font command stood in by procedures that note their calls.
#include "common/ktestkernel.h"
#include "gui/kguiclasses.h"
#include "kernel/kkernelserver.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class RsFontScaleTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        kAddModules(kernel.Get(), kScriptClasses);
        kAddModules(kernel.Get(), kGuiClasses);
        tcl = static_cast<kTclServer*>(kernel->New("ktclserver", "/sys/servers/script"));
        kString result;
        ASSERT_TRUE(tcl->RunScript(KESTREL_SOURCE_DIR "/data/scripts/startup.tcl", result))
            << result.Get();
        Run("proc /sys/servers/gui.addsystemfont {name face height bold italic underline} {"
            "lappend ::fonts \"$name $height\" }");
        Run("proc /sys/servers/gui.getrootpath {} { return /res/gui }");
        kernel->New("kroot", "/res/gui");
    }

    void TearDown() override
    {
        if (tcl) {
            tcl->Release();
        }
    }

    std::string Run(const std::string& script)
    {
        kString result;
        EXPECT_TRUE(tcl->Run(script.c_str(), result)) << script << ": " << result.Get();
        return result.Get() ? result.Get() : "";
    }

    kTclServer* tcl = nullptr;
};

} // namespace

TEST_F(RsFontScaleTest, FontsFollowTheSmallerRatioOfTheDisplayTo1024By768)
{
    struct Case
    {
        int width, height;
        const char* fonts;
    };
    const Case cases[] = {
        // The display the screens are laid out on keeps the heights.
        { 1024, 768, "{FontRsIngame28 22} {FontRsIngame32 32} {FontRsIngame42 42} {FontVt 24} "
                     "{FontLarge 48}" },
        // Heights round down, so no text outgrows the art beside it
        // (6.9 pixels would be 7).
        { 320, 240, "{FontRsIngame28 6} {FontRsIngame32 10} {FontRsIngame42 13} {FontVt 7} "
                    "{FontLarge 15}" },
        // A wide display scales by its height, a tall one by its width.
        { 1920, 1080, "{FontRsIngame28 30} {FontRsIngame32 45} {FontRsIngame42 59} {FontVt 33} "
                      "{FontLarge 67}" },
        { 512, 768, "{FontRsIngame28 11} {FontRsIngame32 16} {FontRsIngame42 21} {FontVt 12} "
                    "{FontLarge 24}" },
        // Never below 6 pixels.
        { 64, 48, "{FontRsIngame28 6} {FontRsIngame32 6} {FontRsIngame42 6} {FontVt 6} "
                  "{FontLarge 6}" },
    };
    kRoot* gfx = kernel->New("kroot", "/sys/servers/gfx");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Run("proc /sys/servers/gfx.getdisplaymode {} { return {{Pennyroyal - Gale Rigs} "
            "windowed 0 0 " + std::to_string(c.width) + " " + std::to_string(c.height) + " false} }");
        Run("set ::fonts {}");
        Run("OnGuiServerOpen");
        EXPECT_EQ(c.fonts, Run("set ::fonts"));
        Run("OnGuiServerClose");
    }
    gfx->Release();

    // Without a graphics server the heights stay as they are.
    Run("set ::fonts {}");
    Run("OnGuiServerOpen");
    EXPECT_EQ("{FontRsIngame28 22} {FontRsIngame32 32} {FontRsIngame42 42} {FontVt 24} "
              "{FontLarge 48}",
              Run("set ::fonts"));
}
