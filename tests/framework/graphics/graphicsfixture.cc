/*
 * Registers test doubles for the scene server and the graphics server with the kernel, plus a
 * light node class when the engine has none, and builds the graphics test world around them. The
 * constructor adds the engine's class packages and puts the recording subclass at /sys/servers/gfx
 * in place of the fixture's own graphics server. It then creates the variable, scene, video,
 * animation and capture servers, writes an empty render path into the temporary folder and points
 * the gfxlib assign there. The framework graphics server is created last and is not started. The
 * helpers write scene scripts into that folder, build levels and box entities, and read watcher
 * values back from /sys/var.
 */
#include "graphicsfixture.h"
#include "content/kwalkerwriter.h"
#include "graphics/celltreebuilder.h"
#include "anim2/kanim2classes.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "misc/kmiscclasses.h"
#include "scene/ksceneclasses.h"
#include "variable/kvariableclasses.h"
#include "video/kvideoclasses.h"
#include "content/kanimwriter.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "content/kobjectscript.h"
#include "common/ktestrenderpath.h"

namespace
{

// Factory the kernel calls through Module. kNew allocates the test subclass, so its overrides run
// wherever the kernel creates a kgfxtestsceneserver.
kRoot* NewSceneServer()
{
    return kNew(kGfxTestSceneServer);
}

// Hooks the class under ksceneserver, the class it derives from in C++. The instance size comes
// from the subclass, so the kernel makes room for its extra fields.
bool InitSceneServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGfxTestSceneServer");
    cl->SetInstanceSize(int(sizeof(kGfxTestSceneServer)));
    ks->AddClass("ksceneserver", cl);
    return true;
}

kRoot* NewGfxServer()
{
    return kNew(kGfxTestGfxServer);
}

// Same registration pattern as the scene server, hooked under krecordinggfxserver.
bool InitGfxServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGfxTestGfxServer");
    cl->SetInstanceSize(int(sizeof(kGfxTestGfxServer)));
    ks->AddClass("krecordinggfxserver", cl);
    return true;
}

kRoot* NewLightNode()
{
    return kNew(kGfxTestLightNode);
}

// Both handlers cast the object to kGfxTestLightNode, so they are valid only on instances of that
// class. Each reads the single argument of the type its prototype names.
void n_settype(kRoot* obj, kCmd* cmd)
{
    static_cast<kGfxTestLightNode*>(obj)->type = cmd->In()->GetS();
}

void n_setcastshadows(kRoot* obj, kCmd* cmd)
{
    static_cast<kGfxTestLightNode*>(obj)->castShadows = cmd->In()->GetB();
}

// BeginCmds and EndCmds bracket the AddCmd calls. The prototypes v_settype_s and
// v_setcastshadows_b declare one string argument and one bool argument, each paired with a fourcc
// id.
bool InitLightNode(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGfxTestLightNode");
    cl->SetInstanceSize(int(sizeof(kGfxTestLightNode)));
    ks->AddClass("kabstractshadernode", cl);
    cl->BeginCmds();
    cl->AddCmd("v_settype_s", K_FOURCC('S', 'T', 'Y', 'P'), n_settype);
    cl->AddCmd("v_setcastshadows_b", K_FOURCC('S', 'C', 'S', 'H'), n_setcastshadows);
    cl->EndCmds();
    return true;
}

} // namespace

// Each module pairs a kernel class name with its init and factory functions. The light node module
// uses the engine's own name klightnode, which is why the constructor adds it only when FindClass
// finds no such class.
const kClassModule kGfxTestSceneServer::Module = { "kgfxtestsceneserver", InitSceneServer, NewSceneServer };
const kClassModule kGfxTestGfxServer::Module = { "kgfxtestgfxserver", InitGfxServer, NewGfxServer };
const kClassModule kGfxTestLightNode::Module = { "klightnode", InitLightNode, NewLightNode };

//------------------------------------------------------------------------------
void kGfxTestGfxServer::DrawShape(ShapeType type, const matrix44& model, const vector4& color)
{
    // Forwards to the recording base first, then adds a "shape" line that tests count with
    // Count("shape"), and keeps the model matrix.
    kRecordingGfxServer::DrawShape(type, model, color);
    this->log.push_back("shape");
    this->shapes.push_back(model);
}

void kGfxTestGfxServer::SetCamera(const kCamera2& cam)
{
    // Forwards the camera to the base, then counts the set.
    kRecordingGfxServer::SetCamera(cam);
    this->cameraSets++;
}

//------------------------------------------------------------------------------
bool kGfxTestSceneServer::BeginScene(const matrix44& v)
{
    // Clears attached before anything else, so the list holds only contexts from the frame being
    // begun. When acceptScene is false, the short-circuit skips kSceneServer::BeginScene
    // altogether.
    this->attached.clear();
    this->viewer = v;
    return this->acceptScene && kSceneServer::BeginScene(v);
}

void kGfxTestSceneServer::Attach(kRenderContext* renderContext)
{
    // Recorded before forwarding, so attached keeps the order of the calls.
    this->attached.push_back(renderContext);
    kSceneServer::Attach(renderContext);
}

//------------------------------------------------------------------------------
GraphicsFixture::GraphicsFixture()
{
    // The order matters here. The packages come first so their class names exist. The gfx server
    // is swapped before anything uses it. The render path is written before the scene server is
    // pointed at it.
    kKernelServer* ks = this->kernel.Get();
    for (const kClassModule* const* list :
         { kSceneClasses, kVariableClasses, kVideoClasses, kMiscClasses, kAnim2Classes }) {
        kAddModules(ks, list);
    }
    ks->AddModule(kGfxTestSceneServer::Module);
    ks->AddModule(kGfxTestGfxServer::Module);
    // Releases the graphics server the base fixture made, so the test subclass can take
    // /sys/servers/gfx. After this, gfx and testGfx point at the same object.
    this->gfx->Release();
    this->testGfx = static_cast<kGfxTestGfxServer*>(ks->New("kgfxtestgfxserver", "/sys/servers/gfx"));
    this->gfx = this->testGfx;
    if (!ks->FindClass("klightnode")) {
        ks->AddModule(kGfxTestLightNode::Module);
    }
    ks->New("kvariableserver", "/sys/servers/variable");
    kDisplayMode2 mode;
    mode.SetWidth(640);
    mode.SetHeight(480);
    this->gfx->SetDisplayMode(mode);
    this->scene = static_cast<kGfxTestSceneServer*>(ks->New("kgfxtestsceneserver", "/sys/servers/scene"));
    // The scene server is given a render path file: the test kit's empty path, written into the
    // temporary folder.
    this->dir.Write("renderpath.xml", kTestEmptyRenderPath());
    this->scene->SetRenderPathFilename((this->dir / "renderpath.xml").c_str());
    ks->New("kvideoserver", "/sys/servers/video");
    ks->New("kanimationserver", "/sys/servers/anim");
    ks->New("kcaptureserver", "/sys/servers/capture");
    ks->New("kroot", "/res/gfx");
    // The trailing slash makes gfxlib:props/crate resolve to <dir>/props/crate.
    kFileServer2::Instance()->SetAssign("gfxlib", (this->dir.Path() + "/").c_str());
    // Defines OnGraphicsStartup and OnGraphicsShutdown as empty Tcl procs, so script calls to them
    // succeed and do nothing.
    this->Run("proc OnGraphicsStartup {} {}\nproc OnGraphicsShutdown {} {}");
    // Created only after every server above exists. Starting it is left to each test.
    this->server.Create();
}

//------------------------------------------------------------------------------
GraphicsFixture::~GraphicsFixture()
{
    // A test may already have shut the server down or never started it, so Shutdown runs only
    // while it is still open. The pointer is dropped afterwards.
    if (this->server->IsOpen()) {
        this->server->Shutdown();
    }
    this->server = 0;
}

//------------------------------------------------------------------------------
void GraphicsFixture::WriteModel(const std::string& category, const std::string& name, const vector3& pos,
                                 const bbox3& box, const bbox3& childBox)
{
    // setlocalbox takes six floats, the box's center followed by its extents, for both the root
    // and the child.
    kObjectNode root("ktransformnode");
    root.Cmd("setposition").F(pos.x).F(pos.y).F(pos.z);
    const vector3 c = box.Center();
    const vector3 e = box.Extents();
    root.Cmd("setlocalbox").F(c.x).F(c.y).F(c.z).F(e.x).F(e.y).F(e.z);
    kObjectNode& child = root.Child("ktransformnode", "child");
    const vector3 cc = childBox.Center();
    const vector3 ce = childBox.Extents();
    child.Cmd("setlocalbox").F(cc.x).F(cc.y).F(cc.z).F(ce.x).F(ce.y).F(ce.z);
    // Written as <category>/<name>.k2 under dir, which gfxlib points at.
    this->dir.Write(category + "/" + name + ".k2", kObjectScript(root, name));
}

//------------------------------------------------------------------------------
void GraphicsFixture::WriteCharacter(const std::string& category, const std::string& name, const std::string& texture)
{
    // base is <dir>/<category>/<name>. The category folder is made before the walker writer writes
    // under it.
    const std::string base = this->dir / (category + "/" + name);
    this->dir.MakeDir(category);
    kWalkerWriter walker;
    walker.bodyLift = 0.6f;
    walker.painted = true;
    walker.texture = texture;
    walker.whiteDiffuse = true;
    // Every state holds the bind pose.
    walker.states = { { "idle", 4, 0.0f }, { "wave", 2, 0.25f }, { "flinch", 1, 0.5f }, { "stomp", 2, 0.0f } };
    kObjectNode root("ktransformnode");
    kObjectNode* animatorNode = nullptr;
    // Write also hands back the animator node it added under root. The event tracks below go on
    // that node.
    EXPECT_TRUE(walker.Write(base, root, &animatorNode));
    kObjectNode& animator = *animatorNode;
    // State index 3 is stomp, the fourth entry of states. Its two tracks, step and dust, each get
    // one event at time 0.5 at position (1, 2, 3).
    animator.Cmd("beginanimeventtracks").I(3).I(0).I(2);
    int track = 0;
    for (const char* trackName : { "step", "dust" }) {
        animator.Cmd("beginanimeventtrack").I(3).I(0).I(track).S(trackName).I(1);
        animator.Cmd("setanimeevent").I(3).I(0).I(track).I(0).F(0.5f).F(1).F(2).F(3).F(0).F(0).F(0).F(1).F(1).F(1).F(1);
        animator.Cmd("endanimeventtrack").I(3).I(0).I(track);
        track++;
    }
    animator.Cmd("endanimeventtracks").I(3).I(0);
    this->dir.Write(category + "/" + name + ".k2", kObjectScript(root, name));
}

//------------------------------------------------------------------------------
Ptr<Graphics::Level> GraphicsFixture::MakeLevel(int depth, const bbox3& box)
{
    Ptr<Graphics::Level> level(kNew(Graphics::Level));
    Graphics::CellTreeBuilder builder;
    // The builder fills the given level in place. depth and box set the size of its tree.
    builder.BuildCellTree(level, depth, box);
    return level;
}

//------------------------------------------------------------------------------
Ptr<Graphics::Entity> GraphicsFixture::BoxEntity(const bbox3& box)
{
    Ptr<Graphics::Entity> entity(kNew(Graphics::Entity));
    // No resource name is set, so nothing needs loading. Only the box gives the entity its bounds.
    entity->SetLocalBox(box);
    return entity;
}

//------------------------------------------------------------------------------
int GraphicsFixture::Watched(const char* name)
{
    // Watchers are kEnv objects at /sys/var/<name>. A missing watcher fails the check with its
    // name and returns -1.
    kEnv* env = static_cast<kEnv*>(this->kernel->Lookup((std::string("/sys/var/") + name).c_str()));
    EXPECT_TRUE(env) << name;
    return env ? env->GetI() : -1;
}
