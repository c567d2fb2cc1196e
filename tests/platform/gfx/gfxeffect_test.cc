// Effects in the kfx format: the preprocessor, the checks that name file
// and line, parameters and the pool, what BeginPass and CommitChanges send,
// state saving, validation; on OpenGL the programs themselves.
#include "gfxtestdevice.h"
#include "common/ktestskip.h"

#include "platform/gfx/effect/gfxeffect.h"
#include "platform/gfx/gfxd3dx.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

using namespace gfx;

namespace
{

/// Included files by name, from memory.
class MapInclude : public EffectInclude
{
public:
    // Looks the include up by exact name in the files map and returns FAIL when it is absent,
    // which is how the MissingInclude case gets its "cannot open include file" error. On success
    // the pointer refers to the map's own string, so it stays usable only while that entry is
    // neither changed nor erased.
    Result Open(IncludeType, const char* name, const void*, const void** outData, uint32_t* outBytes) override
    {
        auto it = this->files.find(name);
        if (it == this->files.end()) {
            return FAIL;
        }
        *outData = it->second.data();
        *outBytes = uint32_t(it->second.size());
        return OK;
    }
    // Nothing to free: the text belongs to the files map, not to the effect that asked for it.
    Result Close(const void*) override { return OK; }

    // Include name to full file text. Each test fills it before calling Make, because the effect
    // is built in that call.
    std::map<std::string, std::string> files;
};

// Passed as the caller's macros to every effect built by Make and ended by a null pair.
// KFX_FEATURESET of 4 is what makes the CallerMacro case's ">= 3" branch taken.
const EffectMacro TestMacros[] = {
    {"VS_PROFILE", "vs_3_0"}, {"PS_PROFILE", "ps_3_0"}, {"KFX_FEATURESET", "4"}, {nullptr, nullptr}};

/// A pass with a vertex and a fragment program that read every parameter
/// named in the text (on Null the programs are not compiled).
const char* const PassPrograms = "glsl vertex vs { void main() { gl_Position = vec4(0.0); } }\n"
                                 "glsl fragment fs { void main() { o_COLOR0 = vec4(1.0); } }\n";

// A Null device fixture with its own effect pool. It keeps every effect it builds, so tests never
// release them themselves.
class EffectTest : public gfxtest::NullFixture
{
protected:
    void SetUp() override
    {
        gfxtest::NullFixture::SetUp();
        // The device kept as a NullDevice so tests can clear and count the calls an effect sends,
        // as UniformUploads does.
        this->null = AsNullDevice(this->device);
        ASSERT_EQ(OK, CreateEffectPool(&this->pool));
    }
    void TearDown() override
    {
        // Only effects that built are in the list, so each pointer here is non-null and released
        // exactly once.
        for (Effect* e : this->effects) {
            e->Release();
        }
        // The pool goes after the effects made with it and before the device the fixture base
        // tears down.
        SafeRelease(this->pool);
        gfxtest::NullFixture::TearDown();
    }

    /// Builds main.fx (with the includes in this->include); null on failure
    /// with the reasons in errors.
    Effect* Make(const std::string& text, EffectPool* inPool = nullptr)
    {
        Effect* effect = nullptr;
        // Cleared on every call, so after a failed Make the string holds only that build's
        // messages.
        this->errors.clear();
        // Always named "main.fx", which is why the expected messages start with "main.fx:".
        // Without a pool argument the fixture's pool is used, so effects built this way share
        // their shared parameters.
        const Result r = CreateEffect(this->device, text.data(), uint32_t(text.size()), "main.fx", TestMacros,
                                      &this->include, 0, inPool ? inPool : this->pool, &effect, &this->errors);
        if (Succeeded(r)) {
            this->effects.push_back(effect);
        }
        // Callers test the result against nullptr and then print errors, so a failed build never
        // reaches the effects list.
        return Succeeded(r) ? effect : nullptr;
    }

    // Counts CallSetUniform calls the Null device recorded since its last ClearCalls. Tests clear
    // first so the count covers only the steps they care about.
    size_t UniformUploads() const { return this->null->CountCalls(CallSetUniform); }

    NullDevice* null = nullptr;
    EffectPool* pool = nullptr;
    MapInclude include;
    std::string errors;
    // Released in TearDown, in the order built.
    std::vector<Effect*> effects;
};

//------------------------------------------------------------------------------
struct BranchCase
{
    // Used as the gtest case name by the suite's name lambda, so it must be a valid, unique
    // identifier.
    const char* name;
    // Effect text after "#kfx 1"; it declares a float named Taken in the branch under test and
    // Other in the branches that must drop out.
    const char* text;
    // Whether the preprocessed text must still declare Taken.
    bool taken;
};

class EffectBranchTest : public EffectTest, public ::testing::WithParamInterface<BranchCase>
{
};

TEST_P(EffectBranchTest, PreprocessorKeepsTheRightLines)
{
    // Declares Taken only when the nesting level is 1, i.e. when included once from main.fx.
    // Together with the IncludeLevel case, whose guard needs level 0 at the top, this checks that
    // the level rises by one per include.
    this->include.files["level.fx"] = "#if KFX_INCLUDE_LEVEL == 1\nfloat Taken;\n#endif\n";
    Effect* effect = Make(std::string("#kfx 1\n") + GetParam().text);
    ASSERT_TRUE(effect) << this->errors;
    // Taken exists as a parameter only if its declaration survived preprocessing. Other is a decoy
    // whose presence is never checked.
    EXPECT_EQ(GetParam().taken, effect->GetParameterByName("Taken") != nullptr);
}

// Example for Arithmetic: A is 3, 3 << 2 is 12, 3 % 2 is 1 so the negated test is true, and 3 > 2
// gives 1, so the branch is taken. In CommentsHideText the block comment swallows the "#if 0", and
// the trailing // hides the second Other.
INSTANTIATE_TEST_SUITE_P(
    Conditions, EffectBranchTest,
    ::testing::Values(
        BranchCase{"CallerMacro", "#if KFX_FEATURESET >= 3\nfloat Taken;\n#endif\n", true},
        BranchCase{"IfdefOfAProfile", "#ifdef VS_PROFILE\nfloat Taken;\n#endif\n", true},
        BranchCase{"Undefined", "#ifndef NOTHING\nfloat Taken;\n#endif\n", true},
        BranchCase{"Elif", "#if 0\nfloat Other;\n#elif 2 > 1\nfloat Taken;\n#else\nfloat Other;\n#endif\n", true},
        BranchCase{"ElseAfterATakenBranch", "#if 1\nfloat Other;\n#else\nfloat Taken;\n#endif\n", false},
        BranchCase{"Arithmetic", "#define A 3\n#if (A << 2) == 12 && !(A % 2 == 0) && (A > 2 ? 1 : 0)\n"
                                 "float Taken;\n#endif\n",
                   true},
        BranchCase{"DefinedForms", "#define A\n#if defined(A) && defined A && !defined(B)\nfloat Taken;\n#endif\n",
                   true},
        BranchCase{"Undef", "#define A 1\n#undef A\n#ifdef A\nfloat Taken;\n#endif\n", false},
        BranchCase{"NestedInAFalseRegion", "#if 0\n#if 1\nfloat Taken;\n#else\nfloat Taken;\n#endif\n#endif\n", false},
        BranchCase{"MacroInADeclaration", "#define NAME Taken\nfloat NAME;\n", true},
        BranchCase{"CommentsHideText", "/* float Other;\n#if 0 */ float Taken; // float Other;\n", true},
        BranchCase{"IncludeLevel", "#if KFX_INCLUDE_LEVEL == 0\n#include \"level.fx\"\n#endif\n", true}),
    [](const ::testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

//------------------------------------------------------------------------------
struct BadCase
{
    // gtest case name, as in BranchCase.
    const char* name;
    const char* text;
    /// Expected in the errors, with file and line.
    const char* message;
};

class EffectBadFileTest : public EffectTest, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(EffectBadFileTest, FailsNamingFileAndLine)
{
    this->include.files["inc.fx"] = "#kfx 1\n\nfloat2 B = {1, 2, 3};\n";
    // Includes itself forever, so only the nesting limit can end the IncludeCycle case.
    this->include.files["self.fx"] = "#include \"self.fx\"\n";
    // Each case must fail to build; Make then returns null and fills errors.
    EXPECT_EQ(nullptr, Make(GetParam().text));
    // A substring search, so the expected text only has to appear somewhere in the errors, which
    // may carry more lines.
    EXPECT_NE(std::string::npos, this->errors.find(GetParam().message)) << this->errors;
}

INSTANTIATE_TEST_SUITE_P(
    Files, EffectBadFileTest,
    ::testing::Values(
        BadCase{"Hlsl", "float4x4 Model;\ntechnique t { pass p { VertexShader = compile vs_2_0 vs(); } }\n",
                "main.fx:1: the file does not begin with '#kfx 1': HLSL effects are not supported on this platform"},
        BadCase{"NewerVersion", "#kfx 2\n", "main.fx:1: kfx version '2'"},
        BadCase{"MissingSemicolon", "#kfx 1\nfloat4 A\nfloat B;\n", "main.fx:3: ';' expected, found 'float'"},
        BadCase{"UnknownType", "#kfx 1\nhalf4 A;\n", "main.fx:2: unknown type or keyword 'half4'"},
        BadCase{"UnknownState", "#kfx 1\ntechnique t {\n pass p {\n  FooBar = 1;\n }\n}\n",
                "main.fx:4: unknown state 'FooBar'"},
        BadCase{"UnknownValue", "#kfx 1\ntechnique t { pass p { CullMode = Sideways; } }\n",
                "main.fx:2: 'Sideways' is no value of 'CullMode'"},
        BadCase{"NumberNotOffered", "#kfx 1\ntechnique t { pass p { CullMode = 7; } }\n",
                "main.fx:2: 7 is no value of 'CullMode'"},
        BadCase{"IndexBeyondTheStates", "#kfx 1\ntechnique t { pass p { ColorOp[9] = Modulate; } }\n",
                "main.fx:2: index 9 of 'ColorOp' is beyond its last, 7"},
        BadCase{"DefaultTooLong", "#kfx 1\n#include \"inc.fx\"\n", "inc.fx:3: default of 'B' has 3 values"},
        BadCase{"MissingInclude", "#kfx 1\n\n#include \"nothere.fx\"\n", "main.fx:3: cannot open include file 'nothere.fx'"},
        BadCase{"IncludeCycle", "#kfx 1\n#include \"self.fx\"\n", "nest deeper than 32"},
        BadCase{"OpenIf", "#kfx 1\n#if 1\nfloat A;\n", "main.fx:3: #if without #endif"},
        BadCase{"FunctionMacro", "#kfx 1\n#define F(x) x\n", "main.fx:2: function-like macro 'F'"},
        BadCase{"DivisionByZero", "#kfx 1\n#if 1 / 0\n#endif\n", "main.fx:2: division by zero in #if"},
        BadCase{"ErrorDirective", "#kfx 1\n#error stop here\n", "main.fx:2: #error stop here"},
        BadCase{"UnknownDirective", "#kfx 1\n#pragma once\n", "main.fx:2: unknown directive '#pragma'"},
        BadCase{"BoundToNothing", "#kfx 1\ntechnique t { pass p { CullMode = <Nope>; } }\n",
                "'CullMode' is bound to 'Nope', which is no parameter"},
        BadCase{"BoundToAWrongType", "#kfx 1\ntexture Tex;\ntechnique t { pass p { CullMode = <Tex>; } }\n",
                "main.fx:3: parameter 'Tex' (texture2D) cannot set 'CullMode'"},
        BadCase{"OneProgram", "#kfx 1\nglsl vertex vs { }\ntechnique t { pass p { VertexProgram = vs; } }\n",
                "main.fx:3: pass 'p' needs both a VertexProgram and a FragmentProgram"},
        BadCase{"NoSuchProgram",
                "#kfx 1\nglsl fragment fs { }\ntechnique t { pass p { VertexProgram = v; FragmentProgram = fs; } }\n",
                "main.fx:3: no glsl vertex block 'v'"},
        BadCase{"SamplerWithoutTexture", "#kfx 1\nsampler2D S { AddressU = Wrap; }\n",
                "main.fx:2: sampler 'S' names no Texture"},
        BadCase{"CubeSamplerOnA2DTexture", "#kfx 1\ntexture T;\nsamplerCUBE S { Texture = <T>; }\n",
                "main.fx:3: sampler 'S' samples a texture2D"},
        BadCase{"DeclaredTwice", "#kfx 1\nfloat A;\nint A;\n", "main.fx:3: 'A' is declared twice"},
        BadCase{"ReservedName", "#kfx 1\nfloat gl_Value;\n", "main.fx:2: 'gl_Value' is a name the programs keep"},
        BadCase{"OpenProgramBlock", "#kfx 1\nglsl vertex vs {\nvoid main() {\n", "main.fx:2: program block is not closed"},
        BadCase{"UnknownRequirement", "#kfx 1\ntechnique t <string Requires = \"vs_3_0 gpu\";> { pass p { } }\n",
                "main.fx:2: technique 't' requires 'gpu', which is no profile"},
        BadCase{"EmptyTechnique", "#kfx 1\ntechnique t { }\n", "main.fx:2: technique 't' has no pass"},
        BadCase{"StandInForNothing",
                "#kfx 1\nint Mode;\ntechnique t <string StandsInFor = \"none\"; int Mode = 1;> { pass p { } }\n",
                "main.fx:3: technique 't' stands in for 'none', which is no other technique of the effect"},
        BadCase{"StandInForItself",
                "#kfx 1\nint Mode;\ntechnique t <string StandsInFor = \"t\"; int Mode = 1;> { pass p { } }\n",
                "main.fx:3: technique 't' stands in for 't', which is no other technique"},
        BadCase{"StandInWithOtherPasses",
                "#kfx 1\nint Mode;\ntechnique t { pass p { } }\n"
                "technique c <string StandsInFor = \"t\"; int Mode = 1;> { pass p { } pass q { } }\n",
                "main.fx:4: technique 'c' stands in for 't' with another number of passes"},
        BadCase{"StandInSettingMore",
                "#kfx 1\nint Mode;\ntechnique t { pass p { } }\n"
                "technique c <string StandsInFor = \"t\"; int Mode = 1;> { pass p { CullMode = None; } }\n",
                "main.fx:4: technique 'c' stands in for 't' but sets states that it leaves alone"},
        BadCase{"StandInOnNoParameter",
                "#kfx 1\ntechnique t { pass p { } }\n"
                "technique c <string StandsInFor = \"t\"; int Mode = 1;> { pass p { } }\n",
                "main.fx:3: technique 'c' stands in for 't' while 'Mode' is 1, but the effect has no such parameter"},
        BadCase{"StandInWithoutValues",
                "#kfx 1\ntechnique t { pass p { } }\ntechnique c <string StandsInFor = \"t\";> { pass p { } }\n",
                "main.fx:3: technique 'c' stands in for 't' but names no parameter values it needs"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Builds the same text twice in the fixture pool and once in a second pool to show that shared
// values live in the pool and plain values in each effect.
TEST_F(EffectTest, SharedParametersExistOncePerPool)
{
    const std::string text = "#kfx 1\nshared float4 Color = {1, 0, 0, 1};\nfloat Local = 2;\n";
    Effect* a = Make(text);
    Effect* b = Make(text);
    ASSERT_TRUE(a && b) << this->errors;
    EffectPool* otherPool = nullptr;
    ASSERT_EQ(OK, CreateEffectPool(&otherPool));
    Effect* c = Make(text, otherPool);
    // The test keeps using c after this Release.
    otherPool->Release();
    ASSERT_TRUE(c);

    // Only the second component tells the red default from green: 0 before and 1 after.
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(OK, a->SetVector(a->GetParameterByName("Color"), green));
    ASSERT_EQ(OK, a->SetFloat(a->GetParameterByName("Local"), 7.0f));
    float seen[4] = {};
    b->GetVector(b->GetParameterByName("Color"), seen);
    // b sees a's change because both effects hold the one Color of the fixture pool.
    EXPECT_EQ(1.0f, seen[1]);
    c->GetVector(c->GetParameterByName("Color"), seen);
    // c's pool has its own Color, still at the red default, whose second component is 0.
    EXPECT_EQ(0.0f, seen[1]);
    float local = 0.0f;
    b->GetFloat(b->GetParameterByName("Local"), local);
    // Local is not shared, so a's write to 7 leaves b's Local at its default of 2.
    EXPECT_EQ(2.0f, local);
    // Only Color is shared, so the pool holds one parameter although two effects declare it.
    EXPECT_EQ(1u, this->pool->GetParameterCount());

    // The same shared name with another type in the same pool must be refused, and the message
    // names both types.
    EXPECT_EQ(nullptr, Make("#kfx 1\nshared float3 Color;\n"));
    EXPECT_NE(std::string::npos, this->errors.find("main.fx:2: shared parameter 'Color' is a float3 here but a float4"))
        << this->errors;
}

TEST_F(EffectTest, SettersConvertAndStopAtTheParametersEnd)
{
    // Captures log output from here on; the array tests below count its lines.
    gfxtest::LogCapture log;
    // After follows A in declaration order, so an array write that ran past A's three floats would
    // show up in After.
    Effect* e = Make("#kfx 1\nfloat F;\nint I;\nfloat3 V;\nfloat A[3];\nfloat After = 9;\nfloat4x4 M[2];\n"
                     "float4x3 Palette[2];\ntexture T;\n");
    ASSERT_TRUE(e) << this->errors;
    ParameterHandle f = e->GetParameterByName("F");
    ParameterHandle i = e->GetParameterByName("I");
    float fv = 0.0f;
    int32_t iv = 0;
    // Each setter converts to the parameter's type: int 3 reads back as 3.0, float 2.75 stored
    // into an int reads back as 2, and bool true stored into a float reads back as 1.0.
    e->SetInt(f, 3);
    e->GetFloat(f, fv);
    EXPECT_EQ(3.0f, fv);
    e->SetFloat(i, 2.75f);
    e->GetInt(i, iv);
    EXPECT_EQ(2, iv);
    e->SetBool(f, true);
    e->GetFloat(f, fv);
    EXPECT_EQ(1.0f, fv);

    const float xyzw[4] = {1, 2, 3, 4};
    // Four values into a float3: the first three are kept, and reading back as a vector gives 0 in
    // the fourth place.
    e->SetVector(e->GetParameterByName("V"), xyzw);
    float v[4] = {};
    e->GetVector(e->GetParameterByName("V"), v);
    EXPECT_EQ(3.0f, v[2]);
    EXPECT_EQ(0.0f, v[3]);

    // A matrix, a texture or a float to a parameter of another kind is refused, not converted.
    EXPECT_EQ(INVALIDCALL, e->SetMatrix(f, IdentityMatrix()));
    EXPECT_EQ(INVALIDCALL, e->SetTexture(f, nullptr));
    EXPECT_EQ(INVALIDCALL, e->SetFloat(e->GetParameterByName("T"), 1.0f));

    // Five values into three: the neighbour keeps its value, one log line.
    const float five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(OK, e->SetFloatArray(e->GetParameterByName("A"), five, 5));
    EXPECT_EQ(OK, e->SetFloatArray(e->GetParameterByName("A"), five, 5));
    e->GetFloat(e->GetParameterByName("After"), fv);
    EXPECT_EQ(9.0f, fv);
    // Counts matching lines over both calls; 1 means the second identical overflow adds no further
    // log line.
    size_t cut = 0;
    for (const std::string& line : log.Lines()) {
        cut += line.find("SetFloatArray() of 5 values for 'A', which holds 3") != std::string::npos;
    }
    EXPECT_EQ(1u, cut);

    // Matrix k gets k + 1 in m[3][0] and 5 in m[0][3], so a readback shows both which matrix
    // arrived and whether the fourth column survived.
    Matrix m[3];
    for (int k = 0; k < 3; k++) {
        m[k] = IdentityMatrix();
        m[k].m[3][0] = float(k + 1);
        m[k].m[0][3] = 5.0f;
    }
    // Three matrices into M[2]: the call still succeeds, and the overflow is only logged.
    EXPECT_EQ(OK, e->SetMatrixArray(e->GetParameterByName("M"), m, 3));
    EXPECT_TRUE(log.Contains("SetMatrixArray() of 3 values for 'M', which holds 2"));
    EXPECT_EQ(OK, e->SetMatrixArray(e->GetParameterByName("Palette"), m, 2));
    Matrix back = {};
    e->GetMatrix(e->GetParameterByName("Palette"), back);
    // The first element of Palette came from m[0], whose m[3][0] is 0 + 1.
    EXPECT_EQ(1.0f, back.m[3][0]);
    // A float4x3 keeps three columns: the fourth is not stored.
    EXPECT_EQ(0.0f, back.m[0][3]);
}

// Counts uniform uploads to show that BeginPass sends every program value once and CommitChanges
// later sends only values that differ from what was sent.
TEST_F(EffectTest, OnlyChangedValuesAreUploaded)
{
    Effect* e = Make(std::string("#kfx 1\nfloat4 Color;\nfloat Scale = 1;\n") + PassPrograms +
                     "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; } }\n");
    ASSERT_TRUE(e) << this->errors;
    uint32_t passes = 0;
    this->null->ClearCalls();
    ASSERT_EQ(OK, e->Begin(&passes, FX_DONOTSAVESTATE));
    ASSERT_EQ(OK, e->BeginPass(0));
    // Color and Scale, one upload each, on the first pass.
    EXPECT_EQ(2u, UniformUploads());

    this->null->ClearCalls();
    // Same value as the default of 1, so nothing counts as changed.
    e->SetFloat(e->GetParameterByName("Scale"), 1.0f);
    e->CommitChanges();
    EXPECT_EQ(0u, UniformUploads());
    e->SetFloat(e->GetParameterByName("Scale"), 2.0f);
    e->CommitChanges();
    ASSERT_EQ(1u, UniformUploads());
    // The last recorded call is the Scale upload, carrying the new value alone.
    EXPECT_EQ(std::vector<float>{2.0f}, this->null->GetCalls().back().floats);
    e->EndPass();
    e->End();

    // Nothing changed since: the next pass sends nothing.
    this->null->ClearCalls();
    // A new Begin and BeginPass with unchanged values sends nothing, so what was sent is
    // remembered across End.
    e->Begin(&passes, FX_DONOTSAVESTATE);
    e->BeginPass(0);
    EXPECT_EQ(0u, UniformUploads());
    e->EndPass();
    e->End();
}

TEST_F(EffectTest, SharedValueSetThroughOneEffectReachesTheOthersProgram)
{
    // Both effects share Time through the fixture pool, but each has its own programs.
    const std::string text = std::string("#kfx 1\nshared float Time;\n") + PassPrograms +
                             "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; } }\n";
    Effect* a = Make(text);
    Effect* b = Make(text);
    ASSERT_TRUE(a && b);
    uint32_t passes = 0;
    // One full pass of b first, so its program has received Time's initial value before a changes
    // it.
    b->Begin(&passes, FX_DONOTSAVESTATE);
    b->BeginPass(0);
    b->EndPass();
    b->End();
    a->SetFloat(a->GetParameterByName("Time"), 5.0f);
    this->null->ClearCalls();
    b->Begin(&passes, FX_DONOTSAVESTATE);
    b->BeginPass(0);
    // Exactly one upload means b resends only the shared value a changed in the meantime.
    ASSERT_EQ(1u, UniformUploads());
    EXPECT_EQ(std::vector<float>{5.0f}, this->null->GetCalls().back().floats);
    b->EndPass();
    b->End();
}

// Both states bound to parameters are set at BeginPass. After one parameter changes, CommitChanges
// sends that state alone and leaves the constant ZWriteEnable and the unchanged CullMode alone.
TEST_F(EffectTest, CommitChangesSetsAgainOnlyStatesOfChangedParameters)
{
    Effect* e = Make("#kfx 1\nbool AlphaBlendEnable = true;\nint CullMode = 1;\n"
                     "technique t { pass p { AlphaBlendEnable = <AlphaBlendEnable>; CullMode = <CullMode>; "
                     "ZWriteEnable = false; } }\n");
    ASSERT_TRUE(e) << this->errors;
    uint32_t passes = 0;
    e->Begin(&passes, FX_DONOTSAVESTATE);
    e->BeginPass(0);
    uint32_t value = 0;
    this->device->GetRenderState(RS_ALPHABLENDENABLE, value);
    EXPECT_EQ(1u, value);
    this->device->GetRenderState(RS_CULLMODE, value);
    // The parameter's value of 1 reaches the device as CULL_NONE.
    EXPECT_EQ(uint32_t(CULL_NONE), value);

    this->null->ClearCalls();
    e->SetBool(e->GetParameterByName("AlphaBlendEnable"), false);
    e->CommitChanges();
    this->device->GetRenderState(RS_ALPHABLENDENABLE, value);
    EXPECT_EQ(0u, value);
    // Exactly one render state call: the AlphaBlendEnable state bound to the changed parameter.
    EXPECT_EQ(1u, this->null->CountCalls(CallSetRenderState));
    e->EndPass();
    e->End();
}

//------------------------------------------------------------------------------
/// tFull writes depth, its stand-in tCheap does not, so the device's
/// ZWriteEnable tells which one runs.
const char* const StandInEffect =
    "#kfx 1\nint Mode;\nfloat4 Spec;\n"
    "technique tFull { pass p { ZWriteEnable = True; CullMode = CW; } }\n"
    "technique tCheap <string Requires = \"vs_2_0 ps_2_0\"; string StandsInFor = \"tFull\"; int Mode = 1;\n"
    "                  float Spec = 0;> { pass p { ZWriteEnable = False; } }\n";

struct StandInCase
{
    const char* name;
    int mode;
    std::array<float, 4> spec;
    bool cheap;
};

class EffectStandInTest : public EffectTest, public ::testing::WithParamInterface<StandInCase>
{
protected:
    // tFull writes True and tCheap False to ZWriteEnable, so a zero on the device means tCheap's
    // pass was applied.
    bool CheapRuns() const
    {
        uint32_t zwrite = 0;
        this->device->GetRenderState(RS_ZWRITEENABLE, zwrite);
        return 0 == zwrite;
    }
    // Sets all four components of Spec; tCheap names Spec = 0, so each component is compared.
    void Set(Effect* e, int mode, const std::array<float, 4>& spec)
    {
        e->SetInt(e->GetParameterByName("Mode"), mode);
        e->SetVector(e->GetParameterByName("Spec"), spec.data());
    }
};

TEST_P(EffectStandInTest, RunsInPlaceOnlyWhileEveryValueItNamesHolds)
{
    Effect* e = Make(StandInEffect);
    ASSERT_TRUE(e) << this->errors;
    const StandInCase& c = GetParam();
    Set(e, c.mode, c.spec);
    uint32_t passes = 0;
    // Flags 0 saves states, but the check below happens inside the pass, where tCheap's or tFull's
    // states are in effect.
    ASSERT_EQ(OK, e->Begin(&passes, 0));
    EXPECT_EQ(1u, passes);
    ASSERT_EQ(OK, e->BeginPass(0));
    EXPECT_EQ(c.cheap, CheapRuns());
    // The caller sees the technique it set.
    EXPECT_EQ(e->GetTechniqueByName("tFull"), e->GetCurrentTechnique());
    // Inside the pass a change of the values changes what runs.
    Set(e, 1, {0, 0, 0, 0});
    // Mode 1 and Spec all zero meet every value tCheap names, so the swap happens inside the pass.
    ASSERT_EQ(OK, e->CommitChanges());
    EXPECT_TRUE(CheapRuns());
    // Back to the case's values, so a case that fails a condition must swap back to tFull on the
    // next commit.
    Set(e, c.mode, c.spec);
    ASSERT_EQ(OK, e->CommitChanges());
    EXPECT_EQ(c.cheap, CheapRuns());
    e->EndPass();
    e->End();
}

// For example OneComponentDiffers keeps Mode at 1 but sets Spec's third component to 0.5, and
// TheLastComponentDiffers sets only its fourth; either one difference must keep tFull running.
INSTANTIATE_TEST_SUITE_P(Values, EffectStandInTest,
                         ::testing::Values(StandInCase{"AllHold", 1, {0, 0, 0, 0}, true},
                                           StandInCase{"AnIntDiffers", 0, {0, 0, 0, 0}, false},
                                           StandInCase{"OneComponentDiffers", 1, {0, 0, 0.5f, 0}, false},
                                           StandInCase{"TheLastComponentDiffers", 1, {0, 0, 0, 1}, false}),
                         [](const ::testing::TestParamInfo<StandInCase>& info) {
                             return std::string(info.param.name);
                         });

/// A null device whose adapter has vertex and pixel shaders 2.0, made with
/// the given vertex processing flag.
void OpenShaders20Device(uint32_t processing, Driver*& driver, Device*& device)
{
    // Starts from the default adapter and lowers both shader versions to 2.0, so techniques that
    // require 3.0 profiles do not validate.
    AdapterInfo info = DefaultAdapterInfo();
    info.caps.vertexShaderVersion = VertexShaderVersion(2, 0);
    info.caps.pixelShaderVersion = PixelShaderVersion(2, 0);
    driver = CreateNullDriver(info);
    PresentParameters params = gfxtest::SmallParams();
    device = nullptr;
    // A fatal assertion inside a void helper only returns from it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(OK, driver->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, processing, params, &device));
}

// tCheap's condition holds, since Mode is 1, but it requires ps_3_0 on an adapter with pixel
// shaders 2.0, so tFull must still run.
TEST_F(EffectTest, AStandInThatDoesNotValidateNeverRuns)
{
    Driver* driver = nullptr;
    Device* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenShaders20Device(CREATE_HARDWARE_VERTEXPROCESSING, driver, device));
    const std::string text = "#kfx 1\nint Mode = 1;\ntechnique tFull { pass p { ZWriteEnable = True; } }\n"
                             "technique tCheap <string Requires = \"ps_3_0\"; string StandsInFor = \"tFull\";"
                             " int Mode = 1;> { pass p { ZWriteEnable = False; } }\n";
    Effect* e = nullptr;
    // No macros, include handler, pool or error string; the effect gets a pool of its own.
    ASSERT_EQ(OK, CreateEffect(device, text.data(), uint32_t(text.size()), "v.fx", nullptr, nullptr, 0, nullptr, &e,
                               nullptr));
    uint32_t passes = 0;
    ASSERT_EQ(OK, e->Begin(&passes, FX_DONOTSAVESTATE));
    ASSERT_EQ(OK, e->BeginPass(0));
    uint32_t zwrite = 0;
    device->GetRenderState(RS_ZWRITEENABLE, zwrite);
    // ZWriteEnable still True shows tFull's pass ran.
    EXPECT_EQ(1u, zwrite);
    e->EndPass();
    e->End();
    // Built outside Make, so the fixture does not release it.
    e->Release();
    device->Release();
    driver->Release();
}

struct SaveCase
{
    const char* name;
    // Flags passed to Begin.
    uint32_t flags;
    // Whether End puts back the render and texture stage states the pass changed.
    bool statesBack;
    // Whether End puts back the sampler state and the texture bound on unit 0.
    bool textureBack;
};

class EffectSaveTest : public EffectTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(EffectSaveTest, EndRestoresWhatBeginSaved)
{
    // The pass changes one render state, one texture stage state, a sampler's AddressU and the
    // texture bound through S, so each save flag has something to restore.
    Effect* e = Make(std::string("#kfx 1\ntexture Tex;\nsampler2D S { Texture = <Tex>; AddressU = Clamp; }\n") +
                     PassPrograms +
                     "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; CullMode = None; "
                     "ColorOp[0] = Add; } }\n");
    ASSERT_TRUE(e) << this->errors;
    Texture* tex = nullptr;
    ASSERT_EQ(OK, this->device->CreateTexture(4, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &tex));
    e->SetTexture(e->GetParameterByName("Tex"), tex);
    // Set before Begin, so restoring shows up as CULL_CW rather than the pass's None.
    this->device->SetRenderState(RS_CULLMODE, CULL_CW);

    uint32_t passes = 0;
    ASSERT_EQ(OK, e->Begin(&passes, GetParam().flags));
    EXPECT_EQ(1u, passes);
    e->BeginPass(0);
    e->EndPass();
    e->End();

    uint32_t cull = 0;
    uint32_t op = 0;
    uint32_t address = 0;
    this->device->GetRenderState(RS_CULLMODE, cull);
    this->device->GetTextureStageState(0, TSS_COLOROP, op);
    this->device->GetSamplerState(0, SAMP_ADDRESSU, address);
    BaseTexture* bound = nullptr;
    this->device->GetTexture(0, &bound);
    EXPECT_EQ(GetParam().statesBack ? uint32_t(CULL_CW) : uint32_t(CULL_NONE), cull);
    // 4 when states came back, otherwise the value the pass's ColorOp[0] = Add left on stage 0.
    EXPECT_EQ(GetParam().statesBack ? 4u : 7u, op);
    // WRAP is expected when sampler state came back; CLAMP is what sampler S set.
    EXPECT_EQ(GetParam().textureBack ? uint32_t(TADDRESS_WRAP) : uint32_t(TADDRESS_CLAMP), address);
    // Restored means no texture on unit 0; otherwise the texture bound through S is still there.
    EXPECT_EQ(GetParam().textureBack ? nullptr : static_cast<BaseTexture*>(tex), bound);
    // Released because GetTexture handed out a reference to the bound texture.
    SafeRelease(bound);
    // The parameter is cleared before the texture is released.
    e->SetTexture(e->GetParameterByName("Tex"), nullptr);
    tex->Release();
}

// KeepSamplers saves render and stage states but not sampler states, so only statesBack is true.
INSTANTIATE_TEST_SUITE_P(Flags, EffectSaveTest,
                         ::testing::Values(SaveCase{"SaveAll", 0, true, true},
                                           SaveCase{"SaveNothing",
                                                    FX_DONOTSAVESTATE | FX_DONOTSAVESHADERSTATE |
                                                        FX_DONOTSAVESAMPLERSTATE,
                                                    false, false},
                                           SaveCase{"KeepSamplers", FX_DONOTSAVESAMPLERSTATE, true, false}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(EffectTest, PassProtocolMisuseIsRefused)
{
    gfxtest::LogCapture log;
    Effect* e = Make("#kfx 1\ntechnique t { pass p { } }\n");
    ASSERT_TRUE(e) << this->errors;
    uint32_t passes = 0;
    // BeginPass and CommitChanges need a Begin and a current pass first.
    EXPECT_EQ(INVALIDCALL, e->BeginPass(0));
    EXPECT_EQ(INVALIDCALL, e->CommitChanges());
    ASSERT_EQ(OK, e->Begin(&passes, 0));
    // A second Begin before End is refused, as is a pass index past the technique's single pass
    // and a technique change while inside Begin.
    EXPECT_EQ(INVALIDCALL, e->Begin(&passes, 0));
    EXPECT_EQ(INVALIDCALL, e->BeginPass(1));
    EXPECT_EQ(INVALIDCALL, e->SetTechnique(e->GetTechnique(0)));
    // End still succeeds after the refused calls, so the effect leaves its Begin state.
    EXPECT_EQ(OK, e->End());
    EXPECT_TRUE(log.Contains("BeginPass(1) beyond the technique's passes"));
}

//------------------------------------------------------------------------------
TEST(EffectValidationTest, RequirementsMeetTheAdapterOrSoftwareProcessing)
{
    Driver* driver = nullptr;
    Device* device = nullptr;
    // Mixed vertex processing lets the test switch to software processing below without a new
    // device.
    ASSERT_NO_FATAL_FAILURE(OpenShaders20Device(CREATE_MIXED_VERTEXPROCESSING, driver, device));
    const std::string text = "#kfx 1\n"
                             "technique vs3 <string Requires = \"vs_3_0\";> { pass p { } }\n"
                             "technique ps3 <string Requires = \"ps_3_0\";> { pass p { } }\n"
                             "technique sm2 <string Requires = \"vs_2_0, ps_2_0\";> { pass p { } }\n";
    Effect* e = nullptr;
    ASSERT_EQ(OK, CreateEffect(device, text.data(), uint32_t(text.size()), "v.fx", nullptr, nullptr, 0, nullptr, &e,
                               nullptr));
    // The device's profiles follow the adapter's 2.0 caps; the requirements are checked against
    // these.
    EXPECT_STREQ("vs_2_0", GetVertexShaderProfile(device));
    EXPECT_STREQ("ps_2_0", GetPixelShaderProfile(device));
    EXPECT_EQ(FAIL, e->ValidateTechnique(e->GetTechniqueByName("vs3")));
    EXPECT_EQ(FAIL, e->ValidateTechnique(e->GetTechniqueByName("ps3")));
    TechniqueHandle next = nullptr;
    // A null start searches from the first technique; vs3 and ps3 fail, so sm2 is found.
    ASSERT_EQ(OK, e->FindNextValidTechnique(nullptr, &next));
    EXPECT_EQ(e->GetTechniqueByName("sm2"), next);
    // Nothing valid after sm2, so the search fails and sets next to null.
    EXPECT_EQ(FAIL, e->FindNextValidTechnique(next, &next));
    EXPECT_EQ(nullptr, next);

    // Software vertex processing runs vertex programs up to 3.0.
    device->SetSoftwareVertexProcessing(true);
    // Software processing lifts only the vertex limit, so ps3 still needs a pixel profile the
    // adapter lacks.
    EXPECT_EQ(OK, e->ValidateTechnique(e->GetTechniqueByName("vs3")));
    EXPECT_EQ(FAIL, e->ValidateTechnique(e->GetTechniqueByName("ps3")));
    e->Release();
    device->Release();
    driver->Release();
}

TEST_F(EffectTest, DescribesParametersTechniquesAndPasses)
{
    // Three parameters and two techniques; first has two passes, one with programs and one
    // without.
    Effect* e = Make(std::string("#kfx 1\nshared float4x4 Model : World <bool Instance = true; string UIName = \"m\";>;\n"
                                 "float4 Offsets[8];\ntextureCUBE Env;\n") +
                     PassPrograms +
                     "technique first <int Order = 2;> { pass lit { VertexProgram = vs; FragmentProgram = fs; }\n"
                     " pass fixed { } }\ntechnique second { pass p { } }\n");
    ASSERT_TRUE(e) << this->errors;
    EffectDesc desc = {};
    e->GetDesc(desc);
    EXPECT_EQ(3u, desc.parameters);
    EXPECT_EQ(2u, desc.techniques);

    ParameterDesc p = {};
    // Index 0 is Model, the first declared.
    ASSERT_EQ(OK, e->GetParameterDesc(e->GetParameter(0), p));
    EXPECT_STREQ("Model", p.name);
    EXPECT_STREQ("World", p.semantic);
    EXPECT_EQ(PARAMCLASS_MATRIX_ROWS, p.parameterClass);
    EXPECT_EQ(4u, p.rows);
    EXPECT_TRUE(p.shared);
    const Annotation* instance = e->GetAnnotation(e->GetParameter(0), "Instance");
    ASSERT_TRUE(instance);
    EXPECT_EQ(PARAMTYPE_BOOL, instance->type);
    // A bool annotation's number reads as 1.0 for true.
    EXPECT_EQ(1.0f, instance->number);
    EXPECT_EQ("m", e->GetAnnotation(e->GetParameter(0), "UIName")->text);
    e->GetParameterDesc(e->GetParameterByName("Offsets"), p);
    EXPECT_EQ(PARAMCLASS_VECTOR, p.parameterClass);
    EXPECT_EQ(8u, p.elements);
    e->GetParameterDesc(e->GetParameterByName("Env"), p);
    EXPECT_EQ(PARAMTYPE_TEXTURECUBE, p.type);
    // Name lookup keeps case, so "model" finds nothing.
    EXPECT_EQ(nullptr, e->GetParameterByName("model"));

    TechniqueHandle first = e->GetTechnique(0);
    // The first technique is current until SetTechnique chooses another.
    EXPECT_EQ(first, e->GetCurrentTechnique());
    EXPECT_EQ(2.0f, e->GetAnnotation(first, "Order")->number);
    TechniqueDesc t = {};
    e->GetTechniqueDesc(first, t);
    EXPECT_STREQ("first", t.name);
    EXPECT_EQ(2u, t.passes);
    PassDesc pass = {};
    e->GetPassDesc(e->GetPass(first, 0), pass);
    EXPECT_STREQ("lit", pass.name);
    EXPECT_TRUE(pass.hasVertexProgram);
    e->GetPassDesc(e->GetPass(first, 1), pass);
    EXPECT_FALSE(pass.hasVertexProgram);
    // first has passes 0 and 1, so index 2 gives null.
    EXPECT_EQ(nullptr, e->GetPass(first, 2));
    EXPECT_EQ(OK, e->SetTechnique(e->GetTechniqueByName("second")));
    EXPECT_EQ(e->GetTechnique(1), e->GetCurrentTechnique());
}

//------------------------------------------------------------------------------
class GlEffectTest : public ::testing::Test
{
protected:
    // Each test needs a real OpenGL device; when none opens, the test is skipped.
    void SetUp() override
    {
        if (!gfxtest::OpenGlDevice(GlOptions(), 16, this->driver, this->kit.device)) {
            K_TEST_NO_GL();
        }
    }
    void TearDown() override
    {
        // The effect goes before the device it was made on.
        SafeRelease(this->effect);
        gfxtest::CloseDevice(this->kit, this->driver);
    }
    /// Draws the quad of the target's left half with the effect's one pass
    /// on black; the target's pixels.
    std::vector<uint32_t> DrawLeftHalf()
    {
        Device* dev = this->kit.device;
        dev->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        VertexDeclaration* decl = nullptr;
        EXPECT_EQ(OK, dev->CreateVertexDeclaration(gfxtest::colorVertexElements, &decl));
        dev->SetVertexDeclaration(decl);
        uint32_t passes = 0;
        EXPECT_EQ(OK, this->effect->Begin(&passes, 0));
        EXPECT_EQ(OK, this->effect->BeginPass(0));
        // Spans pixel columns -0.5 to 7.5 and rows -0.5 to 15.5 of the 16 by 16 target, its left
        // half.
        const std::vector<gfxtest::ColorVertex> quad = gfxtest::ScreenQuad(-0.5f, -0.5f, 7.5f, 15.5f, 0.5f, 0, 16, 16);
        EXPECT_EQ(OK, this->kit.DrawTriangles(quad));
        this->effect->EndPass();
        this->effect->End();
        dev->SetVertexDeclaration(nullptr);
        SafeRelease(decl);
        return this->kit.ReadTarget();
    }

    Driver* driver = nullptr;
    gfxtest::DrawKit kit;
    Effect* effect = nullptr;
    // Handed to CreateEffect only by tests that include files.
    MapInclude include;
};

TEST_F(GlEffectTest, ProgramErrorsCarryTheCompilerTextAndTheFile)
{
    this->include.files["helpers.fx"] = "glsl common {\nfloat Helper() { return missing; }\n}\n";
    const std::string text = "#kfx 1\n#include \"helpers.fx\"\n"
                             "glsl vertex vs {\nvoid main() { gl_Position = vec4(Helper()); }\n}\n"
                             "glsl fragment fs {\nvoid main()\n{\n    o_COLOR0 = undeclared;\n}\n}\n"
                             "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; } }\n";
    std::string errors;
    EXPECT_EQ(FAIL, CreateEffect(this->kit.device, text.data(), uint32_t(text.size()), "main.fx", nullptr,
                                 &this->include, 0, nullptr, &this->effect, &errors));
    EXPECT_NE(std::string::npos, errors.find("main.fx:12: programs 'vs' and 'fs' do not build")) << errors;
    // The compiler's line is the line of the file: 9 of main.fx.
    EXPECT_NE(std::string::npos, errors.find("main.fx:9(")) << errors;
    // The error of the common block in helpers.fx keeps its own file and line.
    EXPECT_NE(std::string::npos, errors.find("helpers.fx:2(")) << errors;
    EXPECT_NE(std::string::npos, errors.find("undeclared")) << errors;
}

TEST_F(GlEffectTest, DrawsWithItsParametersAndSamplers)
{
    // Two samplers on two units (one naming its texture without <>), a
    // float4x3, and an input the program does not declare.
    const std::string text =
        "#kfx 1\ntexture A;\ntexture B;\nfloat4 Tint = {1, 1, 1, 1};\nfloat4x3 Move;\n"
        "sampler2D SA { Texture = <A>; }\nsampler2D SB { Texture = B; }\n"
        "glsl vertex vs {\nvoid main() { gl_Position = vec4(mul(a_POSITION0, Move), 1.0); }\n}\n"
        "glsl fragment fs {\nvoid main() { o_COLOR0 = (texture(SA, vec2(0.5)) + texture(SB, vec2(0.5))) * Tint; }\n}\n"
        "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; CullMode = None; ZEnable = False; } }\n";
    std::string errors;
    Device* dev = this->kit.device;
    // The texture and sampler setup depends on this build succeeding, so any compiler text is
    // printed on failure.
    ASSERT_EQ(OK, CreateEffect(dev, text.data(), uint32_t(text.size()), "draw.fx", nullptr, nullptr, 0, nullptr,
                               &this->effect, &errors))
        << errors;
    Texture* textures[2] = {};
    // One texel each: the first red at half strength, the second blue at half strength.
    const uint32_t colors[2] = {0xFF800000, 0xFF000080};
    for (int t = 0; t < 2; t++) {
        ASSERT_EQ(OK, dev->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &textures[t]));
        LockedRect locked = {};
        ASSERT_EQ(OK, textures[t]->LockRect(0, locked, nullptr, 0));
        *static_cast<uint32_t*>(locked.bits) = colors[t];
        textures[t]->UnlockRect(0);
    }
    Effect* e = this->effect;
    e->SetTexture(e->GetParameterByName("A"), textures[0]);
    e->SetTexture(e->GetParameterByName("B"), textures[1]);
    const float tint[4] = {1.0f, 1.0f, 0.5f, 1.0f};
    e->SetVector(e->GetParameterByName("Tint"), tint);
    // Moves the quad of the left half onto the right half.
    Matrix move = IdentityMatrix();
    move.m[3][0] = 1.0f;
    e->SetMatrix(e->GetParameterByName("Move"), move);

    const std::vector<uint32_t> pixels = DrawLeftHalf();
    // The left half stays black because Move shifted the quad away.
    EXPECT_EQ(0x000000u, gfxtest::PixelAt(pixels, 16, 4, 8));
    const uint32_t right = gfxtest::PixelAt(pixels, 16, 12, 8);
    // Red is 0x80 from A, and blue is B's 0x80 times the tint's 0.5, giving 0x40; the tolerance of
    // 2 allows for rounding.
    EXPECT_NEAR(0x80, int((right >> 16) & 0xFF), 2);
    EXPECT_NEAR(0x40, int(right & 0xFF), 2);
    // Textures are taken off the parameters before release.
    e->SetTexture(e->GetParameterByName("A"), nullptr);
    e->SetTexture(e->GetParameterByName("B"), nullptr);
    for (Texture* t : textures) {
        t->Release();
    }
}

// Both draws happen inside one BeginPass, so the switch to the green program must come from
// CommitChanges alone.
TEST_F(GlEffectTest, AStandInsProgramsDrawWhileItsValuesHold)
{
    // tFull draws red, its stand-in green while Mode is 1; the value changes
    // between two draws of one pass.
    const std::string text =
        "#kfx 1\nint Mode = 0;\n"
        "glsl vertex vs {\nvoid main() { gl_Position = a_POSITION0; }\n}\n"
        "glsl fragment red {\nvoid main() { o_COLOR0 = vec4(1.0, 0.0, 0.0, 1.0); }\n}\n"
        "glsl fragment green {\nvoid main() { o_COLOR0 = vec4(0.0, 1.0, 0.0, 1.0); }\n}\n"
        "technique tFull { pass p { VertexProgram = vs; FragmentProgram = red; CullMode = None; ZEnable = False; } }\n"
        "technique tCheap <string StandsInFor = \"tFull\"; int Mode = 1;>\n"
        "{ pass p { VertexProgram = vs; FragmentProgram = green; CullMode = None; ZEnable = False; } }\n";
    std::string errors;
    Device* dev = this->kit.device;
    ASSERT_EQ(OK, CreateEffect(dev, text.data(), uint32_t(text.size()), "standin.fx", nullptr, nullptr, 0, nullptr,
                               &this->effect, &errors))
        << errors;
    dev->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    VertexDeclaration* decl = nullptr;
    ASSERT_EQ(OK, dev->CreateVertexDeclaration(gfxtest::colorVertexElements, &decl));
    dev->SetVertexDeclaration(decl);
    const ParameterHandle mode = this->effect->GetParameterByName("Mode");
    uint32_t passes = 0;
    ASSERT_EQ(OK, this->effect->Begin(&passes, 0));
    ASSERT_EQ(OK, this->effect->BeginPass(0));
    // Mode is still 0 here, so tFull's red program draws the left half.
    EXPECT_EQ(OK, this->kit.DrawTriangles(gfxtest::ScreenQuad(-0.5f, -0.5f, 7.5f, 15.5f, 0.5f, 0, 16, 16)));
    // Mode 1 meets tCheap's condition, so the next draw uses the green program.
    this->effect->SetInt(mode, 1);
    this->effect->CommitChanges();
    EXPECT_EQ(OK, this->kit.DrawTriangles(gfxtest::ScreenQuad(7.5f, -0.5f, 15.5f, 15.5f, 0.5f, 0, 16, 16)));
    this->effect->EndPass();
    this->effect->End();
    dev->SetVertexDeclaration(nullptr);
    SafeRelease(decl);
    const std::vector<uint32_t> pixels = this->kit.ReadTarget();
    ASSERT_EQ(size_t(16 * 16), pixels.size());
    // Row 8, column 3 lies in the left quad, drawn red; column 12 of the same row lies in the
    // right quad, drawn green.
    EXPECT_EQ(0xFFFF0000u, pixels[8 * 16 + 3]);
    EXPECT_EQ(0xFF00FF00u, pixels[8 * 16 + 12]);
}

// A matrix array too large for plain uniforms reaches the program through a
// uniform block: the last of 72 matrices moves the quad, a vector array of
// 100 gives its colour.
TEST_F(GlEffectTest, LargeArraysReachTheProgramThroughUniformBlocks)
{
    // Pick is 71, the last palette index, and the fragment reads Colors[99], the last vector.
    const std::string text =
        "#kfx 1\nfloat4x4 Palette[72];\nfloat4 Colors[100];\nint Pick = 71;\n"
        "glsl vertex vs {\nvoid main() { gl_Position = mul(vec4(a_POSITION0.xyz, 1.0), Palette[Pick]); }\n}\n"
        "glsl fragment fs {\nvoid main() { o_COLOR0 = Colors[99]; }\n}\n"
        "technique t { pass p { VertexProgram = vs; FragmentProgram = fs; CullMode = None; ZEnable = False; } }\n";
    std::string errors;
    Device* dev = this->kit.device;
    ASSERT_EQ(OK, CreateEffect(dev, text.data(), uint32_t(text.size()), "blocks.fx", nullptr, nullptr, 0, nullptr,
                               &this->effect, &errors))
        << errors;
    Effect* e = this->effect;
    std::vector<Matrix> palette(72, IdentityMatrix());
    // Only the last one moves the quad of the left half onto the right half.
    palette[71].m[3][0] = 1.0f;
    ASSERT_EQ(OK, e->SetMatrixArray(e->GetParameterByName("Palette"), palette.data(), 72));
    std::vector<float> colors(400, 0.0f);
    // Vector 99 starts at float 396, since 99 times 4 is 396: red 1, green 0, blue 0.5, alpha 1.
    colors[396] = 1.0f;
    colors[398] = 0.5f;
    colors[399] = 1.0f;
    ASSERT_EQ(OK, e->SetVectorArray(e->GetParameterByName("Colors"), colors.data(), 100));

    // Only matrix 71 moves the quad, so a wrong matrix leaves the right half black.
    const std::vector<uint32_t> pixels = DrawLeftHalf();
    EXPECT_EQ(0x000000u, gfxtest::PixelAt(pixels, 16, 4, 8));
    const uint32_t right = gfxtest::PixelAt(pixels, 16, 12, 8);
    // Red at full strength, 0xFF, and blue at half, 0x80, within a rounding tolerance of 2.
    EXPECT_NEAR(0xFF, int((right >> 16) & 0xFF), 2);
    EXPECT_NEAR(0x80, int(right & 0xFF), 2);
}

} // namespace
