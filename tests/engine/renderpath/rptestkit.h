#ifndef K_RPTESTKIT_H
#define K_RPTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the render path tests share: the Direct3D 9 server on a Null
    adapter (or OpenGL), subclassed so that it keeps a log of the calls the
    render path makes on it and on its shaders; "shaders:" at the project's
    effects; render path files written into a temporary folder.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kd3d9shader.h"
#include "renderpath/krenderpath2.h"

#include <memory>
#include <string>
#include <vector>

/// The calls of the recording server and shaders, in order ("BeginScene",
/// "rppass.fx.Begin(save)"...).
extern std::vector<std::string> rpCalls;

/// A shader that logs its technique, parameter and pass calls.
class kRecShader : public kD3D9Shader
{
public:
    bool SetTechnique(const char* t) override;
    void SetParams(const kShaderParams& params) override;
    int Begin(bool saveState) override;
    void BeginPass(int pass) override;
    void EndPass() override;
    void End() override;

    static const kClassModule Module;

private:
    void Log(const std::string& call) const;
};

/// The server that logs targets, scenes, clears, shaders and draws.
class kRecGfxServer : public kD3D9Server
{
public:
    kShader2* NewShader(const char* rsrcName) override;
    void SetRenderTarget(int index, kTexture2* tex) override;
    bool BeginScene() override;
    void EndScene() override;
    void Clear(int bufferTypes, float red, float green, float blue, float alpha, float z,
               int stencil) override;
    void SetShader(kShader2* shader) override;
    void SetScissorRect(const vector4& rect) override;
    void DrawIndexedNS(PrimitiveType primType) override;
    void Text(const kString& text, const vector4& color, float xPos, float yPos) override;
    int GetNumStencilBits() const override;

    /// -1: the device's; else the number reported.
    int stencilBits = -1;
    bool failBeginScene = false;

    static const kClassModule Module;
};

/// Draws a section as the scene server does, with every sequence's shader
/// passes empty: section, passes, phases, sequences Begin and End.
void kRpRenderSection(kRpSection& section);

class kRpFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the server on Null and opens a display of that size.
    void OpenNull(int width = 1024, int height = 768);
    /// The same on OpenGL; false when OpenGL cannot run here.
    bool OpenGl(int width, int height);
    /// Writes the text as a render path file and returns its path.
    std::string WriteFile(const std::string& text, const char* name = "rp.xml");
    /// A render path of the file, its document opened (asserted) and left open.
    kRenderPath2* OpenXml(const std::string& path);
    /// A render path of the text, opened whole (asserted).
    kRenderPath2* OpenText(const std::string& text);
public:
    /// The text wrapped in a RenderPath root with the shader entries "passes"
    /// (rppass.fx), "phases" (rpphase.fx) and "static" (default.fx).
    static std::string WithShaders(const std::string& body);

protected:

    kD3D9Server* gfx = nullptr;
    kRecGfxServer* rec = nullptr;
    kTestTempDir dir;
    std::unique_ptr<kRenderPath2> renderPath;

private:
    void MakeServer();
    std::vector<kRoot*> owned;
};

#endif
