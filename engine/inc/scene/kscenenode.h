#ifndef K_SCENENODE_H
#define K_SCENENODE_H
//------------------------------------------------------------------------------
/**
    @class kSceneNode
    The base of the scene graph. A model is one subtree of scene nodes shared
    by all its instances; what differs per instance lives in a
    kRenderContext. The scene server walks a context's root node through
    the virtual hooks below: Attach opens the scene groups, the Has* hooks
    sort them, and the Apply and Render hooks draw them.

    Only children that are scene nodes take part in the forwarding walks;
    other objects below a node (a kenv from a script) are skipped.
    Resources load lazily: LoadResources runs through PreloadResources or
    the scene server's validation, and the last Release unloads them.

    Script class "kscenenode".
*/
#include "kernel/kautoref.h"
#include "kernel/kroot.h"
#include "gfx2/kinstancestream.h"
#include "gfx2/klight.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kstring.h"

class kRenderContext;
class kSceneServer;
class kAnimator;

class kSceneNode : public kRoot
{
public:
    kSceneNode();
    ~kSceneNode() override;

    /// Unloads the resources first when this release destroys the node.
    bool Release() override;
    bool SaveCmds(kPersistServer* ps) override;

    //--- virtual hooks, in slot order ----------------------------------------------
    /// Marks the resources valid; true.
    virtual bool LoadResources();
    /// Marks the resources invalid.
    virtual void UnloadResources();
    /// Forwarded to the scene-node children (asserts a context).
    virtual void RenderContextCreated(kRenderContext* renderContext);
    virtual void RenderContextDestroyed(kRenderContext* renderContext);
    /// Attaches the scene-node children; opens no scene group.
    virtual void Attach(kSceneServer* sceneServer, kRenderContext* renderContext);
    virtual bool HasTransform() const;
    virtual bool HasGeometry() const;
    virtual bool HasShader() const;
    virtual bool HasLight() const;
    virtual bool HasShadow() const;
    virtual bool HasCamera() const;
    /// Computes the group's model matrix and hands it to
    /// kSceneServer::SetModelTransform.
    virtual bool RenderTransform(kSceneServer* sceneServer, kRenderContext* renderContext,
                                 const matrix44& parentMatrix);
    virtual bool ApplyGeometry(kSceneServer* sceneServer);
    virtual bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext);
    virtual bool ApplyShader(kSceneServer* sceneServer);
    virtual bool RenderShader(kSceneServer* sceneServer, kRenderContext* renderContext);
    /// The base returns a default light.
    virtual const kLight& ApplyLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                                     const matrix44& lightTransform,
                                     const vector4& shadowLightIndex);
    virtual const kLight& RenderLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                                      const matrix44& lightTransform);
    virtual bool ApplyShadow(kSceneServer* sceneServer);
    virtual bool RenderShadow(kSceneServer* sceneServer, kRenderContext* renderContext,
                              const matrix44& modelMatrix);
    virtual bool RenderCamera(const matrix44& modelMatrix, const matrix44& viewMatrix,
                              const matrix44& projectionMatrix);
    /// Forwarded to the scene-node children.
    virtual void UpdateInstStreamDecl(kInstanceStream::Declaration& decl);

    //--- what the scene server reads of lights and cameras ----------------------------
    /// A light node's light: its type, cast-shadows flag and colours, the
    /// description the shadow server receives. Null for other nodes; a node
    /// whose HasLight is true must return one.
    virtual const kLight* GetSceneLight() const;
    /// A camera node's render path section; empty for other nodes.
    virtual const kString& GetCameraSection() const;
    /// A camera node's view and projection as its RenderCamera computed
    /// them; identity for other nodes.
    virtual const matrix44& GetCameraView() const;
    virtual const matrix44& GetCameraProjection() const;

    //--- animators --------------------------------------------------------------------
    /// Appends an animator by its path relative to this node (asserts one).
    void AddAnimator(const char* relPath);
    int GetNumAnimators() const;
    const char* GetAnimatorAt(int index) const;
    /// Runs the animators of one type (kAnimator's type numbers) with this
    /// node as the kernel's working object; an animator path that leads
    /// nowhere is fatal.
    void InvokeAnimators(int animatorType, kRenderContext* renderContext);

    //--- box, priority, hints, resources --------------------------------------------
    void SetLocalBox(const bbox3& box);
    const bbox3& GetLocalBox() const;
    /// Asserts -127..127.
    void SetRenderPri(int pri);
    int GetRenderPri() const;
    void AddHints(ushort bits);
    void ClearHints(ushort bits);
    ushort GetHints() const;
    /// True when every given bit is set.
    bool HasHints(ushort bits) const;
    bool AreResourcesValid() const;
    /// LoadResources when invalid, then the same on every scene-node child.
    void PreloadResources();

    /// Counts up with every node made: the render order groups nodes by it,
    /// as heap addresses differ from run to run.
    uint GetCreationOrder() const;

    /// The child after or before child that is a scene node, or null.
    static kSceneNode* FirstChild(const kRoot* parent);
    static kSceneNode* NextChild(const kRoot* child);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    bbox3 localBox;
    kArray<kAutoRef<kAnimator>> animatorArray;
    int renderPri;
    bool resourcesValid;
    ushort hints;
    uint creationOrder;
};

//------------------------------------------------------------------------------
inline uint kSceneNode::GetCreationOrder() const
{
    return this->creationOrder;
}

//------------------------------------------------------------------------------
inline int kSceneNode::GetNumAnimators() const
{
    return this->animatorArray.Size();
}

inline const char* kSceneNode::GetAnimatorAt(int index) const
{
    return this->animatorArray[index].GetPath();
}

inline void kSceneNode::SetLocalBox(const bbox3& box)
{
    this->localBox = box;
}

inline const bbox3& kSceneNode::GetLocalBox() const
{
    return this->localBox;
}

inline int kSceneNode::GetRenderPri() const
{
    return this->renderPri;
}

inline void kSceneNode::AddHints(ushort bits)
{
    this->hints = ushort(this->hints | bits);
}

inline void kSceneNode::ClearHints(ushort bits)
{
    this->hints = ushort(this->hints & ~bits);
}

inline ushort kSceneNode::GetHints() const
{
    return this->hints;
}

inline bool kSceneNode::HasHints(ushort bits) const
{
    return (this->hints & bits) == bits;
}

inline bool kSceneNode::AreResourcesValid() const
{
    return this->resourcesValid;
}

#endif
