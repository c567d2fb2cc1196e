#include "guitestkit.h"
#include "gui/kguilabel.h"
#include "gui/kguitooltip.h"
#include "kernel/kkernelserver.h"

TEST_F(kGuiWidgetFixture, TooltipAppearsUnderTheMouseFadesInAndStaysOnTheScreen)
{
    kGuiToolTip* tip = NewChild<kGuiToolTip>(kernel->Lookup("/res/gui"), "kguitooltip",
                                             "Tooltip");
    tip->SetDefaultBrush("button_n");
    kGuiLabel* target = Add<kGuiLabel>("kguilabel", "target", rectangle(0.4f, 0.4f, 0.6f, 0.6f));
    target->SetTooltip("Help me");
    PushMouseMove(0.5f, 0.5f);
    Frame();
    AdvanceTime(0.3);
    // The first request only finds the tooltip and hides it.
    Frame();
    EXPECT_FALSE(tip->IsShown());
    RenderOnly();
    EXPECT_TRUE(gfx->texts.empty());

    // Then it shows, sized to the text plus its border, 32 display pixels
    // below the mouse (the display is 480 high), fading in over 0.15 s.
    const float o = 32.0f / 480.0f;
    const float w = 7 * kRecordingGfxServer::CharWidth + 2 * 0.005f + 0.0025f;
    const float alphas[] = { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f };
    for (float alpha : alphas) {
        gfx->texts.clear();
        gfx->quads.clear();
        Frame();
        ASSERT_TRUE(tip->IsShown());
        ASSERT_EQ(1u, gfx->texts.size());
        EXPECT_EQ("Help me", gfx->texts[0].text);
        EXPECT_NEAR(alpha, gfx->texts[0].color.w, 1e-4f);
        // Its frame at no alpha would show nothing and is left out.
        if (alpha <= 0.0f) {
            EXPECT_TRUE(gfx->quads.empty());
            continue;
        }
        ASSERT_EQ(1u, gfx->quads.size());
        EXPECT_NEAR(alpha, gfx->quads[0].color.w, 1e-4f);
    }
    ExpectRectNear(rectangle(0.5f, 0.5f + o, 0.5f + w, 0.52f + o), tip->GetRect(), "tooltip");
    EXPECT_EQ(vector4(1, 1, 1, 1), gui->GetGlobalColor());

    // Near the corner it is moved fully inside the screen, keeping its size.
    PushMouseMove(0.98f, 0.97f);
    Trigger();
    ExpectRectNear(rectangle(1.0f - w, 0.98f, 1.0f, 1.0f), tip->GetRect(), "in the corner");
    // Nobody asks for it there: the next render hides it.
    gui->Render();
    EXPECT_FALSE(tip->IsShown());
}
