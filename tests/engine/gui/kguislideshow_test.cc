/*
 * Tests the slide show widget through the shared widget fixture. MakeShow adds the widget, queues
 * its pictures and shows it while the window is the working object, so its two slide children are
 * created under the window. Each test then steps frames and reads indices, alpha values and
 * recorded quads. FramesUntilSwap counts frames until slide 0 gets a brush, which marks the end of
 * a cross fade. Script commands check loop mode, resetting the pictures and the interval.
 */
#include "guitestkit.h"
#include "gui/kguiresource.h"
#include "gui/kguiskin.h"
#include "gui/kguislide.h"
#include "gui/kguislideshow.h"
#include "kernel/kkernelserver.h"

#include <string>

namespace
{

class kGuiSlideShowTest : public kGuiWidgetFixture
{
protected:
    kGuiSlideShow* MakeShow(std::initializer_list<const char*> pictures)
    {
        kGuiSlideShow* s = Add<kGuiSlideShow>("kguislideshow", "show",
                                              rectangle(0.2f, 0.2f, 0.4f, 0.4f));
        for (const char* p : pictures) {
            s->AddPicture(p);
        }
        // Built as a window builds it: the slides go to the working object.
        kernel->PushCwd(window);
        s->Show();
        // Popping right after Show restores the previous working object, so later Add calls in a
        // test are not affected by it.
        kernel->PopCwd();
        return s;
    }

    const char* Picture(kGuiSlideShow* s, int slide)
    {
        const char* name = s->GetSlide(slide)->GetDefaultBrush();
        // GetDefaultBrush gives null for a slide without a picture; the empty-string fallback
        // keeps EXPECT_STREQ and EXPECT_STRNE comparisons defined.
        return name ? name : "";
    }

    /// Frames until the first slide has a picture; -1 after max frames.
    int FramesUntilSwap(kGuiSlideShow* s, int max)
    {
        for (int i = 1; i <= max; i++) {
            Frame();
            // Slide 0 is the current slide and gets a brush only when a fade has finished and the
            // slides swap, so the returned count is the length of one fade.
            if (s->GetSlide(0)->GetDefaultBrush()) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace

TEST_F(kGuiSlideShowTest, OnePictureFadesInOverAHundredFramesAndStays)
{
    kGuiSlideShow* s = MakeShow({ "pic0" });
    ASSERT_NE(nullptr, window->Find("currentslide"));
    ASSERT_NE(nullptr, window->Find("nextslide"));
    ExpectRectNear(rectangle(0.2f, 0.2f, 0.4f, 0.4f), s->GetSlide(1)->GetRect(), "slide");
    // With a single picture no swap happens within 150 frames: both indices stay 0 and the picture
    // stays on slide 1 at full alpha.
    EXPECT_EQ(-1, FramesUntilSwap(s, 150));
    EXPECT_EQ(0, s->GetCurrentIndex());
    EXPECT_EQ(0, s->GetNextIndex());
    EXPECT_STREQ("pic0", Picture(s, 1));
    EXPECT_FLOAT_EQ(1.0f, s->GetNextColor().w);
    EXPECT_FLOAT_EQ(0.0f, s->GetCurrentColor().w);
    // The first slide has no picture: only the second is tinted and drawn.
    RenderOnly();
    ASSERT_EQ(1u, gfx->quads.size());
    EXPECT_EQ("textures:gui/pics.tga", gfx->quads[0].texture);
    EXPECT_EQ(vector4(1, 1, 1, 1), gfx->quads[0].color);
}

TEST_F(kGuiSlideShowTest, CrossFadeTakesAHundredFramesThenThePictureStaysForTheInterval)
{
    kGuiSlideShow* s = MakeShow({ "pic0", "pic1" });
    Frame();
    // Each frame raises the next slide's alpha by 0.01, so a fade from 0 to 1 takes about 100
    // frames, which the bounds 98 to 101 below allow for.
    EXPECT_NEAR(0.01f, s->GetNextColor().w, 1e-6f);
    RenderOnly();
    // Rendering writes the slide's alpha into the shared skin brush pic0, so the tint can also be
    // read from the skin.
    EXPECT_NEAR(0.01f, gui->GetSkin()->FindBrush("pic0")->GetColor().w, 1e-6f);
    const int fade = FramesUntilSwap(s, 150);
    EXPECT_GE(fade, 98);
    EXPECT_LE(fade, 101);
    EXPECT_STRNE(Picture(s, 0), Picture(s, 1));
    EXPECT_FLOAT_EQ(1.0f, s->GetCurrentColor().w);
    EXPECT_FLOAT_EQ(0.0f, s->GetNextColor().w);
    // The interval (2 s, 40 frames of the locked clock) passes before the next fade.
    int wait = 0;
    // The loop cap of 100 frames keeps a stalled interval from hanging the test.
    while (s->GetCurrentColor().w == 1.0f && wait < 100) {
        Frame();
        wait++;
    }
    EXPECT_GE(wait, 40);
    EXPECT_LE(wait, 43);
}

TEST_F(kGuiSlideShowTest, WithoutLoopTheIndicesStopAtTheLastPicture)
{
    kGuiSlideShow* s = MakeShow({ "pic0", "pic1", "pic2" });
    // Script commands address the widget by its full object name followed by the command.
    Run(std::string(s->GetFullName().Get()) + ".setloopmode false");
    EXPECT_EQ(-1, FramesUntilSwap(s, 150));
    // Without looping the show steps 0, 1, 2 and then holds, so no further swap is seen and both
    // indices stay at the last picture.
    EXPECT_EQ(2, s->GetCurrentIndex());
    EXPECT_EQ(2, s->GetNextIndex());
}

TEST_F(kGuiSlideShowTest, HideReleasesTheSlidesAndCommandsResetThePictures)
{
    kGuiSlideShow* s = MakeShow({ "pic0", "pic1" });
    Frame();
    s->Hide();
    // Hiding removes both slide children from the window.
    EXPECT_EQ(nullptr, window->Find("currentslide"));
    EXPECT_EQ(nullptr, window->Find("nextslide"));
    Frame();
    const std::string path = s->GetFullName().Get();
    Run(path + ".removeallpictures\n" + path + ".addpicture pic2\n" + path + ".setintervall 0.5");
    // After removeallpictures and one addpicture, the current index is -1 because nothing is shown
    // yet, and the next index 0 points at the single picture; setintervall takes seconds.
    EXPECT_EQ(1, s->GetNumPictures());
    EXPECT_EQ(-1, s->GetCurrentIndex());
    EXPECT_EQ(0, s->GetNextIndex());
    EXPECT_DOUBLE_EQ(0.5, s->GetInterval());
}
