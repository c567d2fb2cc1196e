/*
 * Provides recording test classes for the gfx, mesh, texture, shader, font, sound and audio server
 * kinds. None of them draws or plays. The gfx server logs calls, turns drawn vertices into screen
 * quads and keeps text and lines, while the resources load by file-name rules. kGuiFixture
 * registers these classes next to the real script, resource, input, audio and GUI classes, builds
 * the server tree and drives frames through input events, Trigger and Render. kGuiWidgetFixture
 * adds a skin, root window, listener and full-screen window on top. The shader and texture classes
 * write into whatever gfx server instance exists, so the fixture's recording server must be
 * created first.
 */
#include "guitestkit.h"
#include "gfx2/kshaderstate.h"
#include "gui/kguiwindow.h"
#include "input/kinputevent.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "audio3/kaudio3classes.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguiclasses.h"
#include "input/kinputclasses.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "resource/kresourceserver.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace
{

// One factory per module, constructing the class through kNew.
template<class TYPE>
kRoot* New()
{
    return kNew(TYPE);
}

// Defines Init<cls>, which names the class, sets its instance size and adds it under the given
// parent class name in the kernel.
#define K_TEST_CLASS(cls, parent)                                  \
    bool Init##cls(kClass* cl, kKernelServer* ks)                  \
    {                                                              \
        cl->SetProperName(#cls);                                   \
        cl->SetInstanceSize(sizeof(cls));                          \
        ks->AddClass(parent, cl);                                  \
        return true;                                               \
    }

K_TEST_CLASS(kRecordingGfxServer, "kgfxserver2")
K_TEST_CLASS(kTestMesh, "kmesh2")
K_TEST_CLASS(kTestTexture, "ktexture2")
K_TEST_CLASS(kTestShader, "kshader2")
K_TEST_CLASS(kGuiTestFont, "kfont2")
K_TEST_CLASS(kTestSound, "ksound3")
K_TEST_CLASS(kTestAudioServer, "kaudioserver3")
K_TEST_CLASS(kGuiTestListener, "kguiwidget")
K_TEST_CLASS(kGuiTestBgWindow, "kguiwindow")

std::map<std::string, std::pair<int, int> >& FileSizes()
{
    // This function-local map of file name to (width, height) is shared by all test textures and
    // outlives each test. The fixture constructor therefore clears it.
    static std::map<std::string, std::pair<int, int> > sizes;
    return sizes;
}

kRecordingGfxServer* Recorder()
{
    // The cast holds only while the gfx singleton is the fixture's "krecordinggfxserver".
    return static_cast<kRecordingGfxServer*>(kGfxServer2::Instance());
}

std::string Format4(const char* what, const vector4& v)
{
    char buf[128];
    // %g keeps the numbers short. For example, (1, 0.5, 0, 1) reads "MatDiffuse 1 0.5 0 1". Longer
    // text is cut at 127 characters.
    snprintf(buf, sizeof(buf), "%s %g %g %g %g", what, v.x, v.y, v.z, v.w);
    return buf;
}

} // namespace

const kClassModule kRecordingGfxServer::Module = { "krecordinggfxserver", InitkRecordingGfxServer,
                                                   New<kRecordingGfxServer> };
const kClassModule kTestMesh::Module = { "ktestmesh", InitkTestMesh, New<kTestMesh> };
const kClassModule kTestTexture::Module = { "ktesttexture", InitkTestTexture, New<kTestTexture> };
const kClassModule kTestShader::Module = { "ktestshader", InitkTestShader, New<kTestShader> };
const kClassModule kGuiTestFont::Module = { "kguitestfont", InitkGuiTestFont, New<kGuiTestFont> };
const kClassModule kTestSound::Module = { "ktestsound", InitkTestSound, New<kTestSound> };
const kClassModule kTestAudioServer::Module = { "ktestaudioserver", InitkTestAudioServer,
                                                New<kTestAudioServer> };

const kClassModule kGuiTestListener::Module = { "kguitestlistener", InitkGuiTestListener,
                                                New<kGuiTestListener> };

const kClassModule kGuiTestBgWindow::Module = { "kguitestbgwindow", InitkGuiTestBgWindow,
                                                New<kGuiTestBgWindow> };

// The null entry ends the list for kAddModules.
const kClassModule* const kGuiTestClasses[] = {
    &kRecordingGfxServer::Module,
    &kTestMesh::Module,
    &kTestTexture::Module,
    &kTestShader::Module,
    &kGuiTestFont::Module,
    &kTestSound::Module,
    &kTestAudioServer::Module,
    &kGuiTestListener::Module,
    &kGuiTestBgWindow::Module,
    nullptr,
};

//------------------------------------------------------------------------------
const float kRecordingGfxServer::CharWidth = 0.01f;
const float kRecordingGfxServer::LineHeight = 0.02f;

// A shader Begin reports a single pass unless a test changes numPasses.
kRecordingGfxServer::kRecordingGfxServer() :
    numPasses(1)
{
}

kMesh2* kRecordingGfxServer::NewMesh(const char* rsrcName)
{
    // Resources are created by class name, so the GUI gets test classes wherever it asks gfx for a
    // mesh, texture, shader or font.
    return static_cast<kMesh2*>(
        this->refResourceServer->NewResource("ktestmesh", rsrcName, kResource::Mesh));
}

kTexture2* kRecordingGfxServer::NewTexture(const char* rsrcName)
{
    return static_cast<kTexture2*>(
        this->refResourceServer->NewResource("ktesttexture", rsrcName, kResource::Texture));
}

kShader2* kRecordingGfxServer::NewShader(const char* rsrcName)
{
    return static_cast<kShader2*>(
        this->refResourceServer->NewResource("ktestshader", rsrcName, kResource::Shader));
}

kFont2* kRecordingGfxServer::NewFont(const char* rsrcName, const kFontDesc& /*fontDesc*/)
{
    // Each font request is logged with its resource name, and the description is ignored.
    this->log.push_back(std::string("font ") + rsrcName);
    return static_cast<kFont2*>(
        this->refResourceServer->NewResource("kguitestfont", rsrcName, kResource::Font));
}

kTexture2* kRecordingGfxServer::NewRenderTarget(const char* rsrcName, int width, int height,
                                                int /*format*/, int /*usageFlags*/)
{
    kTestTexture* tex = static_cast<kTestTexture*>(
        this->refResourceServer->NewResource("ktesttexture", rsrcName, kResource::Texture));
    // The size is set before Load. A render target with an empty file name keeps it, because
    // LoadResource resizes only when a file name is set.
    tex->SetWidth(width);
    tex->SetHeight(height);
    tex->Load();
    return tex;
}

void kRecordingGfxServer::SetDisplayMode(const kDisplayMode2& mode)
{
    this->displayMode = mode;
}

const kDisplayMode2& kRecordingGfxServer::GetDisplayMode() const
{
    return this->displayMode;
}

void kRecordingGfxServer::DrawNS(PrimitiveType /*primType*/)
{
    // The log records the drawn vertex count. For example, one quad drawn as two triangles logs
    // "draw 6".
    this->log.push_back("draw " + std::to_string(this->vertexRangeNum));
    // The MVP transform in effect at draw time is kept for tests to check.
    this->lastMvp = this->GetTransform(ModelViewProjection);
    kMesh2* mesh = this->refMesh.Get();
    const int width = mesh->GetVertexWidth();
    // Only the vertex range being drawn is copied, starting at vertexRangeFirst whole vertices
    // into the buffer.
    const float* v = mesh->LockVertices() + this->vertexRangeFirst * width;
    this->lastVertices.assign(v, v + this->vertexRangeNum * width);
    mesh->UnlockVertices();
    // Vertices 1 and 3 of each six hold the corners: x - 0.5, 0.5 - y, u, 1 - uv y.
    const size_t stride = size_t(width);
    // Every full run of six vertices becomes one quad, and a shorter remainder is dropped. Vertex
    // 0 (a) and vertex 2 (c) are opposite corners. Screen x is x + 0.5 and screen y is 0.5 - y, so
    // a = (-0.5, 0.5) and c = (0.5, -0.5) give the rectangle (0, 0, 1, 1). The uv comes from
    // floats 6 and 7 with v flipped.
    for (size_t q = 0; q + 6 * stride <= this->lastVertices.size(); q += 6 * stride) {
        const float* a = &this->lastVertices[q];
        const float* c = a + 2 * stride;
        // Color and texture are the latest values the test shader received before this draw.
        this->quads.push_back({ rectangle(a[0] + 0.5f, 0.5f - a[1], c[0] + 0.5f, 0.5f - c[1]),
                                rectangle(a[6], 1.0f - c[7], c[6], 1.0f - a[7]), this->diffuse,
                                this->diffMap });
    }
}

void kRecordingGfxServer::DrawText(const kString& text, const vector4& color, const vector4& rect,
                                   uint flags)
{
    this->log.push_back(std::string("text ") + text.Get());
    this->texts.push_back({ text.Get(), color, rect, flags });
}

vector2 kRecordingGfxServer::GetTextExtent(const kString& text)
{
    // The text extent uses a fixed width per character. For example, "abc" measures (0.03, 0.02).
    return vector2(float(text.Length()) * CharWidth, LineHeight);
}

void kRecordingGfxServer::BeginLines()
{
    // The base class runs first and the call is logged after it. EndLines below uses the same
    // order.
    kGfxServer2::BeginLines();
    this->log.push_back("beginlines");
}

void kRecordingGfxServer::DrawLines2d(const vector2* vertices, int count, const vector4& color)
{
    this->log.push_back("lines " + std::to_string(count));
    // Each call is stored as its own polyline, and its color sits at the same index in
    // polylineColors.
    this->polylines.emplace_back(vertices, vertices + count);
    this->polylineColors.push_back(color);
}

void kRecordingGfxServer::EndLines()
{
    kGfxServer2::EndLines();
    this->log.push_back("endlines");
}

std::vector<std::string> kRecordingGfxServer::Calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& entry : this->log) {
        // This is a prefix match, so "draw" finds every "draw N" entry. An empty prefix returns
        // the whole log.
        if (0 == entry.compare(0, prefix.size(), prefix)) {
            found.push_back(entry);
        }
    }
    return found;
}

int kRecordingGfxServer::Count(const std::string& prefix) const
{
    return int(this->Calls(prefix).size());
}

//------------------------------------------------------------------------------
kTestMesh::~kTestMesh()
{
    // A mesh still loaded at destruction is unloaded through the normal path. The other test
    // resources do the same.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

float* kTestMesh::LockVertices()
{
    // Lock hands out the internal vector directly, and Unlock has nothing to do. The pointer stays
    // valid only until the buffers are recreated or unloaded.
    return this->vertices.data();
}

void kTestMesh::UnlockVertices()
{
}

ushort* kTestMesh::LockIndices()
{
    return this->indices.data();
}

void kTestMesh::UnlockIndices()
{
}

void kTestMesh::UnloadResource()
{
    this->vertices.clear();
    this->indices.clear();
    // The base unload runs after the test's own storage is cleared.
    kMesh2::UnloadResource();
}

void kTestMesh::CreateVertexBuffer()
{
    // The buffer is sized from the byte count and zero-filled. For example, 96 bytes gives 24
    // floats.
    this->vertices.assign(size_t(this->vertexBufferByteSize) / sizeof(float), 0.0f);
}

void kTestMesh::CreateIndexBuffer()
{
    this->indices.assign(size_t(this->indexBufferByteSize) / sizeof(ushort), 0);
}

//------------------------------------------------------------------------------
kTestTexture::~kTestTexture()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

void kTestTexture::SetFileSize(const char* filename, int width, int height)
{
    FileSizes()[filename] = std::make_pair(width, height);
}

void kTestTexture::ClearFileSizes()
{
    FileSizes().clear();
}

bool kTestTexture::LoadResource()
{
    const std::string file = this->GetFilename().Get();
    // Any file name containing "missing" fails to load, so tests can produce a missing texture by
    // name.
    if (std::string::npos != file.find("missing")) {
        return false;
    }
    if (!file.empty()) {
        auto it = FileSizes().find(file);
        const bool known = it != FileSizes().end();
        // Sizes registered with SetFileSize take precedence, and other files load as 256x256. An
        // empty file name keeps the size already set.
        this->SetWidth(known ? it->second.first : 256);
        this->SetHeight(known ? it->second.second : 256);
    }
    // loads counts successful loads only.
    this->loads++;
    this->SetState(Valid);
    return true;
}

void kTestTexture::UnloadResource()
{
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
kTestShader::~kTestShader()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kTestShader::LoadResource()
{
    // Only "shaders:gui.fx" loads, so any other shader name reports a load failure.
    if (this->GetFilename() != "shaders:gui.fx") {
        return false;
    }
    this->SetState(Valid);
    return true;
}

void kTestShader::UnloadResource()
{
    this->SetState(Unloaded);
}

bool kTestShader::IsParameterUsed(kShaderState::Param param)
{
    // Only the diffuse color and first texture are reported as used, and SetVector4 and SetTexture
    // record nothing else.
    return kShaderState::MatDiffuse == param || kShaderState::DiffMap0 == param;
}

void kTestShader::SetVector4(kShaderState::Param param, const vector4& v)
{
    if (kShaderState::MatDiffuse == param) {
        Recorder()->log.push_back(Format4("MatDiffuse", v));
        // The value is kept for the quads of the next DrawNS.
        Recorder()->diffuse = v;
    }
}

void kTestShader::SetTexture(kShaderState::Param param, kTexture2* tex)
{
    if (kShaderState::DiffMap0 == param) {
        // A null texture is recorded as an empty name.
        Recorder()->diffMap = tex ? tex->GetFilename().Get() : "";
        Recorder()->log.push_back("DiffMap0 " + Recorder()->diffMap);
    }
}

int kTestShader::Begin(bool /*saveState*/)
{
    // The pass count comes from the recorder, so a test can set numPasses to make the GUI loop
    // over several passes.
    const int n = Recorder()->numPasses;
    Recorder()->log.push_back("begin " + std::to_string(n));
    return n;
}

void kTestShader::BeginPass(int pass)
{
    Recorder()->log.push_back("pass " + std::to_string(pass));
}

void kTestShader::EndPass()
{
    Recorder()->log.push_back("endpass");
}

void kTestShader::End()
{
    Recorder()->log.push_back("end");
}

//------------------------------------------------------------------------------
kGuiTestFont::~kGuiTestFont()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kGuiTestFont::LoadResource()
{
    this->SetState(Valid);
    return true;
}

void kGuiTestFont::UnloadResource()
{
    this->SetState(Unloaded);
}

kTestSound::~kTestSound()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kTestSound::LoadResource()
{
    // Sounds follow the same "missing" rule as textures.
    if (std::string::npos != std::string(this->GetFilename().Get()).find("missing")) {
        return false;
    }
    this->SetState(Valid);
    return true;
}

void kTestSound::UnloadResource()
{
    this->SetState(Unloaded);
}

kSound3* kTestAudioServer::NewSound()
{
    // Sounds are created without a resource name through the resource server singleton.
    return static_cast<kSound3*>(kResourceServer::Instance()->NewResource(
        "ktestsound", nullptr, kResource::SoundInstance));
}

void kTestAudioServer::StartSound(kSound3* sound)
{
    kAudioServer3::StartSound(sound);
    // The base server starts the sound first, and its file name is then appended to started.
    this->started.push_back(sound->GetFilename().Get());
}

//------------------------------------------------------------------------------
void ExpectRectNear(const rectangle& expected, const rectangle& actual, const char* what)
{
    // All four corners are compared with an absolute tolerance of 1e-5.
    EXPECT_NEAR(expected.v0.x, actual.v0.x, 1e-5f) << what;
    EXPECT_NEAR(expected.v0.y, actual.v0.y, 1e-5f) << what;
    EXPECT_NEAR(expected.v1.x, actual.v1.x, 1e-5f) << what;
    EXPECT_NEAR(expected.v1.y, actual.v1.y, 1e-5f) << what;
}

void ExpectQuad(const kRecordingGfxServer::Quad& q, const char* texture, const rectangle& rect,
                const rectangle& uv, const vector4& color, const char* what)
{
    // The texture name must match exactly, while geometry and color only need to be close.
    EXPECT_EQ(texture, q.texture) << what;
    ExpectRectNear(rect, q.rect, what);
    ExpectRectNear(uv, q.uv, what);
    EXPECT_TRUE(color.IsEqual(q.color, 1e-6f)) << what;
}

void kGuiTestListener::OnEvent(const kGuiEvent& event)
{
    const kGuiWidget* w = event.GetWidget();
    // Each entry is "name type". It reads "?" when the event has no widget, for example "ok 3".
    this->events.push_back(std::string(w ? w->GetName() : "?") + " "
                           + std::to_string(int(event.GetType())));
}

std::vector<std::string> kGuiTestListener::Of(kGuiEvent::Type type) const
{
    const std::string suffix = " " + std::to_string(int(type));
    std::vector<std::string> names;
    for (const std::string& e : this->events) {
        // This matches the " type" suffix and strips it. For example, with type 3, "ok 3" yields
        // "ok", while "ok 13" does not match. A name must be non-empty to match.
        if (e.size() > suffix.size() && 0 == e.compare(e.size() - suffix.size(), suffix.size(), suffix)) {
            names.push_back(e.substr(0, e.size() - suffix.size()));
        }
    }
    return names;
}

kGuiTestBgWindow::kGuiTestBgWindow()
{
    // Test windows of this class are created as background windows.
    this->background = true;
}

//------------------------------------------------------------------------------
const char* const kGuiFixture::TestSkinScript =
    "set s [/sys/servers/gui.newskin test]\n"
    "$s.settextureprefix {textures:gui/}\n"
    "$s.settexturepostfix {.tga}\n"
    "$s.setwindowborder 0.01 0.02 0.03 0.04\n"
    "$s.beginbrushes\n"
    "$s.addbrush window skin 0 0 64 64 1 1 1 1\n"
    "$s.addbrush titlebar skin 0 64 128 24.5 1 1 1 1\n"
    "$s.addbrush close_n skin 128 64 16.5 16.5 1 1 1 1\n"
    "$s.addbrush close_p skin 144 64 16.5 16.5 1 1 1 1\n"
    "$s.addbrush close_h skin 160 64 16.5 16.5 1 1 1 1\n"
    "$s.addbrush size_n skin 128 80 16.5 16.5 1 1 1 1\n"
    "$s.addbrush size_p skin 144 80 16.5 16.5 1 1 1 1\n"
    "$s.addbrush size_h skin 160 80 16.5 16.5 1 1 1 1\n"
    "$s.addbrush button_n skin 0 96 64 16 1 1 1 1\n"
    "$s.addbrush button_h skin 0 112 64 16 1 1 1 1\n"
    "$s.addbrush button_p skin 0 128 64 16 1 1 1 1\n"
    "$s.addbrush other skin2 0 0 32 32 1 1 1 1\n"
    "$s.endbrushes\n"
    "/sys/servers/gui.setskin $s\n"
    "/sys/servers/gui.setsystemskin $s\n";

kGuiFixture::kGuiFixture()
{
    // Kernel log output is muted so test runs stay quiet.
    this->kernel.log.Mute();
    kKernelServer* ks = this->kernel.Get();
    const kClassModule* const* const lists[] = {
        kScriptClasses, kResourceClasses, kGfx2Classes, kInputClasses, kAudio3Classes, kGuiClasses,
        kGuiTestClasses,
    };
    for (const kClassModule* const* list : lists) {
        // The engine class lists are registered first and the test classes last, under their
        // parents.
        kAddModules(ks, list);
    }
    // The static file-size map may hold sizes from an earlier test.
    kTestTexture::ClearFileSizes();
    kTimeServer* ts = ks->GetTimeServer();
    // A locked delta of 0.05 and a start time of 1.0 make timing the same on every run.
    ts->LockDeltaT(0.05);
    ts->SetTime(1.0);
    // The resource server is created before the gfx and audio servers, whose New* calls make
    // resources through a resource server.
    ks->New("kresourceserver", "/sys/servers/resource");
    this->tcl = static_cast<kTclServer*>(ks->New("ktclserver", "/sys/servers/script"));
    this->input = static_cast<kInputServer*>(ks->New("kinputserver", "/sys/servers/input"));
    this->gfx = static_cast<kRecordingGfxServer*>(ks->New("krecordinggfxserver",
                                                          "/sys/servers/gfx"));
    this->audio = static_cast<kTestAudioServer*>(ks->New("ktestaudioserver", "/sys/servers/audio"));
    this->gui = static_cast<kGuiServer*>(ks->New("kguiserver", "/sys/servers/gui"));
    // Empty open and close procs are defined, and OpenGui later replaces the open proc with its
    // script.
    this->Run("proc OnGuiServerOpen {} {}\nproc OnGuiServerClose {} {}");
}

kGuiFixture::~kGuiFixture()
{
    // The GUI server is released if it was created, which ends with the fixture.
    if (this->gui) {
        this->gui->Release();
    }
}

std::string kGuiFixture::Run(const std::string& script)
{
    kString result;
    // A failed script raises a non-fatal failure, and its result text is still returned.
    EXPECT_TRUE(this->tcl->Run(script.c_str(), result)) << script << ": " << result.Get();
    return result.Get();
}

void kGuiFixture::OpenGui(const std::string& openScript)
{
    // The open script becomes the body of OnGuiServerOpen before Open runs. A failing Open stops
    // only this helper, not the calling test.
    this->Run("proc OnGuiServerOpen {} {\n" + openScript + "\n}");
    ASSERT_TRUE(this->gui->Open());
}

kGuiWindow* kGuiFixture::MakeRootWindow()
{
    kKernelServer* ks = this->kernel.Get();
    // The window is created relative to the GUI root path. Pushing and popping the cwd leaves the
    // kernel's working object unchanged.
    ks->PushCwd(ks->Lookup(this->gui->GetRootPath()));
    ks->New("kguiwindow", "RootWindow");
    ks->PopCwd();
    this->gui->SetRootWindow("RootWindow");
    return this->gui->GetRootWindowPointer();
}

kGuiTestListener* kGuiFixture::MakeListener()
{
    kGuiTestListener* l = static_cast<kGuiTestListener*>(kernel->New("kguitestlistener",
                                                                     "/usr/listener"));
    // From here on, GUI events are appended to the listener's events.
    this->gui->RegisterEventListener(l);
    return l;
}

void kGuiFixture::PushMouseMove(float x, float y)
{
    kInputEvent* e = this->input->NewEvent();
    e->SetType(kInputEvent::MouseMove);
    e->SetDeviceId(kInputEvent::Mouse);
    // The position is given in relative coordinates.
    e->SetRelPos(x, y);
    // The event is queued only. The GUI sees it on the next Trigger.
    this->input->LinkEvent(e);
}

void kGuiFixture::PushButton(bool down, int button, float x, float y)
{
    kInputEvent* e = this->input->NewEvent();
    e->SetType(down ? kInputEvent::ButtonDown : kInputEvent::ButtonUp);
    e->SetDeviceId(kInputEvent::Mouse);
    e->SetIndex(button);
    e->SetRelPos(x, y);
    this->input->LinkEvent(e);
}

void kGuiFixture::PushKey(int type, int index)
{
    kInputEvent* e = this->input->NewEvent();
    e->SetType(type);
    e->SetDeviceId(kInputEvent::Keyboard);
    e->SetIndex(index);
    this->input->LinkEvent(e);
}

void kGuiFixture::Trigger()
{
    // Time advances first, then the GUI handles this frame's queued input, and the queue is
    // flushed afterwards so events are not seen twice.
    this->kernel->GetTimeServer()->Trigger();
    this->gui->Trigger();
    this->input->FlushEvents();
}

void kGuiFixture::Frame()
{
    this->Trigger();
    // Rendering follows input handling within the same frame.
    this->gui->Render();
}

void kGuiFixture::AdvanceTime(double dt)
{
    kTimeServer* ts = this->kernel->GetTimeServer();
    // This changes the clock only. Nothing reacts until the next Trigger.
    ts->SetTime(ts->GetTime() + dt);
}

//------------------------------------------------------------------------------
const char* const kGuiWidgetFixture::WidgetSkinScript =
    "$s.addbrush arrowleft_n skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowleft_p skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowleft_h skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowright_n skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowright_p skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowright_h skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowup_n skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowup_p skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowup_h skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowdown_n skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowdown_p skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush arrowdown_h skin 0 0 51.7 38.9 1 1 1 1\n"
    "$s.addbrush sliderhori_bg skin 0 40 64 16 1 1 1 1\n"
    "$s.addbrush slidervert_bg skin 0 40 16 64 1 1 1 1\n"
    "$s.addbrush sliderknobhori_n skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush sliderknobhori_p skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush sliderknobhori_h skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush sliderknobvert_n skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush sliderknobvert_p skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush sliderknobvert_h skin 64 40 16 16 1 1 1 1\n"
    "$s.addbrush opt_n skin 0 60 102.9 38.9 1 1 1 1\n"
    "$s.addbrush opt_p skin 0 60 102.9 38.9 1 1 1 1\n"
    "$s.addbrush opt_h skin 0 60 102.9 38.9 1 1 1 1\n"
    "$s.addbrush textentry_n skin 0 100 64 20 1 1 1 1\n"
    "$s.addbrush textentry_p skin 0 100 64 20 1 1 1 1\n"
    "$s.addbrush textentry_h skin 0 100 64 20 1 1 1 1\n"
    "$s.addbrush textcursor skin 64 100 2 16 1 1 1 1\n"
    "$s.addbrush list_background skin 0 120 32 32 1 1 1 1\n"
    "$s.addbrush list_selection skin 32 120 32 16 1 1 1 1\n"
    "$s.addbrush menu_n skin 0 160 64 15.86 1 1 1 1\n"
    "$s.addbrush menu_h skin 0 160 64 15.86 1 1 1 1\n"
    "$s.addbrush dragbox skin 64 120 32 32 1 1 1 1\n"
    "$s.addbrush bgmessagebox skin 0 180 205.3 154.1 1 1 1 1\n"
    "$s.addbrush bg300x150 skin 0 180 300 150 1 1 1 1\n"
    "$s.addbrush colorhex skin 0 0 128 128 1 1 1 1\n"
    "$s.addbrush tabbutton_n skin 0 200 102.9 23.54 1 1 1 1\n"
    "$s.addbrush tabbutton_h skin 0 200 102.9 23.54 1 1 1 1\n"
    "$s.addbrush tabbutton_p skin 0 200 102.9 23.54 1 1 1 1\n"
    "$s.addbrush pic0 pics 0 0 64 64 1 1 1 1\n"
    "$s.addbrush pic1 pics 64 0 64 64 1 1 1 1\n"
    "$s.addbrush pic2 pics 128 0 64 64 1 1 1 1\n"
    "$s.addbrush empty bar 0 0 128 32 1 1 1 1\n"
    "$s.addbrush fill bar 0 32 128 32 1 0.5 0.5 1\n";

kGuiWidgetFixture::kGuiWidgetFixture()
{
    // The size is registered before the skin loads, so the "bar" texture loads at 128x64 instead
    // of 256x256.
    kTestTexture::SetFileSize("textures:gui/bar.tga", 128, 64);
    // The widget brushes are appended to the test skin script and use its $s skin variable.
    OpenGui(std::string(TestSkinScript) + WidgetSkinScript);
    this->root = MakeRootWindow();
    this->listener = MakeListener();
    this->window = gui->NewWindow("kguiwindow", true);
    // The window covers the whole screen in relative coordinates.
    this->window->SetRect(rectangle(0.0f, 0.0f, 1.0f, 1.0f));
}

void kGuiWidgetFixture::Press(float x, float y)
{
    PushMouseMove(x, y);
    // The mouse moves before the button goes down, so hover and press land on the same point.
    // Button 0 is the one pressed.
    PushButton(true, 0, x, y);
    Trigger();
}

void kGuiWidgetFixture::Release(float x, float y)
{
    PushMouseMove(x, y);
    PushButton(false, 0, x, y);
    Trigger();
}

void kGuiWidgetFixture::Click(float x, float y)
{
    Press(x, y);
    // The press and the release each run their own Trigger, so the GUI sees them in separate
    // frames.
    Release(x, y);
}

void kGuiWidgetFixture::RenderOnly()
{
    // The recorded output is cleared first so only this render remains. No Trigger runs, so input
    // and time stay as they were.
    gfx->log.clear();
    gfx->texts.clear();
    gfx->quads.clear();
    gfx->polylines.clear();
    gfx->polylineColors.clear();
    gui->Render();
}
