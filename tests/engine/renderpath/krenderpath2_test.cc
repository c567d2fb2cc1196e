/*
 * Opens the project's own render path file and checks it on the Null driver and on OpenGL. The
 * shader aliases, the sections and the reflection target that scene content looks up must exist,
 * and drawing every section once must call the GUI renderer exactly once and log no warning. A
 * last test builds a path from text and reads back pixels to confirm that a quad copies a render
 * target onto the back buffer.
 */
#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "renderpath/krenderpath2.h"
#include "rptestkit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class kRenderPath2Test : public kRpFixture
{
protected:
    /// The project's render path, opened and validated.
    kRenderPath2* OpenProjectPath()
    {
        kRenderPath2* rp = OpenXml(KESTREL_SOURCE_DIR "/data/shaders/renderpath.xml");
        // Open runs while the XML is still loaded; CloseXml comes only after it.
        EXPECT_TRUE(rp->Open());
        rp->CloseXml();
        return rp;
    }

    /// Checks the sections and aliases that scene content relies on, and
    /// draws every section once.
    void CheckProjectPath()
    {
        kRenderPath2* rp = OpenProjectPath();
        EXPECT_STREQ("data:shaders/", rp->GetShaderPath().Get());
        // Each alias must both resolve to an index and hold a loaded shader.
        for (const char* alias : { "passes", "phases", "static", "alpha" }) {
            const int i = rp->FindShaderIndex(alias);
            ASSERT_NE(-1, i) << alias;
            EXPECT_NE(nullptr, rp->GetShader(i).GetShader()) << alias;
        }
        ASSERT_NE(-1, rp->FindSectionIndex("default"));
        ASSERT_NE(-1, rp->FindSectionIndex("reflection"));
        ASSERT_NE(nullptr, rp->GetRenderTarget(rp->FindRenderTargetIndex("reflectionMap")).GetTexture());
        const kRpSection& main = rp->GetSection(rp->FindSectionIndex("default"));
        bool drawsGui = false;
        // At least one pass of the default section has to draw the GUI.
        for (int i = 0; i < main.GetNumPasses(); i++) {
            drawsGui = drawsGui || main.GetPass(i).GetDrawGui();
        }
        EXPECT_TRUE(drawsGui);

        int guiCalls = 0;
        // A lambda without captures cannot reach a local, so a static pointer carries the counter;
        // it is set again on every call so that it points at this call's counter.
        static int* counter = nullptr;
        counter = &guiCalls;
        kRpPass::SetGuiRenderer([] { (*counter)++; });
        ASSERT_TRUE(gfx->BeginFrame());
        // Every section is drawn, not only the default one, and across all of them the GUI
        // renderer must run exactly once.
        for (int i = 0; i < rp->GetNumSections(); i++) {
            kRpRenderSection(rp->GetSection(i));
        }
        gfx->EndFrame();
        EXPECT_EQ(1, guiCalls);
        EXPECT_FALSE(kernel.log.Contains("warning")) << kernel.log.GetText();
    }
};

} // namespace

TEST_F(kRenderPath2Test, ProjectPathValidatesAndDrawsOnNull)
{
    OpenNull();
    CheckProjectPath();
}

TEST_F(kRenderPath2Test, ProjectPathValidatesAndDrawsOnOpenGl)
{
    // Without OpenGL the test is skipped instead of failed.
    if (!OpenGl(64, 64)) {
        K_TEST_NO_GL();
    }
    CheckProjectPath();
}

// A target cleared by one pass and copied over the back buffer by the next
// one's quad, which lies half a pixel inside the edges: the pixels inside
// show the target.
TEST_F(kRenderPath2Test, QuadCopiesATargetOntoTheBackBuffer)
{
    if (!OpenGl(64, 64)) {
        K_TEST_NO_GL();
    }
    kRenderPath2* rp = OpenText(WithShaders(
        "<RenderTarget name=\"rt\" format=\"A8R8G8B8\" width=\"32\" height=\"32\"/>"
        "<Section name=\"s\"><Pass name=\"fill\" renderTarget=\"rt\" clearColor=\"1 0 0 1\"/>"
        "<Pass name=\"show\" shader=\"passes\" technique=\"tCopy\" clearColor=\"0 0 1 1\" drawQuad=\"true\"/>"
        "</Section>"));
    kRpSection& s = rp->GetSection(0);
    // Binding the target's texture to the second pass's DiffMap0 gives the tCopy technique
    // something to sample.
    s.GetPass(1).GetShaderParams().SetArg(kShaderState::DiffMap0, kShaderArg(rp->GetRenderTarget(0).GetTexture()));
    ASSERT_TRUE(gfx->BeginFrame());
    kRpRenderSection(s);
    gfx->EndFrame();
    // The points are one pixel in from each corner of the 64 by 64 back buffer, plus one near the
    // centre. Each must hold 0xFFFF0000, the target's red clear color in A8R8G8B8 order, and not
    // the blue the back buffer was cleared to.
    for (const auto& xy : { std::pair<int, int>(1, 1), { 62, 1 }, { 1, 62 }, { 62, 62 }, { 31, 32 } }) {
        EXPECT_EQ(0xFFFF0000u, kTestReadBackPixel(gfx->GetD3D9Device(), xy.first, xy.second))
            << xy.first << ", " << xy.second;
    }
}
