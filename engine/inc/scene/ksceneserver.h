#ifndef K_SCENESERVER_H
#define K_SCENESERVER_H
//------------------------------------------------------------------------------
/**
    @class kSceneServer
    Turns the render contexts that the application attaches each frame into
    a rendered frame, through its render path. A frame is:

        BeginScene (viewer) -> Attach (context)... -> EndScene
        -> RenderScene -> PresentScene

    Attach walks a context's scene nodes into a flat array of groups (one
    per node that opens one, with its world matrix). RenderScene loads
    missing node resources, splits the groups into 64 shader buckets, lights,
    shadow casters and cameras, gives every light a screen rectangle and
    clip planes, sorts each bucket (render priority, node, farthest first),
    renders the section of every distinct camera and then the section
    "default". A bucket that only front-to-back phases draw (opaque shapes)
    is sorted nearest first instead, so that the depth test rejects what
    they hide before it is shaded; the groups of one node stay together,
    ordered by the node's nearest group. A pass that only shows shadows
    (its shadow condition set, nothing but its quad) is left out of a frame
    that drew no shadow volume, as it would show nothing. PresentScene draws the debug rectangles and texts, presents
    and always ends the frame that BeginScene began.

    Lights and cameras are read through kSceneNode's hooks only (HasLight,
    GetSceneLight, ApplyLight, RenderLight; HasCamera, GetCameraSection,
    RenderCamera, GetCameraView/Projection). A frame holds at most 65535
    groups; later ones are refused with a warning.

    Singleton at "/sys/servers/scene" (script class "ksceneserver").
*/
#include "kernel/kprofiler.h"
#include "kernel/kroot.h"
#include "kernel/kwatched.h"
#include "mathlib/matrix44.h"
#include "mathlib/plane.h"
#include "mathlib/vector4.h"
#include "renderpath/krenderpath2.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kOcclusionQuery;
class kRenderContext;
class kRpPass;
class kRpPhase;
class kRpSection;
class kRpSequence;
class kSceneNode;

class kSceneServer : public kRoot
{
public:
    static const int MaxHierarchyDepth = 64;
    static const int NumBuckets = 64;
    /// Group indices are 16 bits wide.
    static const int MaxGroups = 65535;
    /// Lights applied per shape in the fixed-function light mode.
    static const int MaxFfpLights = 8;

    kSceneServer();
    /// Asserts that no scene is open.
    ~kSceneServer() override;
    /// The server (asserts that it exists).
    static kSceneServer* Instance();

    /// Reads the render path (fatal when it cannot), sets "shaders:" from
    /// it, opens the display and the shadow server, then the render path.
    virtual bool Open();
    virtual void Close();
    /// Begins a frame seen from the viewer; false when the frame must be
    /// skipped, and nothing may be attached then.
    virtual bool BeginScene(const matrix44& viewer);
    /// Adds a render context to the frame (asserts one with a root node).
    virtual void Attach(kRenderContext* renderContext);
    /// Asserts that every group was closed.
    virtual void EndScene();
    virtual void RenderScene();
    /// Presents the frame when RenderScene could begin its last scene, and
    /// ends every frame BeginScene began.
    virtual void PresentScene();

    /// Opens a scene group for a node of a render context and lets the node
    /// set the group's model transform (RenderTransform with the parent
    /// group's matrix, or the context's transform for a top group). False
    /// when the frame has no room for another group.
    virtual bool BeginGroup(kSceneNode* sceneNode, kRenderContext* renderContext);
    /// Closes the group begun last.
    virtual void EndGroup();
    /// The model transform of the group begun last (asserts one).
    void SetModelTransform(const matrix44& m);

    /// A scene group of the current frame.
    struct Group
    {
        int parentIndex;
        kRenderContext* renderContext;
        kSceneNode* sceneNode;
        matrix44 modelTransform;
        /// Geometry draws of the shader light mode so far this frame.
        int renderCount;
    };
    int GetNumGroups() const;
    const Group& GetGroupAt(int index) const;

    /// A light of the current frame: its group, its screen rectangle
    /// (left, top, right, bottom in 0..1, y down), its shadow channel and
    /// its clip planes.
    struct LightInfo
    {
        LightInfo();
        ushort groupIndex;
        vector4 scissorRect;
        vector4 shadowLightIndex;
        kArray<plane> clipPlanes;
    };
    int GetNumLights() const;
    const LightInfo& GetLightAt(int index) const;

    /// The render path Open reads; shader nodes find their aliases in it.
    kRenderPath2* GetRenderPath();
    bool IsOpen() const;
    bool IsInBeginScene() const;
    /// The render path file that Open reads.
    void SetRenderPathFilename(const kString& name);
    const kString& GetRenderPathFilename() const;
    /// Set: a shape is lit only by the lights linked to its render context.
    void SetObeyLightLinks(bool b);
    bool GetObeyLightLinks() const;
    /// Set: PresentScene outlines the lights' screen rectangles.
    void SetRenderDebug(bool b);
    bool GetRenderDebug() const;
    /// Set: passes with an occlusion query test the contexts' boxes.
    void SetOcclusionQuery(bool b);
    bool GetOcclusionQuery() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    typedef kArray<ushort> IndexArray;
    typedef void (kSceneServer::*DrawGroupFunc)(Group& group, kRpSequence& seq);
    /// The watched values of a frame, counted here and published at once.
    struct Counters
    {
        int instanceGroups = 0;
        int instances = 0;
        int occluded = 0;
        int notOccluded = 0;
        int viewerInBox = 0;
    };

    /// False (with one warning per frame) when the frame's groups are full.
    bool HasRoomForGroup(const kSceneNode* sceneNode);
    void PublishCounters();
    void ValidateNodeResources();
    /// A shape node's shader bucket, -1 for none.
    int BucketOf(kSceneNode* node) const;
    void SplitNodes();
    bool HasCameraOfSection(const kString& section) const;
    void ComputeLightScissors();
    void ComputeLightClipPlanes();
    /// Marks the buckets that only front-to-back phases draw.
    void FindNearFirstBuckets();
    void SortNodes();
    /// Nearest first, keeping each node's groups together.
    void SortNearFirst(IndexArray& bucket);
    /// True for a pass that only shows the shadows, in a frame that drew none.
    bool ShowsNoShadows(const kRpPass& pass) const;
    void RenderCameras();
    void RenderSection(kRpSection& section);
    /// Draws the buckets of the phase's sequences, each group through the
    /// light mode's drawGroup; inside a light of the shader light mode
    /// with its rectangle and clip planes.
    void RenderPhaseBuckets(kRpPhase& phase, DrawGroupFunc drawGroup);
    void RenderPhaseLightModeShader(kRpPhase& phase);
    void DrawGroupUnlit(Group& group, kRpSequence& seq);
    void DrawGroupFfp(Group& group, kRpSequence& seq);
    void DrawGroupShaderLit(Group& group, kRpSequence& seq);
    /// Hands a context's light to the device in the fixed-function mode.
    void ApplyFfpLight(kRenderContext* lightContext);
    /// A light node's LightRange parameter, else its light's range.
    float LightRangeOf(const kSceneNode* node) const;
    /// Fills the shadow light array once per frame.
    void ChooseShadowLights();
    void RenderShadow(kRpPass& pass);
    void RenderShadowLight(kRpPass& pass, const LightInfo& light, bool multiLight);
    void RenderOcclusionQuery();
    void AddOcclusionQuery(Group& group, const vector3& eye);
    void DrawLightRects();
    /// The light node of a light record (asserts a light node).
    kSceneNode* LightNodeOf(const LightInfo& light) const;
    /// The light's type for its screen rectangle, clip planes and shadow
    /// priority; a spot light counts as a point light (said once), other
    /// types are fatal.
    int LightTypeOf(const LightInfo& light, const char* where);
    bool LinksLight(const kRenderContext* shapeContext, const kRenderContext* lightContext) const;

    static kSceneServer* Singleton;

    kClass* materialNodeClass;
    kClass* shaderNodeClass;
    bool isOpen;
    bool inBeginScene;
    bool inBeginFrame;
    bool obeyLightLinks;
    bool renderReady;
    bool lightsApplied;
    bool renderDebug;
    bool doOcclusionQuery;
    bool shadowLightsChosen;
    bool spotWarned;
    bool groupLimitWarned;
    kOcclusionQuery* occlusionQuery;
    int stackDepth;
    kRenderPath2 renderPath;
    kFixedArray<int> groupStack;
    kArray<Group> groupArray;
    kArray<LightInfo> lightArray;
    kArray<LightInfo> shadowLightArray;
    IndexArray rootArray;
    IndexArray shadowArray;
    IndexArray cameraArray;
    kFixedArray<IndexArray> buckets;
    /// Per bucket: sorted nearest first.
    kFixedArray<bool> nearFirst;
    /// Per group of the frame: the squared distance to the camera, and for
    /// the near-first sort the distance of its node's nearest group.
    kArray<float> groupDistances;
    kArray<float> nodeDistances;
    /// A shadow volume was drawn this frame.
    bool shadowsDrawn;
    kSceneNode* lastDrawnNode;
    /// The light the shader light mode draws for (index into lightArray).
    int currentLight;
    Counters counters;

    kWatched dbgNumInstanceGroups;
    kWatched dbgNumInstances;
    kWatched dbgNumOccluded;
    kWatched dbgNumNotOccluded;
    kWatched dbgNumOccludeViewerInBox;
    kProfiler profFrame;
    kProfiler profAttach;
    kProfiler profValidateResources;
    kProfiler profSplitNodes;
    kProfiler profComputeScissors;
    kProfiler profSortNodes;
    kProfiler profRenderShadow;
    kProfiler profOcclusion;
    kProfiler profTextBuffer;
    kProfiler profEndScene;
    kProfiler profPresentScene;
    kProfiler profEndFrame;
};

//------------------------------------------------------------------------------
inline int kSceneServer::GetNumGroups() const
{
    return this->groupArray.Size();
}

inline const kSceneServer::Group& kSceneServer::GetGroupAt(int index) const
{
    return this->groupArray[index];
}

inline int kSceneServer::GetNumLights() const
{
    return this->lightArray.Size();
}

inline const kSceneServer::LightInfo& kSceneServer::GetLightAt(int index) const
{
    return this->lightArray[index];
}

inline kRenderPath2* kSceneServer::GetRenderPath()
{
    return &this->renderPath;
}

inline bool kSceneServer::IsOpen() const
{
    return this->isOpen;
}

inline bool kSceneServer::IsInBeginScene() const
{
    return this->inBeginScene;
}

inline void kSceneServer::SetRenderPathFilename(const kString& name)
{
    this->renderPath.SetFilename(name);
}

inline const kString& kSceneServer::GetRenderPathFilename() const
{
    return this->renderPath.GetFilename();
}

inline void kSceneServer::SetObeyLightLinks(bool b)
{
    this->obeyLightLinks = b;
}

inline bool kSceneServer::GetObeyLightLinks() const
{
    return this->obeyLightLinks;
}

inline void kSceneServer::SetRenderDebug(bool b)
{
    this->renderDebug = b;
}

inline bool kSceneServer::GetRenderDebug() const
{
    return this->renderDebug;
}

inline void kSceneServer::SetOcclusionQuery(bool b)
{
    this->doOcclusionQuery = b;
}

inline bool kSceneServer::GetOcclusionQuery() const
{
    return this->doOcclusionQuery;
}

#endif
