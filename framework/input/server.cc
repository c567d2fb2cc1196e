/*
 * Turns the engine's per-frame input state into framework messages broadcast through the message
 * server. Open runs the script hook that maps the input names. Trigger then advances the engine
 * input with the stored time. When game input is wanted and neither a GUI window under the mouse
 * nor the system GUI holds it back, Trigger sends the table buttons, one mouse-move message, the
 * positive sliders and the debug keys, in that order. The GUI server is triggered and the engine
 * events are flushed every frame either way. The lmbDown flag carries a left press across frames,
 * so that with a drag box one press gives one click on release.
 */
#include "input/server.h"
#include "message/msgids.h"
#include "message/server.h"
#include "gui/kguidragbox.h"
#include "gui/kguiserver.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kkernelserver.h"
#include "kernel/kscriptserver.h"

TOLL_IMPLEMENT_RTTI(Input::Server, Foundation::RefCounted)

namespace Input
{

namespace
{

/// What a button state's message carries.
enum ArgKind
{
    // The message carries no value; the entry's note, if it has one, is printed first.
    NoArg,
    /// The amount 1.0.
    Amount,
    /// The inventory slot.
    Slot,
    /// The left button: "lmbDown" and "lmbUp" follow their own rules.
    LeftDown,
    LeftUp,
};

struct ButtonMessage
{
    // Name of the engine input state, read through GetButton.
    const char* state;
    int msgId;
    ArgKind arg;
    // The integer sent for Slot entries; the other kinds ignore it.
    int slot;
    /// Printed when the message goes out, or null.
    const char* note;
};

/// The button states in the order they are read and sent.
const ButtonMessage ButtonTable[] = {
    { "moveRunOn", Message::MoveRunOn, NoArg, 0, "Sending running on message. \n" },
    { "moveRunOff", Message::MoveRunOff, NoArg, 0, "Sending running off message. \n" },
    { "moveForward", Message::MoveForward, Amount, 0, nullptr },
    { "moveBackward", Message::MoveBackward, Amount, 0, nullptr },
    { "moveLeft", Message::MoveLeft, Amount, 0, nullptr },
    { "moveRight", Message::MoveRight, Amount, 0, nullptr },
    { "moveJump", Message::MoveJump, NoArg, 0, nullptr },
    { "moveStop", Message::MoveStop, NoArg, 0, nullptr },
    { "use", Message::Use, NoArg, 0, nullptr },
    { "reload", Message::Reload, NoArg, 0, nullptr },
    { "inventoryOn", Message::InventoryOn, NoArg, 0, nullptr },
    { "inventoryOff", Message::InventoryOff, NoArg, 0, nullptr },
    { "inventorySelect0", Message::InventorySelect, Slot, 0, nullptr },
    { "inventorySelect1", Message::InventorySelect, Slot, 1, nullptr },
    { "inventorySelect2", Message::InventorySelect, Slot, 2, nullptr },
    { "inventorySelect3", Message::InventorySelect, Slot, 3, nullptr },
    { "inventorySelect4", Message::InventorySelect, Slot, 4, nullptr },
    { "lmbDown", Message::LmbDown, LeftDown, 0, nullptr },
    { "lmbUp", Message::LmbDown, LeftUp, 0, nullptr },
    { "lmbPressed", Message::LmbPressed, NoArg, 0, nullptr },
    { "rmbDown", Message::RmbDown, NoArg, 0, nullptr },
    { "vwrOn", Message::ViewerOn, NoArg, 0, nullptr },
    { "vwrOff", Message::ViewerOff, NoArg, 0, nullptr },
    { "zoomIn", Message::ZoomIn, NoArg, 0, nullptr },
    { "zoomOut", Message::ZoomOut, NoArg, 0, nullptr },
    { "cycleFocus", Message::CycleFocus, NoArg, 0, nullptr },
    { "togglePause", Message::TogglePause, NoArg, 0, nullptr },
    { "ScrollDown", Message::ScrollDown, NoArg, 0, nullptr },
    { "ScrollUp", Message::ScrollUp, NoArg, 0, nullptr },
};

struct SliderMessage
{
    const char* state;
    int msgId;
};

// Each slider sends its message only while its value is above zero.
const SliderMessage SliderTable[] = {
    { "vwrUp", Message::ViewerUp },
    { "vwrDown", Message::ViewerDown },
    { "vwrLeft", Message::ViewerLeft },
    { "vwrRight", Message::ViewerRight },
};

// Each pressed key sends a DebugKey message that carries the key's own name.
const char* const DebugKeys[] = { "dbgKey1", "dbgKey2", "dbgKey3", "dbgKey4", "dbgKey5" };

/// The first mouse device, whose moves become messages.
const int Mouse0 = kInputEvent::Mouse | 0;

// Creates a message of the given id through the message server's factory.
Ptr<Message::Msg> NewMsg(int id)
{
    return Message::Server::Instance()->GetMsgFactory()->Create(id);
}

void Broadcast(Message::Msg* msg)
{
    Message::Server::Instance()->Broadcast(msg);
}

void SendPlain(int id)
{
    Ptr<Message::Msg> msg = NewMsg(id);
    Broadcast(msg);
}

// The value is stored as argument 0.
void SendFloat(int id, float value)
{
    Ptr<Message::Msg> msg = NewMsg(id);
    msg->SetFloat(0, value);
    Broadcast(msg);
}

/// The shifted or the plain left click.
void SendLeftClick(bool shift)
{
    SendPlain(shift ? Message::LmbDownShift : Message::LmbDown);
}

/// True while the GUI's drag box draws a box: the press has moved beyond
/// the threshold, so the release ends a drag and is no click.
bool DragBoxDragging(const kGuiServer* gui)
{
    // Having no drag box at all counts as not dragging.
    const kGuiDragBox* box = gui->GetDragBox();
    return box && box->IsDragging() && box->IsDragValid();
}

} // namespace

// Set by the constructor and cleared by the destructor.
Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    guiBlocksInput(true),
    time(0.0),
    lmbDown(false)
{
    // Only one input server may exist at a time.
    k_assert(0 == Server::Singleton);
    Server::Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(0 != Server::Singleton);
    Server::Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!this->isOpen);
    // The script server is looked up by path. OnMapInput runs before isOpen is set, and Open
    // always reports success.
    kScriptServer* script = static_cast<kScriptServer*>(kKernelServer::Instance()->Lookup("/sys/servers/script"));
    k_assert(script);
    kString result;
    script->Run("OnMapInput", result);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    // Close only clears the flag and undoes nothing that OnMapInput set up.
    k_assert(this->isOpen);
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::SetTime(double t)
{
    // The time is only stored here; the next Trigger passes it to the engine input server.
    this->time = t;
}

//------------------------------------------------------------------------------
void
Server::SetGuiBlocksInput(bool b)
{
    // True by default; false lets game input through while the mouse is over a GUI window.
    this->guiBlocksInput = b;
}

//------------------------------------------------------------------------------
float
Server::GetSlider(const char* name) const
{
    // Asserts a name and an open server, whereas GetMousePos has no such assertion.
    k_assert(name);
    k_assert(this->isOpen);
    return kInputServer::Instance()->GetSlider(name);
}

//------------------------------------------------------------------------------
bool
Server::GetButton(const char* name) const
{
    k_assert(name);
    k_assert(this->isOpen);
    return kInputServer::Instance()->GetButton(name);
}

//------------------------------------------------------------------------------
vector2
Server::GetMousePos() const
{
    return kInputServer::Instance()->GetMousePos();
}

//------------------------------------------------------------------------------
void
Server::Trigger(bool gameInput)
{
    k_assert(this->isOpen);
    kInputServer* input = kInputServer::Instance();
    kGuiServer* gui = kGuiServer::Instance();
    // The engine input is advanced first, so the buttons, sliders and events read below belong to
    // this frame.
    input->Trigger(this->time);

    // The mouse being over the GUI counts only when guiBlocksInput is set, while an active system
    // GUI holds game input back regardless.
    const bool overGui = this->guiBlocksInput && gui->IsMouseOverGui();
    if (gameInput && !overGui && !gui->IsSystemGuiActive()) {
        const bool shift = input->GetButton("shiftPressed");
        // While the drag box drags, every button in the table is skipped, not only the left one.
        // The pending press is dropped so that its later release sends no click. Mouse move,
        // sliders and debug keys still go out.
        if (DragBoxDragging(gui)) {
            this->lmbDown = false;
        } else {
            // hasDragBox is true whenever the GUI has a drag box, whether or not it is dragging.
            this->SendButtons(shift, 0 != gui->GetDragBox());
        }
        this->SendMouseMove();
        this->SendSliders();
        this->SendDebugKeys();
    }
    gui->Trigger();
    // The flush comes last, after SendMouseMove has walked this frame's event list.
    input->FlushEvents();
}

//------------------------------------------------------------------------------
void
Server::SendButtons(bool shift, bool hasDragBox)
{
    const kInputServer* input = kInputServer::Instance();
    // The table order decides the message order. Example: with a drag box, a press and a release
    // in the same frame make lmbDown set the flag, then lmbUp finds it set, clears it and sends
    // one click.
    for (const ButtonMessage& b : ButtonTable) {
        if (!input->GetButton(b.state)) {
            continue;
        }
        switch (b.arg) {
            case NoArg:
                if (b.note) {
                    kPrintf("%s", b.note);
                }
                SendPlain(b.msgId);
                break;
            case Amount:
                SendFloat(b.msgId, 1.0f);
                break;
            case Slot: {
                Ptr<Message::Msg> msg = NewMsg(b.msgId);
                msg->SetInt(0, b.slot);
                Broadcast(msg);
                break;
            }
            case LeftDown:
                // Without a drag box the click goes out on the press. The flag is still set, but
                // lmbUp only acts when there is a drag box.
                this->lmbDown = true;
                if (!hasDragBox) {
                    SendLeftClick(shift);
                }
                break;
            case LeftUp:
                // With a drag box the click waits for the release; one
                // press gives one click.
                if (hasDragBox && this->lmbDown) {
                    this->lmbDown = false;
                    SendLeftClick(shift);
                }
                break;
        }
    }
}

//------------------------------------------------------------------------------
void
Server::SendMouseMove()
{
    const kInputServer* input = kInputServer::Instance();
    const kInputEvent* last = nullptr;
    // Only the last move of mouse device 0 is kept. Moves of (2,0), (1,1) and (0,3) in one frame
    // send only (0,3), with nothing summed.
    for (const kInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (kInputEvent::MouseMove == e->GetType() && Mouse0 == e->GetDeviceId()) {
            last = e;
        }
    }
    if (last) {
        Ptr<Message::Msg> msg = NewMsg(Message::MouseMove);
        msg->SetFloat(0, last->GetRelX());
        msg->SetFloat(1, last->GetRelY());
        Broadcast(msg);
    }
}

//------------------------------------------------------------------------------
void
Server::SendSliders()
{
    const kInputServer* input = kInputServer::Instance();
    for (const SliderMessage& s : SliderTable) {
        const float value = input->GetSlider(s.state);
        if (value > 0.0f) {
            SendFloat(s.msgId, value);
        }
    }
    // vwrReset is a button, read together with the sliders.
    if (input->GetButton("vwrReset")) {
        SendPlain(Message::ViewerReset);
    }
}

//------------------------------------------------------------------------------
void
Server::SendDebugKeys()
{
    const kInputServer* input = kInputServer::Instance();
    for (const char* key : DebugKeys) {
        if (input->GetButton(key)) {
            Ptr<Message::Msg> msg = NewMsg(Message::DebugKey);
            // The key's name goes in argument 0, so one message id serves all five keys.
            msg->SetString(0, key);
            Broadcast(msg);
        }
    }
}

} // namespace Input
