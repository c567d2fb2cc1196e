/*
 * Runs the per-frame input pipeline: the window sink and an optional replay put kInputEvent
 * objects on a linked event list, and each Trigger stamps the time, may log, lets mappings take
 * matching events, feeds named input states or queues script commands, runs that queue and records
 * the last mouse move. The constructor makes this the one instance, builds the /sys/share/input
 * tree with keyboard and mouse channel descriptors that ParseEvent later reads, and installs the
 * window sink; the destructor undoes this. Trigger removes no events; only FlushEvents,
 * FlushInput, UnlinkEvent and ReleaseEvent take them off the list.
 */
#include "input/kinputserver.h"
#include "input/kinputreplay.h"
#include "kinputwindowsink.h"
#include "input/kinpmap.h"
#include "input/kinputstate.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{

// Registers the class under its proper name and instance size as a child of kroot, attaches the
// script commands from InitCmds, and always reports success.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kInputServer");
    cl->SetInstanceSize(sizeof(kInputServer));
    ks->AddClass("kroot", cl);
    kInputServer::InitCmds(cl);
    return true;
}

// Factory for the class module; the constructor asserts that no other server exists yet.
kRoot* NewObject()
{
    return kNew(kInputServer);
}

/// Key channels of keyb0; the first has code 4, the rest follow on.
const char* const KeyNames[] = {
    "bs", "tab", "return", "shift", "ctrl", "menu", "pause", "capital", "esc",
    "space", "prior", "next", "end", "home", "left", "up", "right", "down",
    "select", "print", "exec", "snap", "insert", "delete", "help",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "lwin", "rwin", "apps",
    "num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9",
    "mult", "plus", "sep", "minus", "decimal", "divide",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24",
    "numlock", "scroll",
};
// The i-th name in KeyNames gets key code FirstKeyCode + i, so bs is 4, tab is 5 and space is 13.
const int FirstKeyCode = 4;
// Mouse channels btn0, btn1 and btn2 are made for button indices 0 to 2.
const int NumMouseButtons = 3;

// Creates the kenv under the kernel's current working object, so callers push the intended parent
// as cwd first, and stores text as its string value.
kEnv* NewEnv(kKernelServer* ks, const char* name, const char* text)
{
    kEnv* env = static_cast<kEnv*>(ks->New("kenv", name));
    env->SetS(text);
    return env;
}

// Tests flag bits in a fixed order and the first set bit wins, so an id with both the Keyboard and
// Mouse bits reports keyb; LogEvent masks the device number out separately.
const char* DeviceClassName(int deviceId)
{
    if (deviceId & kInputEvent::Keyboard) {
        return "keyb";
    }
    if (deviceId & kInputEvent::Mouse) {
        return "mouse";
    }
    if (deviceId & kInputEvent::Joystick) {
        return "joy";
    }
    if (deviceId & kInputEvent::JoyMouse) {
        return "joymouse";
    }
    if (deviceId & kInputEvent::PadMouse) {
        return "padmouse";
    }
    return "unknown";
}

// Only types 1 to 7 index the table, so type 1 gives key_down and 7 gives button_up; any other
// value prints as unknown.
const char* EventTypeName(int type)
{
    static const char* const names[] = {
        "key_down", "key_up", "char", "mouse_move", "axis_move", "button_down", "button_up",
    };
    return (type >= 1 && type <= 7) ? names[type - 1] : "unknown";
}

} // namespace

const kClassModule kInputServer::Module = { "kinputserver", InitClass, NewObject };
// Set by the constructor and cleared by the destructor; Instance asserts it is set.
kInputServer* kInputServer::Singleton = nullptr;
// Static, so one hook is shared by every server; Trigger calls it each frame with the resolved
// console object.
kInputServer::ConsoleTrigger kInputServer::consoleTrigger = nullptr;

kInputServer::kInputServer() :
    time(0.0),
    scriptServer("/sys/servers/script"),
    console("/sys/servers/console"),
    logging(false),
    inBeginMap(false),
    mappings(16),
    states(16),
    actScript(0),
    longPressedTime(1.0),
    doubleClickTime(0.5),
    mouseFactor(1.0f),
    invertMouse(false),
    mousePos(0.0f, 0.0f),
    windowSink(nullptr),
    replay(nullptr)
{
    // Only one server may exist at a time; Instance hands out this pointer.
    k_assert(0 == Singleton);
    Singleton = this;
    for (int i = 0; i < MaxPendingScripts; i++) {
        this->pendingScripts[i] = nullptr;
    }
    kKernelServer* ks = kKernelServer::Instance();
    this->statesRoot = ks->New("kroot", "/sys/share/input/states");
    this->inputRoot = ks->New("kroot", "/sys/share/input");
    // The channel descriptors must exist before any Map call, since ParseEvent looks devices and
    // channels up under /sys/share/input/devs.
    this->CreateDefaultDevices();
    this->windowSink = kNew(kInputWindowSink)(this);
    // From here the window handler delivers window input through this sink.
    kWindowHandler::SetInputSink(this->windowSink);
}

kInputServer::~kInputServer()
{
    // Requires the script queue to be empty, as RunPendingScripts leaves it at the end of each
    // Trigger.
    k_assert(0 == this->actScript);
    if (this->replay) {
        this->replay->Stop();
    }
    // The handler's sink is cleared only while it is still this server's, so a sink installed
    // later is left in place.
    if (kWindowHandler::GetInputSink() == this->windowSink) {
        kWindowHandler::SetInputSink(nullptr);
    }
    kDelete(this->windowSink);
    this->windowSink = nullptr;
    this->FlushEvents();
    if (this->statesRoot.IsValid()) {
        this->statesRoot->Release();
    }
    if (this->inputRoot.IsValid()) {
        this->inputRoot->Release();
    }
    // Mappings go before states; see DeleteMappingsAndStates.
    this->DeleteMappingsAndStates();
    k_assert(Singleton);
    Singleton = nullptr;
}

kInputServer* kInputServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

// Nothing is persisted; returning true lets saving the object succeed.
bool kInputServer::SaveCmds(kPersistServer* /*ps*/)
{
    return true;
}

void kInputServer::SetConsoleTrigger(ConsoleTrigger trigger)
{
    consoleTrigger = trigger;
}

void kInputServer::CreateDefaultDevices()
{
    kKernelServer* ks = kKernelServer::Instance();
    char desc[64];

    // Each PushCwd is matched by a PopCwd, so NewEnv places inst_name and prod_name on the device
    // and each channel descriptor, such as devid, type and key=5 for tab, under its channels
    // child.
    ks->PushCwd(ks->New("kroot", "/sys/share/input/devs/keyb0"));
    NewEnv(ks, "inst_name", "Keyboard 0");
    NewEnv(ks, "prod_name", "Default Keyboard");
    ks->PushCwd(ks->New("kroot", "channels"));
    // Counts the names from the array size, so adding a name adds a channel with the next key
    // code.
    const int numKeys = int(sizeof(KeyNames) / sizeof(KeyNames[0]));
    for (int i = 0; i < numKeys; i++) {
        snprintf(desc, sizeof(desc), "devid=%d type=%d key=%d",
                 int(kInputEvent::Keyboard), int(kInputEvent::KeyDown), FirstKeyCode + i);
        NewEnv(ks, KeyNames[i], desc);
    }
    ks->PopCwd();
    ks->PopCwd();

    ks->PushCwd(ks->New("kroot", "/sys/share/input/devs/mouse0"));
    NewEnv(ks, "inst_name", "Mouse 0");
    NewEnv(ks, "prod_name", "Default Mouse");
    ks->PushCwd(ks->New("kroot", "channels"));
    for (int b = 0; b < NumMouseButtons; b++) {
        char name[16];
        snprintf(name, sizeof(name), "btn%d", b);
        snprintf(desc, sizeof(desc), "devid=%d type=%d btn=%d",
                 int(kInputEvent::Mouse), int(kInputEvent::ButtonDown), b);
        NewEnv(ks, name, desc);
    }
    ks->PopCwd();
    ks->PopCwd();
}

//------------------------------------------------------------------------------
void kInputServer::Trigger(double t)
{
    // Order matters: the replay adds events first, logging sees the whole list, mappings take
    // events before states are fed and scripts queued, queued scripts run, and the mouse position
    // is read last.
    this->time = t;
    if (this->replay) {
        this->replay->OnTrigger(this);
    }
    if (this->logging) {
        this->LogEvents();
    }
    kRoot* con = this->console.Resolve();
    // The hook runs only when the console object resolves and a hook has been set.
    if (con && consoleTrigger) {
        consoleTrigger(con);
    }
    this->UpdateMappings();
    this->FeedStatesAndQueueScripts();
    this->RunPendingScripts();
    for (kInputEvent* e = this->FirstEvent(); e; e = this->NextEvent(e)) {
        // Only events whose device id is exactly Mouse count, and the last such move in the list
        // wins; mousePos keeps its relative x and y, not the absolute ones.
        if (kInputEvent::Mouse == e->GetDeviceId() && kInputEvent::MouseMove == e->GetType()) {
            this->mousePos.Set(e->GetRelX(), e->GetRelY());
        }
    }
}

void kInputServer::SetReplay(kInputReplay* r)
{
    // Only the pointer is stored; the destructor stops the replay, and this code never deletes it.
    this->replay = r;
}

kInputReplay* kInputServer::GetReplay() const
{
    return this->replay;
}

void kInputServer::UpdateMappings()
{
    kInpMap* m;
    // Three passes: every mapping begins its frame at the current time, then each in list order
    // takes every matching event not flagged handled, then each updates.
    for (m = static_cast<kInpMap*>(this->mappings.GetHead()); m; m = static_cast<kInpMap*>(m->GetSucc())) {
        m->BeginFrame(this->time);
    }
    for (m = static_cast<kInpMap*>(this->mappings.GetHead()); m; m = static_cast<kInpMap*>(m->GetSucc())) {
        const kInputEvent* pattern = m->GetPattern();
        k_assert(pattern);
        for (kInputEvent* e = this->FindFirstMatch(pattern); e; e = this->FindNextMatch(pattern, e)) {
            if (!e->IsHandled()) {
                m->TakeEvent(e);
            }
        }
    }
    for (m = static_cast<kInpMap*>(this->mappings.GetHead()); m; m = static_cast<kInpMap*>(m->GetSucc())) {
        m->Update();
    }
}

void kInputServer::FeedStatesAndQueueScripts()
{
    k_assert(0 == this->actScript);
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m;
         m = static_cast<kInpMap*>(m->GetSucc())) {
        const bool active = m->IsActive();
        // An active mapping with a command queues a heap copy of it; once MaxPendingScripts are
        // queued in a frame, further commands are not queued.
        if (m->GetCmd() && active && this->actScript < MaxPendingScripts) {
            this->pendingScripts[this->actScript++] = kStrDup(m->GetCmd());
        }
        kInputState* state = m->GetInputState();
        if (state) {
            if (active) {
                state->SetButton(true);
                state->AddSliderValue(1.0f);
            }
            // A bound state is fed every frame; an active mapping with value 0.5 sets the button
            // and adds 1.0 plus 0.5, so 1.5, to the slider.
            state->AddSliderValue(m->GetValue());
        }
    }
}

void kInputServer::RunPendingScripts()
{
    if (0 == this->actScript) {
        return;
    }
    // The queue is emptied first: a command may change the mappings or
    // reach the server again.
    char* cmds[MaxPendingScripts];
    const int count = this->actScript;
    for (int i = 0; i < count; i++) {
        cmds[i] = this->pendingScripts[i];
        this->pendingScripts[i] = nullptr;
    }
    this->actScript = 0;
    // Each command's result text is discarded and its copy freed after it runs.
    kScriptServer* ss = this->scriptServer.Get();
    for (int i = 0; i < count; i++) {
        if (cmds[i]) {
            kString result;
            ss->Run(cmds[i], result);
            kDeleteArray(cmds[i]);
        }
    }
}

//------------------------------------------------------------------------------
kInputEvent* kInputServer::NewEvent()
{
    // The window drops input when this fails, so it must not throw.
    return new (std::nothrow) kInputEvent;
}

void kInputServer::LinkEvent(kInputEvent* e)
{
    k_assert(e);
    k_assert(!e->IsLinked());
    // Appended at the tail, so the list keeps arrival order; an event may be linked only once.
    this->events.AddTail(e);
}

void kInputServer::UnlinkEvent(kInputEvent* e)
{
    k_assert(e);
    k_assert(e->IsLinked());
    // Takes the event out of the list without freeing it, leaving it with the caller.
    e->Remove();
}

void kInputServer::ReleaseEvent(kInputEvent* e)
{
    k_assert(e);
    // Works on linked and unlinked events alike, unlinking first when needed.
    if (e->IsLinked()) {
        e->Remove();
    }
    kDelete(e);
}

void kInputServer::FlushEvents()
{
    kNode* n;
    // Frees every queued event from the head; mappings and states are untouched.
    while ((n = this->events.RemHead())) {
        kDelete(static_cast<kInputEvent*>(n));
    }
}

void kInputServer::FlushInput()
{
    this->FlushEvents();
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m;
         m = static_cast<kInpMap*>(m->GetSucc())) {
        // Beyond the event list, each mapping is flushed and every state's button and slider are
        // zeroed, so nothing held carries over.
        m->Flush();
    }
    for (kInputState* s = static_cast<kInputState*>(this->states.GetHead()); s;
         s = static_cast<kInputState*>(s->GetSucc())) {
        s->SetButton(false);
        s->SetSlider(0.0f);
    }
}

void kInputServer::ResetOnFocusChange()
{
    // Only mappings are reset here; queued events and state values stay, unlike in FlushInput.
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m;
         m = static_cast<kInpMap*>(m->GetSucc())) {
        m->ResetOnFocusChange();
    }
}

void kInputServer::LogEvents() const
{
    for (const kInputEvent* e = this->FirstEvent(); e; e = this->NextEvent(e)) {
        LogEvent(e);
    }
}

void kInputServer::LogEvent(const kInputEvent* e)
{
    k_assert(e);
    // A keyboard 0 event for key 5 prints as dev=keyb0 type=key_down key=5; Char events share the
    // key layout.
    const char* dev = DeviceClassName(e->GetDeviceId());
    const int num = e->GetDeviceId() & kInputEvent::DeviceNumberMask;
    const char* type = EventTypeName(e->GetType());
    switch (e->GetType()) {
    case kInputEvent::KeyDown:
    case kInputEvent::KeyUp:
    case kInputEvent::Char:
        kPrintf("dev=%s%d type=%s key=%d\n", dev, num, type, e->GetIndex());
        break;
    case kInputEvent::MouseMove:
        kPrintf("dev=%s%d type=%s abs=[%d,%d] rel=[%f,%f]\n", dev, num, type,
                e->GetAbsX(), e->GetAbsY(), e->GetRelX(), e->GetRelY());
        break;
    case kInputEvent::AxisMoved:
        kPrintf("dev=%s%d type=%s axis=%d val=%f\n", dev, num, type, e->GetIndex(), e->GetAxisValue());
        break;
    case kInputEvent::ButtonDown:
    case kInputEvent::ButtonUp:
        kPrintf("dev=%s%d type=%s btn=%d xy=[%d,%d]\n", dev, num, type,
                e->GetIndex(), e->GetAbsX(), e->GetAbsY());
        break;
    default:
        kPrintf("unknown event!\n");
        break;
    }
}

//------------------------------------------------------------------------------
kInputState* kInputServer::GetInputState(const char* name) const
{
    k_assert(name);
    // Null when no state has that name.
    return static_cast<kInputState*>(this->states.Find(name));
}

kInputState* kInputServer::AddInputState(const char* name)
{
    k_assert(name);
    kString path("/sys/share/input/states/");
    path.Append(name);
    // The mirror object is only for browsing: a name that makes no object
    // gets the kernel's line and the state works all the same.
    kKernelServer::Instance()->NewNoFail("kroot", path.Get());
    // No check for an existing state of this name is made here; Map calls this only after
    // GetInputState returned null.
    kInputState* state = kNew(kInputState)(name);
    this->states.AddTail(state);
    return state;
}

float kInputServer::GetSlider(const char* name) const
{
    const kInputState* state = this->GetInputState(name);
    // An unknown name reads as 0, and as false in GetButton, not as an error.
    return state ? state->GetSlider() : 0.0f;
}

bool kInputServer::GetButton(const char* name) const
{
    const kInputState* state = this->GetInputState(name);
    return state ? state->GetButton() : false;
}

void kInputServer::DeleteMappingsAndStates()
{
    kHashNode* n;
    // Mappings first: each unbinds its state, which goes with its last one.
    while ((n = this->mappings.RemHead())) {
        kDelete(static_cast<kInpMap*>(n));
    }
    while ((n = this->states.RemHead())) {
        kDelete(static_cast<kInputState*>(n));
    }
}

//------------------------------------------------------------------------------
void kInputServer::SetMouseFactor(float f)
{
    // Stored and echoed to the log; nothing in this file reads mouseFactor.
    this->mouseFactor = f;
    kPrintf("kInputServer::SetMouseFactor(%f)\n", f);
}

void kInputServer::SetInvertMouse(bool b)
{
    this->invertMouse = b;
    kPrintf("kInputServer::SetInvertMouse(%s)\n", b ? "true" : "false");
}

void kInputServer::StartLogging()
{
    // Starting twice only prints a notice; logging takes effect at the next Trigger.
    if (this->logging) {
        kPrintf("already logging\n");
    } else {
        this->logging = true;
    }
}

void kInputServer::StopLogging()
{
    if (this->logging) {
        this->logging = false;
    } else {
        kPrintf("not logging!\n");
    }
}
