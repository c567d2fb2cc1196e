/*
 * Tracks one input mapping's state across frames. BeginFrame clears the one-frame flags and the
 * target's outputs, and promotes a held press to Long once it has lasted longer than
 * longPressedTime. TakeEvent only notes presses, releases and axis values. Update turns those
 * marks into the Held, Down, Double and Up flags and marks the state valid for IsActive. The
 * target is either an input state shared by reference count or a command string; each setter
 * clears the other, so a mapping never holds both.
 */
#include "input/kinpmap.h"
#include "input/kinputevent.h"
#include "input/kinputstate.h"

namespace
{

/// Press time of a mapping never pressed: no first press counts as double.
const double NoPressYet = -1.0e30;

} // namespace

kInpMap::kInpMap(const char* name, kInputServer* srv, kInputEvent* pat,
                 double longTime, double doubleTime, int mask) :
    kHashNode(name),
    server(srv),
    pattern(pat),
    is(nullptr),
    cmd(nullptr),
    pressTime(NoPressYet),
    now(0.0),
    longPressedTime(longTime),
    doubleClickTime(doubleTime),
    value(0.0f),
    stateValid(false),
    stateFlags(0),
    modifierMask(mask),
    frameMarks(0)
{
}

kInpMap::~kInpMap()
{
    if (this->pattern) {
        kDelete(this->pattern);
        this->pattern = nullptr;
    }
    if (this->cmd) {
        this->ClearCmd();
    }
    if (this->is) {
        this->ClearInputState();
    }
}

//------------------------------------------------------------------------------
void kInpMap::BeginFrame(double time)
{
    this->stateValid = false;
    this->now = time;
    if (this->is) {
        this->is->SetButton(false);
        this->is->SetSlider(0.0f);
    }
    // Only Held and Long survive into a new frame; Down, Up, Double and LongDown last one frame.
    this->stateFlags &= (Held | Long);
    if ((this->stateFlags & Held) && (this->now - this->pressTime > this->longPressedTime)) {
        // LongDown is set only in the first frame the press counts as long; with longPressedTime
        // 0.5 and a press at 1.0, that is the first frame after 1.5.
        if (!(this->stateFlags & Long)) {
            this->stateFlags |= LongDown;
        }
        this->stateFlags |= Long;
    }
}

void kInpMap::TakeEvent(const kInputEvent* event)
{
    switch (event->GetType()) {
    case kInputEvent::KeyDown:
    case kInputEvent::ButtonDown:
        this->frameMarks |= PressSeen;
        break;
    case kInputEvent::KeyUp:
    case kInputEvent::ButtonUp:
        this->frameMarks |= ReleaseSeen;
        break;
    case kInputEvent::MouseMove:
    case kInputEvent::AxisMoved:
        this->value = event->GetAxisValue();
        break;
    default:
        break;
    }
}

void kInpMap::Update()
{
    // A press while held (repeated key-downs) changes nothing.
    if ((this->frameMarks & PressSeen) && !(this->stateFlags & Held)) {
        this->stateFlags |= (Held | Down);
        // For example, with doubleClickTime 0.3, presses at 2.0 and 2.2 are 0.2 apart, so the
        // second sets Double.
        if (this->now - this->pressTime < this->doubleClickTime) {
            this->stateFlags |= Double;
        }
        this->pressTime = this->now;
    }
    // A press and a release in the same frame both count: Down and Up are set together, and Held
    // ends.
    if (this->frameMarks & ReleaseSeen) {
        this->stateFlags &= ~(Held | Long);
        this->stateFlags |= Up;
    }
    this->frameMarks &= ~(PressSeen | ReleaseSeen);
    this->stateValid = true;
}

bool kInpMap::IsActive() const
{
    // Valid only between Update and the next BeginFrame.
    k_assert(this->stateValid);
    return 0 != (this->stateFlags & this->modifierMask);
}

//------------------------------------------------------------------------------
void kInpMap::ResetOnFocusChange()
{
    // A held mapping gets a pending release, so the next Update sets Up and ends the hold.
    if (this->stateFlags & Held) {
        this->frameMarks |= ReleaseSeen;
    }
    this->value = 0.0f;
}

void kInpMap::Flush()
{
    // Drops pending marks and all flags at once, without producing an Up.
    this->frameMarks = 0;
    this->stateFlags = 0;
    this->value = 0.0f;
}

//------------------------------------------------------------------------------
void kInpMap::SetInputState(kInputState* state)
{
    k_assert(state);
    if (this->cmd) {
        this->ClearCmd();
    }
    if (state == this->is) {
        return;
    }
    if (this->is) {
        // Switching targets releases the old one.
        if (this->stateFlags & Held) {
            this->frameMarks |= ReleaseSeen;
        }
        this->ClearInputState();
    }
    this->is = state;
    state->AddRef();
}

void kInpMap::SetCmd(const char* command)
{
    k_assert(command);
    if (this->cmd) {
        this->ClearCmd();
    }
    this->cmd = kStrDup(command);
    if (this->is) {
        this->ClearInputState();
    }
}

void kInpMap::ClearInputState()
{
    k_assert(this->is);
    // The last reference removes the state and deletes it.
    if (this->is->RemRef() <= 0) {
        this->is->Remove();
        kDelete(this->is);
    }
    this->is = nullptr;
}

void kInpMap::ClearCmd()
{
    k_assert(this->cmd);
    kDeleteArray(this->cmd);
    this->cmd = nullptr;
}
