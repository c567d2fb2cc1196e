/*
 * Tests how the render path reads its XML file: which roots open, reading through file server
 * assigns, shader alias lookup and bucket numbering, render target sizes, pass, phase and sequence
 * attributes, four-number texts, global variables and shader states, and the messages of files
 * that stop the program. Most tests write text to a file through the fixture and read back the
 * parsed objects. WithShaders puts the fixture's three shaders ahead of each body, which the
 * counts below assume. Death tests open the display inside the child process.
 */
#include "gfx2/ktexture2.h"
#include "kernel/kfileserver2.h"
#include "renderpath/krenderpath2.h"
#include "rptestkit.h"
#include "variable/kvariableserver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using kRpXmlTest = kRpFixture;

/// A section "s" with one pass of the attributes (and children).
std::string OnePass(const std::string& attrs, const std::string& children = "")
{
    // For example, OnePass("drawQuad=\"1\"") gives section "s" holding pass "p" with that
    // attribute, behind the shader list.
    return kRpFixture::WithShaders("<Section name=\"s\"><Pass name=\"p\" " + attrs + ">" + children +
                                   "</Pass></Section>\n");
}

const kRpPass& FirstPass(const kRenderPath2* rp)
{
    // The first pass of the first section.
    return rp->GetSection(0).GetPass(0);
}

} // namespace

//--- the root ---------------------------------------------------------------------
TEST_F(kRpXmlTest, RootNeedsNameAndShaderPath)
{
    OpenNull();
    // A root opens only when it is a well-formed RenderPath element with a non-empty name and
    // shaderPath. Every failing case must log the file's path.
    const struct
    {
        const char* root;
        bool opens;
    } cases[] = {
        { "<RenderPath name=\"a\" shaderPath=\"data:shaders/\"/>", true },
        { "<RenderPath name=\"a\" shaderPath=\"\"/>", false },
        { "<RenderPath name=\"a\"/>", false },
        { "<RenderPath name=\"\" shaderPath=\"x\"/>", false },
        { "<Other name=\"a\" shaderPath=\"x\"/>", false },
        { "<RenderPath name=\"a\" shaderPath=\"x\">", false },    // not well-formed
    };
    for (const auto& c : cases) {
        // The log is cleared for each case so that the path check sees only this case's messages.
        kernel.log.Clear();
        kRenderPath2 rp;
        const std::string path = WriteFile(c.root);
        rp.SetFilename(path.c_str());
        EXPECT_EQ(c.opens, rp.OpenXml()) << c.root;
        if (c.opens) {
            EXPECT_STREQ("a", rp.GetName().Get());
            EXPECT_STREQ("data:shaders/", rp.GetShaderPath().Get());
            // CloseXml runs only after a successful OpenXml.
            rp.CloseXml();
        } else {
            EXPECT_TRUE(kernel.log.Contains(path.c_str())) << c.root << "\n" << kernel.log.GetText();
        }
    }
    // A file that does not exist makes OpenXml return false.
    kRenderPath2 missing;
    missing.SetFilename((dir / "nothere.xml").c_str());
    EXPECT_FALSE(missing.OpenXml());
}

TEST_F(kRpXmlTest, FileIsReadThroughAssigns)
{
    OpenNull();
    WriteFile(WithShaders(""), "sub/path.xml");
    // The assign points "rptest:" at the sub directory, so "rptest:path.xml" reaches the file just
    // written; an empty body leaves the three shaders.
    kFileServer2::Instance()->SetAssign("rptest", (dir.Path() + "/sub/").c_str());
    kRenderPath2 rp;
    rp.SetFilename("rptest:path.xml");
    ASSERT_TRUE(rp.OpenXml());
    ASSERT_TRUE(rp.Open());
    rp.CloseXml();
    EXPECT_EQ(3, rp.GetNumShaders());
    rp.Close();
}

//--- shaders and render targets ---------------------------------------------------
TEST_F(kRpXmlTest, DuplicateAliasesResolveToTheFirstAndBucketsFollowFileOrder)
{
    OpenNull();
    // The extra "passes" entry makes four. A lookup returns the first match, index 0, and is
    // case-sensitive. Each bucket index equals the entry's index, and the fourth entry loads its
    // own shader.
    kRenderPath2* rp = OpenText(WithShaders("<Shader name=\"passes\" file=\"shaders:gui.fx\"/>"));
    ASSERT_EQ(4, rp->GetNumShaders());
    EXPECT_EQ(0, rp->FindShaderIndex("passes"));
    EXPECT_EQ(2, rp->FindShaderIndex("static"));
    EXPECT_EQ(-1, rp->FindShaderIndex("Static"));
    for (int i = 0; i < rp->GetNumShaders(); i++) {
        EXPECT_EQ(i, rp->GetShader(i).GetBucketIndex());
        EXPECT_NE(nullptr, rp->GetShader(i).GetShader());
    }
    EXPECT_NE(rp->GetShader(0).GetShader(), rp->GetShader(3).GetShader());
}

TEST_F(kRpXmlTest, CloseKeepsShadersAndReopenAppendsBehindThem)
{
    OpenNull();
    const std::string path = WriteFile(WithShaders("<Section name=\"default\"/>"));
    kRenderPath2* rp = OpenXml(path);
    ASSERT_TRUE(rp->Open());
    rp->CloseXml();
    // Close empties the name and the sections but keeps the three shaders.
    rp->Close();
    EXPECT_FALSE(rp->IsOpen());
    EXPECT_TRUE(rp->GetName().IsEmpty());
    EXPECT_EQ(0, rp->GetNumSections());
    EXPECT_EQ(3, rp->GetNumShaders());
    // Reopening the same file appends three more entries at indices 3 to 5; "passes" still
    // resolves to index 0.
    ASSERT_TRUE(rp->OpenXml());
    ASSERT_TRUE(rp->Open());
    rp->CloseXml();
    ASSERT_EQ(6, rp->GetNumShaders());
    EXPECT_EQ(5, rp->GetShader(5).GetBucketIndex());
    EXPECT_EQ(0, rp->FindShaderIndex("passes"));
    // Shared by name: the second opening's entries hold the same shaders.
    EXPECT_EQ(rp->GetShader(0).GetShader(), rp->GetShader(3).GetShader());
}

TEST_F(kRpXmlTest, RenderTargetSizes)
{
    OpenNull(1024, 768);
    // On a 1024 by 768 display, relSize wins over width and height whenever it is given. Case 2
    // ignores width 256 and gives 512 by 384; case 6 gives 256 by 192 despite height 64. With
    // neither, the display size is used; relSize 0.0001 would give 0.1024 and ends at 1 by 1.
    const struct
    {
        const char* attrs;
        int width;
        int height;
        int format;
    } cases[] = {
        { "format=\"X8R8G8B8\" relSize=\"0.5\"", 512, 384, kTexture2::X8R8G8B8 },
        { "format=\"A8R8G8B8\" relSize=\"0.5\" width=\"256\"", 512, 384, kTexture2::A8R8G8B8 },
        { "format=\"A8R8G8B8\" width=\"256\" height=\"128\"", 256, 128, kTexture2::A8R8G8B8 },
        { "format=\"X8R8G8B8\"", 1024, 768, kTexture2::X8R8G8B8 },
        { "format=\"X8R8G8B8\" relSize=\"0.0001\"", 1, 1, kTexture2::X8R8G8B8 },
        { "format=\"X8R8G8B8\" width=\"0\" height=\"64\" relSize=\"0.25\"", 256, 192, kTexture2::X8R8G8B8 },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        // Every case opens a new path with a uniquely named target, which is always at index 0.
        const std::string name = "rt" + std::to_string(n++);
        kRenderPath2* rp = OpenText(WithShaders("<RenderTarget name=\"" + name + "\" " + c.attrs + "/>"));
        ASSERT_EQ(1, rp->GetNumRenderTargets());
        kTexture2* tex = rp->GetRenderTarget(0).GetTexture();
        ASSERT_NE(nullptr, tex);
        EXPECT_EQ(c.width, tex->GetWidth());
        EXPECT_EQ(c.height, tex->GetHeight());
        EXPECT_EQ(c.format, tex->GetFormat());
        EXPECT_EQ(0, rp->FindRenderTargetIndex(name.c_str()));
    }
}

//--- passes -----------------------------------------------------------------------
TEST_F(kRpXmlTest, PassAttributes)
{
    OpenNull();
    const std::string targets = "<RenderTarget name=\"a\" format=\"X8R8G8B8\"/>"
                                "<RenderTarget name=\"b\" format=\"X8R8G8B8\"/>"
                                "<RenderTarget name=\"c\" format=\"X8R8G8B8\"/>";
    // Pass "gap" has renderTarget2 without renderTarget1. "all" sets the three slots, the clear
    // depth, shadows and a query. "bools" tries other boolean spellings and clear values.
    kRenderPath2* rp = OpenText(WithShaders(
        targets + "<Section name=\"s\">"
                  "<Pass name=\"gap\" renderTarget=\"a\" renderTarget2=\"b\" drawQuad=\"Yes\"/>"
                  "<Pass name=\"all\" renderTarget=\"a\" renderTarget1=\"b\" renderTarget2=\"c\" drawQuad=\"1\""
                  " clearDepth=\"abc\" drawShadows=\"MultiLight\" occlusionQuery=\"on\"/>"
                  "<Pass name=\"bools\" drawQuad=\"TRUE\" drawGui=\"true\" shadowEnabledCondition=\"\""
                  " clearColor=\"0.5 0.25 1 0\" clearStencil=\"7\" technique=\"tGui\"/>"
                  "</Section>"));
    const kRpSection& s = rp->GetSection(0);
    ASSERT_EQ(3, s.GetNumPasses());

    const kRpPass& gap = s.GetPass(0);
    EXPECT_STREQ("a", gap.GetRenderTargetName(0).Get());
    // Only slot 0 is read; the gap at renderTarget1 leaves slot 2 empty as well.
    EXPECT_TRUE(gap.GetRenderTargetName(1).IsEmpty());
    EXPECT_TRUE(gap.GetRenderTargetName(2).IsEmpty());
    EXPECT_TRUE(gap.GetDrawQuad());
    // With no clear attribute the flags are 0, and with no shader the index is -1.
    EXPECT_EQ(0, gap.GetClearFlags());
    EXPECT_EQ(-1, gap.GetShaderIndex());
    EXPECT_EQ(nullptr, gap.GetShader());

    const kRpPass& all = s.GetPass(1);
    EXPECT_STREQ("c", all.GetRenderTargetName(2).Get());
    // "Yes" and "on" read as true, but "1" and "TRUE" read as false.
    EXPECT_FALSE(all.GetDrawQuad());
    // clearDepth="abc" still sets the depth flag, and the depth reads as 1.
    EXPECT_EQ(kRpPass::ClearDepth, all.GetClearFlags());
    EXPECT_FLOAT_EQ(1.0f, all.GetClearDepth());
    EXPECT_EQ(kRpPass::MultiLight, all.GetShadowTechnique());
    EXPECT_TRUE(all.GetOcclusionQuery());

    const kRpPass& bools = s.GetPass(2);
    EXPECT_FALSE(bools.GetDrawQuad());
    EXPECT_TRUE(bools.GetDrawGui());
    // An empty condition reads as false.
    EXPECT_FALSE(bools.GetShadowEnabledCondition());
    EXPECT_EQ(kRpPass::ClearColor | kRpPass::ClearStencil, bools.GetClearFlags());
    EXPECT_FLOAT_EQ(0.25f, bools.GetClearColor().y);
    EXPECT_FLOAT_EQ(0.0f, bools.GetClearColor().w);
    EXPECT_EQ(7, bools.GetClearStencil());
    EXPECT_STREQ("tGui", bools.GetTechnique().Get());
}

TEST_F(kRpXmlTest, Float4Texts)
{
    OpenNull();
    // Runs of spaces are skipped, and a word that is not a number reads as 0 or stops at its first
    // non-digit, without a warning. A tab does not separate numbers: "1\t2" reads as 1. Fewer than
    // four numbers leave zeros and more than four are cut, and both warn.
    const struct
    {
        const char* text;
        float x, y, z, w;
        bool warns;
    } cases[] = {
        { "1 2 3 4", 1, 2, 3, 4, false },
        { "  1   2 3  4 ", 1, 2, 3, 4, false },
        { "0.5x 2 y 4", 0.5f, 2, 0, 4, false },
        { "1 2", 1, 2, 0, 0, true },
        { "1\t2 3 4", 1, 3, 4, 0, true },
        { "1 2 3 4 5", 1, 2, 3, 4, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared per case so the warning check sees only this text.
        kernel.log.Clear();
        kRenderPath2* rp = OpenText(OnePass(std::string("clearColor=\"") + c.text + "\""));
        const vector4& v = FirstPass(rp).GetClearColor();
        EXPECT_FLOAT_EQ(c.x, v.x);
        EXPECT_FLOAT_EQ(c.y, v.y);
        EXPECT_FLOAT_EQ(c.z, v.z);
        EXPECT_FLOAT_EQ(c.w, v.w);
        EXPECT_EQ(c.warns, kernel.log.Contains("needs four numbers")) << kernel.log.GetText();
    }
}

TEST_F(kRpXmlTest, UnknownElementsAreSkippedWithAWarning)
{
    OpenNull();
    kRenderPath2* rp = OpenText(kRpFixture::WithShaders(
        "<Comment/><Section name=\"s\"><Note/><Pass name=\"p\"><Extra/>"
        "<Phase name=\"ph\" shader=\"phases\" sort=\"None\" lightMode=\"Off\"><Odd/>"
        "<Sequence shader=\"static\"><Strange/></Sequence></Phase></Pass></Section>"));
    // Unknown elements at any depth are skipped without losing the known ones around them; each
    // warning names the element in angle brackets, and the file rp.xml is named too.
    EXPECT_EQ(1, rp->GetSection(0).GetPass(0).GetPhase(0).GetNumSequences());
    for (const char* elm : { "<Comment>", "<Note>", "<Extra>", "<Odd>", "<Strange>" }) {
        EXPECT_TRUE(kernel.log.Contains(elm)) << elm;
    }
    EXPECT_TRUE(kernel.log.Contains("rp.xml"));
}

TEST_F(kRpXmlTest, PhaseAndSequenceAttributes)
{
    OpenNull();
    kRenderPath2* rp = OpenText(OnePass(
        "shader=\"passes\"", "<Phase name=\"ph\" shader=\"phases\" sort=\"BackToFront\" lightMode=\"Shader\""
                             " technique=\"tAlpha\">"
                             "<Sequence shader=\"static\"/>"
                             "<Sequence shader=\"static\" technique=\"tFixed\" shaderUpdates=\"off\""
                             " firstLightAlpha=\"True\" mvpOnly=\"yes\"/></Phase>"));
    const kRpPhase& phase = FirstPass(rp).GetPhase(0);
    EXPECT_EQ(kRpPhase::BackToFront, phase.GetSortingOrder());
    EXPECT_EQ(kRpPhase::Shader, phase.GetLightMode());
    EXPECT_STREQ("tAlpha", phase.GetTechnique().Get());
    // "phases" is the second alias, so the index is 1; the plain sequence's "static" takes bucket
    // 2.
    EXPECT_EQ(1, phase.GetShaderIndex());
    const kRpSequence& plain = phase.GetSequence(0);
    // A sequence without these attributes updates its shader, uses no first-light alpha or
    // mvp-only mode, and has no technique.
    EXPECT_TRUE(plain.GetShaderUpdates());
    EXPECT_FALSE(plain.GetFirstLightAlpha());
    EXPECT_FALSE(plain.GetMvpOnly());
    EXPECT_TRUE(plain.GetTechnique().IsEmpty());
    EXPECT_EQ(2, plain.GetShaderBucketIndex());
    const kRpSequence& set = phase.GetSequence(1);
    EXPECT_FALSE(set.GetShaderUpdates());
    EXPECT_TRUE(set.GetFirstLightAlpha());
    EXPECT_TRUE(set.GetMvpOnly());
    EXPECT_STREQ("tFixed", set.GetTechnique().Get());
}

//--- variables and shader states --------------------------------------------------
TEST_F(kRpXmlTest, GlobalVariablesGoToTheGlobalContext)
{
    OpenNull();
    kRenderPath2* rp = OpenText(WithShaders("<Int name=\"count\" value=\"3\"/>"
                                            "<Float name=\"scale\" value=\"0.5\"/>"
                                            "<Float4 name=\"tint\" value=\"1 0.5 0 1\"/>"
                                            "<Float name=\"scale\" value=\"2\"/>"));
    kVariableServer* vs = kVariableServer::Instance();
    // One handle per element; the two "scale" elements share a handle, and the later value 2 wins.
    ASSERT_EQ(4, rp->GetVariableHandles().Size());
    EXPECT_EQ(rp->GetVariableHandles()[1], rp->GetVariableHandles()[3]);
    EXPECT_EQ(3, vs->GetIntVariable(vs->FindVariableHandleByName("count")));
    EXPECT_FLOAT_EQ(2.0f, vs->GetFloatVariable(vs->FindVariableHandleByName("scale")));
    const kVariable* tint = vs->GetGlobalVariableContext().GetVariable(vs->FindVariableHandleByName("tint"));
    ASSERT_NE(nullptr, tint);
    EXPECT_EQ(kVariable::Vector4, tint->GetType());
    EXPECT_FLOAT_EQ(0.5f, tint->GetVector4().y);
}

TEST_F(kRpXmlTest, ShaderStatesOfAPass)
{
    OpenNull();
    kRenderPath2* rp = OpenText(OnePass("shader=\"passes\"",
                                        "<Float4 name=\"MatDiffuse\" value=\"1 0 0 1\"/>"
                                        "<Int name=\"CullMode\" value=\"2\"/>"
                                        "<Float name=\"Intensity0\" variable=\"glow\"/>"
                                        "<Float name=\"NoSuchParam\" value=\"1\"/>"
                                        "<Float name=\"Intensity1\"/>"));
    const kShaderParams& params = FirstPass(rp).GetShaderParams();
    // Three are valid: MatDiffuse, CullMode and the bound Intensity0. The unknown name is logged
    // and skipped, and Intensity1, with neither a value nor a variable, stays invalid.
    EXPECT_EQ(3, params.GetNumValidParams());
    EXPECT_EQ(kShaderArg::Float4, params.GetArg(kShaderState::MatDiffuse).GetType());
    EXPECT_FLOAT_EQ(1.0f, params.GetArg(kShaderState::MatDiffuse).GetFloat4().x);
    EXPECT_EQ(2, params.GetArg(kShaderState::CullMode).GetInt());
    // Bound: a zero of its type until the pass begins.
    EXPECT_EQ(kShaderArg::Float, params.GetArg(kShaderState::Intensity0).GetType());
    EXPECT_FALSE(params.IsParameterValid(kShaderState::Intensity1));
    EXPECT_TRUE(kernel.log.Contains("NoSuchParam"));
    // A bound name registers its variable while the file is parsed.
    EXPECT_NE(kVariable::InvalidHandle, kVariableServer::Instance()->FindVariableHandleByName("glow"));
}

//--- files that stop the program -------------------------------------------------
using kRpXmlDeathTest = kRpFixture;

TEST_F(kRpXmlDeathTest, BrokenFilesAreFatalWithTheirMessage)
{
    // The messages are regular expressions, hence the escaped parentheses and the ".*" between the
    // file name and the missing attribute.
    const struct
    {
        std::string text;
        const char* message;
    } cases[] = {
        { OnePass("shader=\"nosuch\""), "couldn't find shader alias 'nosuch'" },
        { OnePass("renderTarget=\"nosuch\""), "invalid render target name: nosuch" },
        { OnePass("", "<Phase name=\"ph\" shader=\"phases\" lightMode=\"Off\"/>"), "rp.xml.*Phase name='ph'.*'sort'" },
        { OnePass("", "<Phase name=\"ph\" shader=\"phases\" sort=\"Random\" lightMode=\"Off\"/>"),
          "StringToSortingOrder\\(\\): invalid string 'Random'" },
        { OnePass("", "<Phase name=\"ph\" sort=\"None\" lightMode=\"Off\"/>"), "Phase name='ph'.*'shader'" },
        { OnePass("", "<Phase name=\"ph\" shader=\"phases\" sort=\"None\" lightMode=\"Off\">"
                      "<Sequence shader=\"gone\"/></Phase>"),
          "kRpSequence::Validate\\(\\): couldn't find shader alias 'gone'" },
        { OnePass("drawShadows=\"Soft\""), "StringToShadowTechnique: Invalid string 'Soft'" },
        { WithShaders("<Shader name=\"x\" file=\"shaders:nosuch.fx\"/>"), "could not load shader file .*nosuch.fx" },
        { WithShaders("<Shader name=\"x\" file=\"\"/>"), "rp.xml.*Shader name='x'.*'file'" },
        { WithShaders("<RenderTarget name=\"t\"/>"), "RenderTarget name='t'.*'format'" },
        { WithShaders("<RenderTarget name=\"t\" format=\"RGB\"/>"), "StringToFormat\\(\\): invalid string 'RGB'" },
        { WithShaders("<Texture name=\"tex\" value=\"nosuch.png\"/>"), "texture file 'nosuch.png'" },
        { WithShaders("<Texture name=\"tex\"/>"), "Texture name='tex'.*'value'" },
        { WithShaders("<Float value=\"1\"/>"), "rp.xml.*<Float>.*'name'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each file runs in its own child process. Open runs only if OpenXml succeeds, because
        // some files stop the program while they are read and others only when Open validates
        // them.
        EXPECT_DEATH(
            {
                OpenNull();
                kRenderPath2 rp;
                rp.SetFilename(WriteFile(c.text).c_str());
                if (rp.OpenXml()) {
                    rp.Open();
                }
            },
            c.message);
    }
}
