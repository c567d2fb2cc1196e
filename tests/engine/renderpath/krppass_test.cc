/*
 * Tests how a render path pass runs a frame, using sections parsed from XML text on a Null display
 * and the call log rpCalls. Section opens the display, parses the body, begins a frame and clears
 * the log, so each test sees only the calls its own rendering makes; TearDown ends that frame. The
 * tests pin the exact order of target, scene, shader and draw calls, the cases in which Begin
 * returns zero, the quad's half-pixel placement, how parameters and bound variables reach the
 * shaders, profiler names and balance, and the messages that stop the program on misuse.
 */
#include "gfx2/kmesh2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/effect/gfxeffect.h"
#include "renderpath/krenderpath2.h"
#include "rptestkit.h"
#include "shadow2/kshadowserver2.h"
#include "variable/kvariableserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class kRpPassTest : public kRpFixture
{
protected:
    /// A render path of one section "s" with the body, on a Null display.
    kRpSection& Section(const std::string& body, int width = 1024, int height = 768)
    {
        // The display size also sizes the back buffer; QuadLiesHalfAPixelInside relies on its
        // default of 1024 by 768.
        OpenNull(width, height);
        kRenderPath2* rp = OpenText(WithShaders(body));
        // EXPECT rather than ASSERT, because this helper returns a reference.
        EXPECT_TRUE(gfx->BeginFrame());
        rpCalls.clear();
        return rp->GetSection(rp->FindSectionIndex("s"));
    }

    void TearDown() override
    {
        // Guarded because a test may end without a server or with the display already closed;
        // otherwise it closes the frame that Section began.
        if (gfx && gfx->IsDisplayOpen()) {
            gfx->EndFrame();
        }
        kRpFixture::TearDown();
    }

    /// The four corners of "_rpmesh" as x, y, z, u, v.
    std::vector<float> QuadVertices()
    {
        // Asking for "_rpmesh" by name reaches the quad mesh that a pass fills. The first 20
        // floats are its 4 vertices of 5 floats each, and the extra reference is released once
        // they are copied.
        kMesh2* mesh = gfx->NewMesh("_rpmesh");
        const float* v = mesh->LockVertices();
        std::vector<float> out(v, v + 20);
        mesh->UnlockVertices();
        mesh->Release();
        return out;
    }
};

// One phase with one "static" sequence, no sorting and lighting off, shared by several tests.
const char* const OnePhase = "<Phase name=\"ph\" shader=\"phases\" technique=\"tOpaque\" sort=\"None\""
                             " lightMode=\"Off\"><Sequence shader=\"static\"/></Phase>";

} // namespace

TEST_F(kRpPassTest, FrameRunsInTheOrderOfItsSteps)
{
    kRpSection& s = Section("<RenderTarget name=\"rt\" format=\"X8R8G8B8\" width=\"256\" height=\"256\"/>"
                            "<Section name=\"s\"><Pass name=\"p\" shader=\"passes\" technique=\"tCopy\""
                            " renderTarget=\"rt\" clearColor=\"0.5 0 0 1\" drawGui=\"true\" drawQuad=\"true\">" +
                            std::string(OnePhase) + "</Pass></Section>");
    // The renderers write into the log, so their place among the device calls shows.
    kRpPass::SetGuiRenderer([] { rpCalls.push_back("GUI"); });
    kRpPass::SetConsoleRenderer([] { rpCalls.push_back("Console"); });
    kRpRenderSection(s);
    // The console renderer is reset so that later tests do not log through it.
    kRpPass::SetConsoleRenderer(nullptr);
    // The target is set before the scene begins and cleared inside it. GUI and console come before
    // the quad's draw. The phase shader nests inside the pass shader, and the sequence shader
    // nests inside the phase, each unwound in reverse. After EndScene all four target slots are
    // reset.
    const std::vector<std::string> expected = {
        "SetRenderTarget(0, rt)",
        "BeginScene",
        "Clear(1, 0.5 0 0 1, 1, 0)",
        "rppass.fx.SetTechnique(tCopy)",
        "rppass.fx.SetParams(0)",
        "SetShader(rppass.fx)",
        "rppass.fx.Begin(save)",
        "rppass.fx.BeginPass(0)",
        "GUI",
        "Console",
        "DrawIndexedNS(3)",
        "SetScissorRect(0 0 1 1)",
        "rpphase.fx.SetTechnique(tOpaque)",
        "SetShader(rpphase.fx)",
        "rpphase.fx.Begin(save)",
        "rpphase.fx.BeginPass(0)",
        "default.fx.SetParams(0)",
        "default.fx.Begin(nosave)",
        "default.fx.BeginPass(0)",
        "default.fx.EndPass",
        "default.fx.End",
        "rpphase.fx.EndPass",
        "rpphase.fx.End",
        "rppass.fx.EndPass",
        "rppass.fx.End",
        "EndScene",
        "SetRenderTarget(0, null)",
        "SetRenderTarget(1, null)",
        "SetRenderTarget(2, null)",
        "SetRenderTarget(3, null)",
    };
    EXPECT_EQ(expected, rpCalls);
}

TEST_F(kRpPassTest, PassWithoutTargetsDrawsIntoTheBackBufferAndLeavesTargetsAlone)
{
    // With no target, only slot 0 is reset and nothing is drawn.
    kRpSection& s = Section("<Section name=\"s\"><Pass name=\"p\"/></Section>");
    kRpRenderSection(s);
    const std::vector<std::string> expected = { "SetRenderTarget(0, null)", "BeginScene", "EndScene" };
    EXPECT_EQ(expected, rpCalls);
}

TEST_F(kRpPassTest, PassesThatDrawNothing)
{
    // Each case sets one condition that makes the pass's Begin return 0: no stencil bits, shadows
    // switched off, or a failing BeginScene.
    const struct
    {
        const char* name;
        int stencilBits;
        bool shadowsOn;
        bool failBeginScene;
        std::vector<std::string> calls;
    } cases[] = {
        { "no stencil", 0, true, false, {} },
        { "shadows switched off", 8, false, false, {} },
        { "no stencil and shadows off", 0, false, false, {} },
        { "scene fails", 8, true, true, { "SetRenderTarget(0, rt)", "BeginScene" } },
    };
    // A shadow server is created so that shadowEnabledCondition has a switch to read.
    kernel->AddModule(kShadowServer2::Module);
    kShadowServer2* shadows = static_cast<kShadowServer2*>(kernel->New("kshadowserver2", "/sys/servers/shadow"));
    kRpSection& s = Section("<RenderTarget name=\"rt\" format=\"X8R8G8B8\"/>"
                            "<Section name=\"s\"><Pass name=\"p\" shader=\"passes\" renderTarget=\"rt\""
                            " shadowEnabledCondition=\"true\" clearColor=\"0 0 0 1\">" +
                            std::string(OnePhase) + "</Pass></Section>");
    kRpPass& pass = s.GetPass(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rpCalls.clear();
        rec->stencilBits = c.stencilBits;
        shadows->SetEnableShadows(c.shadowsOn);
        rec->failBeginScene = c.failBeginScene;
        // When Begin returns 0 the profiler is never started. In the failing-scene case the target
        // is set and BeginScene is tried, and nothing follows.
        EXPECT_EQ(0, pass.Begin());
        EXPECT_FALSE(pass.GetProfiler().IsStarted());
        pass.End();
        EXPECT_EQ(c.calls, rpCalls);
        EXPECT_EQ(nullptr, gfx->GetRenderTarget(1));
    }
    // With every condition restored, Begin returns 1 and the profiler runs until End.
    rec->failBeginScene = false;
    rec->stencilBits = 8;
    shadows->SetEnableShadows(true);
    EXPECT_EQ(1, pass.Begin());
    EXPECT_TRUE(pass.GetProfiler().IsStarted());
    pass.End();
    EXPECT_FALSE(pass.GetProfiler().IsStarted());

    // Without a shadow server nothing switches the shadows off.
    shadows->Release();
    EXPECT_EQ(1, pass.Begin());
    pass.End();
}

TEST_F(kRpPassTest, QuadLiesHalfAPixelInside)
{
    kRpSection& s = Section("<RenderTarget name=\"rt\" format=\"X8R8G8B8\" width=\"256\" height=\"128\"/>"
                            "<Section name=\"s\"><Pass name=\"target\" renderTarget=\"rt\" drawQuad=\"true\"/>"
                            "<Pass name=\"display\" shader=\"passes\" technique=\"tCopy\" drawQuad=\"true\"/></Section>");
    const struct
    {
        int pass;
        float w;
        float h;
    } cases[] = { { 0, 256, 128 }, { 1, 1024, 768 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        kRpPass& pass = s.GetPass(c.pass);
        pass.Begin();
        const std::vector<float> v = QuadVertices();
        pass.End();
        // A pixel spans 2/w in x, so the right edge moves in by 1/w, half a pixel. For 256 by 128
        // that gives x from -1 to 0.99609375, y from 1 down to -0.9921875, and u from 0.001953125
        // to 0.998046875.
        const std::vector<float> expected = {
            -1, 1, 0, 0.5f / c.w, 0.5f / c.h,
            -1, 1 / c.h - 1, 0, 0.5f / c.w, 1 - 0.5f / c.h,
            1 - 1 / c.w, 1, 0, 1 - 0.5f / c.w, 0.5f / c.h,
            1 - 1 / c.w, 1 / c.h - 1, 0, 1 - 0.5f / c.w, 1 - 0.5f / c.h,
        };
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_FLOAT_EQ(expected[i], v[i]) << "float " << i;
        }
    }
}

TEST_F(kRpPassTest, SequenceWithoutShaderUpdatesKeepsThePreviousParameters)
{
    kRpSection& s = Section(
        "<Section name=\"s\"><Pass name=\"p\">"
        "<Phase name=\"ph\" shader=\"phases\" technique=\"tOpaque\" sort=\"None\" lightMode=\"Off\">"
        "<Sequence shader=\"static\"><Float4 name=\"MatDiffuse\" value=\"1 0 0 1\"/></Sequence>"
        "<Sequence shader=\"static\" shaderUpdates=\"false\"><Float4 name=\"MatDiffuse\" value=\"0 1 0 1\"/></Sequence>"
        "</Phase></Pass></Section>");
    // Only the first sequence sends its parameters; the second, with shaderUpdates off, adds no
    // SetParams(1).
    kRpRenderSection(s);
    int setParams = 0;
    for (const std::string& call : rpCalls) {
        setParams += (call == "default.fx.SetParams(1)") ? 1 : 0;
    }
    EXPECT_EQ(1, setParams);
    // Both sequences use the "static" alias, so this is the same effect; MatDiffuse still holds
    // the first sequence's red and not the green.
    kD3D9Shader* shader = static_cast<kD3D9Shader*>(s.GetPass(0).GetPhase(0).GetSequence(1).GetShader());
    gfx::Effect* effect = shader->GetEffect();
    float v[4] = {};
    effect->GetVector(effect->GetParameterByName("MatDiffuse"), v);
    EXPECT_EQ(1.0f, v[0]);
    EXPECT_EQ(0.0f, v[1]);
}

TEST_F(kRpPassTest, BoundVariablesArriveByTheirType)
{
    kRpSection& s = Section(
        "<Section name=\"s\"><Pass name=\"p\" shader=\"passes\">"
        "<Float4 name=\"MatDiffuse\" variable=\"tint\"/><Int name=\"CullMode\" variable=\"cull\"/>"
        "<Phase name=\"ph\" shader=\"phases\" sort=\"None\" lightMode=\"Off\">"
        "<Sequence shader=\"static\"><Float name=\"MatSpecularPower\" variable=\"power\"/></Sequence>"
        "</Phase></Pass></Section>");
    kVariableServer* vs = kVariableServer::Instance();
    // The parser registered these variable names, so the handles exist before any value is set.
    vs->SetVectorVariable(vs->FindVariableHandleByName("tint"), vector4(0.25f, 0.5f, 0.75f, 1.0f));
    vs->SetIntVariable(vs->FindVariableHandleByName("cull"), 3);
    vs->SetFloatVariable(vs->FindVariableHandleByName("power"), 8.0f);
    kRpRenderSection(s);
    const kShaderParams& passParams = s.GetPass(0).GetShaderParams();
    const kShaderArg& tint = passParams.GetArg(kShaderState::MatDiffuse);
    // Each bound value arrives in the type of its element: a Float4 tint, an Int cull and a Float
    // power.
    ASSERT_EQ(kShaderArg::Float4, tint.GetType());
    EXPECT_FLOAT_EQ(0.75f, tint.GetFloat4().z);
    EXPECT_EQ(3, passParams.GetArg(kShaderState::CullMode).GetInt());
    const kShaderParams& seqParams = s.GetPass(0).GetPhase(0).GetSequence(0).GetShaderParams();
    EXPECT_FLOAT_EQ(8.0f, seqParams.GetArg(kShaderState::MatSpecularPower).GetFloat());

    // A later value reaches the parameter at the next Begin.
    vs->SetVectorVariable(vs->FindVariableHandleByName("tint"), vector4(1, 1, 1, 0));
    kRpRenderSection(s);
    EXPECT_FLOAT_EQ(0.0f, passParams.GetArg(kShaderState::MatDiffuse).GetFloat4().w);
}

TEST_F(kRpPassTest, ProfilersAreNamedAndBalanced)
{
    kRpSection& s = Section("<Section name=\"s\"><Pass name=\"p\">" + std::string(OnePhase) +
                            "</Pass><Pass name=\"shadow\" drawShadows=\"Simple\"/></Section>");
    kRpRenderSection(s);
    // Every profiler is stopped after rendering, so each start was matched by a stop.
    EXPECT_FALSE(s.GetProfiler().IsStarted());
    EXPECT_FALSE(s.GetPass(0).GetProfiler().IsStarted());
    EXPECT_FALSE(s.GetPass(0).GetPhase(0).GetProfiler().IsStarted());
    kKernelServer* ks = kernel.Get();
    // Profiler names join the section, pass and phase names with underscores, as in
    // profRpPhase_s_p_ph. The drawShadows pass gets no profiler.
    EXPECT_NE(nullptr, ks->Lookup("/sys/var/profRpSection_s"));
    EXPECT_NE(nullptr, ks->Lookup("/sys/var/profRpPass_s_p"));
    EXPECT_NE(nullptr, ks->Lookup("/sys/var/profRpPhase_s_p_ph"));
    EXPECT_EQ(nullptr, ks->Lookup("/sys/var/profRpPass_s_shadow"));
}

using kRpPassDeathTest = kRpPassTest;

TEST_F(kRpPassDeathTest, MisuseAndBadVariablesStop)
{
    kRpSection& s = Section("<Section name=\"s\"><Pass name=\"p\" shader=\"passes\">"
                            "<Float name=\"Intensity0\" variable=\"label\"/>"
                            "<Float name=\"Intensity1\" variable=\"unset\"/></Pass></Section>");
    // Both Begin calls run in the child process, so the section in this process is never left
    // begun.
    EXPECT_DEATH(
        {
            s.Begin();
            s.Begin();
        },
        "inBegin");
    kVariableServer* vs = kVariableServer::Instance();
    // A bound variable that was never given a value stops the program.
    EXPECT_DEATH(s.GetPass(0).Begin(), "'label' has no global value");
    // Setting a string in this process makes the next child see a string bound to a Float
    // argument, which stops it on the datatype.
    vs->SetStringVariable(vs->FindVariableHandleByName("label"), "text");
    EXPECT_DEATH(s.GetPass(0).Begin(), "kRpPass: Invalid shader arg datatype!");
}
