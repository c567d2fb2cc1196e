#ifndef K_RENDERCONTEXT_H
#define K_RENDERCONTEXT_H
//------------------------------------------------------------------------------
/**
    @class kRenderContext
    What one instance of a shared scene node tree adds to the tree: its world
    transform, per-instance variables, light links, visibility flags and
    shader parameter overrides. A plain value owned by its creator; nodes
    never keep a pointer to one.

    Use: SetRootNode, the root's RenderContextCreated; every frame set the
    variables, frame id, links, global box and transform, then
    kSceneServer::Attach; at the end the root's RenderContextDestroyed.
*/
#include "gfx2/kshaderparams.h"
#include "kernel/kref.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "scene/kscenenode.h"
#include "variable/kvariablecontext.h"

class kRenderContext
{
public:
    enum Flag
    {
        ShapeVisible = (1 << 0),
        ShadowVisible = (1 << 1),
        /// Hidden by this frame's occlusion query; cleared by every Attach.
        Occluded = (1 << 2),
        /// A light instance whose light casts shadows.
        CastShadows = (1 << 3),
        /// Takes part in the scene server's occlusion query.
        OcclusionTest = (1 << 4),
    };

    kRenderContext();

    void SetFrameId(int id);
    int GetFrameId() const;
    /// Sets (on) or clears the bits of mask.
    void SetFlag(int mask, bool on);
    /// True when any bit of mask is set.
    bool GetFlag(int mask) const;
    int GetFlags() const;

    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetGlobalBox(const bbox3& box);
    const bbox3& GetGlobalBox() const;

    /// The node this context renders (asserts one).
    void SetRootNode(kSceneNode* node);
    /// Asserts that a root node is set.
    kSceneNode* GetRootNode() const;

    //--- per-instance variables, looked up by handle ------------------------------
    /// Adds a variable, replacing one with the same handle.
    void AddVariable(const kVariable& var);
    /// The variable of a handle, or null.
    kVariable* GetVariable(kVariable::Handle handle);
    const kVariable* GetVariable(kVariable::Handle handle) const;
    kVariableContext& GetVariableContext();

    //--- local variables, addressed by index ------------------------------------
    /// Appends a copy; returns its index.
    int AddLocalVar(const kVariable& var);
    /// The variable at an index; the array first grows to index + 1 when
    /// needed (new elements are empty).
    kVariable& GetLocalVar(int index);
    int GetNumLocalVars() const;

    //--- links to the render contexts of the lights that light this one -------
    void ClearLinks();
    /// Asserts a context.
    void AddLink(kRenderContext* link);
    int GetNumLinks() const;
    kRenderContext* GetLinkAt(int index) const;

    /// Applied after a material node's own parameters.
    kShaderParams& GetShaderOverrides();
    const kShaderParams& GetShaderOverrides() const;

    //--- written by the scene server ---------------------------------------------
    void SetSceneGroupIndex(int index);
    int GetSceneGroupIndex() const;
    void SetLightIndex(int index);
    int GetLightIndex() const;
    void SetShadowIntensity(float intensity);
    float GetShadowIntensity() const;

private:
    kVariableContext varContext;
    int frameId;
    int flags;
    int sceneGroupIndex;
    int lightIndex;
    matrix44 transform;
    bbox3 globalBox;
    kRef<kSceneNode> rootNode;
    float shadowIntensity;
    kArray<kRenderContext*> linkArray;
    kArray<kVariable> localVarArray;
    kShaderParams shaderOverrides;
};

//------------------------------------------------------------------------------
inline kRenderContext::kRenderContext() :
    varContext(4, 4),
    frameId(-1),
    flags(ShapeVisible | ShadowVisible | CastShadows | OcclusionTest),
    sceneGroupIndex(-1),
    lightIndex(-1),
    globalBox(vector3(0.0f, 0.0f, 0.0f), vector3(1000.0f, 1000.0f, 1000.0f)),
    shadowIntensity(1.0f),
    linkArray(4, 4),
    localVarArray(0, 16)
{
    this->linkArray.SetFlags(kArray<kRenderContext*>::DoubleGrowSize);
}

inline void kRenderContext::SetFrameId(int id)
{
    this->frameId = id;
}

inline int kRenderContext::GetFrameId() const
{
    return this->frameId;
}

inline void kRenderContext::SetFlag(int mask, bool on)
{
    this->flags = on ? (this->flags | mask) : (this->flags & ~mask);
}

inline bool kRenderContext::GetFlag(int mask) const
{
    return (this->flags & mask) != 0;
}

inline int kRenderContext::GetFlags() const
{
    return this->flags;
}

inline void kRenderContext::SetTransform(const matrix44& m)
{
    this->transform = m;
}

inline const matrix44& kRenderContext::GetTransform() const
{
    return this->transform;
}

inline void kRenderContext::SetGlobalBox(const bbox3& box)
{
    this->globalBox = box;
}

inline const bbox3& kRenderContext::GetGlobalBox() const
{
    return this->globalBox;
}

inline void kRenderContext::SetRootNode(kSceneNode* node)
{
    k_assert(node);
    this->rootNode.Set(node);
}

inline kSceneNode* kRenderContext::GetRootNode() const
{
    return this->rootNode.Get();
}

inline void kRenderContext::AddVariable(const kVariable& var)
{
    this->varContext.AddVariable(var);
}

inline kVariable* kRenderContext::GetVariable(kVariable::Handle handle)
{
    return this->varContext.GetVariable(handle);
}

inline const kVariable* kRenderContext::GetVariable(kVariable::Handle handle) const
{
    return this->varContext.GetVariable(handle);
}

inline kVariableContext& kRenderContext::GetVariableContext()
{
    return this->varContext;
}

inline int kRenderContext::AddLocalVar(const kVariable& var)
{
    this->localVarArray.Append(var);
    return this->localVarArray.Size() - 1;
}

inline kVariable& kRenderContext::GetLocalVar(int index)
{
    return this->localVarArray.AtGrow(index);
}

inline int kRenderContext::GetNumLocalVars() const
{
    return this->localVarArray.Size();
}

inline void kRenderContext::ClearLinks()
{
    this->linkArray.Clear();
}

inline void kRenderContext::AddLink(kRenderContext* link)
{
    k_assert(link);
    this->linkArray.Append(link);
}

inline int kRenderContext::GetNumLinks() const
{
    return this->linkArray.Size();
}

inline kRenderContext* kRenderContext::GetLinkAt(int index) const
{
    return this->linkArray[index];
}

inline kShaderParams& kRenderContext::GetShaderOverrides()
{
    return this->shaderOverrides;
}

inline const kShaderParams& kRenderContext::GetShaderOverrides() const
{
    return this->shaderOverrides;
}

inline void kRenderContext::SetSceneGroupIndex(int index)
{
    this->sceneGroupIndex = index;
}

inline int kRenderContext::GetSceneGroupIndex() const
{
    return this->sceneGroupIndex;
}

inline void kRenderContext::SetLightIndex(int index)
{
    this->lightIndex = index;
}

inline int kRenderContext::GetLightIndex() const
{
    return this->lightIndex;
}

inline void kRenderContext::SetShadowIntensity(float intensity)
{
    this->shadowIntensity = intensity;
}

inline float kRenderContext::GetShadowIntensity() const
{
    return this->shadowIntensity;
}

#endif
