// The on-screen line over the levels of each world, drawn by the game
// opened on its generated data, headless on the OpenGL back end: a boss's
// line must stand out from whatever lies behind it. The pictures stay in
// the build folder ("onscreen_*.png").
#include "game/application/rsapptestenv.h"
#include "game/application/rsgamestatehandler.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "gui/kguitextlabel.h"
#include "kernel/ktimeserver.h"

#include "common/ktestbackbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const int Width = 1024;
const int Height = 768;

struct World
{
    const char* level;
    /// A boss's line of that world.
    const char* line;
    const char* picture;
};

std::ostream& operator<<(std::ostream& out, const World& w)
{
    return out << w.level;
}

/// The relative luminance of an sRGB pixel, 0 to 1.
double Luminance(const uint8_t* p)
{
    auto linear = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

/// The contrast ratio of two luminances, 1 to 21.
double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// The line's red letters against what borders them: the mean luminance
/// of the letters' pixels (the red the line is drawn in) and of the
/// pixels one or two pixels outside them, within the box.
struct LetterEdge
{
    int letters = 0;
    int border = 0;
    double contrast = 0.0;
};

LetterEdge MeasureEdge(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1)
{
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * Width + size_t(x)) * 4]; };
    auto isLetter = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    };
    LetterEdge e;
    double letters = 0.0, border = 0.0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            if (isLetter(x, y)) {
                e.letters++;
                letters += Luminance(at(x, y));
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; dy++) {
                for (int dx = -2; dx <= 2 && !near; dx++) {
                    near = isLetter(x + dx, y + dy);
                }
            }
            if (near) {
                e.border++;
                border += Luminance(at(x, y));
            }
        }
    }
    if (e.letters > 0 && e.border > 0) {
        e.contrast = Contrast(letters / e.letters, border / e.border);
    }
    return e;
}

class RsOnScreenOverLevel : public ::testing::TestWithParam<World>, protected RsAppTestEnv
{
protected:
    ~RsOnScreenOverLevel() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    RsRepoApp app;
};

} // namespace

/// The line's letters differ from what borders them, in each world, as
/// clearly as large text must from its background.
TEST_P(RsOnScreenOverLevel, ABossLineStandsOutFromTheLevelBehindIt)
{
    const World world = GetParam();
    kCmdLineArgs args((std::string("-level ") + world.level).c_str());
    ASSERT_TRUE(this->app.PreOpen(args));
    ASSERT_TRUE(this->app.Open());
    RsLockSteps(0.1);
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 20));
    // Past "Get ready!", then the clock held so that the line stays.
    RsSteps(this->app, 50);
    kTimeServer::Instance()->LockDeltaT(1e-6);
    auto* game = static_cast<Application::RsGameStateHandler*>(this->app.FindStateHandler("Game"));
    auto* onScreen = static_cast<UI::RsOnScreenGui*>(game->GetOnScreenGui());
    ASSERT_NE(nullptr, onScreen);
    Game::RsServer::Instance()->OnScreenText(world.line);
    RsSteps(this->app, 2);
    kGuiTextLabel* label = onScreen->GetTextLabel();
    ASSERT_TRUE(label->IsShown());
    ASSERT_STREQ(world.line, label->GetText());
    auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
    const std::vector<uint8_t> pixels =
        kTestSaveBackBuffer(d3d9->GetD3D9Device(), std::string("onscreen_") + world.picture + ".png");
    ASSERT_EQ(size_t(Width) * Height * 4, pixels.size());

    // The line's box on the screen, with room for what borders it.
    const rectangle r = label->GetScreenSpaceRect();
    const int x0 = std::max(2, int(r.v0.x * Width) - 8), x1 = std::min(Width - 2, int(r.v1.x * Width) + 8);
    const int y0 = std::max(2, int(r.v0.y * Height) - 8), y1 = std::min(Height - 2, int(r.v1.y * Height) + 8);
    const LetterEdge edge = MeasureEdge(pixels, x0, y0, x1, y1);
    EXPECT_GT(edge.letters, 1500) << "the line's red letters are drawn";
    EXPECT_GE(edge.contrast, 3.0) << "letters against their border, over " << edge.border << " pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, RsOnScreenOverLevel,
    ::testing::Values(World{ "levels:scrollevel1_part6.xml", "The Zeppelin Baron rises!", "world1" },
                      World{ "levels:scrollevel2_part6.xml", "The Iron Twins attack!", "world2" },
                      World{ "levels:scrollevel3_part5.xml", "The Cloudlord himself!", "world3" }));
