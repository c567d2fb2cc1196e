#ifndef K_RPPASS_H
#define K_RPPASS_H
//------------------------------------------------------------------------------
/**
    @class kRpPass
    A pass of a render path section: it sets up to four render targets (an
    unnamed slot 0 is the back buffer), begins a scene, clears, may begin a
    full-screen shader with one shader pass, may draw the GUI and the
    console and a full-screen quad, and holds the phases that the scene
    server draws. A pass whose shadow condition is not met, or whose scene
    cannot begin, draws nothing: Begin returns 0 and End may still be called.

    Shader parameters are constants or bound to global variables; a bound
    parameter takes the variable's global value each time the pass begins.

    A value inside its section; the back pointers are set by the owner's
    validation.
*/
#include "gfx2/kshaderparams.h"
#include "kernel/kprofiler.h"
#include "kernel/kref.h"
#include "mathlib/vector4.h"
#include "renderpath/krpphase.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"
#include "variable/kvariable.h"

class kMesh2;

class kRpPass
{
public:
    enum ShadowTechnique
    {
        NoShadows = 0,
        Simple = 1,
        MultiLight = 2,
    };

    /// Bits of the clear flags.
    enum ClearFlag
    {
        ClearColor = 1,
        ClearDepth = 2,
        ClearStencil = 4,
    };

    static const int MaxRenderTargets = 4;

    /// Draws the GUI inside a pass with drawGui (before the console);
    /// installed by the GUI's package, so rendering needs no GUI below it.
    typedef void (*GuiRenderer)();
    typedef void (*ConsoleRenderer)();

    kRpPass();
    kRpPass(const kRpPass& rhs);
    kRpPass& operator=(const kRpPass& rhs);
    ~kRpPass();

    /// Validates the phases, resolves the shader alias once (a missing
    /// alias is fatal) and makes the shared quad mesh "_rpmesh".
    void Validate();
    /// Returns the number of phases to draw (0: draw nothing of this pass).
    int Begin();
    /// Ends what Begin began; nothing when Begin returned early.
    void End();
    /// Draws "_rpmesh" over the whole of render target 0 (or the display)
    /// with the current shader, inside a shader pass.
    void DrawFullScreenQuad();
    /// Sends the global values of the bound variables into the parameters.
    void UpdateVariableShaderParams();

    //--- set up by the reader -------------------------------------------------
    void SetName(const kString& n);
    const kString& GetName() const;
    void SetShaderAlias(const kString& a);
    const kString& GetShaderAlias() const;
    void SetTechnique(const kString& t);
    const kString& GetTechnique() const;
    /// An empty name leaves the slot without a named target.
    void SetRenderTargetName(int slot, const kString& n);
    const kString& GetRenderTargetName(int slot) const;
    void SetClearFlags(int f);
    int GetClearFlags() const;
    void SetClearColor(const vector4& c);
    const vector4& GetClearColor() const;
    void SetClearDepth(float d);
    float GetClearDepth() const;
    void SetClearStencil(int s);
    int GetClearStencil() const;
    void SetShadowTechnique(ShadowTechnique t);
    ShadowTechnique GetShadowTechnique() const;
    void SetDrawQuad(bool b);
    bool GetDrawQuad() const;
    void SetDrawGui(bool b);
    bool GetDrawGui() const;
    void SetShadowEnabledCondition(bool b);
    bool GetShadowEnabledCondition() const;
    void SetOcclusionQuery(bool b);
    bool GetOcclusionQuery() const;
    kShaderParams& GetShaderParams();
    const kShaderParams& GetShaderParams() const;
    /// Binds parameter p to the global variable var: the parameter block
    /// gets arg (a zero of the state's type) until the pass begins.
    void AddVariableShaderParam(kVariable::Handle var, kShaderState::Param p, const kShaderArg& arg);
    /// Appends a copy.
    void AddPhase(const kRpPhase& phase);
    int GetNumPhases() const;
    kRpPhase& GetPhase(int i);
    const kRpPhase& GetPhase(int i) const;

    //--- runtime --------------------------------------------------------------
    /// The pass shader, or null for a pass without one.
    kShader2* GetShader() const;
    /// The index of the resolved shader entry (-1: no shader).
    int GetShaderIndex() const;
    /// Back pointers (each asserts non-null).
    void SetRenderPath(kRenderPath2* rp);
    void SetSection(kRpSection* s);

    /// The text's shadow technique; any other text is fatal.
    static ShadowTechnique StringToShadowTechnique(const char* str);
    /// Null: drawGui draws no GUI.
    static void SetGuiRenderer(GuiRenderer renderer);
    /// The console lives above rendering; its package installs the drawing.
    static void SetConsoleRenderer(ConsoleRenderer renderer);

    /// The profiler ("profRp..."), for the watcher and checks.
    const kProfiler& GetProfiler() const { return this->profiler; }

private:
    void Assign(const kRpPass& rhs);
    void ReleaseQuadMesh();
    /// Sets the named targets on their slots (an unknown name is fatal).
    void SetRenderTargets();
    bool HasProfiler() const;

    kRenderPath2* renderPath;
    bool inBegin;
    kString name;
    kString shaderAlias;
    kString technique;
    kFixedArray<kString> renderTargetNames;
    int rpShaderIndex;
    kShaderParams shaderParams;
    kRef<kMesh2> refQuadMesh;
    kArray<kRpPhase> phases;
    kArray<kVariable> varContext;
    int clearFlags;
    vector4 clearColor;
    float clearDepth;
    int clearStencil;
    ShadowTechnique shadowTechnique;
    bool drawQuad;
    bool drawGui;
    bool shadowEnabledCondition;
    bool occlusionQuery;
    kProfiler profiler;
    bool profilerNamed;
    kRpSection* section;

    static GuiRenderer guiRenderer;
    static ConsoleRenderer consoleRenderer;
};

//------------------------------------------------------------------------------
inline const kString& kRpPass::GetName() const
{
    return this->name;
}

inline const kString& kRpPass::GetShaderAlias() const
{
    return this->shaderAlias;
}

inline const kString& kRpPass::GetTechnique() const
{
    return this->technique;
}

inline int kRpPass::GetClearFlags() const
{
    return this->clearFlags;
}

inline const vector4& kRpPass::GetClearColor() const
{
    return this->clearColor;
}

inline float kRpPass::GetClearDepth() const
{
    return this->clearDepth;
}

inline int kRpPass::GetClearStencil() const
{
    return this->clearStencil;
}

inline kRpPass::ShadowTechnique kRpPass::GetShadowTechnique() const
{
    return this->shadowTechnique;
}

inline bool kRpPass::GetDrawQuad() const
{
    return this->drawQuad;
}

inline bool kRpPass::GetDrawGui() const
{
    return this->drawGui;
}

inline bool kRpPass::GetShadowEnabledCondition() const
{
    return this->shadowEnabledCondition;
}

inline bool kRpPass::GetOcclusionQuery() const
{
    return this->occlusionQuery;
}

inline kShaderParams& kRpPass::GetShaderParams()
{
    return this->shaderParams;
}

inline const kShaderParams& kRpPass::GetShaderParams() const
{
    return this->shaderParams;
}

inline int kRpPass::GetNumPhases() const
{
    return this->phases.Size();
}

inline kRpPhase& kRpPass::GetPhase(int i)
{
    return this->phases[i];
}

inline const kRpPhase& kRpPass::GetPhase(int i) const
{
    return this->phases[i];
}

inline int kRpPass::GetShaderIndex() const
{
    return this->rpShaderIndex;
}

#endif
