/*
 * Tests the input server through a fixture that builds a kernel, creates the server with NewServer
 * and lets each test push events and run frames. Pushed events sit in the server's ordered event
 * list, and Frame runs the server without emptying that list. After a frame, GetButton and
 * GetSlider show the states that mappings made between BeginMap and EndMap derive from those
 * events. Channel descriptors published under /sys/share/input/devs are read back as strings, and
 * the kernel log captures the server's diagnostics and event logging.
 */
#include "kinputfixture.h"
#include "input/kinputstate.h"
#include "kernel/kenv.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Keyb0 and Mouse0 are the device ids of the default keyboard and the window mouse. KeySpace
// equals key=13 in the published space channel descriptor, so pushes with it reach mappings on
// keyb0:space.
const int Keyb0 = kInputEvent::Keyboard;
const int Mouse0 = kInputEvent::Mouse;
const int KeySpace = 13;

class InputServerTest : public kInputFixture
{
protected:
    // Every test here starts with a live server. The window-sink fixture has no such constructor,
    // so it can check the state before a server exists.
    InputServerTest()
    {
        this->NewServer();
    }

    /// The descriptor of a channel object, "" when there is none.
    std::string Channel(const std::string& path)
    {
        // A missing object and an object with no string both yield "", so a test cannot tell them
        // apart. The cast assumes that any object found at the path is a kEnv.
        kRoot* o = this->kernel->Lookup(("/sys/share/input/devs/" + path).c_str());
        if (!o) {
            return "";
        }
        const char* s = static_cast<kEnv*>(o)->GetS();
        return s ? s : "";
    }

    /// A pad with one axis half, for slider tests.
    void AddAxisChannel(const char* name, int axis)
    {
        // The channel is created under pad0 so that a later Map("pad0:<name>", ...) resolves to
        // it. type=5 is the type the joystick device also writes into its axis channels.
        std::string path = std::string("/sys/share/input/devs/pad0/channels/") + name;
        kEnv* env = static_cast<kEnv*>(this->kernel->New("kenv", path.c_str()));
        env->SetS(("devid=262144 type=5 axis=" + std::to_string(axis)).c_str());
    }
};

// Counts direct children by walking the head and successor chain. A null object counts as 0, so a
// missing channels folder reads as empty.
int CountChildren(kRoot* o)
{
    int n = 0;
    for (kRoot* c = o ? o->GetHead() : nullptr; c; c = c->GetSucc()) {
        n++;
    }
    return n;
}

} // namespace

TEST_F(InputServerTest, PublishesTheDefaultDevices)
{
    EXPECT_EQ(this->input, kInputServer::Instance());
    EXPECT_EQ("Keyboard 0", this->Channel("keyb0/inst_name"));
    EXPECT_EQ("Default Keyboard", this->Channel("keyb0/prod_name"));
    EXPECT_EQ("Mouse 0", this->Channel("mouse0/inst_name"));
    EXPECT_EQ("Default Mouse", this->Channel("mouse0/prod_name"));
    // 106 keyboard channels and 3 mouse channels. The mouse count fits btn0 to btn2 with no axis
    // channels, as the last case below shows.
    EXPECT_EQ(106, CountChildren(this->kernel->Lookup("/sys/share/input/devs/keyb0/channels")));
    EXPECT_EQ(3, CountChildren(this->kernel->Lookup("/sys/share/input/devs/mouse0/channels")));

    struct Case
    {
        const char* channel;
        const char* descriptor;
    };
    // Key numbers rise in channel order: 1 to 9 are 29 to 37 and 0 is 38. The letters a to z take
    // 39 to 64, which is 26 codes.
    const Case cases[] = {
        { "keyb0/channels/bs", "devid=65536 type=1 key=4" },
        { "keyb0/channels/menu", "devid=65536 type=1 key=9" },
        { "keyb0/channels/esc", "devid=65536 type=1 key=12" },
        { "keyb0/channels/space", "devid=65536 type=1 key=13" },
        { "keyb0/channels/left", "devid=65536 type=1 key=18" },
        { "keyb0/channels/help", "devid=65536 type=1 key=28" },
        { "keyb0/channels/1", "devid=65536 type=1 key=29" },
        { "keyb0/channels/9", "devid=65536 type=1 key=37" },
        { "keyb0/channels/0", "devid=65536 type=1 key=38" },
        { "keyb0/channels/a", "devid=65536 type=1 key=39" },
        { "keyb0/channels/z", "devid=65536 type=1 key=64" },
        { "keyb0/channels/apps", "devid=65536 type=1 key=67" },
        { "keyb0/channels/num0", "devid=65536 type=1 key=68" },
        { "keyb0/channels/divide", "devid=65536 type=1 key=83" },
        { "keyb0/channels/f1", "devid=65536 type=1 key=84" },
        { "keyb0/channels/f24", "devid=65536 type=1 key=107" },
        { "keyb0/channels/scroll", "devid=65536 type=1 key=109" },
        { "mouse0/channels/btn0", "devid=131072 type=6 btn=0" },
        { "mouse0/channels/btn2", "devid=131072 type=6 btn=2" },
        // The window mouse has no axis channels.
        { "mouse0/channels/+x", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.descriptor, this->Channel(c.channel)) << c.channel;
    }
}

TEST_F(InputServerTest, ReadsChannelDescriptors)
{
    struct Case
    {
        const char* descriptor;
        const char* field;
        int value;
    };
    // A descriptor is a run of name=value tokens. A field that is absent, or has no digits after
    // the =, reads as 0. Spaces around the = are accepted.
    const Case cases[] = {
        { "devid=65536 type=1 key=13", "devid", 65536 },
        { "devid=65536 type=1 key=13", "type", 1 },
        { "devid=65536 type=1 key=13", "key", 13 },
        { "devid=65536 type=1 key=13", "btn", 0 },
        { "devid=2097152 type=5 axis=3", "axis", 3 },
        { "  devid = 7  ", "devid", 7 },
        { "devid=", "devid", 0 },
        { "", "devid", 0 },
        // The first matching token wins.
        { "btn=1 btn=2", "btn", 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, kInputServer::GetChannelValue(c.descriptor, c.field)) << c.descriptor;
    }
    // Only the first 127 characters are read.
    std::string longDesc(121, 'x');
    longDesc += " key=45";
    EXPECT_EQ(4, kInputServer::GetChannelValue(longDesc.c_str(), "key"));
}

TEST_F(InputServerTest, KeepsTheEventListInOrder)
{
    EXPECT_EQ(nullptr, this->input->FirstEvent());
    // NewEvent hands out an unlinked event whose fields are zero. It goes back through
    // ReleaseEvent whether or not it was ever linked.
    kInputEvent* fresh = this->input->NewEvent();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->IsLinked());
    EXPECT_EQ(0, fresh->GetType());
    EXPECT_EQ(0, fresh->GetDeviceId());
    EXPECT_EQ(0.0f, fresh->GetAxisValue());
    this->input->ReleaseEvent(fresh);

    // Push links each event at the tail, so the list runs in push order: a, b, c.
    kInputEvent* a = this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    kInputEvent* b = this->Push(kInputEvent::KeyUp, Keyb0, KeySpace);
    kInputEvent* c = this->Push(kInputEvent::Char, Keyb0, 'x');
    EXPECT_EQ(a, this->input->FirstEvent());
    EXPECT_EQ(b, this->input->NextEvent(a));
    EXPECT_EQ(c, this->input->NextEvent(b));
    EXPECT_EQ(nullptr, this->input->NextEvent(c));
    // Unlinking b joins a directly to c. The caller still holds b and must release it separately.
    this->input->UnlinkEvent(b);
    EXPECT_EQ(c, this->input->NextEvent(a));
    this->input->ReleaseEvent(b);
    this->input->ReleaseEvent(a);
    EXPECT_EQ(c, this->input->FirstEvent());
    // Events stay after a Trigger until someone flushes them.
    this->Frame();
    EXPECT_EQ(c, this->input->FirstEvent());
    this->input->FlushEvents();
    EXPECT_EQ(nullptr, this->input->FirstEvent());
}

TEST_F(InputServerTest, LinkingTwiceOrUnlinkingAFreeEventIsFatal)
{
    kInputEvent* e = this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    // Push already linked e, so linking it again is fatal. free was never linked, so unlinking it
    // is fatal too.
    EXPECT_DEATH(this->input->LinkEvent(e), "");
    kInputEvent* free = this->input->NewEvent();
    EXPECT_DEATH(this->input->UnlinkEvent(free), "");
    this->input->ReleaseEvent(free);
}

TEST_F(InputServerTest, LogsEveryEventWhileLogging)
{
    // A second StartLogging leaves the flag set; the message it writes is checked in the next
    // test.
    this->input->StartLogging();
    this->input->StartLogging();
    EXPECT_TRUE(this->input->IsLogging());
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->Push(kInputEvent::Char, Keyb0, 'a');
    kInputEvent* move = this->Push(kInputEvent::MouseMove, Mouse0, 0);
    move->SetAbsPos(320, 240);
    move->SetRelPos(0.5f, 0.5f);
    this->Push(kInputEvent::AxisMoved, kInputEvent::Joystick + 1, 3, 0.25f);
    kInputEvent* button = this->Push(kInputEvent::ButtonUp, Mouse0, 1);
    button->SetAbsPos(-3, 7);
    this->Push(kInputEvent::ButtonDown, kInputEvent::RelMouse, 2);
    this->Push(kInputEvent::ButtonDown, kInputEvent::PadMouse + 4, 0);
    this->Push(kInputEvent::ButtonDoubleClick, Mouse0, 0);
    // The log is cleared after the pushes and before the frame. So the expected text shows events
    // are written during the frame, one line each in list order, not when pushed.
    this->kernel.log.Clear();
    this->FlushedFrame();
    // Joystick+1 logs as joy1 and PadMouse+4 as padmouse4. A RelMouse event logs as unknown0, and
    // a double click has no line format at all.
    EXPECT_EQ("dev=keyb0 type=key_down key=13\n"
              "dev=keyb0 type=char key=97\n"
              "dev=mouse0 type=mouse_move abs=[320,240] rel=[0.500000,0.500000]\n"
              "dev=joy1 type=axis_move axis=3 val=0.250000\n"
              "dev=mouse0 type=button_up btn=1 xy=[-3,7]\n"
              "dev=unknown0 type=button_down btn=2 xy=[0,0]\n"
              "dev=padmouse4 type=button_down btn=0 xy=[0,0]\n"
              "unknown event!\n",
              this->kernel.log.GetText());
    EXPECT_TRUE(this->input->IsLogging());
    this->input->StopLogging();
    this->input->StopLogging();
    EXPECT_FALSE(this->input->IsLogging());
    this->kernel.log.Clear();
    // After StopLogging the same kind of frame writes nothing.
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    EXPECT_EQ("", this->kernel.log.GetText());
}

TEST_F(InputServerTest, LoggingSwitchesReportRepeats)
{
    this->input->StartLogging();
    this->kernel.log.Clear();
    // Clearing the log between the paired calls leaves only the repeated call's message to
    // compare.
    this->input->StartLogging();
    EXPECT_EQ("already logging\n", this->kernel.log.GetText());
    this->input->StopLogging();
    this->kernel.log.Clear();
    this->input->StopLogging();
    EXPECT_EQ("not logging!\n", this->kernel.log.GetText());
}

TEST_F(InputServerTest, MousePositionFollowsTheWindowMouseOnly)
{
    kInputEvent* e = this->Push(kInputEvent::MouseMove, Mouse0, 0);
    e->SetRelPos(0.1f, 0.2f);
    e = this->Push(kInputEvent::MouseMove, Mouse0, 0);
    e->SetRelPos(0.5f, 0.25f);
    this->FlushedFrame();
    // Of two window-mouse moves in one frame, the later relative position is kept.
    EXPECT_EQ(0.5f, this->input->GetMousePos().x);
    EXPECT_EQ(0.25f, this->input->GetMousePos().y);
    // Another device's move, or a button of the window mouse, leaves it.
    e = this->Push(kInputEvent::MouseMove, Mouse0 + 1, 0);
    e->SetRelPos(0.9f, 0.9f);
    e = this->Push(kInputEvent::ButtonDown, Mouse0, 0);
    e->SetRelPos(0.8f, 0.8f);
    this->FlushedFrame();
    EXPECT_EQ(0.5f, this->input->GetMousePos().x);
    EXPECT_EQ(0.25f, this->input->GetMousePos().y);
}

TEST_F(InputServerTest, SlidersSumAndClampTheMappings)
{
    this->AddAxisChannel("+x", 1);
    this->AddAxisChannel("-y", 2);
    this->input->BeginMap();
    // One state may take several channels: both gets +x and -y, and keys gets two keys.
    ASSERT_TRUE(this->input->Map("pad0:+x", "right"));
    ASSERT_TRUE(this->input->Map("pad0:+x", "both"));
    ASSERT_TRUE(this->input->Map("pad0:-y", "both"));
    ASSERT_TRUE(this->input->Map("keyb0:a.pressed", "keys"));
    ASSERT_TRUE(this->input->Map("keyb0:b.pressed", "keys"));
    this->input->EndMap();

    const int pad0 = kInputEvent::Joystick;
    // Two readings of axis 1 in one frame: only the later one, 0.7, reaches the slider.
    this->Push(kInputEvent::AxisMoved, pad0, 1, 0.3f);
    this->Push(kInputEvent::AxisMoved, pad0, 1, 0.7f);
    this->Push(kInputEvent::AxisMoved, pad0, 2, 0.6f);
    this->Push(kInputEvent::KeyDown, Keyb0, 39);
    this->Push(kInputEvent::KeyDown, Keyb0, 40);
    this->FlushedFrame();
    // The last value of a frame counts; a value mapping is never active.
    EXPECT_FLOAT_EQ(0.7f, this->input->GetSlider("right"));
    EXPECT_FALSE(this->input->GetButton("right"));
    // both sums 0.7 from +x and 0.6 from -y to 1.3, which is clamped to 1.0.
    EXPECT_FLOAT_EQ(1.0f, this->input->GetSlider("both"));
    // Two active mappings make 1, not 2.
    EXPECT_FLOAT_EQ(1.0f, this->input->GetSlider("keys"));
    EXPECT_TRUE(this->input->GetButton("keys"));

    // An empty frame rebuilds every state from the mappings: values are
    // kept and held keys stay pressed.
    this->FlushedFrame();
    EXPECT_FLOAT_EQ(0.7f, this->input->GetSlider("right"));
    EXPECT_TRUE(this->input->GetButton("keys"));

    // A focus change drops the values and releases the keys.
    this->input->ResetOnFocusChange();
    this->FlushedFrame();
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));
    EXPECT_EQ(0.0f, this->input->GetSlider("both"));
    EXPECT_FALSE(this->input->GetButton("keys"));

    // Unknown states read as 0 and false.
    EXPECT_EQ(0.0f, this->input->GetSlider("nosuch"));
    EXPECT_FALSE(this->input->GetButton("nosuch"));
}

TEST_F(InputServerTest, FlushInputResetsMappingsAndStates)
{
    this->AddAxisChannel("+x", 1);
    this->input->BeginMap();
    this->input->Map("pad0:+x", "right");
    this->input->Map("keyb0:space.pressed", "fire");
    this->input->EndMap();
    // The axis value and the held key are set up so FlushInput has both kinds of state to clear.
    this->Push(kInputEvent::AxisMoved, kInputEvent::Joystick, 1, 0.5f);
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->Frame();
    EXPECT_TRUE(this->input->GetButton("fire"));
    // FlushInput empties the list and zeroes the states at once, without a frame in between.
    this->input->FlushInput();
    EXPECT_EQ(nullptr, this->input->FirstEvent());
    EXPECT_FALSE(this->input->GetButton("fire"));
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));
    // The held key is forgotten, and so is the axis value.
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("fire"));
    EXPECT_EQ(0.0f, this->input->GetSlider("right"));
}

TEST_F(InputServerTest, ConsoleTakesEventsBeforeTheMappings)
{
    this->input->BeginMap();
    this->input->Map("keyb0:space.down", "jump");
    this->input->EndMap();
    // Without a console object the hook is not called.
    kInputServer::SetConsoleTrigger([](kRoot*) { FAIL() << "no console exists"; });
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("jump"));

    // Any object at /sys/servers/console is enough. The hook is then called with that object on
    // each flushed frame.
    this->kernel->New("kroot", "/sys/servers/console");
    kInputServer::SetConsoleTrigger([](kRoot* console) {
        EXPECT_STREQ("console", console->GetName());
        kInputServer* is = kInputServer::Instance();
        // The hook marks every listed event handled. So neither the KeyUp nor the KeyDown reaches
        // the jump mapping, and jump ends false.
        for (kInputEvent* e = is->FirstEvent(); e; e = is->NextEvent(e)) {
            e->SetHandled(true);
        }
    });
    this->Push(kInputEvent::KeyUp, Keyb0, KeySpace);
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    kInputServer::SetConsoleTrigger(nullptr);
    EXPECT_FALSE(this->input->GetButton("jump"));
    // A handled event is still in the list for others to read.
    kInputEvent* e = this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    e->SetHandled(true);
    // Frame does not flush, so the handled event is still first in the list afterwards.
    this->Frame();
    EXPECT_FALSE(this->input->GetButton("jump"));
    EXPECT_EQ(e, this->input->FirstEvent());
}

TEST_F(InputServerTest, SettingsAndTheirScriptCommands)
{
    // Defaults: 1.0 s long press, 0.5 s double click, mouse factor 1 and no inversion.
    EXPECT_EQ(1.0, this->input->GetLongPressedTime());
    EXPECT_EQ(0.5, this->input->GetDoubleClickTime());
    EXPECT_EQ(1.0f, this->input->GetMouseFactor());
    EXPECT_FALSE(this->input->GetInvertMouse());

    this->kernel.log.Clear();
    // Only setmousefactor and setmouseinvert write a log line; the two time setters are silent.
    this->Run("/sys/servers/input.setlongpressedtime 2.5");
    this->Run("/sys/servers/input.setdoubleclicktime 0.25");
    this->Run("/sys/servers/input.setmousefactor 1.5");
    this->Run("/sys/servers/input.setmouseinvert true");
    EXPECT_EQ("kInputServer::SetMouseFactor(1.500000)\nkInputServer::SetInvertMouse(true)\n",
              this->kernel.log.GetText());
    EXPECT_EQ("2.5", this->Run("/sys/servers/input.getlongpressedtime"));
    EXPECT_EQ("0.25", this->Run("/sys/servers/input.getdoubleclicktime"));
    EXPECT_EQ("1.5", this->Run("/sys/servers/input.getmousefactor"));
    EXPECT_EQ("true", this->Run("/sys/servers/input.getmouseinvert"));
    this->Run("/sys/servers/input.startlogging");
    EXPECT_EQ("true", this->Run("/sys/servers/input.islogging"));
    this->Run("/sys/servers/input.stoplogging");
    EXPECT_EQ("false", this->Run("/sys/servers/input.islogging"));
    // Through script, unknown or empty state names read as false and 0.0, just as the direct
    // getters return.
    EXPECT_EQ("false", this->Run("/sys/servers/input.getbutton nosuch"));
    EXPECT_EQ("0.0", this->Run("/sys/servers/input.getslider nosuch"));
    EXPECT_EQ("false", this->Run("/sys/servers/input.getbutton {}"));
    // The server saves nothing of itself.
    EXPECT_TRUE(this->input->SaveCmds(nullptr));
}

TEST_F(InputServerTest, DestructionTakesTheSharedObjectsAlong)
{
    this->input->BeginMap();
    this->input->Map("keyb0:space.down", "jump");
    this->input->Map("keyb0:a.down", "script:set ::x 1");
    this->input->EndMap();
    // An event is still linked when the server is released, so Release must cope with a non-empty
    // list.
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    EXPECT_TRUE(this->kernel->Lookup("/sys/share/input/states/jump"));
    // Release removes the whole /sys/share/input tree, states included, and clears the singleton,
    // so Instance then dies.
    this->input->Release();
    EXPECT_EQ(nullptr, this->kernel->Lookup("/sys/share/input"));
    EXPECT_DEATH(kInputServer::Instance(), "");
    // A new server starts from scratch.
    this->NewServer();
    // The jump state did not carry over to the new server, but the default device channels are
    // published again.
    EXPECT_EQ(nullptr, this->input->GetInputState("jump"));
    EXPECT_TRUE(this->kernel->Lookup("/sys/share/input/devs/keyb0/channels/space"));
}

TEST_F(InputServerTest, ASecondServerIsFatal)
{
    // While the fixture's server is alive, a second kinputserver fails the singleton check.
    EXPECT_DEATH(this->kernel->New("kinputserver", "/sys/servers/input2"), "0 == Singleton");
}
