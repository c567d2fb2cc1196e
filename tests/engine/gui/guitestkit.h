#ifndef K_GUITESTKIT_H
#define K_GUITESTKIT_H
//------------------------------------------------------------------------------
/**
    What the GUI tests share: a graphics server that records what the GUI
    draws (quads, texts, shader parameters and passes) instead of drawing,
    textures that load without files, an audio server whose sounds load
    without files, and a fixture with the engine and GUI packages, a Tcl
    server, the input server, the GUI server and a locked time server.
        kGuiFixture: OpenGui(skinScript) runs the script as OnGuiServerOpen;
        PushMouse/PushKey queue input events; Frame() triggers and renders.
*/
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "gfx2/kfont2.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "gfx2/ktexture2.h"
#include "gui/kguiserver.h"
#include "gui/kguiwidget.h"
#include "gui/kguiwindow.h"
#include "input/kinputserver.h"
#include "script/ktclserver.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A graphics server that keeps a log of the GUI's drawing: "begin N",
/// "pass N", "draw N" (vertices), "text T", "endpass", "end", and the
/// shader's "MatDiffuse r g b a" and "DiffMap0 <texture file>".
class kRecordingGfxServer : public kGfxServer2
{
public:
    struct Text
    {
        std::string text;
        vector4 color;
        vector4 rect;
        uint flags;
    };
    /// One drawn quad, decoded from the vertices: its screen rectangle, its
    /// uv rectangle (y upwards, as brushes give it), colour and texture file.
    struct Quad
    {
        rectangle rect;
        rectangle uv;
        vector4 color;
        std::string texture;
    };

    /// Text extents: 0.01 per character, 0.02 high.
    static const float CharWidth;
    static const float LineHeight;

    kRecordingGfxServer();

    kMesh2* NewMesh(const char* rsrcName) override;
    kTexture2* NewTexture(const char* rsrcName) override;
    kShader2* NewShader(const char* rsrcName) override;
    kFont2* NewFont(const char* rsrcName, const kFontDesc& fontDesc) override;
    kTexture2* NewRenderTarget(const char* rsrcName, int width, int height, int format,
                               int usageFlags) override;
    void SetDisplayMode(const kDisplayMode2& mode) override;
    const kDisplayMode2& GetDisplayMode() const override;
    void DrawNS(PrimitiveType primType) override;
    void DrawText(const kString& text, const vector4& color, const vector4& rect,
                  uint flags) override;
    vector2 GetTextExtent(const kString& text) override;
    /// Logged as "beginlines", "lines N" (points kept in polylines), "endlines".
    void BeginLines() override;
    void DrawLines2d(const vector2* vertices, int count, const vector4& color) override;
    void EndLines() override;

    /// The log entries that begin with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;
    int Count(const std::string& prefix) const;

    std::vector<std::string> log;
    std::vector<Text> texts;
    std::vector<Quad> quads;
    std::vector<std::vector<vector2> > polylines;
    std::vector<vector4> polylineColors;
    /// What the GUI shader was last given.
    vector4 diffuse;
    std::string diffMap;
    /// The model-view-projection matrix of the last draw.
    matrix44 lastMvp;
    /// The vertices of the last draw, as many floats per vertex as the mesh has.
    std::vector<float> lastVertices;
    /// Number of passes the GUI shader reports.
    int numPasses;

    static const kClassModule Module;

private:
    kDisplayMode2 displayMode;
};

/// A mesh whose buffers live in memory.
class kTestMesh : public kMesh2
{
public:
    ~kTestMesh() override;
    float* LockVertices() override;
    void UnlockVertices() override;
    ushort* LockIndices() override;
    void UnlockIndices() override;

    static const kClassModule Module;

protected:
    void UnloadResource() override;
    void CreateVertexBuffer() override;
    void CreateIndexBuffer() override;

private:
    std::vector<float> vertices;
    std::vector<ushort> indices;
};

/// A texture that loads without a file: 256 x 256, or the size noted for
/// its file name; a file name holding "missing" fails to load.
class kTestTexture : public kTexture2
{
public:
    ~kTestTexture() override;
    /// The size textures of that file name get when loaded.
    static void SetFileSize(const char* filename, int width, int height);
    static void ClearFileSizes();

    int loads = 0;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// The GUI shader: loads "shaders:gui.fx" without a file and logs its
/// parameters and passes into the recording server.
class kTestShader : public kShader2
{
public:
    ~kTestShader() override;
    bool IsParameterUsed(kShaderState::Param param) override;
    void SetVector4(kShaderState::Param param, const vector4& v) override;
    void SetTexture(kShaderState::Param param, kTexture2* tex) override;
    int Begin(bool saveState) override;
    void BeginPass(int pass) override;
    void EndPass() override;
    void End() override;

    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// A font that loads without a file.
class kGuiTestFont : public kFont2
{
public:
    ~kGuiTestFont() override;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// A sound that loads unless its file name holds "missing".
class kTestSound : public kSound3
{
public:
    ~kTestSound() override;
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;
};

/// An audio server that makes test sounds and notes every start.
class kTestAudioServer : public kAudioServer3
{
public:
    kSound3* NewSound() override;
    void StartSound(kSound3* sound) override;

    std::vector<std::string> started;

    static const kClassModule Module;
};

/// A widget that, registered as event listener, keeps every event as
/// "<widget name> <type>".
class kGuiTestListener : public kGuiWidget
{
public:
    void OnEvent(const kGuiEvent& event) override;
    /// The events of one type, by widget name.
    std::vector<std::string> Of(kGuiEvent::Type type) const;

    std::vector<std::string> events;

    static const kClassModule Module;
};

/// A window that is a background window from the start.
class kGuiTestBgWindow : public kGuiWindow
{
public:
    kGuiTestBgWindow();
    static const kClassModule Module;
};

extern const kClassModule* const kGuiTestClasses[];

/// Every corner within 1e-5, with what in the failure message.
void ExpectRectNear(const rectangle& expected, const rectangle& actual, const char* what);
/// A drawn quad's texture file, screen and uv rectangles and colour.
void ExpectQuad(const kRecordingGfxServer::Quad& q, const char* texture, const rectangle& rect,
                const rectangle& uv, const vector4& color, const char* what);

class kGuiFixture : public ::testing::Test
{
protected:
    /// A skin "test" on the texture "skin.tga" (256 x 256) with the frame
    /// brushes of client windows and a few widget brushes, made current
    /// and system skin.
    static const char* const TestSkinScript;

    kGuiFixture();
    ~kGuiFixture() override;

    /// Runs a script that must succeed; its result.
    std::string Run(const std::string& script);
    /// Opens the GUI server with the script as the body of OnGuiServerOpen.
    void OpenGui(const std::string& openScript = TestSkinScript);
    /// A root window "RootWindow" of the GUI root, made current.
    kGuiWindow* MakeRootWindow();
    /// A new object of a class under a parent.
    template<class TYPE>
    TYPE* NewChild(kRoot* parent, const char* className, const char* name)
    {
        kernel->PushCwd(parent);
        TYPE* o = static_cast<TYPE*>(kernel->New(className, name));
        kernel->PopCwd();
        return o;
    }
    /// A listener registered with the GUI server.
    kGuiTestListener* MakeListener();

    /// Queues mouse0 and keyb0 events for the next Trigger.
    void PushMouseMove(float x, float y);
    void PushButton(bool down, int button, float x, float y);
    void PushKey(int type, int index);
    /// The time server steps once (lock step), the GUI triggers; the events
    /// are flushed afterwards.
    void Trigger();
    /// Trigger, then Render.
    void Frame();
    /// The time server's time moves on by dt (without a frame).
    void AdvanceTime(double dt);

    kTestKernel kernel;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kRecordingGfxServer* gfx = nullptr;
    kTestAudioServer* audio = nullptr;
    kGuiServer* gui = nullptr;
};

/// The widget tests' fixture: the GUI open with the test skin and the
/// widget brushes below, a root window, a listener, and a window "w" over
/// the whole screen that has the focus.
class kGuiWidgetFixture : public kGuiFixture
{
protected:
    /// TestSkinScript plus brushes of known screen sizes (each brush
    /// loses half a pixel to the uv offset): the arrows 0.05 x 0.05, "opt"
    /// 0.1 x 0.05, the list, menu, entry, slider, tab and dialog brushes,
    /// and "fill" and "empty" on the texture "bar" (its pixels 0..128).
    static const char* const WidgetSkinScript;

    kGuiWidgetFixture();

    /// A widget of a class in the window (or a parent), at a rectangle.
    template<class TYPE>
    TYPE* Add(const char* className, const char* name, const rectangle& r,
              kRoot* parent = nullptr)
    {
        TYPE* w = NewChild<TYPE>(parent ? parent : this->window, className, name);
        w->SetRect(r);
        return w;
    }
    /// A mouse move to the point, then a left press (and release) there,
    /// each in its own frame.
    void Press(float x, float y);
    void Release(float x, float y);
    void Click(float x, float y);
    /// The log, texts and quads of one render only.
    void RenderOnly();

    kGuiWindow* root = nullptr;
    kGuiWindow* window = nullptr;
    kGuiTestListener* listener = nullptr;
};

#endif
