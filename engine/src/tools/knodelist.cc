/*
 * Keeps one global list of scene entries, each a transform node created under /usr/scene and
 * paired with a render context carrying time, one and wind variables. The refs and renderContexts
 * arrays are parallel: entry i's node and its context share index i, and count is their shared
 * length. AddEntry builds both halves and tells the node about its context. Clear tears the
 * entries down and recreates the scene root. LoadObject adds an entry and loads a file beneath its
 * node.
 */
#include "tools/knodelist.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "util/kstring.h"
#include "variable/kvariableserver.h"

// Set by the constructor and reset by the destructor; Instance asserts that it is set.
kNodeList* kNodeList::Singleton = nullptr;

namespace
{

const char* const UsrScene = "/usr/scene";

} // namespace

kNodeList::kNodeList() :
    count(0),
    renderContexts(0, 16),
    refs(0, 16),
    timeHandle(kVariableServer::Instance()->GetVariableHandleByName("time")),
    refScriptServer("/sys/servers/script"),
    stdLight(false)
{
    // Only one instance may exist at a time; a second construction trips this assert before the
    // pointer is overwritten.
    k_assert(0 == Singleton);
    Singleton = this;
}

kNodeList::~kNodeList()
{
    // Entries go before the singleton pointer, so their nodes hear of each render context's
    // destruction while the list still exists.
    this->EndEntries();
    k_assert(Singleton);
    Singleton = nullptr;
}

kNodeList* kNodeList::Instance()
{
    k_assert2(Singleton, "0 != kNodeList::Singleton");
    return Singleton;
}

bool kNodeList::HasInstance()
{
    return Singleton != nullptr;
}

void kNodeList::Clear()
{
    this->EndEntries();
    kKernelServer* ks = kKernelServer::Instance();
    // The old scene root is released before a new node is created at the same path.
    if (kRoot* old = ks->Lookup(UsrScene)) {
        old->Release();
    }
    this->refUsrScene.Set(static_cast<kSceneNode*>(ks->New("kscenenode", UsrScene)));
    k_assert(this->refUsrScene.IsValid());
}

void kNodeList::EndEntries()
{
    for (int i = 0; i < this->count; i++) {
        // A node that is no longer valid is not told, but its context is still deleted.
        if (this->refs[i].IsValid()) {
            this->refs[i]->RenderContextDestroyed(this->renderContexts[i]);
        }
        kDelete(this->renderContexts[i]);
    }
    this->count = 0;
    this->renderContexts.Clear();
    this->refs.Clear();
}

void kNodeList::AddEntry(const char* name)
{
    // Example: name "tiger.3" gives the path "/usr/scene/tiger.3".
    kString path(UsrScene);
    path.Append("/");
    path.Append(name);
    kTransformNode* node =
        static_cast<kTransformNode*>(kKernelServer::Instance()->New("ktransformnode", path.Get()));
    this->refs.Append(kRef<kTransformNode>(node));

    kVariableServer* vs = kVariableServer::Instance();
    kRenderContext* renderContext = kNew(kRenderContext);
    // The time variable uses the handle the constructor looked up once; the others are looked up
    // per entry.
    renderContext->AddVariable(kVariable(this->timeHandle, 0.5f));
    renderContext->AddVariable(kVariable(vs->GetVariableHandleByName("one"), 1.0f));
    kVariable wind(kVariable::Float4, vs->GetVariableHandleByName("wind"));
    wind.SetFloat4(vector4(1.0f, 0.0f, 0.0f, 0.5f));
    renderContext->AddVariable(wind);
    renderContext->SetRootNode(node);
    this->renderContexts.Append(renderContext);
    // The node hears of the context only after the context has its variables and root node.
    node->RenderContextCreated(renderContext);
    this->count++;
}

void kNodeList::AddDefaultEntry()
{
    this->AddEntry("default");
    // stdLight starts false, so the light script runs only once it has been switched on.
    if (this->stdLight) {
        kString result;
        this->refScriptServer->RunScript("home:bin/stdlight.tcl", result);
    }
}

bool kNodeList::LoadObject(const char* filename)
{
    // Example: "data/tiger.n2" becomes "tiger.n2", then "tiger", then "tiger.3" when count is 3;
    // count is read before AddEntry increments it.
    kString name(filename);
    name = name.ExtractFileName();
    if (const char* ext = name.GetExtension()) {
        // GetExtension points past the dot.
        name.TerminateAtIndex(int(ext - name.Get()) - 1);
    }
    name.Append(".");
    name.AppendInt(this->count);
    this->AddEntry(name.Get());
    // AddEntry appended this entry last, so Back is its node.
    kTransformNode* node = this->refs.Back().Get();

    kKernelServer* ks = kKernelServer::Instance();
    // The new node becomes the current working object while the file loads; the two pops undo the
    // pushes in reverse order.
    ks->PushCwd(this->refUsrScene.Get());
    ks->PushCwd(node);
    kRoot* loaded = ks->Load(filename);
    ks->PopCwd();
    ks->PopCwd();
    // Again, so that the loaded children set up their per-context data.
    node->RenderContextCreated(this->renderContexts.Back());
    kTimeServer::Instance()->ResetTime();
    // On a failed load the empty entry stays in the list.
    return nullptr != loaded;
}
