#ifndef K_SCENESERVER_H
#define K_SCENESERVER_H
//------------------------------------------------------------------------------
/**
    @class kSceneServer
    Turns the render contexts that the application attaches each frame into
    a rendered frame. A frame is BeginScene with the viewer's transform,
    Attach once per visible render context, EndScene, RenderScene and
    PresentScene; Open opens the display and Close closes it.

    This is the server's frame protocol only: BeginScene begins the graphics
    server's frame, RenderScene its final scene and PresentScene presents
    it, while attached contexts are not drawn yet and the render path is
    only named.

    Singleton at "/sys/servers/scene" (script class "ksceneserver").
*/
#include "kernel/kroot.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"

class kRenderContext;
class kSceneNode;

class kSceneServer : public kRoot
{
public:
    kSceneServer();
    /// Asserts that no scene is open.
    ~kSceneServer() override;
    /// The server (asserts that it exists).
    static kSceneServer* Instance();

    /// Opens the display (asserts that the server is closed); true.
    virtual bool Open();
    /// Closes the display (asserts that the server is open).
    virtual void Close();
    /// Begins a frame seen from the viewer; false when the frame must be
    /// skipped, and nothing may be attached then.
    virtual bool BeginScene(const matrix44& viewer);
    /// Adds a render context to the frame (asserts one).
    virtual void Attach(kRenderContext* renderContext);
    virtual void EndScene();
    virtual void RenderScene();
    /// Presents the frame when RenderScene could begin its scene.
    virtual void PresentScene();

    /// Opens a scene group for a node of a render context and lets the node
    /// set the group's model transform (RenderTransform with the parent
    /// group's matrix, or the context's transform for a top group); true.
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
    };
    int GetNumGroups() const;
    const Group& GetGroupAt(int index) const;

    bool IsOpen() const;
    bool IsInBeginScene() const;
    /// The render path file that Open reads.
    void SetRenderPathFilename(const kString& name);
    const kString& GetRenderPathFilename() const;
    /// Set: a shape is lit only by the lights linked to its render context.
    void SetObeyLightLinks(bool b);
    bool GetObeyLightLinks() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    static kSceneServer* Singleton;

    bool isOpen;
    bool inBeginScene;
    bool renderReady;
    bool obeyLightLinks;
    kString renderPathFilename;
    kArray<Group> groupArray;
    kArray<int> groupStack;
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
    this->renderPathFilename = name;
}

inline const kString& kSceneServer::GetRenderPathFilename() const
{
    return this->renderPathFilename;
}

inline void kSceneServer::SetObeyLightLinks(bool b)
{
    this->obeyLightLinks = b;
}

inline bool kSceneServer::GetObeyLightLinks() const
{
    return this->obeyLightLinks;
}

#endif
