#ifndef K_INPUTREPLAY_H
#define K_INPUTREPLAY_H
//------------------------------------------------------------------------------
/**
    @class kInputReplay
    An input device that plays a recorded stream of input events, frame by
    frame, so that a whole run repeats exactly: while it plays, the time
    server advances by a fixed step per frame, the random generator starts
    from the replay's seed, and the input server takes its events from the
    replay instead of the real devices. It can also record what the real
    devices produce into the same form.

    The text form, one event per line; '#' starts a comment:

        step 0.02
        seed 7
        <frame> <type> <device id> <index> <value> <abs x> <abs y> <rel x> <rel y>

    Types are keydown, keyup, char, mousemove, axis, btndown, btnup and
    dblclick; the device id is hexadecimal ("0x10000" is keyb0). Frames
    count the input server's Triggers from 0 and never go back.
*/
#include "input/kinputevent.h"
#include "util/karray.h"
#include "util/kstring.h"

class kInputServer;

class kInputReplay
{
public:
    struct Record
    {
        int frame;
        int type;
        int deviceId;
        int index;
        float value;
        int absX;
        int absY;
        float relX;
        float relY;
    };

    kInputReplay();

    /// Reads a replay text; a bad line fails the whole text with a line
    /// naming the source and the line number, leaving the replay empty.
    bool Parse(const char* text, const char* sourceName);
    /// Reads a replay file through the file server.
    bool Load(const char* fileName);
    /// The text form of the records, step and seed.
    kString Format() const;
    /// Writes the text form through the file server.
    bool Save(const char* fileName) const;

    void SetStep(double seconds);
    double GetStep() const;
    void SetSeed(uint seed);
    uint GetSeed() const;
    void AddRecord(const Record& record);
    int GetNumRecords() const;
    const Record& GetRecordAt(int i) const;
    void Clear();

    /// Locks the time server to the step, seeds the random generator and
    /// attaches to the input server, replaying (or recording) from frame 0.
    void Play(kInputServer* server);
    void StartRecording(kInputServer* server);
    /// Detaches and unlocks the time server.
    void Stop();
    bool IsPlaying() const;
    bool IsRecording() const;
    /// Every record has been fed.
    bool IsFinished() const;
    /// The frame the next Trigger runs.
    int GetFrame() const;

    /// Called by the input server at the start of its Trigger: while playing,
    /// drops the events the real devices produced and links this frame's
    /// records; while recording, stores the frame's events.
    void OnTrigger(kInputServer* server);

    static const char* TypeToString(int type);
    static int StringToType(const char* name);

private:
    void Begin(kInputServer* server);
    void Feed(kInputServer* server);
    void Capture(const kInputServer* server);
    bool ParseLine(const char* line, Record& out) const;

    enum Mode
    {
        Idle,
        Playing,
        Recording,
    };

    kArray<Record> records;
    double step;
    uint seed;
    Mode mode;
    kInputServer* server;
    int frame;
    int next;
};

#endif
