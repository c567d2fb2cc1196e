// The framework input server on the engine's input server with real input
// mappings: events go in, mapped states come out as broadcast messages.
#include "input/server.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"
#include "message/server.h"
#include "kernel/kenv.h"
#include "engine/gui/guitestkit.h"
#include "gui/kguidragbox.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{

using Sent = std::vector<std::string>;

/// Each input state the server reads and the keyboard channel that sets
/// it in the tests; lmbDown and lmbUp are the left mouse button's.
struct Mapping
{
    // Name of an engine input state that the framework server reads.
    const char* state;
    // Channel spec in the form device:channel.event, as passed to input.map.
    const char* event;
};

// Each state appears once. The keyboard channels only need to be distinct, and the joy0 entries
// use the axis channels that MakeJoystick creates.
const Mapping Mappings[] = {
    { "moveRunOn", "keyb0:f1.down" },       { "moveRunOff", "keyb0:f2.down" },
    { "moveForward", "keyb0:f3.down" },     { "moveBackward", "keyb0:f4.down" },
    { "moveLeft", "keyb0:f5.down" },        { "moveRight", "keyb0:f6.down" },
    { "moveJump", "keyb0:f7.down" },        { "moveStop", "keyb0:f8.down" },
    { "use", "keyb0:f9.down" },             { "reload", "keyb0:f10.down" },
    { "inventoryOn", "keyb0:f11.down" },    { "inventoryOff", "keyb0:f12.down" },
    { "inventorySelect0", "keyb0:0.down" }, { "inventorySelect1", "keyb0:1.down" },
    { "inventorySelect2", "keyb0:2.down" }, { "inventorySelect3", "keyb0:3.down" },
    { "inventorySelect4", "keyb0:4.down" }, { "lmbDown", "mouse0:btn0.down" },
    { "lmbUp", "mouse0:btn0.up" },          { "lmbPressed", "keyb0:f13.down" },
    { "rmbDown", "keyb0:f14.down" },        { "vwrOn", "keyb0:f15.down" },
    { "vwrOff", "keyb0:f16.down" },         { "zoomIn", "keyb0:f17.down" },
    { "zoomOut", "keyb0:f18.down" },        { "cycleFocus", "keyb0:f19.down" },
    { "togglePause", "keyb0:f20.down" },    { "ScrollDown", "keyb0:f21.down" },
    { "ScrollUp", "keyb0:f22.down" },       { "vwrReset", "keyb0:f23.down" },
    { "dbgKey1", "keyb0:a.down" },          { "dbgKey2", "keyb0:b.down" },
    { "dbgKey3", "keyb0:c.down" },          { "dbgKey4", "keyb0:d.down" },
    { "dbgKey5", "keyb0:e.down" },          { "shiftPressed", "keyb0:shift.pressed" },
    { "vwrUp", "joy0:+x" },                 { "vwrDown", "joy0:-x" },
    { "vwrLeft", "joy0:+y" },               { "vwrRight", "joy0:-y" },
};

// Device id of joystick 0: the Joystick flag OR'd with index 0. The channel descriptions and
// hand-made axis events both use it.
const int Joy0 = kInputEvent::Joystick | 0;

class InputServerTest : public kGuiFixture
{
protected:
    InputServerTest()
    {
        // The joystick channels are created first, before the mapping proc is defined and the
        // server opens.
        this->MakeJoystick();
        // Builds the Tcl proc OnMapInput, with one input.map line per Mappings entry between
        // beginmap and endmap, for example "/sys/servers/input.map keyb0:f1.down moveRunOn".
        std::string map = "proc OnMapInput {} {\n  /sys/servers/input.beginmap\n";
        for (const Mapping& m : Mappings) {
            map += std::string("  /sys/servers/input.map ") + m.event + " " + m.state + "\n";
        }
        map += "  /sys/servers/input.endmap\n}";
        this->Run(map);
        // The message server and the port are set up before the input server opens, so its
        // broadcasts reach the port.
        this->messages.Create();
        this->messages->Open(kNew(Message::MsgFactory));
        this->port = kNew(Message::Port);
        this->messages->RegisterPort(this->port);
        this->server.Create();
        EXPECT_TRUE(this->server->Open());
    }
    ~InputServerTest() override
    {
        // Teardown runs in reverse: the input server closes first, then pending messages are
        // discarded before the port is unregistered and the message server closed.
        this->server->Close();
        this->server = 0;
        this->port->DiscardMsgs();
        this->messages->UnregisterPort(this->port);
        this->port = 0;
        this->messages->Close();
        this->messages = 0;
    }

    /// A joystick "joy0" whose axes 0 to 3 the mappings can name.
    void MakeJoystick()
    {
        // +x, -x, +y and -y map to axes 0 to 3. Each kEnv holds "devid=<Joy0> type=<AxisMoved>
        // axis=<n>".
        const char* const channels[][2] = {
            { "+x", "axis=0" }, { "-x", "axis=1" }, { "+y", "axis=2" }, { "-y", "axis=3" },
        };
        for (const auto& c : channels) {
            kEnv* env = static_cast<kEnv*>(
                kernel->New("kenv", (std::string("/sys/share/input/devs/joy0/channels/") + c[0]).c_str()));
            const std::string desc = "devid=" + std::to_string(Joy0) + " type=" +
                                     std::to_string(int(kInputEvent::AxisMoved)) + " " + c[1];
            env->SetS(desc.c_str());
        }
    }

    /// The key code of a keyboard channel.
    int KeyCode(const char* channel)
    {
        kEnv* env = static_cast<kEnv*>(kernel->Lookup((std::string("/sys/share/input/devs/keyb0/channels/") + channel).c_str()));
        EXPECT_NE(nullptr, env) << channel;
        // The keyboard channel's kEnv holds a description string, and GetChannelValue pulls its
        // key field out.
        return kInputServer::GetChannelValue(env->GetS(), "key");
    }

    /// A key pressed and released within the frame.
    void Tap(const char* channel)
    {
        const int code = this->KeyCode(channel);
        // The down and the up both go into the same frame's event queue.
        PushKey(kInputEvent::KeyDown, code);
        PushKey(kInputEvent::KeyUp, code);
    }

    void Axis(int axis, float value)
    {
        // An AxisMoved event built by hand for Joy0 with the given axis index and value, then
        // linked into the engine's event queue.
        kInputEvent* e = this->input->NewEvent();
        e->SetType(kInputEvent::AxisMoved);
        e->SetDeviceId(Joy0);
        e->SetIndex(axis);
        e->SetAxisValue(value);
        this->input->LinkEvent(e);
    }

    /// One frame of the framework input server; the messages it sent, as
    /// "id" followed by the arguments.
    Sent Frame(bool gameInput = true)
    {
        // Time moves on by one second per frame, so each Trigger sees a new time.
        this->time += 1.0;
        this->server->SetTime(this->time);
        this->server->Trigger(gameInput);
        Sent sent;
        // Drains the port in arrival order. Each message becomes its id followed by its arguments;
        // for example, a tap of f3 (moveForward) gives "0 1".
        while (this->port->GetNumMsgs() > 0) {
            Message::Msg* msg = this->port->GetMsgAt(0);
            std::ostringstream s;
            s << msg->GetId();
            // Only these ids have arguments that get compared. Every other id is recorded by its
            // id alone.
            switch (msg->GetId()) {
                case Message::MoveForward: case Message::MoveBackward: case Message::MoveLeft:
                case Message::MoveRight: case Message::ViewerUp: case Message::ViewerDown:
                case Message::ViewerLeft: case Message::ViewerRight:
                    s << " " << msg->GetFloat(0);
                    break;
                case Message::MouseMove:
                    s << " " << msg->GetFloat(0) << " " << msg->GetFloat(1);
                    break;
                case Message::InventorySelect:
                    s << " " << msg->GetInt(0);
                    break;
                case Message::DebugKey:
                    s << " " << msg->GetString(0);
                    break;
                default:
                    break;
            }
            sent.push_back(s.str());
            this->port->PopMsg();
        }
        return sent;
    }

    /// A shown GUI window over the top left quarter of the screen, with the
    /// mouse over it since the last frame.
    void MouseOverWindow()
    {
        // The window covers (0, 0) to (0.5, 0.5), so the move to (0.25, 0.25) lands on it. The
        // frame runs without game input.
        OpenGui();
        MakeRootWindow();
        gui->NewWindow("kguiwindow", true)->SetRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
        PushMouseMove(0.25f, 0.25f);
        this->Frame(false);
    }

    Ptr<Message::Server> messages;
    Ptr<Message::Port> port;
    Ptr<Input::Server> server;
    double time = 0.0;
};

} // namespace

TEST_F(InputServerTest, EachStateSendsItsMessage)
{
    struct Case
    {
        const char* channel;
        const char* sent;
    };
    // Each channel's expected output. Move and inventory entries carry a value, and debug keys
    // carry the state's name.
    const Case cases[] = {
        { "f1", "4" },   { "f2", "5" },   { "f3", "0 1" },  { "f4", "1 1" },  { "f5", "2 1" },
        { "f6", "3 1" }, { "f7", "6" },   { "f8", "7" },    { "f9", "25" },   { "f10", "26" },
        { "f11", "27" }, { "f12", "28" }, { "0", "29 0" },  { "3", "29 3" },  { "4", "29 4" },
        { "f13", "32" }, { "f14", "16" }, { "f15", "18" },  { "f16", "19" },  { "f17", "21" },
        { "f18", "22" }, { "f19", "23" }, { "f20", "24" },  { "f21", "30" },  { "f22", "31" },
        { "f23", "12" }, { "a", "17 dbgKey1" }, { "e", "17 dbgKey5" },
    };
    for (const Case& c : cases) {
        this->Tap(c.channel);
        EXPECT_EQ(Sent{ c.sent }, this->Frame()) << c.channel;
    }
    // Once the taps are consumed, a further frame sends nothing.
    EXPECT_TRUE(this->Frame().empty());
    // Run on and run off each log a line of their own as well.
    EXPECT_TRUE(kernel.log.Contains("Sending running on message. \n"));
    EXPECT_TRUE(kernel.log.Contains("Sending running off message. \n"));
}

TEST_F(InputServerTest, AFrameSendsInTheTablesOrder)
{
    this->Tap("b");
    this->Tap("f22");
    this->Tap("f3");
    this->Tap("2");
    PushMouseMove(0.6f, 0.7f);
    Axis(0, 0.5f);
    this->Tap("f1");
    // The sent order does not follow the tap order: f1 was tapped last, yet its "4" comes first.
    EXPECT_EQ((Sent{ "4", "0 1", "29 2", "31", "20 0.6 0.7", "8 0.5", "17 dbgKey2" }), this->Frame());
}

TEST_F(InputServerTest, LeftClicksAndShift)
{
    PushButton(true, 0, 0.8f, 0.8f);
    // A press alone sends 13, and a release alone sends nothing. With shift held the press sends
    // 15 instead, and after shift is released it sends 13 again.
    EXPECT_EQ(Sent{ "13" }, this->Frame());
    PushButton(false, 0, 0.8f, 0.8f);
    EXPECT_TRUE(this->Frame().empty());
    PushKey(kInputEvent::KeyDown, this->KeyCode("shift"));
    PushButton(true, 0, 0.8f, 0.8f);
    EXPECT_EQ(Sent{ "15" }, this->Frame());
    PushButton(false, 0, 0.8f, 0.8f);
    this->Frame();
    PushKey(kInputEvent::KeyUp, this->KeyCode("shift"));
    PushButton(true, 0, 0.8f, 0.8f);
    EXPECT_EQ(Sent{ "13" }, this->Frame());
}

TEST_F(InputServerTest, WithADragBoxTheReleaseClicksOncePerPressUnlessItDragged)
{
    OpenGui();
    MakeRootWindow();
    NewChild<kGuiDragBox>(kernel->Lookup("/res/gui"), "kguidragbox", "box");
    Run("/sys/servers/gui.setdragbox /res/gui/box");
    // A press held over two frames clicks on its release.
    PushButton(true, 0, 0.8f, 0.8f);
    // A press held over the frame starts the drag box dragging, and nothing is sent yet.
    EXPECT_TRUE(this->Frame().empty());
    EXPECT_TRUE(gui->GetDragBox()->IsDragging());
    PushButton(false, 0, 0.8f, 0.8f);
    EXPECT_EQ(Sent{ "13" }, this->Frame());
    // A release without a press of its own is no click.
    PushButton(false, 0, 0.8f, 0.8f);
    EXPECT_TRUE(this->Frame().empty());
    PushKey(kInputEvent::KeyDown, this->KeyCode("shift"));
    PushButton(true, 0, 0.8f, 0.8f);
    PushButton(false, 0, 0.8f, 0.8f);
    EXPECT_EQ(Sent{ "15" }, this->Frame());
    PushKey(kInputEvent::KeyUp, this->KeyCode("shift"));
    this->Frame();
    // A press that draws a box ends a drag, not a click; other buttons wait too.
    PushButton(true, 0, 0.6f, 0.6f);
    this->Frame();
    PushMouseMove(0.9f, 0.9f);
    EXPECT_EQ(Sent{ "20 0.9 0.9" }, this->Frame());
    ASSERT_TRUE(gui->GetDragBox()->IsDragValid());
    PushButton(false, 0, 0.9f, 0.9f);
    this->Tap("f9");
    // The release of a valid drag sends no click, and the f9 tapped in the same frame is held back
    // too. The next press and release click again.
    EXPECT_TRUE(this->Frame().empty());
    PushButton(true, 0, 0.6f, 0.6f);
    PushButton(false, 0, 0.6f, 0.6f);
    EXPECT_EQ(Sent{ "13" }, this->Frame());
}

TEST_F(InputServerTest, OneMouseMessageWithTheLastMoveOfTheFirstMouse)
{
    // Three moves on the first mouse and one on mouse 1. Only the first mouse's last move is sent,
    // and only once.
    PushMouseMove(0.1f, 0.2f);
    PushMouseMove(0.3f, 0.4f);
    PushMouseMove(0.5f, 0.75f);
    kInputEvent* other = this->input->NewEvent();
    other->SetType(kInputEvent::MouseMove);
    other->SetDeviceId(kInputEvent::Mouse | 1);
    other->SetRelPos(0.9f, 0.9f);
    this->input->LinkEvent(other);
    EXPECT_EQ(Sent{ "20 0.5 0.75" }, this->Frame());
    EXPECT_TRUE(this->Frame().empty());
    EXPECT_EQ(vector2(0.5f, 0.75f), this->server->GetMousePos());
}

TEST_F(InputServerTest, SlidersAboveZeroSendTheirValue)
{
    // Axis values of zero send nothing; values above zero are sent. GetSlider reads 0 for an
    // unknown state.
    Axis(0, 0.0f);
    Axis(1, 0.0f);
    EXPECT_TRUE(this->Frame().empty());
    Axis(1, 0.5f);
    Axis(3, 0.25f);
    EXPECT_EQ((Sent{ "9 0.5", "11 0.25" }), this->Frame());
    EXPECT_FLOAT_EQ(0.5f, this->server->GetSlider("vwrDown"));
    EXPECT_EQ(0.0f, this->server->GetSlider("noSuchState"));
}

TEST_F(InputServerTest, WithoutGameInputOnlyTheGuiGetsTheEvents)
{
    OpenGui();
    MakeRootWindow();
    gui->NewWindow("kguiwindow", true)->SetRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
    this->Tap("f3");
    PushMouseMove(0.25f, 0.25f);
    // Without game input nothing is sent, yet the queue is still drained: the GUI saw the move and
    // no event is left.
    EXPECT_TRUE(this->Frame(false).empty());
    EXPECT_TRUE(gui->IsMouseOverGui());
    EXPECT_EQ(nullptr, this->input->FirstEvent());
}

TEST_F(InputServerTest, TheGuiHoldsGameInputBackUnlessTold)
{
    this->MouseOverWindow();
    this->Tap("f3");
    PushButton(true, 0, 0.25f, 0.25f);
    PushButton(false, 0, 0.25f, 0.25f);
    // With the mouse over a window, the key and the click send nothing until
    // SetGuiBlocksInput(false).
    EXPECT_TRUE(this->Frame().empty());
    EXPECT_TRUE(this->server->GetGuiBlocksInput());

    this->server->SetGuiBlocksInput(false);
    this->Tap("f3");
    PushButton(true, 0, 0.25f, 0.25f);
    PushButton(false, 0, 0.25f, 0.25f);
    EXPECT_EQ((Sent{ "0 1", "13" }), this->Frame());
}

TEST_F(InputServerTest, TheSystemGuiHoldsGameInputBack)
{
    OpenGui();
    MakeRootWindow();
    // While the system GUI is toggled on, the tap sends nothing. Toggled off again, the same tap
    // sends "0 1".
    gui->ToggleSystemGui();
    this->Tap("f3");
    EXPECT_TRUE(this->Frame().empty());
    gui->ToggleSystemGui();
    this->Tap("f3");
    EXPECT_EQ(Sent{ "0 1" }, this->Frame());
}

TEST_F(InputServerTest, ButtonsAndSlidersOfTheEngine)
{
    EXPECT_NE(nullptr, this->input->GetInputState("moveForward"));
    this->Tap("f3");
    // Triggers the engine's input server directly, so the states are set without the framework
    // server sending messages. The events are flushed afterwards.
    this->input->Trigger(this->time);
    EXPECT_TRUE(this->server->GetButton("moveForward"));
    EXPECT_FALSE(this->server->GetButton("moveBackward"));
    EXPECT_FALSE(this->server->GetButton("noSuchState"));
    EXPECT_FLOAT_EQ(1.0f, this->server->GetSlider("moveForward"));
    this->input->FlushEvents();
}

//------------------------------------------------------------------------------
using InputServerDeathTest = InputServerTest;

TEST_F(InputServerDeathTest, MisuseIsFatal)
{
    // Creating a second server while the fixture's server exists trips the singleton check.
    EXPECT_DEATH(kNew(Input::Server), "0 == Server::Singleton");
    this->server->Close();
    // A closed server dies on Trigger and GetButton. It is reopened afterwards so that teardown's
    // Close finds it open.
    EXPECT_DEATH(this->server->Trigger(true), "this->isOpen");
    EXPECT_DEATH(this->server->GetButton("moveForward"), "this->isOpen");
    this->server->Open();
}
