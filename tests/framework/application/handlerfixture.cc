/*
 * Builds the shared fixture for handler tests. It registers the scene, video, particle, locale,
 * variable and misc classes plus three test classes, then opens the game's servers in order, so a
 * handler's OnFrame runs against recording doubles. kHandlerGfxServer logs draws and presents and
 * reports a window that a test can close; kHandlerShader keeps the matrices it receives;
 * kHandlerVideoServer records played files and stops on Escape or Space. Frame performs one frame
 * by hand, Tap pushes a key press and release, Messages drains the message port and Alphas parses
 * the recorded diffuse colours. The destructor detaches the handlers and closes the servers.
 */
#include "handlerfixture.h"
#include "common/ktestrenderpath.h"
#include "gfx2/kmesh2.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "locale/klocaleclasses.h"
#include "particle/kparticleclasses.h"
#include "resource/kresourceserver.h"
#include "scene/ksceneclasses.h"
#include "misc/kmiscclasses.h"
#include "variable/kvariableclasses.h"
#include "video/kdshowserver.h"
#include "video/kvideoclasses.h"

#include <cstdio>

namespace
{

template<class TYPE>
kRoot* New()
{
    // Factory entry of a class module: makes one instance of TYPE for the kernel.
    return kNew(TYPE);
}

template<class TYPE>
bool InitClass(kClass* cl, kKernelServer* ks, const char* name, const char* parent)
{
    // Registers the class's name, instance size and parent with the kernel; it always reports
    // success.
    cl->SetProperName(name);
    cl->SetInstanceSize(sizeof(TYPE));
    ks->AddClass(parent, cl);
    return true;
}

bool InitGfx(kClass* cl, kKernelServer* ks)
{
    return InitClass<kHandlerGfxServer>(cl, ks, "kHandlerGfxServer", "krecordinggfxserver");
}

bool InitShader(kClass* cl, kKernelServer* ks)
{
    return InitClass<kHandlerShader>(cl, ks, "kHandlerShader", "ktestshader");
}

bool InitVideo(kClass* cl, kKernelServer* ks)
{
    return InitClass<kHandlerVideoServer>(cl, ks, "kHandlerVideoServer", "kvideoserver");
}

// The list ends in null, as kAddModules reads it.
const kClassModule* const HandlerTestClasses[] = {
    &kHandlerGfxServer::Module,
    &kHandlerShader::Module,
    &kHandlerVideoServer::Module,
    nullptr,
};

/// The input states the handlers read, on keys of their own.
const char* const InputMappings =
    "proc OnMapInput {} {\n"
    "    set i /sys/servers/input\n"
    "    $i.beginmap\n"
    "    $i.map keyb0:f1.down togglePhysicsVisualization\n"
    "    $i.map keyb0:f2.down toggleGraphicsVisualization\n"
    "    $i.map keyb0:f3.down toggleFOVVisualization\n"
    "    $i.map keyb0:w.down moveForward\n"
    "    $i.endmap\n"
    "}\n";

} // namespace

// The lower-case names are the ones ks->New uses below to make these servers.
const kClassModule kHandlerGfxServer::Module = { "khandlergfxserver", InitGfx, New<kHandlerGfxServer> };
const kClassModule kHandlerShader::Module = { "khandlershader", InitShader, New<kHandlerShader> };
const kClassModule kHandlerVideoServer::Module = { "khandlervideoserver", InitVideo, New<kHandlerVideoServer> };

//------------------------------------------------------------------------------
bool kHandlerGfxServer::Trigger()
{
    // Counts every trigger and reports whether the window is open; tests set windowOpen to false
    // to make handlers answer Exit.
    this->triggers++;
    return this->windowOpen;
}

void kHandlerGfxServer::DrawIndexed(PrimitiveType /*primType*/)
{
    // Logs "drawindexed <vertices> <indices>" from the current vertex and index ranges.
    this->log.push_back("drawindexed " + std::to_string(this->vertexRangeNum) + " " +
                        std::to_string(this->indexRangeNum));
}

void kHandlerGfxServer::PresentScene()
{
    // The recording base runs first, then "present" is logged, so tests can count presented
    // frames.
    kRecordingGfxServer::PresentScene();
    this->log.push_back("present");
}

kShader2* kHandlerGfxServer::NewShader(const char* rsrcName)
{
    // Set by tests to make a handler's shader load fail.
    if (this->noShader) {
        return nullptr;
    }
    // Makes shaders of class khandlershader, so handlers draw with kHandlerShader and their
    // matrices can be read back.
    return static_cast<kShader2*>(
        this->refResourceServer->NewResource("khandlershader", rsrcName, kResource::Shader));
}

bool kHandlerShader::IsParameterUsed(kShaderState::Param /*param*/)
{
    // Reporting every parameter as used means each SetMatrix reaches the stored matrices.
    return true;
}

void kHandlerShader::SetMatrix(kShaderState::Param param, const matrix44& m)
{
    // One slot per shader parameter, read back by tests such as the fade quad's projection check.
    this->matrices[int(param)] = m;
}

bool kHandlerVideoServer::PlayFile(const char* filename)
{
    this->played.push_back(filename);
    // The name is recorded before the check, so failed plays are listed too; any name containing
    // "missing" fails with a printed message.
    if (std::string(filename).find("missing") != std::string::npos) {
        kPrintf("kHandlerVideoServer: could not render file '%s'\n", filename);
        return false;
    }
    // firstFrame makes the first trigger after a start skip the key check, so a key already queued
    // cannot stop the video on its first frame.
    this->firstFrame = true;
    return kVideoServer::PlayFile(filename);
}

void kHandlerVideoServer::Trigger()
{
    kVideoServer::Trigger();
    if (!this->IsPlaying()) {
        return;
    }
    if (this->firstFrame) {
        this->firstFrame = false;
        return;
    }
    const kInputServer* input = kInputServer::Instance();
    // A KeyDown of Escape or Space among the queued events stops playback.
    for (const kInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (kInputEvent::KeyDown == e->GetType() &&
            (kDShowServer::EscapeKey == e->GetIndex() || kDShowServer::SpaceKey == e->GetIndex())) {
            this->Stop();
            return;
        }
    }
}

//------------------------------------------------------------------------------
HandlerFixture::HandlerFixture()
{
    kKernelServer* ks = this->kernel.Get();
    // The class modules must be added before ks->New can make the servers below.
    for (const kClassModule* const* list : { kSceneClasses, kVideoClasses, kParticleClasses, kLocaleClasses,
                                             kVariableClasses, kMiscClasses,
                                             HandlerTestClasses }) {
        kAddModules(ks, list);
    }
    // The fixture's recording server gives way to one whose window closes.
    this->gfx->Release();
    this->handlerGfx = static_cast<kHandlerGfxServer*>(ks->New("khandlergfxserver", "/sys/servers/gfx"));
    this->gfx = this->handlerGfx;
    kDisplayMode2 mode;
    // The 1024 × 768 display sets the pixel scale that the fade quad's projection is checked
    // against.
    mode.SetWidth(1024);
    mode.SetHeight(768);
    this->gfx->SetDisplayMode(mode);
    this->scene = static_cast<kSceneServer*>(ks->New("ksceneserver", "/sys/servers/scene"));
    // A render path that draws nothing: the handlers only run the frame
    // protocol. The graphics server opens the scene server with it.
    this->dir.Write("renderpath.xml", kTestEmptyRenderPath());
    this->scene->SetRenderPathFilename((this->dir / "renderpath.xml").c_str());
    this->video = static_cast<kHandlerVideoServer*>(ks->New("khandlervideoserver", "/sys/servers/video"));
    ks->New("kvariableserver", "/sys/servers/variable");
    ks->New("kcaptureserver", "/sys/servers/capture");
    ks->New("kroot", "/res/gfx");
    ks->New("kparticleserver", "/sys/servers/particle");
    this->locale = static_cast<kLocaleServer*>(ks->New("klocaleserver", "/sys/servers/locale"));
    this->locale->Open();

    // Both data: and proj: resolve to the temporary folder, where the material table with Soil,
    // Wood and their pair is written.
    kFileServer2::Instance()->SetAssign("data", this->dir.Path().c_str());
    kFileServer2::Instance()->SetAssign("proj", this->dir.Path().c_str());
    this->dir.MakeDir("tables");
    kMaterialTableWriter materials;
    materials.Material("Soil", 1.6f).Material("Wood", 0.7f).Pair("Soil", "Wood", 0.5f, 0.1f);
    EXPECT_TRUE(materials.Save(this->dir / "tables/materials.xml"));

    // The input mappings and empty graphics procedures are defined before graphics Startup, so
    // start-up finds them.
    this->Run(InputMappings);
    this->Run("proc OnGraphicsStartup {} {}\nproc OnGraphicsShutdown {} {}");
    // Opens the scene and video servers and makes the default level.
    this->graphics.Create();
    this->graphics->SetDisplayMode(mode);
    EXPECT_TRUE(this->graphics->Startup());
    // The start-up's black frame is no handler's.
    this->handlerGfx->log.clear();
    this->messages.Create();
    this->messages->Open(kNew(Message::MsgFactory));
    this->port = kNew(Message::Port);
    // The port is registered so Messages can drain what the handlers post.
    this->messages->RegisterPort(this->port);
    this->inputServer.Create();
    this->inputServer->Open();
    this->db.Create();
    this->db->Open();
    this->game.Create();
    this->game->Open();
    this->physics.Create();
    this->physics->Open();
    this->navigation.Create();
    this->navigation->Open();
    this->loader.Create();
    this->loader->Open("Tollgate", "1.0");
    // Opens the engine's audio server.
    this->audioServer.Create();
    this->audioServer->Open();
    this->vfx.Create();
    this->vfx->Open();
    this->ui.Create();
    this->ui->Open();
}

//------------------------------------------------------------------------------
HandlerFixture::~HandlerFixture()
{
    // Handlers are detached before any server closes.
    for (Application::StateHandler* handler : this->handlers) {
        handler->OnRemoveFromApplication();
    }
    this->ui->Close();
    this->ui = 0;
    this->vfx->Close();
    this->vfx = 0;
    this->audioServer->Close();
    this->audioServer = 0;
    this->loader->Close();
    this->loader = 0;
    this->navigation->Close();
    this->navigation = 0;
    this->game->Close();
    this->game = 0;
    this->physics->Close();
    this->physics = 0;
    this->db->Close();
    this->db = 0;
    this->inputServer->Close();
    this->inputServer = 0;
    // Pending messages are dropped before the port is unregistered.
    this->port->DiscardMsgs();
    this->messages->UnregisterPort(this->port);
    this->port = 0;
    this->messages->Close();
    this->messages = 0;
    this->graphics->Shutdown();
    this->graphics = 0;
    // The scene server closes the display, which the kernel removes first.
    this->scene->Release();
}

//------------------------------------------------------------------------------
std::string
HandlerFixture::Frame()
{
    // Time is updated first, so the handler's frame already sees the new time.
    this->app.UpdateTime();
    Application::StateHandler* handler = this->app.FindStateHandler(this->app.GetCurrentState());
    EXPECT_NE(nullptr, handler) << this->app.GetCurrentState().Get();
    kString next = handler->OnFrame();
    const kString& requested = this->app.GetRequestedState();
    // A pending request overrides the answer unless it names the current handler; in that case it
    // is cleared, so a request for "Game" while in Game does nothing.
    if (!requested.IsEmpty() && requested != handler->GetName()) {
        next = requested;
    } else {
        this->app.SetRequestedState("");
    }
    // SetState runs only on a change, so answering its own name never leaves and re-enters the
    // handler.
    if (next != handler->GetName()) {
        this->app.SetState(next);
    }
    return this->app.GetCurrentState().Get();
}

//------------------------------------------------------------------------------
void
HandlerFixture::Tap(const char* channel)
{
    kEnv* env = static_cast<kEnv*>(
        this->kernel->Lookup((std::string("/sys/share/input/devs/keyb0/channels/") + channel).c_str()));
    ASSERT_NE(nullptr, env) << channel;
    // The channel's key code is read from the environment variable that the input mapping created.
    const int code = kInputServer::GetChannelValue(env->GetS(), "key");
    // A press followed by a release fires mappings on .down once per tap.
    PushKey(kInputEvent::KeyDown, code);
    PushKey(kInputEvent::KeyUp, code);
}

//------------------------------------------------------------------------------
std::vector<int>
HandlerFixture::Messages()
{
    std::vector<int> ids;
    // Pops from the front, so IDs come out in posting order and the port ends up empty.
    while (this->port->GetNumMsgs() > 0) {
        ids.push_back(this->port->GetMsgAt(0)->GetId());
        this->port->PopMsg();
    }
    return ids;
}

//------------------------------------------------------------------------------
std::vector<float>
HandlerFixture::Alphas() const
{
    std::vector<float> alphas;
    // Each recorded "MatDiffuse" call yields four floats; the fade colour is grey, so red, green
    // and blue must equal alpha, and only alpha is kept, in call order.
    for (const std::string& entry : this->gfx->Calls("MatDiffuse ")) {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;
        EXPECT_EQ(4, sscanf(entry.c_str(), "MatDiffuse %f %f %f %f", &r, &g, &b, &a)) << entry;
        EXPECT_TRUE(r == a && g == a && b == a) << entry;
        alphas.push_back(a);
    }
    return alphas;
}
