/*
 * Provides support for the scene server tests. A shared template registers six test classes with
 * the kernel. Recorder overrides of the Direct3D 9 shader and server, and small test nodes, append
 * text lines to the global sceneLog and then delegate or return fixed answers. The fixture
 * registers modules and servers in SetUp. Open or OpenGl writes the render path and opens the
 * scene server. Tests then add nodes and contexts, run Frame and filter the log with Lines.
 * TearDown releases contexts, then scene nodes, the scene server, graphics and finally the owned
 * servers in reverse order.
 */
#include "ksceneservertestkit.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kgfx2classes.h"
#include "kernel/kclass.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "scene/ksceneclasses.h"
#include "shadow2/kshadow2classes.h"
#include "variable/kvariableclasses.h"

#include <cstdio>

// Shared by every recorder below. SetUp and Open clear it, so a test reads only what happened
// after the server was opened.
std::vector<std::string> sceneLog;

namespace
{

/// The boilerplate of a test class module: proper name, size and parent.
template <class T> struct TestClass
{
    static const char* properName;
    static const char* parent;
    // Registers the class under the parent named in the specializations below. The instance size
    // is sizeof(T), so the kernel allocates the whole derived object. It always reports success.
    static bool Init(kClass* cl, kKernelServer* ks)
    {
        cl->SetProperName(properName);
        cl->SetInstanceSize(int(sizeof(T)));
        ks->AddClass(parent, cl);
        return true;
    }
    static kRoot* New()
    {
        return kNew(T);
    }
};

// Each parent must already be known to the kernel when the test modules are added, which is why
// SetUp adds the engine modules and the D3D9 package first.
template <> const char* TestClass<kSceneRecShader>::properName = "kSceneRecShader";
template <> const char* TestClass<kSceneRecShader>::parent = "kd3d9shader";
template <> const char* TestClass<kSceneRecGfx>::properName = "kSceneRecGfx";
template <> const char* TestClass<kSceneRecGfx>::parent = "kd3d9server";
template <> const char* TestClass<kTestShapeNode>::properName = "kTestShapeNode";
template <> const char* TestClass<kTestShapeNode>::parent = "kmaterialnode";
template <> const char* TestClass<kTestLightNode>::properName = "kTestLightNode";
template <> const char* TestClass<kTestLightNode>::parent = "kabstractshadernode";
template <> const char* TestClass<kTestCameraNode>::properName = "kTestCameraNode";
template <> const char* TestClass<kTestCameraNode>::parent = "ktransformnode";
template <> const char* TestClass<kTestShadowNode>::properName = "kTestShadowNode";
template <> const char* TestClass<kTestShadowNode>::parent = "ktransformnode";

// Formats the four components with %g, so (0, 0, 0.5, 1) becomes "0 0 0.5 1". snprintf truncates
// to the 96-byte buffer rather than overflowing it.
std::string Vec(const vector4& v)
{
    char text[96];
    snprintf(text, sizeof(text), "%g %g %g %g", v.x, v.y, v.z, v.w);
    return text;
}

} // namespace

// The lowercase module names are the class names given to kernel->New, such as "kscenerecgfx" in
// OpenOn and "kscenerecshader" in NewShader.
const kClassModule kSceneRecShader::Module = {"kscenerecshader", TestClass<kSceneRecShader>::Init,
                                              TestClass<kSceneRecShader>::New};
const kClassModule kSceneRecGfx::Module = {"kscenerecgfx", TestClass<kSceneRecGfx>::Init,
                                           TestClass<kSceneRecGfx>::New};
const kClassModule kTestShapeNode::Module = {"ktestshapenode", TestClass<kTestShapeNode>::Init,
                                             TestClass<kTestShapeNode>::New};
const kClassModule kTestLightNode::Module = {"ktestlightnode", TestClass<kTestLightNode>::Init,
                                             TestClass<kTestLightNode>::New};
const kClassModule kTestCameraNode::Module = {"ktestcameranode", TestClass<kTestCameraNode>::Init,
                                              TestClass<kTestCameraNode>::New};
const kClassModule kTestShadowNode::Module = {"ktestshadownode", TestClass<kTestShadowNode>::Init,
                                              TestClass<kTestShadowNode>::New};

//------------------------------------------------------------------------------
void kSceneRecShader::SetBool(kShaderState::Param p, bool val)
{
    // Only AlphaBlendEnable is logged. Every parameter still reaches the base shader, so the real
    // state is set as usual.
    if (kShaderState::AlphaBlendEnable == p) {
        sceneLog.push_back(val ? "alpha 1" : "alpha 0");
    }
    kD3D9Shader::SetBool(p, val);
}

kShader2* kSceneRecGfx::NewShader(const char* rsrcName)
{
    // Every shader the graphics server asks for is created under the recorder class, so all of
    // them log their alpha blending.
    return static_cast<kShader2*>(
        this->refResourceServer->NewResource("kscenerecshader", rsrcName, kResource::Shader));
}

bool kSceneRecGfx::BeginScene()
{
    // When failBeginScene is set, the short-circuit skips the base BeginScene entirely and reports
    // failure.
    return !this->failBeginScene && kD3D9Server::BeginScene();
}

void kSceneRecGfx::PresentScene()
{
    sceneLog.push_back("PresentScene");
    kD3D9Server::PresentScene();
}

void kSceneRecGfx::EndFrame()
{
    sceneLog.push_back("EndFrame");
    kD3D9Server::EndFrame();
}

void kSceneRecGfx::SetScissorRect(const vector4& rect)
{
    sceneLog.push_back("scissor " + Vec(rect));
    kD3D9Server::SetScissorRect(rect);
}

void kSceneRecGfx::SetClipPlanes(const kArray<plane>& planes)
{
    sceneLog.push_back("planes " + std::to_string(planes.Size()));
    kD3D9Server::SetClipPlanes(planes);
}

int kSceneRecGfx::GetNumStencilBits() const
{
    // A fixed 8, whatever driver is underneath.
    return 8;
}

//------------------------------------------------------------------------------
bool kTestShapeNode::HasGeometry() const
{
    return true;
}

bool kTestShapeNode::ApplyGeometry(kSceneServer* /*sceneServer*/)
{
    sceneLog.push_back(std::string("geometry ") + this->GetName());
    return true;
}

bool kTestShapeNode::RenderGeometry(kSceneServer* /*sceneServer*/, kRenderContext* renderContext)
{
    // The draw line reports the model translation z, the view translation z and the number of
    // lights currently held by the graphics server.
    const matrix44& model = kGfxServer2::Instance()->GetTransform(kGfxServer2::Model);
    char text[160];
    const matrix44& view = kGfxServer2::Instance()->GetTransform(kGfxServer2::View);
    // Adding 0.0f turns a negative zero into positive zero, so %g prints "0" rather than "-0".
    snprintf(text, sizeof(text), "draw %s z=%g view=%g lights=%d", this->GetName(), model.GetTranslation().z,
             view.GetTranslation().z + 0.0f, kGfxServer2::Instance()->GetLights().Size());
    sceneLog.push_back(text);
    (void)renderContext;
    return true;
}

bool kTestLightNode::HasLight() const
{
    return true;
}

const kLight* kTestLightNode::GetSceneLight() const
{
    return &this->light;
}

const kLight& kTestLightNode::ApplyLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                         const matrix44& lightTransform, const vector4& shadowLightIndex)
{
    // The light is updated before being added to the graphics server, so draws that follow count
    // it in their "lights=" value.
    this->light.SetTransform(lightTransform);
    this->light.SetShadowLightIndex(shadowLightIndex);
    sceneLog.push_back(std::string("apply ") + this->GetName() + " " + Vec(shadowLightIndex));
    kGfxServer2::Instance()->AddLight(this->light);
    return this->light;
}

const kLight& kTestLightNode::RenderLight(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                          const matrix44& /*lightTransform*/)
{
    sceneLog.push_back(std::string("render ") + this->GetName());
    return this->light;
}

bool kTestCameraNode::HasCamera() const
{
    return true;
}

bool kTestCameraNode::RenderCamera(const matrix44& /*modelMatrix*/, const matrix44& /*viewMatrix*/,
                                   const matrix44& /*projectionMatrix*/)
{
    sceneLog.push_back(std::string("camera ") + this->GetName());
    // The view is rebuilt from identity on each call, so repeated frames do not accumulate
    // translations.
    this->view = matrix44();
    this->view.Translate(vector3(0.0f, 0.0f, -7.0f));
    return true;
}

const kString& kTestCameraNode::GetCameraSection() const
{
    return this->section;
}

const matrix44& kTestCameraNode::GetCameraView() const
{
    return this->view;
}

const matrix44& kTestCameraNode::GetCameraProjection() const
{
    // Returns whatever projection the graphics server holds at the time of the call, not a matrix
    // of the node's own.
    return kGfxServer2::Instance()->GetTransform(kGfxServer2::Projection);
}

bool kTestShadowNode::HasShadow() const
{
    return true;
}

bool kTestShadowNode::RenderShadow(kSceneServer* /*sceneServer*/, kRenderContext* /*renderContext*/,
                                   const matrix44& /*modelMatrix*/)
{
    sceneLog.push_back(std::string("shadow ") + this->GetName());
    return true;
}

//------------------------------------------------------------------------------
void kSceneServerFixture::SetUp()
{
    // The engine modules go in before the test modules because each test class names an engine
    // parent. The servers are created only after all classes are known.
    sceneLog.clear();
    kernel.log.Mute();
    kAddModules(kernel.Get(), kVariableClasses);
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kAddModules(kernel.Get(), kSceneClasses);
    kAddModules(kernel.Get(), kShadow2Classes);
    kD3D9Package(kernel.Get());
    // The array carries no size, so the trailing nullptr marks the end of the list.
    const kClassModule* const testClasses[] = {&kSceneRecShader::Module, &kSceneRecGfx::Module,
                                               &kTestShapeNode::Module,  &kTestLightNode::Module,
                                               &kTestCameraNode::Module, &kTestShadowNode::Module,
                                               nullptr};
    kAddModules(kernel.Get(), testClasses);
    // These servers are released in reverse creation order in TearDown.
    this->owned.push_back(kernel->New("kvariableserver", "/sys/servers/variable"));
    this->owned.push_back(kernel->New("kresourceserver", "/sys/servers/resource"));
    this->owned.push_back(kernel->New("kshadowserver2", "/sys/servers/shadow"));
    this->scene = static_cast<kSceneServer*>(kernel->New("ksceneserver", "/sys/servers/scene"));
    // Lets the render path's shaderPath "data:shaders/" resolve to the source tree's data
    // directory.
    kFileServer2::Instance()->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
}

void kSceneServerFixture::TearDown()
{
    // Each root node is told its context is going away before the context is freed. This mirrors
    // RenderContextCreated in AddInstance and happens while the nodes under /usr still exist.
    for (auto& c : this->contexts) {
        c.second->GetRootNode()->RenderContextDestroyed(c.second.get());
    }
    this->contexts.clear();
    // /usr holds the scene nodes made by AddNode. It is absent when a test added none.
    if (kRoot* usr = kernel->Lookup("/usr")) {
        usr->Release();
    }
    this->scene->Release();
    // gfx stays null when Open was never called or no driver could be created.
    if (this->gfx) {
        this->gfx->Release();
    }
    for (auto it = this->owned.rbegin(); it != this->owned.rend(); ++it) {
        (*it)->Release();
    }
}

bool kSceneServerFixture::OpenOn(const std::string& sections, bool gl, int width, int height)
{
    // Wraps the test's sections in a root that declares the shader entries "passes", "phases" and
    // "static".
    const std::string text = "<RenderPath name=\"test\" shaderPath=\"data:shaders/\">\n"
                             "  <Shader name=\"passes\" file=\"shaders:rppass.fx\"/>\n"
                             "  <Shader name=\"phases\" file=\"shaders:rpphase.fx\"/>\n"
                             "  <Shader name=\"static\" file=\"shaders:default.fx\"/>\n" +
                             sections + "</RenderPath>\n";
    // With empty sections no file is written and no filename is set, so the scene server opens
    // with its own render path.
    if (!sections.empty()) {
        this->dir.Write("rp.xml", text);
        this->scene->SetRenderPathFilename((this->dir / "rp.xml").c_str());
    }
    // CreateGlDriver may return null, for example where OpenGL cannot run. OpenOn then fails
    // before creating the graphics server, leaving gfx null.
    gfx::Driver* driver = gl ? gfx::CreateGlDriver(gfx::GlOptions()) : gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
    if (!driver) {
        return false;
    }
    // Set before the graphics server is created on the next line.
    kD3D9Server::SetNextDriver(driver);
    this->gfx = static_cast<kSceneRecGfx*>(kernel->New("kscenerecgfx", "/sys/servers/gfx"));
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    this->gfx->SetDisplayMode(mode);
    // The display mode is set on the graphics server before the scene server opens, and Open's
    // result is what OpenOn reports.
    return this->scene->Open();
}

void kSceneServerFixture::Open(const std::string& sections)
{
    // Always Null at 640x480. The log is cleared so lines produced while opening, such as shader
    // alpha settings, do not reach the test.
    ASSERT_TRUE(this->OpenOn(sections, false, 640, 480));
    sceneLog.clear();
}

bool kSceneServerFixture::OpenGl(const std::string& sections, int width, int height)
{
    return this->OpenOn(sections, true, width, height);
}

// For example, DefaultSection(mode) gives a section "default" with pass "scene" on "passes", phase
// "p" on "phases" with sort None and that light mode, and one sequence drawing "static" with
// firstLightAlpha "false".
std::string kSceneServerFixture::DefaultSection(const char* lightMode, const char* firstLightAlpha)
{
    return std::string("<Section name=\"default\">\n"
                       "  <Pass name=\"scene\" shader=\"passes\" technique=\"tScene\">\n"
                       "    <Phase name=\"p\" shader=\"phases\" technique=\"tOpaque\" sort=\"None\" "
                       "lightMode=\"") +
           lightMode + "\">\n      <Sequence shader=\"static\" firstLightAlpha=\"" + firstLightAlpha +
           "\"/>\n    </Phase>\n  </Pass>\n</Section>\n";
}

kRoot* kSceneServerFixture::AddNode(const char* cls, const char* name, const vector3& pos)
{
    const std::string path = std::string("/usr/scene/") + name;
    kSceneNode* node = static_cast<kSceneNode*>(kernel->New(cls, path.c_str()));
    // Only material nodes get the "static" shader, which puts them in the bucket of that render
    // path entry.
    if (node->IsA(kernel->FindClass("kmaterialnode"))) {
        static_cast<kMaterialNode*>(node)->SetShader("static");
    }
    // The context is named after the node, so ContextOf(name) finds it.
    this->AddInstance(name, node, pos);
    return node;
}

kRenderContext& kSceneServerFixture::AddInstance(const char* contextName, kSceneNode* node, const vector3& pos)
{
    // The fixture owns the context through contexts. The root node hears of it before it is
    // stored, and its transform is a pure translation to pos.
    std::unique_ptr<kRenderContext> rc(new kRenderContext);
    rc->SetRootNode(node);
    node->RenderContextCreated(rc.get());
    matrix44 m;
    m.Translate(pos);
    rc->SetTransform(m);
    this->contexts.emplace_back(contextName, std::move(rc));
    return *this->contexts.back().second;
}

void kSceneServerFixture::Frame(const matrix44& viewer)
{
    // ASSERT_TRUE returns from Frame on failure, so no context is attached or rendered. Otherwise
    // contexts are attached in insertion order, then the scene is ended, rendered and presented.
    ASSERT_TRUE(this->scene->BeginScene(viewer));
    for (auto& c : this->contexts) {
        this->scene->Attach(c.second.get());
    }
    this->scene->EndScene();
    this->scene->RenderScene();
    this->scene->PresentScene();
}

kRenderContext& kSceneServerFixture::ContextOf(const char* name)
{
    // Linear search, so with duplicate names the first context added wins.
    for (auto& c : this->contexts) {
        if (c.first == name) {
            return *c.second;
        }
    }
    // Records a non-fatal failure and falls back to the first context so the test can go on.
    ADD_FAILURE() << "no context " << name;
    return *this->contexts.front().second;
}

std::vector<std::string> kSceneServerFixture::Lines(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& line : sceneLog) {
        // compare returns 0 only when the line starts with the prefix. A line shorter than the
        // prefix never matches, and an empty prefix returns every line.
        if (0 == line.compare(0, prefix.size(), prefix)) {
            out.push_back(line);
        }
    }
    return out;
}
