#ifndef K_INPUTSERVER_H
#define K_INPUTSERVER_H
//------------------------------------------------------------------------------
/**
    @class kInputServer
    The input server, a singleton at "/sys/servers/input". It gathers the
    input of one frame as a list of input events, turns them through the
    input mappings into named input states (a button and a slider each) and
    into mapped script commands, and publishes the devices and their
    channels under "/sys/share/input/devs", where mapping strings find them.

    Events come from the window (keyboard, characters and the window's mouse
    as the devices keyb0 and mouse0, made here; the server installs itself
    as the window handler's input sink while it exists) and from the device
    back end
    (relative mice and joysticks). Events stay in the list after Trigger:
    the framework flushes them once everything has read them.

    A channel is a kenv object below "<device>/channels" whose text, the
    channel descriptor, says which event it stands for:
    "devid=%d type=%d key=%d" (or btn= or axis=).

    Mappings are made in batches (BeginMap, Map..., EndMap); a batch removes
    the mappings it did not renew. Event strings are
    "[prefix&]device:channel[.modifier]" with the modifiers "pressed",
    "down", "up", "long", "longdown" and "double"; targets are a state name
    or "script:" and a script command.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "input/kinputevent.h"
#include "mathlib/vector2.h"
#include "util/khashlist.h"
#include "util/klist.h"

class kScriptServer;
class kInputState;
class kInpMap;
class kInputEventSink;
class kInputReplay;

class kInputServer : public kRoot
{
public:
    /// Called in Trigger with the console object, which marks the events it
    /// consumes Handled; the console installs it.
    typedef void (*ConsoleTrigger)(kRoot* console);

    /// Creates "/sys/share/input" with its states and the default devices.
    kInputServer();
    /// Flushes the events, deletes mappings and states, releases the
    /// objects below "/sys/share/input".
    ~kInputServer() override;

    /// The server (asserts that it exists).
    static kInputServer* Instance();
    /// Writes nothing.
    bool SaveCmds(kPersistServer* ps) override;

    //--- per frame ------------------------------------------------------------
    /// Logs, lets the console take events, updates the mappings and states,
    /// runs the mapped commands and notes the window mouse position.
    virtual void Trigger(double time);

    //--- event list -----------------------------------------------------------
    /// A new zeroed, unlinked event; null when memory runs out.
    kInputEvent* NewEvent();
    /// Appends an unlinked event; the list owns it then.
    void LinkEvent(kInputEvent* e);
    /// Takes a linked event out of the list.
    void UnlinkEvent(kInputEvent* e);
    /// Unlinks the event when linked, then deletes it.
    void ReleaseEvent(kInputEvent* e);
    /// The first event, null when there is none.
    kInputEvent* FirstEvent() const;
    /// The event after e, null at the end.
    kInputEvent* NextEvent(const kInputEvent* e) const;
    /// Removes and deletes every event.
    void FlushEvents();
    /// FlushEvents, then resets every mapping and every state.
    void FlushInput();
    /// Held mappings are released in the next Trigger; values drop to 0.
    void ResetOnFocusChange();
    /// Prints every event of the list.
    void LogEvents() const;
    /// Prints one event.
    static void LogEvent(const kInputEvent* e);

    //--- input states ---------------------------------------------------------
    /// The state of that name, or null.
    kInputState* GetInputState(const char* name) const;
    /// A new state with its object below "/sys/share/input/states".
    kInputState* AddInputState(const char* name);
    /// The state's slider, 0 when there is no such state.
    float GetSlider(const char* name) const;
    /// The state's button, false when there is no such state.
    bool GetButton(const char* name) const;

    //--- mappings -------------------------------------------------------------
    /// Opens a batch (asserts none is open); every mapping becomes stale.
    void BeginMap();
    /// Makes or renews the mapping of an event string to a target; false
    /// when the event string names no existing device channel.
    bool Map(const char* eventString, const char* target);
    /// Closes the batch and deletes the mappings it did not renew.
    void EndMap();
    /// Fills a pattern from "device:channel"; false when there is no such
    /// channel.
    bool ParseEvent(const char* eventPart, kInputEvent* pattern);
    /// True when the event is one the pattern stands for.
    static bool MatchEvent(const kInputEvent* pattern, const kInputEvent* e);
    /// The first or next event of the list that matches, or null.
    kInputEvent* FindFirstMatch(const kInputEvent* pattern) const;
    kInputEvent* FindNextMatch(const kInputEvent* pattern, const kInputEvent* e) const;
    /// The mapping of an event string and a target, or null.
    kInpMap* FindMapping(const char* eventString, const char* target) const;
    /// The decimal value after a field name of a channel descriptor, 0 when
    /// the field is missing.
    static int GetChannelValue(const char* descriptor, const char* field);

    //--- settings -------------------------------------------------------------
    /// Seconds a mapping must be held to count as long; used by mappings
    /// made afterwards.
    void SetLongPressedTime(double t);
    double GetLongPressedTime() const;
    /// Longest interval between two presses of a double click; used by
    /// mappings made afterwards.
    void SetDoubleClickTime(double t);
    double GetDoubleClickTime() const;
    /// Factor on relative mouse values.
    void SetMouseFactor(float f);
    float GetMouseFactor() const;
    /// Negates the relative mouse's vertical axis.
    void SetInvertMouse(bool b);
    bool GetInvertMouse() const;
    /// relX and relY of the last mouse0 move seen by Trigger.
    const vector2& GetMousePos() const;
    /// The time given to the last Trigger.
    double GetTime() const;

    /// While a replay is set, its Trigger hook runs first in every Trigger.
    void SetReplay(kInputReplay* r);
    kInputReplay* GetReplay() const;

    void StartLogging();
    void StopLogging();
    bool IsLogging() const;

    /// The hook that runs the console in Trigger (null: none).
    static void SetConsoleTrigger(ConsoleTrigger trigger);

    /// The class module of kinputserver.
    static const kClassModule Module;
    /// The script commands of kinputserver.
    static void InitCmds(kClass* cl);

protected:
    /// Most mapped script commands run in one frame; more are dropped.
    static const int MaxPendingScripts = 16;

    double time;
    kAutoRef<kScriptServer> scriptServer;
    kAutoRef<kRoot> console;
    kRef<kRoot> statesRoot;
    kRef<kRoot> inputRoot;
    kList events;
    bool logging;
    bool inBeginMap;
    kHashList mappings;
    kHashList states;
    int actScript;
    char* pendingScripts[MaxPendingScripts];
    double longPressedTime;
    double doubleClickTime;
    float mouseFactor;
    bool invertMouse;
    vector2 mousePos;

private:
    /// Installed in the window handler while the server exists.
    kInputEventSink* windowSink;
    kInputReplay* replay;

    /// keyb0 and mouse0 with their channels.
    void CreateDefaultDevices();
    /// Steps 4 to 6 of Trigger.
    void UpdateMappings();
    void FeedStatesAndQueueScripts();
    void RunPendingScripts();
    /// Deletes every mapping and then every state left.
    void DeleteMappingsAndStates();

    static kInputServer* Singleton;
    static ConsoleTrigger consoleTrigger;
};

//------------------------------------------------------------------------------
inline kInputEvent* kInputServer::FirstEvent() const
{
    return static_cast<kInputEvent*>(this->events.GetHead());
}

inline kInputEvent* kInputServer::NextEvent(const kInputEvent* e) const
{
    k_assert(e);
    return static_cast<kInputEvent*>(e->GetSucc());
}

inline void kInputServer::SetLongPressedTime(double t)
{
    this->longPressedTime = t;
}

inline double kInputServer::GetLongPressedTime() const
{
    return this->longPressedTime;
}

inline void kInputServer::SetDoubleClickTime(double t)
{
    this->doubleClickTime = t;
}

inline double kInputServer::GetDoubleClickTime() const
{
    return this->doubleClickTime;
}

inline float kInputServer::GetMouseFactor() const
{
    return this->mouseFactor;
}

inline bool kInputServer::GetInvertMouse() const
{
    return this->invertMouse;
}

inline const vector2& kInputServer::GetMousePos() const
{
    return this->mousePos;
}

inline double kInputServer::GetTime() const
{
    return this->time;
}

inline bool kInputServer::IsLogging() const
{
    return this->logging;
}

#endif
