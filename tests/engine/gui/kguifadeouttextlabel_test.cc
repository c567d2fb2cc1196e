/*
 * Tests that a fade-out label draws its text at the set alpha when the text is set, fades it
 * linearly to nothing over ten seconds, stops drawing it after that, and starts the fade again
 * when new text is set.
 */
#include "guitestkit.h"
#include "gui/kguifadeouttextlabel.h"

TEST_F(kGuiWidgetFixture, FadingLabelFadesOverTenSecondsAfterEachText)
{
    kGuiFadeOutTextLabel* label = Add<kGuiFadeOutTextLabel>("kguifadeouttextlabel", "label",
                                                            rectangle(0.1f, 0.1f, 0.5f, 0.2f));
    label->SetColor(vector4(1.0f, 0.5f, 0.0f, 0.8f));
    label->SetText("Bonus");
    struct Step
    {
        double dt;
        int texts;
        float alpha;
    };
    // Times add up to 0, 5, 9.9 and 10.1 s. At 5 s alpha is 0.8 × (1 − 5/10) = 0.4, at 9.9 s it is
    // 0.8 × 0.01, and after 10 s no text is drawn.
    const Step steps[] = {
        { 0.0, 1, 0.8f },
        { 5.0, 1, 0.4f },
        { 4.9, 1, 0.8f * 0.01f },
        { 0.2, 0, 0.0f },
    };
    for (const Step& step : steps) {
        AdvanceTime(step.dt);
        RenderOnly();
        ASSERT_EQ(size_t(step.texts), gfx->texts.size()) << step.dt;
        if (step.texts) {
            EXPECT_NEAR(step.alpha, gfx->texts[0].color.w, 1e-4f);
            // Only alpha fades; the green channel stays 0.5.
            EXPECT_FLOAT_EQ(0.5f, gfx->texts[0].color.y);
        }
    }
    // A new text starts the fade again.
    label->SetText("Again");
    // Rendered with no time advanced, so alpha is back to the full 0.8.
    RenderOnly();
    ASSERT_EQ(1u, gfx->texts.size());
    EXPECT_NEAR(0.8f, gfx->texts[0].color.w, 1e-6f);
}
