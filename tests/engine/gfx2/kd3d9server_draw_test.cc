// The Direct3D 9 server's frame, state and drawing on the Null device: the
// shared parameters, lights by lighting type, targets, scissor and clip
// planes, bindings that skip repeats, the draw loops and the counters.
#include "shadertestkit.h"
#include "gfx2/kd3d9mesharray.h"
#include "gfx2/kd3d9texture.h"
#include "gfx2/kinstancestream.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxdevice.h"

#include <cmath>

namespace
{

// One technique with two identical passes, so each draw runs the device twice. MatDiffuse is
// declared here for the instance stream to write.
const char* const TwoPasses = "#kfx 1\n"
                              "glsl vertex vs { void main() { gl_Position = vec4(0.0); } }\n"
                              "glsl fragment fs { void main() { o_COLOR0 = vec4(1.0); } }\n"
                              "float4 MatDiffuse;\n"
                              "technique t { pass a { VertexProgram = vs; FragmentProgram = fs; }\n"
                              "              pass b { VertexProgram = vs; FragmentProgram = fs; } }\n";

// Reads a kernel environment variable as an integer. It gives -1 when the path does not exist, so
// a missing counter fails the comparison instead of dereferencing null.
int Watched(kKernelServer* ks, const char* name)
{
    kEnv* env = static_cast<kEnv*>(ks->Lookup(name));
    return env ? env->GetI() : -1;
}

::testing::AssertionResult Near(const vector4& expected, const vector4& actual)
{
    // The sum of the absolute component differences must be below 1e-5.
    const float d = std::fabs(expected.x - actual.x) + std::fabs(expected.y - actual.y) +
                    std::fabs(expected.z - actual.z) + std::fabs(expected.w - actual.w);
    if (d < 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << "), got (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ", " << actual.w << ")";
}

} // namespace

// Adds frame helpers and reads of the shared shader's effect parameters to the shader test
// fixture.
class kD3D9DrawTest : public kShaderTest
{
protected:
    // A failed ASSERT here returns only from this helper, and gtest still marks the test failed.
    void BeginScene()
    {
        ASSERT_TRUE(gfx->BeginFrame());
        ASSERT_TRUE(gfx->BeginScene());
    }
    // Closes in the reverse order of BeginScene. The counters are read only after this has run.
    void EndScene()
    {
        gfx->EndScene();
        gfx->PresentScene();
        gfx->EndFrame();
    }
    kShader2* Shared() const { return gfx->GetSharedShader(); }
    // The cast assumes the shared shader is a kD3D9Shader.
    vector4 SharedVector(const char* param) const
    {
        return EffectVector(static_cast<kD3D9Shader*>(Shared()), param);
    }
};

// Each pass makes one device draw, so gfxNumDrawCalls reaches 4. The primitives are counted once
// per server draw call: 6 indices as a list give 2, and 4 vertices as a strip give 2.
TEST_F(kD3D9DrawTest, TwoPassTechniqueDrawsTwiceAndCountsThePrimitivesOnce)
{
    Open();
    kD3D9Shader* shader = LoadShader("two.fx", TwoPasses);
    kD3D9Mesh* quad = QuadMesh();
    BeginScene();
    gfx->SetMesh(quad, quad);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->SetShader(shader);
    // Clearing here leaves only the draw's own device calls to be counted.
    Null()->ClearCalls();
    gfx->DrawIndexed(kGfxServer2::TriangleList);
    EXPECT_EQ(2u, Null()->CountCalls(gfx::CallDrawIndexedPrimitive));
    EXPECT_EQ(2u, Null()->CountCalls(gfx::CallSetProgram));
    gfx->Draw(kGfxServer2::TriangleStrip);
    EXPECT_EQ(2u, Null()->CountCalls(gfx::CallDrawPrimitive));
    EndScene();
    EXPECT_EQ(4, Watched(kernel.Get(), "/sys/var/gfxNumDrawCalls"));
    EXPECT_EQ(2 + 2, Watched(kernel.Get(), "/sys/var/gfxNumPrimitives"));
}

// DrawIndexedNS draws inside the pass the caller opened and makes a single device call.
TEST_F(kD3D9DrawTest, DrawsSendTheRangesTheCallerSet)
{
    Open();
    kD3D9Shader* shader = LoadShader("two.fx", TwoPasses);
    kD3D9Mesh* quad = QuadMesh();
    BeginScene();
    gfx->SetMesh(quad, quad);
    gfx->SetVertexRange(1, 3);
    gfx->SetIndexRange(3, 3);
    gfx->SetShader(shader);
    // Begin returns the technique's pass count.
    ASSERT_EQ(2, shader->Begin(false));
    shader->BeginPass(0);
    Null()->ClearCalls();
    gfx->DrawIndexedNS(kGfxServer2::TriangleList);
    shader->EndPass();
    shader->End();
    ASSERT_EQ(1u, Null()->CountCalls(gfx::CallDrawIndexedPrimitive));
    // After the primitive type come base vertex 0, the vertex range's start 1 and count 3, the
    // first index 3, and one triangle from 3 indices.
    EXPECT_EQ("DrawIndexedPrimitive(4, 0, 1, 3, 3, 1)", Null()->GetCalls().back().Text());
    EndScene();
    EXPECT_EQ(1, Watched(kernel.Get(), "/sys/var/gfxNumDrawCalls"));
    EXPECT_EQ(1, Watched(kernel.Get(), "/sys/var/gfxNumPrimitives"));
}

// The first bind sets the vertex stream and the indices. An identical bind makes no device call,
// and binding null clears stream 0.
TEST_F(kD3D9DrawTest, BindingTheBoundMeshAgainCostsNoDeviceCall)
{
    Open();
    kD3D9Mesh* quad = QuadMesh();
    Null()->ClearCalls();
    gfx->SetMesh(quad, quad);
    EXPECT_EQ(1u, Null()->CountCalls(gfx::CallSetStreamSource));
    EXPECT_EQ(1u, Null()->CountCalls(gfx::CallSetIndices));
    Null()->ClearCalls();
    gfx->SetMesh(quad, quad);
    EXPECT_TRUE(Null()->GetCalls().empty());
    gfx->SetMesh(nullptr, nullptr);
    EXPECT_EQ(1u, Null()->CountCalls(gfx::CallSetStreamSource));
    gfx::VertexBuffer* bound = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    gfx->GetD3D9Device()->GetStreamSource(0, &bound, offset, stride);
    EXPECT_EQ(nullptr, bound);
}

// Both slots load quad.kvx2 from the test directory, so only streams 0 and 1 get buffers.
TEST_F(kD3D9DrawTest, MeshArrayBindsItsStreamsOnce)
{
    Open();
    QuadMesh();
    kD3D9MeshArray* array = static_cast<kD3D9MeshArray*>(gfx->NewMeshArray(nullptr));
    owned.push_back(array);
    array->SetFilenameAt(0, (dir / "quad.kvx2").c_str());
    array->SetFilenameAt(1, (dir / "quad.kvx2").c_str());
    ASSERT_TRUE(array->Load()) << kernel.log.GetText();
    Null()->ClearCalls();
    gfx->SetMeshArray(array);
    gfx::Device* device = gfx->GetD3D9Device();
    for (uint32_t stream : { 0u, 1u, 2u, 3u }) {
        gfx::VertexBuffer* bound = nullptr;
        uint32_t offset = 0;
        uint32_t stride = 0;
        device->GetStreamSource(stream, &bound, offset, stride);
        // Streams 0 and 1 are expected bound and 2 and 3 empty.
        EXPECT_EQ(stream < 2, bound != nullptr) << "stream " << stream;
        gfx::SafeRelease(bound);
    }
    Null()->ClearCalls();
    gfx->SetMeshArray(array);
    // Setting the array that is already bound is skipped entirely.
    EXPECT_TRUE(Null()->GetCalls().empty());
    gfx->SetMeshArray(nullptr);
    // Unbinding clears 16 stream slots, not just the 2 the array used.
    EXPECT_EQ(16u, Null()->CountCalls(gfx::CallSetStreamSource));
}

// Three instances make three device draws, each preceded by one uniform upload. The counters
// record one draw call and 3 x 2 triangles.
TEST_F(kD3D9DrawTest, InstancedDrawSetsEachInstanceThenDraws)
{
    Open();
    kD3D9Shader* shader = LoadShader("two.fx", TwoPasses);
    kD3D9Mesh* quad = QuadMesh();
    kInstanceStream* stream = gfx->NewInstanceStream(nullptr);
    owned.push_back(stream);
    kInstanceStream::Declaration decl;
    // A single Float4 component, written into MatDiffuse per instance.
    decl.Append(kInstanceStream::Component(kShaderArg::Float4, kShaderState::MatDiffuse));
    stream->SetDeclaration(decl);
    ASSERT_TRUE(stream->Load());
    stream->Lock(kInstanceStream::Write);
    for (int i = 0; i < 3; i++) {
        // Instance i gets (i, 0, 0, 1), so the last one drawn leaves x = 2 in the effect.
        stream->WriteFloat4(vector4(float(i), 0, 0, 1));
    }
    stream->Unlock();

    BeginScene();
    gfx->SetMesh(quad, quad);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->SetShader(shader);
    gfx->SetInstanceStream(stream);
    shader->Begin(false);
    shader->BeginPass(0);
    Null()->ClearCalls();
    gfx->DrawIndexedNS(kGfxServer2::TriangleList);
    EXPECT_EQ(3u, Null()->CountCalls(gfx::CallDrawIndexedPrimitive));
    // Each instance's colour reaches the program before its draw.
    EXPECT_EQ(3u, Null()->CountCalls(gfx::CallSetUniform));
    EXPECT_EQ(2.0f, EffectVector(shader, "MatDiffuse").x);
    shader->EndPass();
    shader->End();
    // Cleared before the scene ends so later draws are not instanced.
    gfx->SetInstanceStream(nullptr);
    EndScene();
    EXPECT_EQ(1, Watched(kernel.Get(), "/sys/var/gfxNumDrawCalls"));
    EXPECT_EQ(3 * 2, Watched(kernel.Get(), "/sys/var/gfxNumPrimitives"));
}

//------------------------------------------------------------------------------
TEST_F(kD3D9DrawTest, FrameAndSceneSetTimeResolutionAndHalfPixel)
{
    // A 64 x 32 display gives a half pixel of 0.5/64 = 0.0078125 by 0.5/32 = 0.015625.
    Open(gfx::DefaultAdapterInfo(), 64, 32);
    ASSERT_TRUE(Shared());
    // Stopped, so no real time passes before BeginFrame reads it.
    kTimeServer::Instance()->StopTime();
    kTimeServer::Instance()->SetTime(12.5);
    BeginScene();
    EXPECT_TRUE(Near(vector4(12.5f, 0, 0, 0), vector4(SharedVector("Time").x, 0, 0, 0)));
    EXPECT_TRUE(Near(vector4(64, 32, 0, 0), SharedVector("DisplayResolution")));
    EXPECT_TRUE(Near(vector4(0.5f / 64, 0.5f / 32, 0, 0), SharedVector("HalfPixelSize")));
    EndScene();

    // Once a 16 x 8 target is bound, DisplayResolution follows the target instead of the display.
    kTexture2* target = gfx->NewRenderTarget("rt", 16, 8, kTexture2::X8R8G8B8, kTexture2::RenderTargetColor);
    ASSERT_TRUE(target);
    owned.push_back(target);
    gfx->SetRenderTarget(0, target);
    BeginScene();
    EXPECT_TRUE(Near(vector4(16, 8, 0, 0), SharedVector("DisplayResolution")));
    EndScene();
    gfx->SetRenderTarget(0, nullptr);
    // The time server is a shared instance, so its clock is restarted for later tests.
    kTimeServer::Instance()->StartTime();
}

// A view translated by x 3 puts the eye at -3. The model translated by z -2 moves the eye to (-3,
// 0, 2) in model space. ModelView carries both translations.
TEST_F(kD3D9DrawTest, TransformsReachTheSharedShaderAsTheTableSays)
{
    Open();
    matrix44 view;
    view.m[3][0] = 3.0f;
    matrix44 model;
    model.m[3][2] = -2.0f;
    gfx->SetTransform(kGfxServer2::View, view);
    EXPECT_TRUE(Near(vector4(-3, 0, 0, 0), SharedVector("EyePos")));
    gfx->SetTransform(kGfxServer2::Model, model);
    EXPECT_TRUE(Near(vector4(-3, 0, 2, 0), SharedVector("ModelEyePos")));
    kD3D9Shader* shared = static_cast<kD3D9Shader*>(Shared());
    EXPECT_EQ(-2.0f, EffectMatrix(shared, "Model").m[3][2]);
    EXPECT_EQ(3.0f, EffectMatrix(shared, "ModelView").m[3][0]);

    // With MvpOnly only the product and the model eye position follow.
    matrix44 other;
    other.m[3][1] = 5.0f;
    // Under MvpOnly the Model parameter keeps its old values, while the product and ModelEyePos
    // update: eye (-3, 0, 0) less model (0, 5, 0) gives (-3, -5, 0).
    gfx->SetHint(kGfxServer2::MvpOnly, true);
    gfx->SetTransform(kGfxServer2::Model, other);
    EXPECT_EQ(-2.0f, EffectMatrix(shared, "Model").m[3][2]);
    EXPECT_EQ(0.0f, EffectMatrix(shared, "Model").m[3][1]);
    const matrix44 mvp = EffectMatrix(shared, "ModelViewProjection");
    EXPECT_TRUE(Near(vector4(gfx->GetTransform(kGfxServer2::ModelViewProjection).m[3][0],
                             gfx->GetTransform(kGfxServer2::ModelViewProjection).m[3][1], 0, 0),
                     vector4(mvp.m[3][0], mvp.m[3][1], 0, 0)));
    EXPECT_TRUE(Near(vector4(-3, -5, 0, 0), SharedVector("ModelEyePos")));
    gfx->SetHint(kGfxServer2::MvpOnly, false);

    matrix44 texture;
    texture.m[2][0] = 0.25f;
    // Texture transform 2 reaches TextureTransform2.
    gfx->SetTransform(kGfxServer2::Texture2, texture);
    EXPECT_EQ(0.25f, EffectMatrix(shared, "TextureTransform2").m[2][0]);
}

//------------------------------------------------------------------------------
namespace
{

// The light sits at (1, 2, 3) with its z axis along +y and its y axis along -z. It has a coloured
// diffuse and an ambient of 0.2.
kLight TestLight(kLight::Type type, float range)
{
    kLight light;
    light.SetType(type);
    light.SetRange(range);
    matrix44 m;
    m.m[2][0] = 0.0f;
    m.m[2][1] = 1.0f;
    m.m[2][2] = 0.0f;
    m.m[1][1] = 0.0f;
    m.m[1][2] = -1.0f;
    m.m[3][0] = 1.0f;
    m.m[3][1] = 2.0f;
    m.m[3][2] = 3.0f;
    light.SetTransform(m);
    light.SetDiffuse(vector4(1.0f, 0.5f, 0.25f, 1.0f));
    light.SetAmbient(vector4(0.2f, 0.2f, 0.2f, 1.0f));
    return light;
}

} // namespace

// Under FFP, AddLight returns the running count and lights fill device slots from 0. The
// directional light points down its negated z axis, so direction y is -1.
TEST_F(kD3D9DrawTest, FixedFunctionLightsBecomeDeviceLights)
{
    Open();
    gfx->SetLightingType(kGfxServer2::FFP);
    BeginScene();
    gfx::Device* device = gfx->GetD3D9Device();
    EXPECT_EQ(1, gfx->AddLight(TestLight(kLight::Point, 10.0f)));
    kLight second = TestLight(kLight::Directional, 4.0f);
    second.SetAmbient(vector4(1, 1, 1, 1));
    EXPECT_EQ(2, gfx->AddLight(second));

    gfx::Light l = {};
    ASSERT_EQ(gfx::OK, device->GetLight(0, l));
    EXPECT_EQ(gfx::LIGHT_POINT, l.type);
    EXPECT_EQ(2.0f, l.position.y);
    EXPECT_EQ(0.5f, l.attenuation1);
    EXPECT_EQ(0.0f, l.attenuation0);
    EXPECT_EQ(10.0f, l.range);
    ASSERT_EQ(gfx::OK, device->GetLight(1, l));
    EXPECT_EQ(gfx::LIGHT_DIRECTIONAL, l.type);
    EXPECT_EQ(-1.0f, l.direction.y);
    bool enabled = false;
    device->GetLightEnable(1, enabled);
    EXPECT_TRUE(enabled);
    // The ambient colour is the scene's first light's.
    uint32_t ambient = 0;
    device->GetRenderState(gfx::RS_AMBIENT, ambient);
    // The second light's ambient of 1 is ignored.
    EXPECT_EQ(kD3D9Server::ColorToDevice(0.2f, 0.2f, 0.2f, 1.0f), ambient);
    EndScene();

    // The next scene begins without lights.
    BeginScene();
    // Slot 0 is disabled again once the next scene begins.
    device->GetLightEnable(0, enabled);
    EXPECT_FALSE(enabled);
    EndScene();
}

// Under shader lighting each AddLight overwrites the shared Light parameters. After the
// directional light, LightType and the Light transform are that light's.
TEST_F(kD3D9DrawTest, ShaderLightsBecomeSharedParameters)
{
    Open();
    gfx->SetLightingType(kGfxServer2::Shader);
    BeginScene();
    gfx->AddLight(TestLight(kLight::Point, 10.0f));
    EXPECT_TRUE(Near(vector4(1, 2, 3, 0), SharedVector("LightPos")));
    EXPECT_TRUE(Near(vector4(1.0f, 0.5f, 0.25f, 1.0f), SharedVector("LightDiffuse")));
    EXPECT_EQ(10.0f, SharedVector("LightRange").x);
    gfx->AddLight(TestLight(kLight::Directional, 10.0f));
    // A directional light's LightPos is its z axis.
    EXPECT_TRUE(Near(vector4(0, 1, 0, 0), SharedVector("LightPos")));
    gfx::Effect* effect = static_cast<kD3D9Shader*>(Shared())->GetEffect();
    int32_t type = -1;
    effect->GetInt(effect->GetParameterByName("LightType"), type);
    EXPECT_EQ(int(kLight::Directional), type);
    EXPECT_EQ(1.0f, gfx->GetTransform(kGfxServer2::Light).m[3][0]);
    EndScene();
}

//------------------------------------------------------------------------------
TEST_F(kD3D9DrawTest, RenderTargetsKeepTheScissorRelativeToTheirSize)
{
    // The scissor is given as fractions of the target's left, top, right and bottom. On 64 x 64
    // that makes left 0.25*64 = 16 and bottom 0.5*64 = 32.
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    info.caps.numSimultaneousRTs = 2;
    Open(info, 64, 64);
    gfx::Device* device = gfx->GetD3D9Device();
    gfx->SetScissorRect(vector4(0.25f, 0.25f, 0.75f, 0.5f));
    gfx::Rect rect = {};
    device->GetScissorRect(rect);
    EXPECT_EQ(16, rect.left);
    EXPECT_EQ(32, rect.bottom);

    kTexture2* target = gfx->NewRenderTarget("rt", 32, 16, kTexture2::X8R8G8B8, kTexture2::RenderTargetColor);
    ASSERT_TRUE(target);
    owned.push_back(target);
    gfx->SetRenderTarget(0, target);
    gfx::Surface* bound = nullptr;
    device->GetRenderTarget(0, &bound);
    EXPECT_EQ(static_cast<kD3D9Texture*>(target)->GetRenderTargetSurface(), bound);
    gfx::SafeRelease(bound);
    device->GetScissorRect(rect);
    // The same fractions on the 32 x 16 target give 0.25*32 = 8 and 0.5*16 = 8.
    EXPECT_EQ(8, rect.left);
    EXPECT_EQ(8, rect.bottom);

    // Index 2 is beyond this device's targets: kept, not set.
    Null()->ClearCalls();
    gfx->SetRenderTarget(2, target);
    EXPECT_EQ(target, gfx->GetRenderTarget(2));
    EXPECT_EQ(0u, Null()->CountCalls(gfx::CallSetRenderTarget));
    gfx->SetRenderTarget(2, nullptr);

    // Clearing target 0 rebinds the back buffer and a depth surface and restores the 64 x 64
    // scissor.
    gfx->SetRenderTarget(0, nullptr);
    gfx::Surface* back = nullptr;
    device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back);
    device->GetRenderTarget(0, &bound);
    EXPECT_EQ(back, bound);
    gfx::SafeRelease(bound);
    gfx::SafeRelease(back);
    gfx::Surface* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    EXPECT_NE(nullptr, depth);
    gfx::SafeRelease(depth);
    device->GetScissorRect(rect);
    EXPECT_EQ(16, rect.left);
    EXPECT_EQ(32, rect.bottom);
}

// The device offers two planes, so three planes enable only bits 0 and 1 (mask 3), but the server
// keeps all three.
TEST_F(kD3D9DrawTest, ClipPlanesStopAtWhatTheDeviceOffers)
{
    gfx::AdapterInfo info = gfx::DefaultAdapterInfo();
    info.caps.maxUserClipPlanes = 2;
    Open(info);
    gfx::Device* device = gfx->GetD3D9Device();
    kArray<plane> planes;
    planes.Append(plane(1, 0, 0, 0));
    planes.Append(plane(0, 1, 0, 0.5f));
    planes.Append(plane(0, 0, 1, 0));
    gfx->SetClipPlanes(planes);
    uint32_t enabled = 0;
    device->GetRenderState(gfx::RS_CLIPPLANEENABLE, enabled);
    EXPECT_EQ(3u, enabled);
    float p[4] = {};
    device->GetClipPlane(1, p);
    EXPECT_EQ(0.5f, p[3]);
    EXPECT_EQ(3, gfx->GetClipPlanes().Size());

    // An empty array clears the enable mask.
    gfx->SetClipPlanes(kArray<plane>());
    device->GetRenderState(gfx::RS_CLIPPLANEENABLE, enabled);
    EXPECT_EQ(0u, enabled);

    // The dx7 feature set leaves the device's planes alone.
    gfx->SetFeatureSetOverride(kGfxServer2::DX7);
    gfx->SetClipPlanes(planes);
    device->GetRenderState(gfx::RS_CLIPPLANEENABLE, enabled);
    EXPECT_EQ(0u, enabled);
}

TEST_F(kD3D9DrawTest, ColoursSaturateInsteadOfWrapping)
{
    // Each channel is clamped to 0..1 and packed as ARGB: -0.5 gives 00, 1.5 and 2.0 give FF, and
    // 0.5 gives 0x7F (127.5 truncated).
    EXPECT_EQ(0xFF00FF00u, kD3D9Server::ColorToDevice(-0.5f, 1.5f, 0.0f, 2.0f));
    EXPECT_EQ(0x7F00FF7Fu, kD3D9Server::ColorToDevice(0.0f, 1.0f, 0.5f, 0.5f));
}

TEST_F(kD3D9DrawTest, TheLayersLinesGoToTheEngineLog)
{
    Open();
    // The device layer rejects this state type, and its message appears in the engine's kernel
    // log.
    gfx->GetD3D9Device()->SetRenderState(gfx::RenderStateType(3), 1);
    EXPECT_TRUE(kernel.log.Contains("gfx::Device::SetRenderState(): no render state 3")) << kernel.log.GetText();
}

TEST_F(kD3D9DrawTest, OpeningWithoutSharedShaderFilesGoesOnWithoutThem)
{
    // The shaders assign points at the test directory, where this test wrote no shader file.
    // Opening logs "no shader file", leaves the shared shader null, and transforms and scenes
    // still run.
    kFileServer2::Instance()->SetAssign("shaders", dir.Path().c_str());
    MakeServer();
    ASSERT_TRUE(OpenDisplay(64, 64));
    EXPECT_EQ(nullptr, gfx->GetSharedShader());
    EXPECT_TRUE(kernel.log.Contains("no shader file"));
    gfx->SetTransform(kGfxServer2::Model, matrix44());
    BeginScene();
    EndScene();
}
