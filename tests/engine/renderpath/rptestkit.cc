/*
 * Supplies what the render path tests share: subclasses of the Direct3D 9 shader and server that
 * append one text line per intercepted call to the global rpCalls list and then forward to the
 * base class, a fixture that registers and creates the servers, and a loop that walks a section.
 * SetUp empties rpCalls and builds the variable and resource servers. A test then opens a display
 * through OpenNull or OpenGl, which creates the recording server, before opening a render path
 * from XML. TearDown releases the render path, then the graphics server, then the kernel servers.
 */
#include "rptestkit.h"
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
#include "variable/kvariableclasses.h"

#include <cstdio>

// Shared by every recording shader and the server, so one list keeps all their calls interleaved
// in the order they happened; SetUp clears it for each test.
std::vector<std::string> rpCalls;

namespace
{

// Registers the recording shader as a subclass of kd3d9shader with its own instance size;
// NewShader asks for it by the module name krecshader.
bool InitRecShader(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kRecShader");
    cl->SetInstanceSize(int(sizeof(kRecShader)));
    ks->AddClass("kd3d9shader", cl);
    return true;
}

kRoot* NewRecShader()
{
    return kNew(kRecShader);
}

// The same for the server under kd3d9server; MakeServer creates it by the module name
// krecgfxserver.
bool InitRecServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kRecGfxServer");
    cl->SetInstanceSize(int(sizeof(kRecGfxServer)));
    ks->AddClass("kd3d9server", cl);
    return true;
}

kRoot* NewRecServer()
{
    return kNew(kRecGfxServer);
}

/// The file name of a shader without its folders.
std::string ShortName(const kString& path)
{
    // Cuts at the last slash or colon, so both "shaders:rppass.fx" and "data/shaders/rppass.fx"
    // give "rppass.fx"; a name with neither comes back whole.
    const std::string p = path.Get();
    const size_t slash = p.find_last_of("/:");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string TextureName(kTexture2* tex)
{
    // A null texture logs as "null" instead of being dereferenced.
    return tex ? tex->GetName() : "null";
}

} // namespace

const kClassModule kRecShader::Module = { "krecshader", InitRecShader, NewRecShader };
const kClassModule kRecGfxServer::Module = { "krecgfxserver", InitRecServer, NewRecServer };

//------------------------------------------------------------------------------
void kRecShader::Log(const std::string& call) const
{
    // Prefixes the call with the shader's short file name, e.g. "rppass.fx.BeginPass(0)".
    rpCalls.push_back(ShortName(this->GetFilename()) + "." + call);
}

bool kRecShader::SetTechnique(const char* t)
{
    // Each override logs before forwarding, so the line is in rpCalls even when the base call
    // fails.
    this->Log(std::string("SetTechnique(") + t + ")");
    return kD3D9Shader::SetTechnique(t);
}

void kRecShader::SetParams(const kShaderParams& params)
{
    // Only the count of valid parameters is logged, not their values.
    this->Log("SetParams(" + std::to_string(params.GetNumValidParams()) + ")");
    kD3D9Shader::SetParams(params);
}

int kRecShader::Begin(bool saveState)
{
    this->Log(saveState ? "Begin(save)" : "Begin(nosave)");
    return kD3D9Shader::Begin(saveState);
}

void kRecShader::BeginPass(int pass)
{
    this->Log("BeginPass(" + std::to_string(pass) + ")");
    kD3D9Shader::BeginPass(pass);
}

void kRecShader::EndPass()
{
    this->Log("EndPass");
    kD3D9Shader::EndPass();
}

void kRecShader::End()
{
    this->Log("End");
    kD3D9Shader::End();
}

//------------------------------------------------------------------------------
kShader2* kRecGfxServer::NewShader(const char* rsrcName)
{
    // Shaders are made through the resource server under the class krecshader, so every shader the
    // render path creates records its calls.
    return static_cast<kShader2*>(this->refResourceServer->NewResource("krecshader", rsrcName, kResource::Shader));
}

void kRecGfxServer::SetRenderTarget(int index, kTexture2* tex)
{
    rpCalls.push_back("SetRenderTarget(" + std::to_string(index) + ", " + TextureName(tex) + ")");
    kD3D9Server::SetRenderTarget(index, tex);
}

bool kRecGfxServer::BeginScene()
{
    rpCalls.push_back("BeginScene");
    // BeginScene is logged even when failBeginScene is set; then the base is not called and false
    // comes back, so a test can see how the render path handles a scene that does not begin.
    return !this->failBeginScene && kD3D9Server::BeginScene();
}

void kRecGfxServer::EndScene()
{
    rpCalls.push_back("EndScene");
    kD3D9Server::EndScene();
}

void kRecGfxServer::Clear(int bufferTypes, float red, float green, float blue, float alpha, float z,
                          int stencil)
{
    char text[160];
    // %g prints the shortest form: bufferTypes 3, black with alpha 1, z 1 and stencil 0 logs as
    // "Clear(3, 0 0 0 1, 1, 0)".
    snprintf(text, sizeof(text), "Clear(%d, %g %g %g %g, %g, %d)", bufferTypes, red, green, blue, alpha,
             z, stencil);
    rpCalls.push_back(text);
    kD3D9Server::Clear(bufferTypes, red, green, blue, alpha, z, stencil);
}

void kRecGfxServer::SetShader(kShader2* shader)
{
    rpCalls.push_back("SetShader(" + (shader ? ShortName(shader->GetFilename()) : std::string("null")) + ")");
    kD3D9Server::SetShader(shader);
}

void kRecGfxServer::SetScissorRect(const vector4& rect)
{
    char text[128];
    snprintf(text, sizeof(text), "SetScissorRect(%g %g %g %g)", rect.x, rect.y, rect.z, rect.w);
    rpCalls.push_back(text);
    kD3D9Server::SetScissorRect(rect);
}

void kRecGfxServer::DrawIndexedNS(PrimitiveType primType)
{
    // The primitive type is logged as its integer value.
    rpCalls.push_back("DrawIndexedNS(" + std::to_string(int(primType)) + ")");
    kD3D9Server::DrawIndexedNS(primType);
}

void kRecGfxServer::Text(const kString& text, const vector4& color, float xPos, float yPos)
{
    rpCalls.push_back(std::string("Text(") + text.Get() + ")");
    kD3D9Server::Text(text, color, xPos, yPos);
}

int kRecGfxServer::GetNumStencilBits() const
{
    // Any value from 0 up replaces the device's count, so a test can report 0 stencil bits; the
    // default -1 asks the base.
    return this->stencilBits >= 0 ? this->stencilBits : kD3D9Server::GetNumStencilBits();
}

//------------------------------------------------------------------------------
void kRpFixture::SetUp()
{
    rpCalls.clear();
    kernel.log.Mute();
    kAddModules(kernel.Get(), kVariableClasses);
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kD3D9Package(kernel.Get());
    // The recording classes are registered after the graphics packages, since each names a D3D9
    // class as its parent.
    kernel->AddModule(kRecShader::Module);
    kernel->AddModule(kRecGfxServer::Module);
    // Both servers go into owned for TearDown to release; NewShader reaches the resource server
    // through the graphics server.
    this->owned.push_back(kernel->New("kvariableserver", "/sys/servers/variable"));
    this->owned.push_back(kernel->New("kresourceserver", "/sys/servers/resource"));
    // The shaders: assign points at the effects in the source tree, which the entries from
    // WithShaders use.
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
}

void kRpFixture::TearDown()
{
    // The render path is released first, while the graphics server and shaders it works with still
    // exist; the gfx check covers tests that opened no display or found no OpenGL driver.
    this->renderPath.reset();
    kRpPass::SetGuiRenderer(nullptr);
    if (this->gfx) {
        this->gfx->Release();
        this->gfx = nullptr;
    }
    // Reverse order releases the resource server before the variable server created ahead of it.
    for (auto it = this->owned.rbegin(); it != this->owned.rend(); ++it) {
        (*it)->Release();
    }
    this->owned.clear();
}

void kRpFixture::MakeServer()
{
    // gfx and rec point at the same object, typed as the base and as the recorder.
    this->gfx = static_cast<kD3D9Server*>(kernel->New("krecgfxserver", "/sys/servers/gfx"));
    this->rec = static_cast<kRecGfxServer*>(this->gfx);
}

void kRpFixture::OpenNull(int width, int height)
{
    // The driver is handed to the server class before the server is created and its display
    // opened.
    kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
    this->MakeServer();
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    this->gfx->SetDisplayMode(mode);
    // A failed ASSERT_TRUE here returns only from OpenNull, not from the calling test.
    ASSERT_TRUE(this->gfx->OpenDisplay());
}

bool kRpFixture::OpenGl(int width, int height)
{
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    // Without an OpenGL driver no server is made and gfx stays null.
    if (!driver) {
        return false;
    }
    kD3D9Server::SetNextDriver(driver);
    this->MakeServer();
    kDisplayMode2 mode;
    mode.SetWidth(ushort(width));
    mode.SetHeight(ushort(height));
    this->gfx->SetDisplayMode(mode);
    return this->gfx->OpenDisplay();
}

std::string kRpFixture::WriteFile(const std::string& text, const char* name)
{
    // Calls with the same name overwrite the file, by default rp.xml.
    this->dir.Write(name, text);
    return this->dir / name;
}

kRenderPath2* kRpFixture::OpenXml(const std::string& path)
{
    // reset destroys any render path opened earlier in the same test.
    this->renderPath.reset(new kRenderPath2);
    this->renderPath->SetFilename(path.c_str());
    // On failure the muted kernel log is printed; the render path is returned either way.
    EXPECT_TRUE(this->renderPath->OpenXml()) << kernel.log.GetText();
    return this->renderPath.get();
}

kRenderPath2* kRpFixture::OpenText(const std::string& text)
{
    kRenderPath2* rp = this->OpenXml(this->WriteFile(text));
    // Open builds the render path from the document, which is then closed, unlike OpenXml which
    // leaves it open.
    EXPECT_TRUE(rp->Open());
    rp->CloseXml();
    return rp;
}

std::string kRpFixture::WithShaders(const std::string& body)
{
    return "<RenderPath name=\"test\" shaderPath=\"data:shaders/\">\n"
           "  <Shader name=\"passes\" file=\"shaders:rppass.fx\"/>\n"
           "  <Shader name=\"phases\" file=\"shaders:rpphase.fx\"/>\n"
           "  <Shader name=\"static\" file=\"shaders:default.fx\"/>\n" +
           body + "</RenderPath>\n";
}

//------------------------------------------------------------------------------
void kRpRenderSection(kRpSection& section)
{
    // Each Begin returns how many children to walk, and each level ends with End after its
    // children: section, pass, phase, sequence, shader pass.
    const int numPasses = section.Begin();
    for (int p = 0; p < numPasses; p++) {
        kRpPass& pass = section.GetPass(p);
        // Passes with a shadow technique or an occlusion query are skipped entirely: neither their
        // Begin nor End runs, so they leave no lines in rpCalls.
        if (kRpPass::NoShadows != pass.GetShadowTechnique() || pass.GetOcclusionQuery()) {
            continue;
        }
        const int numPhases = pass.Begin();
        for (int ph = 0; ph < numPhases; ph++) {
            kRpPhase& phase = pass.GetPhase(ph);
            const int numSequences = phase.Begin();
            for (int s = 0; s < numSequences; s++) {
                kRpSequence& seq = phase.GetSequence(s);
                const int numShaderPasses = seq.Begin();
                for (int sp = 0; sp < numShaderPasses; sp++) {
                    // Every shader pass is begun and ended with nothing drawn in between.
                    seq.BeginPass(sp);
                    seq.EndPass();
                }
                seq.End();
            }
            phase.End();
        }
        pass.End();
    }
    section.End();
}
