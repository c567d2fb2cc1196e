#ifndef K_GFXSERVER2_H
#define K_GFXSERVER2_H
//------------------------------------------------------------------------------
/**
    @class kGfxServer2
    The device-independent graphics server: the one object through which
    everything draws. It keeps the display mode and camera, the transforms
    with their derived matrices and push/pop stacks, the lights of the scene,
    the bound mesh, mesh array, shader, font and instance stream, the render
    targets, the scissor rectangle and clip planes, the mouse cursor and the
    flags of the frame protocol, and it is the factory of device resources.

    It draws nothing itself: its virtual operations do the bookkeeping that
    every device server shares, and the device server overrides them and
    calls the base where the bookkeeping is needed. A frame is BeginFrame,
    then scenes (BeginScene, drawing, EndScene, PresentScene), then EndFrame;
    every misuse of the protocol and of its brackets is an assertion.

    Matrices are row-vector matrices (a x b applies a first). Setting Model,
    View, Projection or Light re-derives only the matrices that depend on
    the type set; the derived types cannot be set. Rectangles are vector4s
    (left, top, right, bottom) relative to the render target, y downwards.

    Singleton at "/sys/servers/gfx", created as its device server's class.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "kernel/kprofiler.h"
#include "kernel/kref.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kdisplaymode2.h"
#include "gfx2/klight.h"
#include "gfx2/kmousecursor.h"
#include "mathlib/line3.h"
#include "mathlib/matrix44.h"
#include "mathlib/plane.h"
#include "mathlib/vector2.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kFont2;
class kFontDesc;
class kInstanceStream;
class kMesh2;
class kMeshArray;
class kOcclusionQuery;
class kResourceServer;
class kShader2;
class kTexture2;

class kGfxServer2 : public kRoot
{
public:
    /// What the device can do; shaders and render paths pick techniques by it.
    enum FeatureSet
    {
        DX7 = 0,
        DX8 = 1,
        DX8SB = 2,
        DX9 = 3,
        DX9FLT = 4,
        /// No override set, or a name that is not in the list.
        InvalidFeatureSet = 6,
    };

    enum TransformType
    {
        Model = 0,
        View,
        Projection,
        InvModel,
        InvView,
        ModelView,
        InvModelView,
        ModelViewProjection,
        ViewProjection,
        Texture0,
        Texture1,
        Texture2,
        Texture3,
        Light,
        ModelLight,
        InvModelLight,
        ShadowProjection,

        NumTransformTypes
    };

    enum PrimitiveType
    {
        PointList = 0,
        LineList,
        LineStrip,
        TriangleList,
        TriangleStrip,
        TriangleFan,
    };

    /// Bits of Clear.
    enum BufferType
    {
        ColorBuffer = (1 << 0),
        DepthBuffer = (1 << 1),
        StencilBuffer = (1 << 2),
        AllBuffers = ColorBuffer | DepthBuffer | StencilBuffer,
    };

    /// Bits of DrawText; Top and Left are the defaults.
    enum TextFlags
    {
        Bottom = (1 << 0),
        Top = (1 << 1),
        Center = (1 << 2),
        Left = (1 << 3),
        Right = (1 << 4),
        VCenter = (1 << 5),
        NoClip = (1 << 6),
        ExpandTabs = (1 << 7),
        WordBreak = (1 << 8),
    };

    enum ShapeType
    {
        Box = 0,
        Cylinder,
        Sphere,
        Torus,
        Teapot,

        NumShapeTypes
    };

    enum IndexType
    {
        Index16 = 0,
        Index32 = 1,
    };

    enum CursorVisibility
    {
        /// No cursor at all.
        None = 0,
        /// The window system's cursor.
        System = 1,
        /// The image of the mouse cursor, drawn by the device.
        Custom = 2,
    };

    /// How AddLight hands lights to the device; chosen per render phase.
    enum LightingType
    {
        Off = 0,
        /// The device's fixed-function lights.
        FFP = 1,
        /// The light parameters of the shared shader.
        Shader = 2,
    };

    /// Bits of SetHint.
    enum Hint
    {
        /// SetTransform hands only the model-view-projection matrix and the
        /// model-space eye position to the shared shader.
        MvpOnly = (1 << 0),
    };

    static const int MaxRenderTargets = 4;
    static const int MaxTransformStackDepth = 4;
    static const int MaxTextureStages = 4;

    /// Asserts that no other graphics server exists.
    kGfxServer2();
    ~kGfxServer2() override;

    /// The server (asserts that it exists).
    static kGfxServer2* Instance();

    /// Writes nothing.
    bool SaveCmds(kPersistServer* ps) override;

    //--- resource factories -------------------------------------------------
    // The caller holds one reference of every resource returned and gives
    // it back with Release. A null name makes an unshared resource. The base
    // makes only instance streams.
    virtual kMesh2* NewMesh(const char* rsrcName);
    virtual kMeshArray* NewMeshArray(const char* rsrcName);
    virtual kTexture2* NewTexture(const char* rsrcName);
    virtual kShader2* NewShader(const char* rsrcName);
    virtual kFont2* NewFont(const char* rsrcName, const kFontDesc& fontDesc);
    /// A loaded render-target texture, or null when it could not be made.
    virtual kTexture2* NewRenderTarget(const char* rsrcName, int width, int height,
                                       int format, int usageFlags);
    virtual kInstanceStream* NewInstanceStream(const char* rsrcName);
    /// A new query with the creator's reference, or null.
    virtual kOcclusionQuery* NewOcclusionQuery();

    //--- display --------------------------------------------------------------
    /// Fatal in the base.
    virtual void SetDisplayMode(const kDisplayMode2& mode);
    /// Fatal in the base.
    virtual const kDisplayMode2& GetDisplayMode() const;
    /// Copies the camera and sets Projection and ShadowProjection from it.
    virtual void SetCamera(const kCamera2& cam);
    /// The device's feature set (or the override); invalid in the base.
    virtual FeatureSet GetFeatureSet();
    /// Fatal in the base.
    virtual bool AreVertexShadersEmulated();
    /// Asserts a closed display; true when it opened.
    virtual bool OpenDisplay();
    /// Asserts an open display.
    virtual void CloseDisplay();
    /// Runs the window's messages; false once the user closed the window.
    virtual bool Trigger();
    virtual int GetNumStencilBits() const;
    virtual int GetNumDepthBits() const;

    //--- render state ---------------------------------------------------------
    /// Keeps the rectangle (left, top, right, bottom, relative to the target).
    virtual void SetScissorRect(const vector4& rect);
    /// Keeps a copy of the user clip planes; an empty array means none.
    virtual void SetClipPlanes(const kArray<plane>& planes);
    /// Draws into tex at the index from now on (null: the back buffer at 0);
    /// the slot holds one reference. Asserts that no scene is open.
    virtual void SetRenderTarget(int index, kTexture2* tex);

    //--- frame protocol -------------------------------------------------------
    /// Starts a frame; false when the frame must be skipped.
    virtual bool BeginFrame();
    /// Starts a scene and empties the lights; false on a closed display.
    virtual bool BeginScene();
    virtual void EndScene();
    /// Shows what the scene drew; asserts that no scene is open.
    virtual void PresentScene();
    virtual void EndFrame();
    /// Clears the buffers of the ClearBuffer bits.
    virtual void Clear(int bufferTypes, float red, float green, float blue, float alpha,
                       float z, int stencil);

    //--- lights ---------------------------------------------------------------
    virtual void ClearLights();
    /// Removes every point light; the other lights keep their order.
    virtual void ClearPointLights();
    /// Removes one light; the later ones move up.
    virtual void ClearLight(int index);
    /// Appends a copy; returns the new number of lights.
    virtual int AddLight(const kLight& light);

    //--- bindings -------------------------------------------------------------
    /// The mesh of the vertex buffer and the mesh of the index buffer
    /// (usually the same one); null unbinds.
    virtual void SetMesh(kMesh2* vbMesh, kMesh2* ibMesh);
    virtual void SetMeshArray(kMeshArray* meshArray);
    virtual void SetShader(kShader2* shader);
    virtual void SetFont(kFont2* font);
    /// Sets a caller type and re-derives what depends on it (asserts a type
    /// below NumTransformTypes; a derived type is fatal).
    virtual void SetTransform(TransformType type, const matrix44& matrix);

    //--- drawing --------------------------------------------------------------
    /// Draws the bound mesh's index range with every pass of the shader.
    virtual void DrawIndexed(PrimitiveType primType);
    /// Draws the bound mesh's vertex range with every pass of the shader.
    virtual void Draw(PrimitiveType primType);
    /// DrawIndexed inside a pass that the caller began.
    virtual void DrawIndexedNS(PrimitiveType primType);
    /// Draw inside a pass that the caller began.
    virtual void DrawNS(PrimitiveType primType);

    //--- text -----------------------------------------------------------------
    /// Draws a text at once in the current font, in a rectangle (TextFlags).
    virtual void DrawText(const kString& text, const vector4& color, const vector4& rect,
                          uint flags);
    /// The width and height of a text in the current font, relative to the
    /// display; a text of several lines is as wide as its widest line.
    virtual vector2 GetTextExtent(const kString& text);
    /// Queues a text for DrawTextBuffer at a relative position.
    virtual void Text(const kString& text, const vector4& color, float xPos, float yPos);
    /// Draws the queued texts.
    virtual void DrawTextBuffer();

    //--- cursor and dialog box mode -------------------------------------------
    virtual void SetMouseCursor(const kMouseCursor& cursor);
    virtual const kMouseCursor& GetMouseCursor() const;
    virtual void SetCursorVisibility(CursorVisibility type);
    virtual CursorVisibility GetCursorVisibility() const;
    /// Asserts that dialog box mode is off.
    virtual void EnterDialogBoxMode();
    /// Asserts that dialog box mode is on.
    virtual void LeaveDialogBoxMode();
    /// Writes the back buffer to an image file; false in the base.
    virtual bool SaveScreenshot(const kString& filename);

    //--- debug shapes and lines -----------------------------------------------
    /// Asserts that no shapes bracket is open.
    virtual void BeginShapes();
    /// Draws a unit shape placed by a model matrix; asserts an open bracket.
    virtual void DrawShape(ShapeType type, const matrix44& model, const vector4& color);
    /// DrawShape inside a pass that the caller began.
    virtual void DrawShapeNS(ShapeType type, const matrix44& model);
    /// Draws primitives from floats, vertexWidth floats per vertex.
    virtual void DrawShapePrimitives(PrimitiveType type, int numPrimitives, const float* vertices,
                                     int vertexWidth, const matrix44& model, const vector4& color);
    /// The same with an index list of 16- or 32-bit indices.
    virtual void DrawShapeIndexedPrimitives(PrimitiveType type, int numPrimitives,
                                            const float* vertices, int numVertices,
                                            int vertexWidth, const void* indices,
                                            IndexType indexType, const matrix44& model,
                                            const vector4& color);
    /// Asserts an open shapes bracket.
    virtual void EndShapes();
    /// Asserts that no lines bracket is open.
    virtual void BeginLines();
    /// Draws a connected line through count points.
    virtual void DrawLines3d(const vector3* vertices, int count, const vector4& color);
    /// The same in relative screen coordinates.
    virtual void DrawLines2d(const vector2* vertices, int count, const vector4& color);
    /// DrawLines2d with the points in pixels of the display mode (asserts an
    /// open lines bracket, the points and at least one).
    void DrawPolyline2d(const vector2* vertexList, int numVertices, const vector4& color);
    /// Asserts an open lines bracket.
    virtual void EndLines();

    //--- transforms -----------------------------------------------------------
    /// The matrix of a type (asserts a type below NumTransformTypes).
    const matrix44& GetTransform(TransformType type) const;
    /// Saves the type's matrix on its stack (4 deep, asserted), then sets it.
    void PushTransform(TransformType type, const matrix44& matrix);
    /// Sets the type's matrix that the last push saved and returns it.
    const matrix44& PopTransform(TransformType type);
    const kCamera2& GetCamera() const;

    //--- bound objects --------------------------------------------------------
    /// The bound object, or null.
    kMeshArray* GetMeshArray() const;
    kShader2* GetShader() const;
    kFont2* GetFont() const;
    kInstanceStream* GetInstanceStream() const;
    /// Draws repeat once per instance of the stream while one is set.
    void SetInstanceStream(kInstanceStream* stream);
    /// The texture drawn into at the index, or null for the back buffer.
    kTexture2* GetRenderTarget(int index) const;
    /// The part of the bound mesh that the next draw uses.
    void SetVertexRange(int first, int num);
    void SetIndexRange(int first, int num);

    //--- state ----------------------------------------------------------------
    bool IsDisplayOpen() const;
    /// True while a video or a system dialog owns the display.
    bool InDialogBoxMode() const;
    void SetLightingType(LightingType type);
    LightingType GetLightingType() const;
    /// Ors the Hint bits in (on) or clears them.
    void SetHint(int bits, bool on);
    int GetHints() const;
    /// The feature set that GetFeatureSet reports instead of the detected one
    /// (InvalidFeatureSet: none).
    void SetFeatureSetOverride(FeatureSet featureSet);
    const vector4& GetScissorRect() const;
    const kArray<plane>& GetClipPlanes() const;
    /// The lights of the current scene, in the order added.
    const kArray<kLight>& GetLights() const;
    /// Font size factor and smallest font height in pixels, read when a
    /// device font is made.
    void SetFontScale(float scale);
    float GetFontScale() const;
    void SetFontMinHeight(int height);
    int GetFontMinHeight() const;
    /// The display adapter's known oddity (0: none).
    int GetAdapterQuirk() const;

    //--- helpers --------------------------------------------------------------
    /// Fits a text into the width of a rectangle by turning blanks into line
    /// breaks; a word wider than the rectangle stays whole on a line of its
    /// own, with a warning. Asserts a text and a loaded current font.
    void BreakLines(const kString& inText, const vector4& rect, kString& outText);
    /// The world-space line under a mouse position (0..1, y downwards) of a
    /// length, starting just in front of the eye.
    line3 ComputeWorldMouseRay(const vector2& mousePos, float length) const;
    /// The number of primitives that num vertices or indices make.
    static int GetNumPrimitives(PrimitiveType primType, int num);
    /// The feature set of a name ("dx7" .. "dx9flt"), else InvalidFeatureSet.
    static FeatureSet StringToFeatureSet(const char* str);
    /// The name of a feature set, "invalid" for any other value.
    static const char* FeatureSetToString(FeatureSet featureSet);

    /// The class module of kgfxserver2.
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bool displayOpen;
    bool inBeginFrame;
    bool inBeginScene;
    bool inBeginLines;
    bool inBeginShapes;
    kAutoRef<kResourceServer> refResourceServer;
    kCamera2 camera;
    kFixedArray<kRef<kTexture2> > refRenderTargets;
    kRef<kMesh2> refMesh;
    kRef<kMesh2> refIndexMesh;
    kRef<kMeshArray> refMeshArray;
    kRef<kFont2> refFont;
    kRef<kShader2> refShader;
    kRef<kInstanceStream> refInstanceStream;
    kMouseCursor mouseCursor;
    int vertexRangeFirst;
    int vertexRangeNum;
    int indexRangeFirst;
    int indexRangeNum;
    FeatureSet featureSetOverride;
    matrix44 transform[NumTransformTypes];
    int transformTopOfStack[NumTransformTypes];
    matrix44 transformStack[NumTransformTypes][MaxTransformStackDepth];
    bool cursorDirty;
    bool inDialogBoxMode;
    kArray<kLight> lights;
    float fontScale;
    int fontMinHeight;
    int adapterQuirk;
    LightingType lightingType;
    vector4 scissorRect;
    int hints;
    kArray<plane> clipPlanes;
    kProfiler profGUIBreakLines;
    kProfiler profGUIGetTextExtent;
    kProfiler profGUIDrawText;
    CursorVisibility cursorVisibility;

private:
    static kGfxServer2* Singleton;
};

//------------------------------------------------------------------------------
inline const matrix44& kGfxServer2::GetTransform(TransformType type) const
{
    k_assert(uint(type) < NumTransformTypes);
    return this->transform[type];
}

inline const kCamera2& kGfxServer2::GetCamera() const
{
    return this->camera;
}

inline void kGfxServer2::SetVertexRange(int first, int num)
{
    this->vertexRangeFirst = first;
    this->vertexRangeNum = num;
}

inline void kGfxServer2::SetIndexRange(int first, int num)
{
    this->indexRangeFirst = first;
    this->indexRangeNum = num;
}

inline bool kGfxServer2::IsDisplayOpen() const
{
    return this->displayOpen;
}

inline bool kGfxServer2::InDialogBoxMode() const
{
    return this->inDialogBoxMode;
}

inline void kGfxServer2::SetLightingType(LightingType type)
{
    this->lightingType = type;
}

inline kGfxServer2::LightingType kGfxServer2::GetLightingType() const
{
    return this->lightingType;
}

inline void kGfxServer2::SetHint(int bits, bool on)
{
    if (on) {
        this->hints |= bits;
    } else {
        this->hints &= ~bits;
    }
}

inline int kGfxServer2::GetHints() const
{
    return this->hints;
}

inline const vector4& kGfxServer2::GetScissorRect() const
{
    return this->scissorRect;
}

inline const kArray<plane>& kGfxServer2::GetClipPlanes() const
{
    return this->clipPlanes;
}

inline const kArray<kLight>& kGfxServer2::GetLights() const
{
    return this->lights;
}

inline void kGfxServer2::SetFontScale(float scale)
{
    this->fontScale = scale;
}

inline float kGfxServer2::GetFontScale() const
{
    return this->fontScale;
}

inline void kGfxServer2::SetFontMinHeight(int height)
{
    this->fontMinHeight = height;
}

inline int kGfxServer2::GetFontMinHeight() const
{
    return this->fontMinHeight;
}

inline int kGfxServer2::GetAdapterQuirk() const
{
    return this->adapterQuirk;
}

#endif
