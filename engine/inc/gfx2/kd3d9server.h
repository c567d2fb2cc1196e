#ifndef K_D3D9SERVER_H
#define K_D3D9SERVER_H
//------------------------------------------------------------------------------
/**
    @class kD3D9Server
    The graphics server on the Direct3D 9-shaped device layer. It opens the
    application window (minimised) at construction, detects the feature set
    of the adapter, and makes the device when the display opens: it chooses
    the display, back-buffer and depth-stencil formats, the vertex
    processing, and tells the resources through the resource server when
    the device's resources come and go.

    A lost device is detected at the start of every frame: frames are
    skipped until the device can be reset; then the device-dependent
    resources hear OnLost, the device is reset, and they hear OnRestored.
    The layer's device offers SimulateDeviceLoss to bring that about.

    Failing device calls that the server can live with are logged with the
    call's result name and processing goes on.

    Singleton at "/sys/servers/gfx" (script class "kd3d9server").
*/
#include "gfx2/kd3d9windowhandler.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kwatched.h"
#include "util/klist.h"
#include "platform/gfx/gfxtypes.h"

namespace gfx
{
class Driver;
class Device;
class Font;
class Line;
class ShapeMesh;
class Sprite;
class EffectPool;
class Surface;
class Query;
class VertexDeclaration;
}
class kD3D9Shader;

class kD3D9Server : public kGfxServer2
{
public:
    /// Resource types whose device objects follow the device (mesh,
    /// texture, shader, font).
    static const int DeviceResourceMask = 142;

    kD3D9Server();
    ~kD3D9Server() override;

    /// The driver that the next server takes instead of making its own
    /// (tests choose a back end and an adapter so); the server takes over
    /// the driver's reference.
    static void SetNextDriver(gfx::Driver* driver);

    //--- resource factories (kd3d9server_mesh.cc) --------------------------------
    /// A "kd3d9mesh" in the mesh pool.
    kMesh2* NewMesh(const char* rsrcName) override;
    /// A "kd3d9mesharray" in the mesh pool.
    kMeshArray* NewMeshArray(const char* rsrcName) override;

    //--- resource factories (kd3d9server_texture.cc) ------------------------------
    kTexture2* NewTexture(const char* rsrcName) override;
    kTexture2* NewRenderTarget(const char* rsrcName, int width, int height, int format,
                               int usageFlags) override;
    kFont2* NewFont(const char* rsrcName, const kFontDesc& fontDesc) override;

    //--- resource factories (kd3d9server_draw.cc) ---------------------------------
    /// A "kd3d9shader" in the shader pool.
    kShader2* NewShader(const char* rsrcName) override;

    //--- display --------------------------------------------------------------
    void SetDisplayMode(const kDisplayMode2& mode) override;
    const kDisplayMode2& GetDisplayMode() const override;
    FeatureSet GetFeatureSet() override;
    bool AreVertexShadersEmulated() override;
    bool OpenDisplay() override;
    void CloseDisplay() override;
    bool Trigger() override;
    int GetNumStencilBits() const override;
    int GetNumDepthBits() const override;
    /// Always 0 here: no hosting in a foreign window.
    int64_t GetParentHwnd() const;

    /// False with hardware vertex processing, true with software, the
    /// device's switch with mixed processing.
    bool GetSoftwareProcessing();
    /// Switches software vertex processing of a mixed device.
    void SetSoftwareProcessing(bool b);

    //--- frame protocol -------------------------------------------------------
    bool BeginFrame() override;
    bool BeginScene() override;
    void EndScene() override;
    void PresentScene() override;
    void EndFrame() override;
    /// The stencil bit counts only with a depth format that has stencil.
    void Clear(int bufferTypes, float red, float green, float blue, float alpha, float z,
               int stencil) override;

    //--- text (kd3d9server_text.cc) ------------------------------------------------
    // Queued texts and the default font "Default" (Arial, 16, bold) live
    // with the display: texts still queued when the device goes are
    // dropped undrawn; the font comes back after a reset.
    /// Draws at once in the current font (nothing without one or for an
    /// empty text); WordBreak breaks the text with BreakLines first.
    void DrawText(const kString& text, const vector4& color, const vector4& rect, uint flags) override;
    /// Blanks at the end count; (0, 0) without a current font.
    vector2 GetTextExtent(const kString& text) override;
    void Text(const kString& text, const vector4& color, float xPos, float yPos) override;
    /// Draws every queued text in the default font, with a black shadow
    /// one pixel right and down, and empties the queue.
    void DrawTextBuffer() override;
    /// The layer's text format of TextFlags bits (WordBreak is not one).
    static uint32_t TextFlagsToFormat(uint flags);
    /// The default font, null while no display was opened.
    kFont2* GetDefaultFont() const;
    /// Texts waiting for DrawTextBuffer.
    int GetNumQueuedTexts() const;

    //--- debug shapes and lines (kd3d9server_shapes.cc) --------------------------
    // Shapes draw through the shader "shape" (shaders:shape.fx); without it
    // they draw nothing. User primitives read three floats of position at
    // the start of every vertex.
    void BeginShapes() override;
    void DrawShape(ShapeType type, const matrix44& model, const vector4& color) override;
    void DrawShapeNS(ShapeType type, const matrix44& model) override;
    void DrawShapePrimitives(PrimitiveType type, int numPrimitives, const float* vertices, int vertexWidth,
                             const matrix44& model, const vector4& color) override;
    void DrawShapeIndexedPrimitives(PrimitiveType type, int numPrimitives, const float* vertices,
                                    int numVertices, int vertexWidth, const void* indices,
                                    IndexType indexType, const matrix44& model,
                                    const vector4& color) override;
    void EndShapes() override;
    void BeginLines() override;
    /// Through the current model-view-projection matrix.
    void DrawLines3d(const vector3* vertexList, int numVertices, const vector4& color) override;
    /// Points from 0 to 1 across the render target.
    void DrawLines2d(const vector2* vertexList, int numVertices, const vector4& color) override;
    void EndLines() override;

    //--- occlusion queries (kd3d9server_query.cc) ---------------------------------
    /// A kD3D9OcclusionQuery.
    kOcclusionQuery* NewOcclusionQuery() override;
    //--- render state (kd3d9server_frame.cc) --------------------------------------
    /// The rectangle in pixels of the render target; whether the scissor
    /// test is on is the effects' business.
    void SetScissorRect(const vector4& rect) override;
    /// The first planes the device offers become its user clip planes (in
    /// clip space), all others are switched off.
    void SetClipPlanes(const kArray<plane>& planes) override;
    void SetRenderTarget(int index, kTexture2* tex) override;

    //--- transforms and lights (kd3d9server_state.cc) -----------------------------
    /// Also hands the matrices to the shared shader's parameters (only the
    /// model-view-projection and model eye position while MvpOnly is on).
    void SetTransform(TransformType type, const matrix44& matrix) override;
    void ClearLights() override;
    void ClearLight(int index) override;
    /// By lighting type: the light transform (Off), a device light (FFP),
    /// or the light parameters of the shared shader (Shader).
    int AddLight(const kLight& light) override;

    //--- bindings and drawing (kd3d9server_draw.cc) -------------------------------
    /// Binding the bound mesh or array again costs no device call.
    void SetMesh(kMesh2* vbMesh, kMesh2* ibMesh) override;
    void SetMeshArray(kMeshArray* meshArray) override;
    void SetShader(kShader2* shader) override;
    /// Every pass of the shader; one draw call each, the primitives once.
    void DrawIndexed(PrimitiveType primType) override;
    void Draw(PrimitiveType primType) override;
    /// Inside a pass the caller began: commits the shader's changes and
    /// draws once, or once per instance while an instance stream is set.
    void DrawIndexedNS(PrimitiveType primType) override;
    void DrawNS(PrimitiveType primType) override;

    /// The pool every shader's effect lives in; null while no display is open.
    gfx::EffectPool* GetEffectPool() const;
    /// The "shared" shader, null when it is not loaded.
    kShader2* GetSharedShader() const;
    /// Width and height of render target 0, or of the display without one.
    void GetRenderTargetSize(int& outWidth, int& outHeight) const;

    //--- dialog box mode and screenshots ----------------------------------------
    void EnterDialogBoxMode() override;
    void LeaveDialogBoxMode() override;
    /// Writes the back buffer as a JPEG file, whatever the extension; false
    /// with a log line when it cannot.
    bool SaveScreenshot(const kString& filename) override;

    //--- device ---------------------------------------------------------------
    /// The device, null while no display is open.
    gfx::Device* GetD3D9Device() const;
    /// The driver (the Direct3D object).
    gfx::Driver* GetD3D9() const;
    kD3D9WindowHandler& GetWindowHandler();
    /// The device's behaviour flags (vertex processing).
    int GetDeviceBehaviour() const;
    const gfx::PresentParameters& GetPresentParams() const;
    /// Makes the device usable again when it was lost; false while the
    /// frame has to be skipped.
    bool TestResetDevice();

    /// Publishes the statistics of the frame (watched "gfx*" values).
    void UpdateStats();
    /// Applies the cursor visibility when it changed.
    void UpdateCursor();
    /// Hands the mouse cursor's texture (loaded first) to the device.
    void UpdateCursorImage();

    /// Device colour of a colour with components 0..1.
    static uint32_t ColorToDevice(float red, float green, float blue, float alpha);

    /// The class module of kd3d9server.
    static const kClassModule Module;

private:
    void UpdateFeatureSet();
    void DetectAdapterQuirks();
    void ChooseFormats(gfx::Format& outDisplayFormat, gfx::Format& outBackBufferFormat,
                       gfx::Format& outDepthFormat);
    bool TryFormats(gfx::Format displayFormat, gfx::Format backBufferFormat,
                    gfx::Format depthFormat) const;
    /// Chooses the formats again and resets the device with them.
    gfx::Result ResetDevice();
    bool DeviceOpen();
    void DeviceClose();
    void OnDeviceInit(bool firstTime);
    void OnDeviceCleanup(bool shutdown);
    void InitDeviceState();
    /// Loads a shared effect into ref; leaves ref empty when it fails.
    void LoadDeviceShader(kRef<kShader2>& ref, const char* name, const char* filename);
    void ReleaseDeviceShader(kRef<kShader2>& ref);
    /// The default font (made once, fatal when it cannot load) and the sprite.
    void CreateDefaultFont();
    /// Drops the queued texts and releases the sprite.
    void ReleaseTextObjects();
    /// The line, the five shape meshes and the declaration of user primitives.
    void CreateShapeObjects();
    void ReleaseShapeObjects();
    /// The layer's font of the current font, loaded first; null without one.
    gfx::Font* CurrentD3DFont();
    void UpdateScissorRect();
    /// One device draw of the bound ranges; false when the device refused it.
    bool DeviceDraw(bool indexed, PrimitiveType primType, int primCount);
    /// Every pass of the shader around one device draw.
    void DrawPasses(bool indexed, PrimitiveType primType);
    /// One draw inside the caller's pass, or one per instance of the stream.
    void DrawInPass(bool indexed, PrimitiveType primType);
    void DrawNSInstanced(bool indexed, PrimitiveType primType);

    friend class kD3D9Shader;

    kD3D9WindowHandler windowHandler;
    int deviceBehaviour;
    gfx::Caps devCaps;
    gfx::DisplayMode d3dDisplayMode;
    FeatureSet detectedFeatureSet;
    kRef<kShader2> refShapeShader;
    gfx::PresentParameters presentParams;
    gfx::Surface* backBufferSurface;
    gfx::Surface* depthStencilSurface;
    gfx::Surface* captureSurface;
    kRef<kShader2> refSharedShader;
    gfx::Query* queryResourceManager;
    gfx::EffectPool* effectPool;
    double lastFrameTime;
    kWatched dbgQueryNumPrimitives;
    kWatched dbgQueryFPS;
    kWatched dbgQueryNumDrawCalls;
    kWatched dbgQueryNumRenderStateChanges;
    kWatched dbgQueryNumTextureChanges;
    int numTextureChanges;
    int numRenderStateChanges;
    int numDrawCalls;
    int numPrimitives;
    gfx::Device* d3d9Device;
    gfx::Driver* d3d9;

    kList textNodeList;
    gfx::Sprite* d3dSprite;
    kRef<kFont2> refDefaultFont;
    gfx::Line* d3dxLine;
    gfx::ShapeMesh* shapeMeshes[NumShapeTypes];
    gfx::VertexDeclaration* shapePrimitiveDeclaration;
    /// A missing shape shader is told once per display.
    bool shapeShaderMissingTold;

    static gfx::Driver* NextDriver;
};

//------------------------------------------------------------------------------
inline gfx::Device* kD3D9Server::GetD3D9Device() const
{
    return this->d3d9Device;
}

inline gfx::Driver* kD3D9Server::GetD3D9() const
{
    return this->d3d9;
}

inline kD3D9WindowHandler& kD3D9Server::GetWindowHandler()
{
    return this->windowHandler;
}

inline int kD3D9Server::GetDeviceBehaviour() const
{
    return this->deviceBehaviour;
}

inline const gfx::PresentParameters& kD3D9Server::GetPresentParams() const
{
    return this->presentParams;
}

inline gfx::EffectPool* kD3D9Server::GetEffectPool() const
{
    return this->effectPool;
}

#endif
