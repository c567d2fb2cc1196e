#ifndef K_NODELIST_H
#define K_NODELIST_H
//------------------------------------------------------------------------------
/**
    @class kNodeList
    The scratch scene of the graphics browser: object files loaded for
    viewing, each below its own transform node under "/usr/scene" with its
    own render context carrying "time", "one" and "wind". A singleton: one
    list exists at a time (Instance asserts it).
*/
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "kernel/kscriptserver.h"
#include "scene/krendercontext.h"
#include "scene/ktransformnode.h"
#include "util/karray.h"
#include "variable/kvariable.h"

class kNodeList
{
public:
    kNodeList();
    /// Gives the entries' render contexts back to their nodes.
    ~kNodeList();
    static kNodeList* Instance();
    /// Whether a list exists.
    static bool HasInstance();

    /// Ends every entry and makes "/usr/scene" a new empty scene node.
    void Clear();
    /// A transform node "/usr/scene/<name>" with its render context.
    void AddEntry(const char* name);
    /// The entry "default", with the standard light script when set.
    void AddDefaultEntry();
    /// An entry "<file base>.<count>" holding the loaded object file; resets
    /// the clock. False when the file loaded nothing.
    bool LoadObject(const char* filename);

    void SetStdLight(bool b);
    bool GetStdLight() const;
    int GetCount() const;
    kTransformNode* GetEntryNode(int index) const;
    kRenderContext* GetRenderContext(int index);

private:
    /// Tells every entry's node that its context is gone and frees them.
    void EndEntries();

    static kNodeList* Singleton;

    kRef<kSceneNode> refUsrScene;
    int count;
    kArray<kRenderContext*> renderContexts;
    kArray<kRef<kTransformNode>> refs;
    kVariable::Handle timeHandle;
    kAutoRef<kScriptServer> refScriptServer;
    bool stdLight;
};

//------------------------------------------------------------------------------
inline void kNodeList::SetStdLight(bool b)
{
    this->stdLight = b;
}

inline bool kNodeList::GetStdLight() const
{
    return this->stdLight;
}

inline int kNodeList::GetCount() const
{
    return this->count;
}

inline kTransformNode* kNodeList::GetEntryNode(int index) const
{
    return this->refs[index].Get();
}

inline kRenderContext* kNodeList::GetRenderContext(int index)
{
    return this->renderContexts[index];
}

#endif
