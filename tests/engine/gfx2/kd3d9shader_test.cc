// Shaders on the Null device: the well-known names, arguments and
// parameter blocks, what the setters send and count, techniques and
// validation, instance parameters, device loss and the fatal errors.
#include "shadertestkit.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kinstancestream.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"

#include <string>

namespace
{

// Builds small effect texts from one fixed pair of GLSL programs and a single technique, loads
// them through the kShaderTest fixture after Open(), and checks what the kD3D9Shader reports or
// sends to the Null device. The effect of a setter is measured by running the work between
// BeginFrame and EndFrame and then reading that frame's counter from a kernel variable, so each
// measurement covers exactly one frame. Parameterised suites cover the name table, technique
// selection on adapters with different vertex shader versions, and the fatal load errors; for the
// fatal errors Open() runs inside the death statement.
const char* const PassPrograms = "glsl vertex vs { void main() { gl_Position = vec4(0.0); } }\n"
                                 "glsl fragment fs { void main() { o_COLOR0 = vec4(1.0); } }\n";

// Every effect starts with the '#kfx 1' header and puts the caller's declarations before the
// programs. passStates goes inside pass p0 after the program bindings, e.g. Effect("", "CullMode =
// None;") yields a t0 whose pass turns culling off.
std::string Effect(const std::string& declarations, const std::string& passStates = std::string())
{
    return "#kfx 1\n" + declarations + "\n" + PassPrograms +
           "technique t0 { pass p0 { VertexProgram = vs; FragmentProgram = fs; " + passStates + " } }\n";
}

} // namespace

//------------------------------------------------------------------------------
struct NameCase
{
    const char* name;
    // The expected kShaderState::Param as an int; the cases expect 121 for any string that is not
    // an exact name, a value above the 120 real parameters.
    int param;
};

class kShaderStateNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(kShaderStateNameTest, NamesAreExactAndCaseSensitive)
{
    // The value is compared as an int, so the table can hold the plain number expected for unknown
    // names.
    EXPECT_EQ(GetParam().param, int(kShaderState::StringToParam(GetParam().name)));
}

// A lowercase name, a trailing space and the empty string all miss, which shows the lookup is
// exact. 0 and 119 are the ends of the range, 20 and 63 are inner entries.
INSTANTIATE_TEST_SUITE_P(Names, kShaderStateNameTest,
                         ::testing::Values(NameCase{ "Model", 0 }, NameCase{ "MatDiffuse", 20 },
                                           NameCase{ "JointPalette", 63 }, NameCase{ "HalfPixelSize", 119 },
                                           NameCase{ "matdiffuse", 121 }, NameCase{ "Model ", 121 },
                                           NameCase{ "", 121 }));

TEST(kShaderStateTest, EveryNameReadsBackToItsParameter)
{
    EXPECT_EQ(120, int(kShaderState::NumParameters));
    // The loop walks indices 0 to 119. If two parameters shared a name, or a name mapped to
    // another index, StringToParam would return a different Param for one of them and the check
    // would fail.
    for (int i = 0; i < kShaderState::NumParameters; i++) {
        const kShaderState::Param p = kShaderState::Param(i);
        EXPECT_EQ(p, kShaderState::StringToParam(kShaderState::ParamToString(p)));
    }
}

TEST(kShaderArgTest, EqualityAndAssignmentGoByType)
{
    matrix44 m;
    // moved differs from m in one element, so the two matrix arguments differ both as pointers and
    // in content.
    matrix44 moved;
    moved.m[3][0] = 1.0f;
    const struct
    {
        kShaderArg a;
        kShaderArg b;
        bool equal;
    } cases[] = {
        { kShaderArg(), kShaderArg(), true },
        { kShaderArg(3), kShaderArg(3), true },
        { kShaderArg(3), kShaderArg(3.0f), false },
        { kShaderArg(true), kShaderArg(true), true },
        { kShaderArg(float4{ 1, 2, 3, 4 }), kShaderArg(float4{ 1, 2, 3, 4 }), true },
        { kShaderArg(float4{ 1, 2, 3, 4 }), kShaderArg(float4{ 1, 2, 3, 5 }), false },
        { kShaderArg(&m), kShaderArg(&m), true },
        { kShaderArg(&m), kShaderArg(&moved), false },
        { kShaderArg(static_cast<kTexture2*>(nullptr)), kShaderArg(static_cast<kTexture2*>(nullptr)), true },
    };
    // Each case checks ==, then checks that assigning into a default-constructed argument takes
    // over the source's type and compares equal to it; the int 3 against the float 3.0 case shows
    // that equality needs the same type.
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b);
        kShaderArg copy;
        copy = c.a;
        EXPECT_EQ(c.a.GetType(), copy.GetType());
        EXPECT_TRUE(copy == c.a);
    }
    kShaderArg arg(5);
    // Assigning a float4 over an int argument switches its type, so reading it back as a vector
    // gives the new x and not the old 5.
    arg = kShaderArg(float4{ 0.5f, 0, 0, 1 });
    EXPECT_EQ(kShaderArg::Float4, arg.GetType());
    EXPECT_EQ(0.5f, arg.GetVector4().x);
}

TEST(kShaderParamsTest, KeepsOneArgumentPerParameterInFirstSetOrder)
{
    kShaderParams params;
    EXPECT_FALSE(params.IsParameterValid(kShaderState::MatDiffuse));
    params.SetArg(kShaderState::MatDiffuse, kShaderArg(float4{ 1, 0, 0, 1 }));
    params.SetArg(kShaderState::CullMode, kShaderArg(2));
    // Setting MatDiffuse again replaces its value but keeps its first position, so the count stays
    // 2 and index 0 is still MatDiffuse.
    params.SetArg(kShaderState::MatDiffuse, kShaderArg(float4{ 0, 1, 0, 1 }));
    ASSERT_EQ(2, params.GetNumValidParams());
    EXPECT_EQ(kShaderState::MatDiffuse, params.GetParamByIndex(0));
    EXPECT_EQ(kShaderState::CullMode, params.GetParamByIndex(1));
    EXPECT_EQ(1.0f, params.GetArg(kShaderState::MatDiffuse).GetFloat4().y);
    kShaderParams copy = params;
    // The original is cleared after the copy is taken; the last two checks need the copy to keep
    // both parameters and their values.
    params.Clear();
    EXPECT_EQ(0, params.GetNumValidParams());
    EXPECT_TRUE(copy.IsParameterValid(kShaderState::CullMode));
    EXPECT_EQ(2, copy.GetArgByIndex(1).GetInt());
}

//------------------------------------------------------------------------------
class kD3D9ShaderTest : public kShaderTest
{
protected:
    /// What a frame's counter shows after the work.
    template <class WORK> int Counted(const char* counter, WORK work)
    {
        EXPECT_TRUE(gfx->BeginFrame());
        work();
        gfx->EndFrame();
        // The counter is read from the kernel's variable namespace; a missing variable yields -1,
        // which no real count can be.
        kEnv* env = static_cast<kEnv*>(kernel->Lookup(counter));
        return env ? env->GetI() : -1;
    }
    /// Render-state changes of the work (BeginFrame sets the shared Time).
    template <class WORK> int Changes(WORK work) { return Counted("/sys/var/gfxNumRenderStateChanges", work) - 1; }
    // Nothing is subtracted here: the tests expect exactly the number of textures that the work
    // sends.
    template <class WORK> int TextureChanges(WORK work) { return Counted("/sys/var/gfxNumTextureChanges", work); }
};

TEST_F(kD3D9ShaderTest, ParametersAreReachedByTheirExactNames)
{
    Open();
    // matSpecular differs from MatSpecular only in case, and Custom matches no name, so MatDiffuse
    // is the only parameter that counts as used.
    kD3D9Shader* s = LoadShader("names.fx", Effect("float4 MatDiffuse;\nfloat4 matSpecular;\nfloat Custom;"));
    EXPECT_TRUE(s->IsParameterUsed(kShaderState::MatDiffuse));
    EXPECT_FALSE(s->IsParameterUsed(kShaderState::MatSpecular));
    EXPECT_FALSE(s->IsParameterUsed(kShaderState::Model));
    EXPECT_TRUE(s->HasTechnique("t0"));
    EXPECT_FALSE(s->HasTechnique("T0"));
    EXPECT_STREQ("t0", s->GetTechnique());
}

TEST_F(kD3D9ShaderTest, SetParamsSendsWhatDiffersAndEverythingAfterALoss)
{
    Open();
    kD3D9Shader* s = LoadShader("params.fx", Effect("float4 MatDiffuse;\nfloat4 MatAmbient;\nint CullMode;"));
    kShaderParams block;
    block.SetArg(kShaderState::MatDiffuse, kShaderArg(float4{ 1, 0, 0, 1 }));
    block.SetArg(kShaderState::MatAmbient, kShaderArg(float4{ 0, 0, 1, 1 }));
    // The effect has no such parameter: never sent.
    block.SetArg(kShaderState::MatSpecular, kShaderArg(float4{ 1, 1, 1, 1 }));
    // Two changes: MatDiffuse and MatAmbient. MatSpecular is skipped because the effect does not
    // declare it.
    EXPECT_EQ(2, Changes([&] { s->SetParams(block); }));
    // The same values again send nothing, so the shader must compare against what it sent before.
    EXPECT_EQ(0, Changes([&] { s->SetParams(block); }));
    block.SetArg(kShaderState::MatAmbient, kShaderArg(float4{ 0, 1, 1, 1 }));
    EXPECT_EQ(1, Changes([&] { s->SetParams(block); }));
    EXPECT_EQ(1.0f, EffectVector(s, "MatAmbient").y);

    // Once OnLost has run, the next SetParams sends the whole block again: 2 changes although no
    // value moved.
    s->OnLost();
    EXPECT_EQ(kResource::Lost, s->GetState());
    s->OnRestored();
    EXPECT_EQ(2, Changes([&] { s->SetParams(block); }));
    // Single setters count each time they are called.
    EXPECT_EQ(2, Changes([&] {
        s->SetInt(kShaderState::CullMode, 1);
        s->SetInt(kShaderState::CullMode, 1);
    }));
}

TEST_F(kD3D9ShaderTest, TheSameTextureObjectIsSentOnce)
{
    Open();
    kD3D9Shader* s = LoadShader("tex.fx", Effect("texture DiffMap0;"));
    // Two distinct texture objects, so switching objects can be told apart from setting the same
    // one again.
    kTexture2* textures[2] = {};
    for (kTexture2*& t : textures) {
        t = gfx->NewTexture(nullptr);
        owned.push_back(t);
        t->SetType(kTexture2::TEXTURE_2D);
        t->SetWidth(4);
        t->SetHeight(4);
        t->SetFormat(kTexture2::A8R8G8B8);
        // CreateEmpty lets Load build the texture without a file.
        t->SetUsage(kTexture2::CreateEmpty);
        ASSERT_TRUE(t->Load());
    }
    // Setting textures[0] a second time is not counted: only a different object is a change.
    EXPECT_EQ(1, TextureChanges([&] {
        s->SetTexture(kShaderState::DiffMap0, textures[0]);
        s->SetTexture(kShaderState::DiffMap0, textures[0]);
    }));
    EXPECT_EQ(1, TextureChanges([&] { s->SetTexture(kShaderState::DiffMap0, textures[1]); }));
    // After the switch the effect's DiffMap0 slot holds the device texture of the second object.
    EXPECT_EQ(static_cast<kD3D9Texture*>(textures[1])->GetBaseTexture(),
              s->GetEffect()->GetTexture(s->GetEffect()->GetParameterByName("DiffMap0")));
    // Clearing the slot to null counts as a change of its own and leaves the effect with no
    // texture.
    EXPECT_EQ(1, TextureChanges([&] { s->SetTexture(kShaderState::DiffMap0, nullptr); }));
    EXPECT_EQ(nullptr, s->GetEffect()->GetTexture(s->GetEffect()->GetParameterByName("DiffMap0")));
}

TEST_F(kD3D9ShaderTest, BeginWithSavingPutsTheStatesBack)
{
    Open();
    kD3D9Shader* s = LoadShader("save.fx", Effect("", "CullMode = None;"));
    gfx::Device* device = gfx->GetD3D9Device();
    uint32_t cull = 0;
    // Both rounds begin by setting CW. With saving, End puts CW back; without it, the pass's None
    // stays after End.
    for (bool save : { true, false }) {
        device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
        // Begin returns the number of passes, which is one for t0.
        ASSERT_EQ(1, s->Begin(save));
        s->BeginPass(0);
        device->GetRenderState(gfx::RS_CULLMODE, cull);
        EXPECT_EQ(uint32_t(gfx::CULL_NONE), cull);
        s->EndPass();
        s->End();
        device->GetRenderState(gfx::RS_CULLMODE, cull);
        EXPECT_EQ(save ? uint32_t(gfx::CULL_CW) : uint32_t(gfx::CULL_NONE), cull);
    }
}

TEST_F(kD3D9ShaderTest, CommitChangesSetsAParameterBoundStateAgain)
{
    Open();
    // The pass state reads the AlphaBlendEnable parameter, so a new value set inside the pass
    // reaches the device only after CommitChanges.
    kD3D9Shader* s = LoadShader("blend.fx", Effect("bool AlphaBlendEnable = false;",
                                                   "AlphaBlendEnable = <AlphaBlendEnable>;"));
    gfx::Device* device = gfx->GetD3D9Device();
    // 7 is neither 0 nor 1, so the first check fails if GetRenderState writes nothing.
    uint32_t blend = 7;
    ASSERT_EQ(1, s->Begin(false));
    s->BeginPass(0);
    device->GetRenderState(gfx::RS_ALPHABLENDENABLE, blend);
    EXPECT_EQ(0u, blend);
    s->SetBool(kShaderState::AlphaBlendEnable, true);
    s->CommitChanges();
    device->GetRenderState(gfx::RS_ALPHABLENDENABLE, blend);
    EXPECT_EQ(1u, blend);
    s->EndPass();
    s->End();
}

//------------------------------------------------------------------------------
struct ValidationCase
{
    const char* name;
    uint32_t vsMajor;
    uint32_t vsMinor;
    // The Requires annotation of the first technique, e.g. "vs_3_0".
    const char* requires0;
    /// A second technique without requirements follows.
    bool second;
    /// The technique loading selects.
    const char* selected;
    // A log line that loading must write, or null to require that neither the validation line nor
    // the software-processing line appears.
    const char* line;
    // What Begin returns for the selected technique; 0 when nothing validated.
    int passes;
};

class kD3D9ShaderValidationTest : public kD3D9ShaderTest, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(kD3D9ShaderValidationTest, PicksTheFirstTechniqueThatRunsAndSaysWhatItNeeded)
{
    const ValidationCase& c = GetParam();
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    // Only the vertex shader version differs from the default adapter.
    info.caps.vertexShaderVersion = gfx::VertexShaderVersion(c.vsMajor, c.vsMinor);
    Open(info);
    const std::string text = std::string("#kfx 1\n") + PassPrograms + "technique first <string Requires = \"" +
                             c.requires0 + "\";> { pass p { VertexProgram = vs; FragmentProgram = fs; } }\n" +
                             (c.second ? "technique second { pass p { } }\n" : "");
    // The log is cleared just before loading, so lines from Open cannot satisfy the checks.
    kernel.log.Clear();
    kD3D9Shader* s = LoadShader("valid.fx", text);
    EXPECT_STREQ(c.selected, s->GetTechnique());
    if (c.line) {
        EXPECT_TRUE(kernel.log.Contains(c.line)) << kernel.log.GetText();
    } else {
        EXPECT_FALSE(kernel.log.Contains("did not validate"));
        EXPECT_FALSE(kernel.log.Contains("needs software vertex processing"));
    }
    EXPECT_EQ(c.passes, s->Begin(false));
    s->End();
}

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Adapters, kD3D9ShaderValidationTest,
    ::testing::Values(
        // A dx8 adapter gets a mixed device, which processes vertices in software.
        ValidationCase{ "SoftwareVertexProcessing", 1, 1, "vs_3_0", false, "first", "needs software vertex processing",
                        1 },
        // A pure hardware device cannot: no technique validates, nothing draws.
        ValidationCase{ "NothingValidates", 2, 0, "vs_3_0", false, "first", "did not validate!", 0 },
        // Only the fallback runs on the device: it is the one drawn with.
        ValidationCase{ "LaterTechniqueValidates", 2, 0, "vs_3_0", true, "second", nullptr, 1 },
        ValidationCase{ "FirstValidates", 3, 0, "vs_3_0", true, "first", nullptr, 1 }),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

TEST_F(kD3D9ShaderTest, ShaderThatDoesNotValidateDrawsNothing)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    info.caps.vertexShaderVersion = gfx::VertexShaderVersion(2, 0);
    Open(info);
    // The only technique requires vs_3_0 on a 2.0 adapter, so no technique validates.
    kD3D9Shader* s = LoadShader("invalid.fx", "#kfx 1\ntechnique t <string Requires = \"vs_3_0\";> { pass p { } }\n");
    EXPECT_TRUE(s->DidNotValidate());
    kD3D9Mesh* quad = QuadMesh();
    ASSERT_TRUE(gfx->BeginFrame());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->SetMesh(quad, quad);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->SetShader(s);
    // Calls made while setting up are cleared, so only the calls of the draw are counted.
    Null()->ClearCalls();
    gfx->DrawIndexed(kGfxServer2::TriangleList);
    EXPECT_EQ(0u, Null()->CountCalls(gfx::CallDrawIndexedPrimitive));
    gfx->EndScene();
    gfx->EndFrame();
}

TEST_F(kD3D9ShaderTest, InstanceAnnotationsExtendTheStreamDeclaration)
{
    Open();
    // Model, MatDiffuse and Intensity0 are marked as instance parameters; Scale is marked false
    // and is never appended.
    kD3D9Shader* s = LoadShader("instance.fx", Effect("float4x4 Model <bool Instance = true;>;\n"
                                                      "float4 MatDiffuse <bool Instance = true;>;\n"
                                                      "float Scale <bool Instance = false;>;\n"
                                                      "float Intensity0 <bool Instance = true;>;"));
    kInstanceStream::Declaration decl;
    // MatDiffuse is already in the declaration, so only Model and Intensity0 are appended after
    // it, with their types taken from the effect.
    decl.Append(kInstanceStream::Component(kShaderArg::Float4, kShaderState::MatDiffuse));
    EXPECT_EQ(2, s->UpdateInstanceStreamDecl(decl));
    ASSERT_EQ(3, decl.Size());
    EXPECT_EQ(kShaderState::Model, decl[1].GetParam());
    EXPECT_EQ(kShaderArg::Matrix44, decl[1].GetType());
    EXPECT_EQ(kShaderState::Intensity0, decl[2].GetParam());
    EXPECT_EQ(kShaderArg::Float, decl[2].GetType());
    // A second call appends nothing, because every instance parameter is now present.
    EXPECT_EQ(0, s->UpdateInstanceStreamDecl(decl));
}

TEST_F(kD3D9ShaderTest, IncludesResolveByNameThenBesideTheEffect)
{
    Open();
    // lib.fx is written beside main.fx, so the plain include finds it next to the effect; the
    // second include uses the shaders: assign.
    dir.Write("fx/lib.fx", "float4 MatDiffuse;\n");
    kD3D9Shader* s = LoadShader("fx/main.fx", Effect("#include \"lib.fx\"\n#include \"shaders:shared.fx\""));
    EXPECT_TRUE(s->IsParameterUsed(kShaderState::MatDiffuse));
    // Neither main.fx nor lib.fx declares ModelViewProjection, so it can only come from shared.fx.
    EXPECT_TRUE(s->IsParameterUsed(kShaderState::ModelViewProjection));
    // The shared transforms come from the pool the shared shader filled.
    ASSERT_TRUE(gfx->GetSharedShader());
    matrix44 moved;
    moved.m[3][1] = 4.0f;
    // The transform is set on the server and never on this shader, yet the effect's Model shows it
    // through the shared pool.
    gfx->SetTransform(kGfxServer2::Model, moved);
    EXPECT_EQ(4.0f, EffectMatrix(s, "Model").m[3][1]);
}

TEST_F(kD3D9ShaderTest, ArraySettersStopAtTheDeclaredCountWithALogLine)
{
    Open();
    kD3D9Shader* s = LoadShader("palette.fx", Effect("float4x3 JointPalette[72];\nfloat After = 3;"));
    std::vector<matrix44> joints(80);
    // 80 matrices go to a 72-entry array; the log line names both counts.
    s->SetMatrixArray(kShaderState::JointPalette, joints.data(), 80);
    EXPECT_TRUE(kernel.log.Contains("SetMatrixArray() of 80 values for 'JointPalette', which holds 72"))
        << kernel.log.GetText();
}

TEST_F(kD3D9ShaderTest, LossKeepsTheEffectAndReloadingWorks)
{
    Open();
    kD3D9Shader* s = LoadShaderFile("shaders:default.fx");
    EXPECT_TRUE(s->IsValid());
    // A render target the effect samples must not keep the device from its reset.
    kTexture2* target = gfx->NewRenderTarget("rt", 16, 16, kTexture2::X8R8G8B8, kTexture2::RenderTargetColor);
    ASSERT_TRUE(target);
    owned.push_back(target);
    s->SetTexture(kShaderState::DiffMap0, target);
    // The next BeginFrame finds the device lost and resets it; the effect has to come through
    // still valid.
    gfx->GetD3D9Device()->SimulateDeviceLoss(0);
    EXPECT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    EXPECT_TRUE(s->IsValid());
    EXPECT_TRUE(kernel.log.Contains("kD3D9Server: Device reset!"));
    // Unload drops the effect. Load then builds it again and selects tDefault again.
    s->Unload();
    EXPECT_EQ(nullptr, s->GetEffect());
    EXPECT_TRUE(s->Load());
    EXPECT_STREQ("tDefault", s->GetTechnique());
}

//------------------------------------------------------------------------------
struct FatalCase
{
    const char* name;
    // Path relative to the temporary folder.
    const char* file;
    // The file's contents, or null to leave the file unwritten.
    const char* text;
    // A regular expression: '.*' absorbs the temporary folder and '\\(' matches a literal
    // parenthesis.
    const char* message;
};

class kD3D9ShaderDeathTest : public kD3D9ShaderTest, public ::testing::WithParamInterface<FatalCase>
{
};

TEST_P(kD3D9ShaderDeathTest, BadEffectsAreFatalNamingTheFile)
{
    const FatalCase& c = GetParam();
    // The server is opened inside the death statement, so the process that must die builds its own
    // server.
    EXPECT_DEATH(
        {
            Open();
            if (c.text) {
                dir.Write(c.file, c.text);
            }
            kShader2* shader = gfx->NewShader(nullptr);
            shader->SetFilename((dir / c.file).c_str());
            shader->Load();
            if (std::string(c.name) == "UnknownTechnique") {
                shader->SetTechnique("nowhere");
            }
        },
        c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, kD3D9ShaderDeathTest,
    ::testing::Values(
        FatalCase{ "MissingFile", "none.fx", nullptr, "kD3D9Shader: could not load shader file '.*none.fx'!" },
        FatalCase{ "Hlsl", "old.fx", "float4x4 Model;\n",
                   "failed to load fx file '.*old.fx' with:.*HLSL effects are not supported on this platform" },
        FatalCase{ "SyntaxError", "bad.fx", "#kfx 1\nfloat4 MatDiffuse\n",
                   "failed to load fx file .*bad.fx:2: ';' expected, found the end of the file" },
        FatalCase{ "MissingInclude", "inc.fx", "#kfx 1\n#include \"gone.fx\"\n",
                   "inc.fx:2: cannot open include file 'gone.fx'" },
        FatalCase{ "UnknownTechnique", "t.fx", "#kfx 1\ntechnique t { pass p { } }\n",
                   "SetTechnique\\(nowhere\\): technique not found in shader file" }),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(kD3D9ShaderTest, InstanceParameterOfAnotherTypeIsFatal)
{
    // AlphaRef is an int, which instance parameters do not accept, so building the declaration
    // dies and names the parameter.
    EXPECT_DEATH(
        {
            Open();
            kD3D9Shader* s = LoadShader("i.fx", Effect("int AlphaRef <bool Instance = true;>;"));
            kInstanceStream::Declaration decl;
            s->UpdateInstanceStreamDecl(decl);
        },
        "kShader2: Invalid data type for instance parameter 'AlphaRef' in shader");
}
