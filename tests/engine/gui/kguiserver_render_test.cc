/*
 * Checks how the GUI server turns widgets into draw calls by reading the log that the test
 * graphics server keeps of one render. The fixture opens the GUI with extra brushes on two skin
 * images, makes a root window, and adds same-sized labels through Label. RenderLog clears the log
 * before rendering, so each expectation covers exactly one frame. The tests cover batching by
 * texture and near-equal colour, splitting at text, repeating every pass, tinting by the inactive
 * window colour, leaving out zero-alpha quads, covering the screen whatever the camera, and the
 * vertex layout of one quad.
 */
#include "guitestkit.h"
#include "gui/kguilabel.h"
#include "gui/kguiskin.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiwindow.h"
#include "kernel/kkernelserver.h"

#include <algorithm>

namespace
{

class kGuiRenderTest : public kGuiFixture
{
protected:
    // Every test here starts with an open GUI, these extra brushes and an empty root window to
    // hold labels.
    kGuiRenderTest()
    {
        // The brushes differ mainly in colour. "near" has alpha 0.9995, and the tests expect it to
        // batch with "white"; "far" has alpha 0.998 and needs its own colour. "clear" is black
        // with almost no alpha, "invisible" has alpha 0, and "elsewhere" sits on the second image.
        OpenGui(std::string(TestSkinScript)
                + "$s.addbrush white skin 0 0 8 8 1 1 1 1\n"
                  "$s.addbrush near skin 8 0 8 8 1 1 1 0.9995\n"
                  "$s.addbrush far skin 16 0 8 8 1 1 1 0.998\n"
                  "$s.addbrush clear skin 24 0 8 8 0 0 0 0.0005\n"
                  "$s.addbrush elsewhere skin2 0 0 8 8 1 1 1 1\n"
                  "$s.addbrush invisible skin 32 0 8 8 1 1 1 0\n");
        this->root = MakeRootWindow();
    }

    // Each call adds a child named label0, label1 and so on, so names never clash. All labels get
    // the same rectangle, so only the brush and the draw order tell them apart. A class name of
    // kguitextlabel yields a text label, which callers cast back.
    kGuiLabel* Label(const char* brush, const char* className = "kguilabel")
    {
        const std::string name = "label" + std::to_string(this->numLabels++);
        kGuiLabel* l = NewChild<kGuiLabel>(root, className, name.c_str());
        l->SetDefaultBrush(brush);
        l->SetRect(rectangle(0.1f, 0.1f, 0.2f, 0.2f));
        return l;
    }

    /// The log of one render, without the fonts made at open.
    std::vector<std::string> RenderLog()
    {
        // Clearing first drops the font entries logged at open and anything logged by earlier
        // renders.
        gfx->log.clear();
        gui->Render();
        return gfx->log;
    }

    kGuiWindow* root = nullptr;
    // Counts the labels made so far and supplies the number in each new label's name.
    int numLabels = 0;
};

typedef std::vector<std::string> Log;

} // namespace

// Each quad is two triangles, so it draws 6 vertices. White and near share one texture and one
// colour, so they draw 12 together under a single MatDiffuse of 1 1 1 1.
TEST_F(kGuiRenderTest, QuadsOfOneTextureAndNearlyOneColourMakeOneDraw)
{
    Label("white");
    Label("near");
    EXPECT_EQ((Log{ "begin 1", "pass 0", "DiffMap0 textures:gui/skin.tga", "MatDiffuse 1 1 1 1",
                    "draw 12", "endpass", "end" }),
              RenderLog());
    // At 0.998, far counts as a different colour, so it gets its own MatDiffuse and a second draw
    // of 6 on the same texture.
    Label("far");
    EXPECT_EQ((Log{ "begin 1", "pass 0", "DiffMap0 textures:gui/skin.tga", "MatDiffuse 1 1 1 1",
                    "draw 12", "MatDiffuse 1 1 1 0.998", "draw 6", "endpass", "end" }),
              RenderLog());
    // A brush on skin2 binds that texture once and adds one more draw of 6, for three draws in
    // all.
    Label("elsewhere");
    RenderLog();
    EXPECT_EQ(1, gfx->Count("DiffMap0 textures:gui/skin2.tga"));
    EXPECT_EQ((Log{ "draw 12", "draw 6", "draw 6" }), gfx->Calls("draw"));
}

// The text sits between two white quads. It splits them into a draw of 12 and a draw of 6, and the
// quad after the text needs no new texture or colour.
TEST_F(kGuiRenderTest, TextSplitsTheBatchAndEveryPassSetsItsFirstColour)
{
    Label("white");
    kGuiTextLabel* text = static_cast<kGuiTextLabel*>(Label("white", "kguitextlabel"));
    text->SetText("abc");
    Label("white");
    // With two passes, begin reports 2, and each pass repeats the whole sequence, including the
    // texture and the first colour.
    gfx->numPasses = 2;
    EXPECT_EQ((Log{ "begin 2",
                    "pass 0", "DiffMap0 textures:gui/skin.tga", "MatDiffuse 1 1 1 1", "draw 12",
                    "text abc", "draw 6", "endpass",
                    "pass 1", "DiffMap0 textures:gui/skin.tga", "MatDiffuse 1 1 1 1", "draw 12",
                    "text abc", "draw 6", "endpass", "end" }),
              RenderLog());
}

// A transparent black brush draws with no MatDiffuse line at all.
TEST_F(kGuiRenderTest, TransparentBlackNeedsNoColourAndTheWindowColourTintsEverything)
{
    Label("clear");
    EXPECT_EQ((Log{ "begin 1", "pass 0", "DiffMap0 textures:gui/skin.tga", "draw 6", "endpass",
                    "end" }),
              RenderLog());

    // The inactive window colour is set before the window loses focus, so that colour applies to
    // the whole window.
    gui->GetSkin()->SetInactiveWindowColor(vector4(0.5f, 0.5f, 0.5f, 0.5f));
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    w->SetFadeInTime(0.0);
    kGuiTextLabel* text = NewChild<kGuiTextLabel>(w, "kguitextlabel", "t");
    text->SetDefaultBrush("white");
    text->SetText("tint");
    text->SetColor(vector4(0.2f, 0.4f, 0.6f, 0.8f));
    w->OnLoseFocus();
    // Emptying the recorded texts leaves only the text drawn by this render.
    gfx->texts.clear();
    const Log log = RenderLog();
    // The window's 0.5 tint is set once for the window's quads.
    EXPECT_EQ(1, int(std::count(log.begin(), log.end(), "MatDiffuse 0.5 0.5 0.5 0.5")));
    ASSERT_EQ(1u, gfx->texts.size());
    // Texts keep their colour and take only the global alpha.
    const vector4& c = gfx->texts[0].color;
    // Worked numbers: the text keeps 0.2 0.4 0.6, and its alpha is 0.8 times the window alpha of
    // 0.5, which gives 0.4.
    EXPECT_TRUE(c.IsEqual(vector4(0.2f, 0.4f, 0.6f, 0.4f), 1e-6f));
}

TEST_F(kGuiRenderTest, QuadsOfNoAlphaAreLeftOutAndTheirColourTakesNoPlace)
{
    // Alone, nothing is drawn.
    Label("invisible");
    // A pass with only a zero-alpha quad binds no texture, sets no colour and draws nothing.
    EXPECT_EQ((Log{ "begin 1", "pass 0", "endpass", "end" }), RenderLog());
    // Between two quads of one colour, the batch stays one draw.
    Label("white");
    Label("invisible");
    Label("white");
    EXPECT_EQ((Log{ "begin 1", "pass 0", "DiffMap0 textures:gui/skin.tga", "MatDiffuse 1 1 1 1",
                    "draw 12", "endpass", "end" }),
              RenderLog());

    // A window faded out to no alpha leaves out its brush and its children's.
    gui->GetSkin()->SetInactiveWindowColor(vector4(1.0f, 1.0f, 1.0f, 0.0f));
    kGuiWindow* w = gui->NewWindow("kguiwindow", true);
    w->SetFadeInTime(0.0);
    w->SetDefaultBrush("white");
    kGuiLabel* child = NewChild<kGuiLabel>(w, "kguilabel", "child");
    child->SetDefaultBrush("elsewhere");
    child->SetRect(rectangle(0.1f, 0.1f, 0.2f, 0.2f));
    // Losing focus gives the window the alpha 0 inactive colour. Its white brush and its child on
    // skin2 then draw nothing, and skin2 is never bound.
    w->OnLoseFocus();
    RenderLog();
    EXPECT_EQ(0, gfx->Count("DiffMap0 textures:gui/skin2.tga"));
    // Only the root's two white labels remain in the draws.
    EXPECT_EQ((Log{ "draw 12" }), gfx->Calls("draw"));
}

// Uses three cameras: a default one, one built from four numbers, and an orthographic one 20 by
// 15.
TEST_F(kGuiRenderTest, GuiCoversTheScreenForPerspectiveAndOrthographicCameras)
{
    Label("white");
    kCamera2 ortho;
    ortho.SetType(kCamera2::Orthogonal);
    ortho.SetWidth(20.0f);
    ortho.SetHeight(15.0f);
    const kCamera2 cameras[] = { kCamera2(), kCamera2(90.0f, 1.0f, 1.0f, 100.0f), ortho };
    // For each camera, the corners of the model square must reach the clip-space corners (-1, 1)
    // and (1, -1), and the depth must lie between 0 and 1.
    for (const kCamera2& cam : cameras) {
        gfx->SetCamera(cam);
        gui->Render();
        // The GUI's model square, x and y from -0.5 to 0.5 (y up).
        const vector4 tl = gfx->lastMvp.Transform(vector4(-0.5f, 0.5f, 0.0f, 1.0f));
        const vector4 br = gfx->lastMvp.Transform(vector4(0.5f, -0.5f, 0.0f, 1.0f));
        // Failures are tagged with the camera type so the failing camera can be found.
        EXPECT_NEAR(-1.0f, tl.x / tl.w, 1e-4f) << cam.GetType();
        EXPECT_NEAR(1.0f, tl.y / tl.w, 1e-4f) << cam.GetType();
        EXPECT_NEAR(1.0f, br.x / br.w, 1e-4f) << cam.GetType();
        EXPECT_NEAR(-1.0f, br.y / br.w, 1e-4f) << cam.GetType();
        const float depth = tl.z / tl.w;
        EXPECT_GE(depth, 0.0f) << cam.GetType();
        EXPECT_LE(depth, 1.0f) << cam.GetType();
    }
    // The transforms are the caller's again afterwards.
    EXPECT_TRUE(gfx->GetTransform(kGfxServer2::View).IsEqual(matrix44(), 0.0f));
    EXPECT_TRUE(gfx->GetTransform(kGfxServer2::Model).IsEqual(matrix44(), 0.0f));
}

// Worked numbers: screen x 0.1 to 0.3 becomes model x -0.4 to -0.2 by subtracting 0.5, and screen
// y 0.2 to 0.4 becomes model y 0.3 to 0.1 as 0.5 minus y.
TEST_F(kGuiRenderTest, QuadIsTwoTrianglesOfPositionNormalAndUvWithVFromTheTop)
{
    kGuiLabel* l = Label("white");
    l->SetRect(rectangle(0.1f, 0.2f, 0.3f, 0.4f));
    gui->Render();
    // Pixels (0, 0) to (8, 8) of a 256 x 256 texture, half a pixel in at
    // the left and top; screen y downwards becomes model y upwards.
    const float u0 = 0.5f / 256;
    const float u1 = 8.0f / 256;
    // The first triangle runs top-left, top-right, bottom-right; the second runs top-left,
    // bottom-right, bottom-left.
    const float expected[6][4] = {
        { -0.4f, 0.3f, u0, u0 }, { -0.2f, 0.3f, u1, u0 }, { -0.2f, 0.1f, u1, u1 },
        { -0.4f, 0.3f, u0, u0 }, { -0.2f, 0.1f, u1, u1 }, { -0.4f, 0.1f, u0, u1 },
    };
    // Six vertices of 8 floats each: a position of 3, a normal of 3 and a uv of 2.
    ASSERT_EQ(6u * 8u, gfx->lastVertices.size());
    for (int i = 0; i < 6; i++) {
        const float* v = &gfx->lastVertices[size_t(i) * 8];
        EXPECT_NEAR(expected[i][0], v[0], 1e-6f) << i;
        EXPECT_NEAR(expected[i][1], v[1], 1e-6f) << i;
        EXPECT_EQ(0.0f, v[2]) << i;
        // Every vertex has the normal (0, 0, 1), facing the viewer.
        EXPECT_EQ(vector3(0, 0, 1), vector3(v[3], v[4], v[5])) << i;
        EXPECT_NEAR(expected[i][2], v[6], 1e-6f) << i;
        EXPECT_NEAR(expected[i][3], v[7], 1e-6f) << i;
    }
}
