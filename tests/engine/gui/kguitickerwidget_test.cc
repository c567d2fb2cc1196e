/*
 * Checks that a ticker draws nothing until it is restarted with a text, then scrolls its text
 * leftwards from the right edge at the set speed in screen widths per second. Once the text has
 * passed the left edge it reports finished, and Restart starts it over.
 */
#include "guitestkit.h"
#include "gui/kguitickerwidget.h"

#include <string>

TEST_F(kGuiWidgetFixture, TickerScrollsFromTheRightEdgeUntilItsTextHasLeftTheScreen)
{
    kGuiTickerWidget* ticker = Add<kGuiTickerWidget>("kguitickerwidget", "ticker",
                                                     rectangle(0.0f, 0.5f, 1.0f, 0.55f));
    const std::string t = ticker->GetFullName().Get();
    // Never restarted, or without a text: nothing.
    ticker->SetText(std::string(30, 'x').c_str());
    RenderOnly();
    EXPECT_TRUE(gfx->texts.empty());
    Run(t + ".setscrollspeed 0.5\n" + t + ".settext {}\n" + t + ".restart");
    EXPECT_EQ("0.5", Run(t + ".getscrollspeed"));
    RenderOnly();
    EXPECT_TRUE(gfx->texts.empty());

    // An extent of 0.3 at half a screen per second: gone after 2.6 s.
    ticker->SetText(std::string(30, 'x').c_str());
    struct Step
    {
        double dt;
        bool drawn;
        float x0;
        float x1;
    };
    // Times add up: after 1 s x0 = 1 - 0.5 = 0.5 and x1 = x0 + 0.3 = 0.8; after 2.5 s x0 = -0.25;
    // after 2.7 s x1 = 1 - 1.35 + 0.3 = -0.05, so nothing is drawn.
    const Step steps[] = {
        { 0.0, true, 1.0f, 1.0f },
        { 1.0, true, 0.5f, 0.8f },
        { 1.5, true, -0.25f, 0.05f },
        { 0.2, false, 0, 0 },
        { 0.5, false, 0, 0 },
    };
    for (const Step& s : steps) {
        AdvanceTime(s.dt);
        RenderOnly();
        ASSERT_EQ(s.drawn ? 1u : 0u, gfx->texts.size()) << s.dt;
        if (s.drawn) {
            EXPECT_TRUE(vector4(s.x0, 0.5f, s.x1, 0.55f).IsEqual(gfx->texts[0].rect, 1e-5f));
            EXPECT_EQ(uint(kGfxServer2::Left | kGfxServer2::VCenter), gfx->texts[0].flags);
        }
    }
    // The ticker counts as finished once its text is off the screen, and Restart makes it draw
    // again.
    EXPECT_TRUE(ticker->IsFinished());
    ticker->Restart();
    RenderOnly();
    EXPECT_EQ(1u, gfx->texts.size());
}
