#ifndef K_INPMAP_H
#define K_INPMAP_H
//------------------------------------------------------------------------------
/**
    @class kInpMap
    An input mapping: one channel of one device, seen through a modifier,
    bound to a target - an input state, whose button and slider it feeds,
    or a script command that runs in every frame in which the mapping is
    active. The name joins the event string and the target string with '_'.

    Every frame the input server calls BeginFrame, hands the mapping the
    frame's matching events (PressSeen, ReleaseSeen, the last axis value),
    then calls Update, which turns them into the state flags. The mapping is
    active when its state flags meet its modifier mask; a mask of 0 is never
    active and only feeds its value into the state's slider (axis halves).
*/
#include "kernel/ktypes.h"
#include "util/khashnode.h"

class kInputServer;
class kInputEvent;
class kInputState;

class kInpMap : public kHashNode
{
public:
    /// State flags and modifier mask bits.
    enum StateFlag
    {
        /// "pressed": went down and has not gone up yet.
        Held = (1 << 0),
        /// "down": the frame in which it went down.
        Down = (1 << 1),
        /// "up": the frame in which it went up.
        Up = (1 << 2),
        /// "longdown": the frame in which the hold became long.
        LongDown = (1 << 3),
        /// "long": held longer than the long-press time.
        Long = (1 << 4),
        /// "double": pressed within the double-click time of the last press.
        Double = (1 << 5),
    };

    enum FrameMark
    {
        /// Not renewed by the open mapping batch.
        Stale = (1 << 0),
        ReleaseSeen = (1 << 1),
        PressSeen = (1 << 2),
    };

    /// Takes ownership of the pattern.
    kInpMap(const char* name, kInputServer* server, kInputEvent* pattern,
            double longPressedTime, double doubleClickTime, int modifierMask);
    /// Deletes the pattern, frees the command, unbinds the state.
    ~kInpMap();

    kInpMap(const kInpMap&) = delete;
    kInpMap& operator=(const kInpMap&) = delete;

    //--- per frame ------------------------------------------------------------
    /// Clears the one-frame flags and the bound state's values; a hold
    /// growing long sets LongDown once and Long.
    void BeginFrame(double time);
    /// Takes one matching, unhandled event of the frame.
    void TakeEvent(const kInputEvent* event);
    /// Turns the frame's marks into state flags.
    void Update();
    /// The state flags meet the modifier mask (asserts the frame's update).
    bool IsActive() const;

    //--- focus changes and flushes ------------------------------------------
    /// A held mapping is released by the next update; the value becomes 0.
    void ResetOnFocusChange();
    /// Forgets flags, marks and value.
    void Flush();

    //--- target ---------------------------------------------------------------
    /// Binds a state (asserts one), dropping a command or another state.
    void SetInputState(kInputState* state);
    kInputState* GetInputState() const;
    /// Keeps a copy of the command (asserts one), dropping a bound state.
    void SetCmd(const char* cmd);
    /// The command, or null.
    const char* GetCmd() const;
    /// Unbinds the state (asserts one); a state with no mapping left is
    /// removed from its list and deleted.
    void ClearInputState();
    /// Frees the command (asserts one).
    void ClearCmd();

    //--- fields ---------------------------------------------------------------
    kInputServer* GetServer() const;
    kInputEvent* GetPattern() const;
    int GetModifierMask() const;
    int GetStateFlags() const;
    float GetValue() const;
    double GetLongPressedTime() const;
    double GetDoubleClickTime() const;
    void SetFrameMark(int mark);
    void ClearFrameMark(int mark);
    int GetFrameMarks() const;

private:
    kInputServer* server;
    kInputEvent* pattern;
    kInputState* is;
    char* cmd;
    double pressTime;
    double now;
    double longPressedTime;
    double doubleClickTime;
    float value;
    bool stateValid;
    int stateFlags;
    int modifierMask;
    int frameMarks;
};

//------------------------------------------------------------------------------
inline kInputState* kInpMap::GetInputState() const
{
    return this->is;
}

inline const char* kInpMap::GetCmd() const
{
    return this->cmd;
}

inline kInputServer* kInpMap::GetServer() const
{
    return this->server;
}

inline kInputEvent* kInpMap::GetPattern() const
{
    return this->pattern;
}

inline int kInpMap::GetModifierMask() const
{
    return this->modifierMask;
}

inline int kInpMap::GetStateFlags() const
{
    return this->stateFlags;
}

inline float kInpMap::GetValue() const
{
    return this->value;
}

inline double kInpMap::GetLongPressedTime() const
{
    return this->longPressedTime;
}

inline double kInpMap::GetDoubleClickTime() const
{
    return this->doubleClickTime;
}

inline void kInpMap::SetFrameMark(int mark)
{
    this->frameMarks |= mark;
}

inline void kInpMap::ClearFrameMark(int mark)
{
    this->frameMarks &= ~mark;
}

inline int kInpMap::GetFrameMarks() const
{
    return this->frameMarks;
}

#endif
