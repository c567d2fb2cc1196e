//------------------------------------------------------------------------------
//  kinputreplay.cc
//------------------------------------------------------------------------------
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Names in type order starting from 1: TypeToString and StringToType convert by index plus one, so
// type 5 is axis.
const char* const TypeNames[] = {"keydown", "keyup",  "char",  "mousemove",
                                 "axis",    "btndown", "btnup", "dblclick"};
const int NumTypes = int(sizeof(TypeNames) / sizeof(TypeNames[0]));

/// A whole token as an int in the given base.
bool ToInt(const char* s, int base, int& out)
{
    // errno is cleared so that only an error from this strtol counts. The whole token must be
    // consumed, and the value must lie within plus or minus 0x7fffffff.
    errno = 0;
    char* end = nullptr;
    const long v = strtol(s, &end, base);
    if (end == s || *end || errno || v < -0x7fffffffL || v > 0x7fffffffL) {
        return false;
    }
    out = int(v);
    return true;
}

bool ToDouble(const char* s, double& out)
{
    errno = 0;
    char* end = nullptr;
    // Rejects empty input, trailing characters and range errors reported through errno.
    out = strtod(s, &end);
    return end != s && !*end && !errno;
}

bool ToFloat(const char* s, float& out)
{
    double d = 0.0;
    const bool ok = ToDouble(s, d);
    // out is set even when parsing fails, and the narrowing to float is not checked.
    out = float(d);
    return ok;
}

} // namespace

kInputReplay::kInputReplay() :
    records(0, 256),
    step(0.02),
    seed(0),
    mode(Idle),
    server(nullptr),
    frame(0),
    next(0)
{
}

const char* kInputReplay::TypeToString(int type)
{
    // Types outside 1 to NumTypes print as unknown, which StringToType maps back to 0 and
    // ParseLine rejects.
    return (type >= 1 && type <= NumTypes) ? TypeNames[type - 1] : "unknown";
}

int kInputReplay::StringToType(const char* name)
{
    for (int i = 0; i < NumTypes; i++) {
        if (0 == strcmp(name, TypeNames[i])) {
            return i + 1;
        }
    }
    return 0;
}

//--- the text form -------------------------------------------------------------
bool kInputReplay::ParseLine(const char* line, Record& out) const
{
    kArray<kString> tokens;
    // A record line has exactly nine fields: frame, type name, hex device id, index, axis value,
    // absolute x and y, and relative x and y. For example: 12 btndown 0x3 1 0 0 0 0 0.
    if (9 != kString(line).Tokenize(" \t\r", tokens)) {
        return false;
    }
    out.type = StringToType(tokens[1].Get());
    // Negative frames and unknown types fail, and && stops at the first bad field.
    return ToInt(tokens[0].Get(), 10, out.frame) && out.frame >= 0 && 0 != out.type &&
           ToInt(tokens[2].Get(), 16, out.deviceId) && ToInt(tokens[3].Get(), 10, out.index) &&
           ToFloat(tokens[4].Get(), out.value) && ToInt(tokens[5].Get(), 10, out.absX) &&
           ToInt(tokens[6].Get(), 10, out.absY) && ToFloat(tokens[7].Get(), out.relX) &&
           ToFloat(tokens[8].Get(), out.relY);
}

bool kInputReplay::Parse(const char* text, const char* sourceName)
{
    k_assert(text && sourceName);
    this->Clear();
    int lineNumber = 0;
    // Lines are cut at newlines, anything after a # is dropped, and blank lines are skipped. Step
    // and seed lines set run parameters; every other line must be a record.
    for (const char* p = text; *p;) {
        const char* end = strchr(p, '\n');
        const int length = end ? int(end - p) : int(strlen(p));
        kString whole;
        whole.AppendRange(p, length);
        // Steps past the newline, or to the terminator for a last line without one.
        p += end ? length + 1 : length;
        lineNumber++;
        kString line = whole;
        const int hash = line.FindCharIndex('#', 0);
        // Cutting the copy at # leaves whole intact for the error message.
        if (hash >= 0) {
            line = line.ExtractRange(0, hash);
        }
        kArray<kString> tokens;
        const int numTokens = line.Tokenize(" \t\r", tokens);
        if (0 == numTokens) {
            continue;
        }
        bool ok = true;
        if (0 == strcmp(tokens[0].Get(), "step")) {
            double s = 0.0;
            ok = 2 == numTokens && ToDouble(tokens[1].Get(), s) && s > 0.0;
            this->step = s;
        } else if (0 == strcmp(tokens[0].Get(), "seed")) {
            int v = 0;
            ok = 2 == numTokens && ToInt(tokens[1].Get(), 10, v) && v >= 0;
            this->seed = uint(v);
        } else {
            Record r;
            ok = this->ParseLine(line.Get(), r) &&
                 (0 == this->records.Size() || r.frame >= this->records.Back().frame);
            if (ok) {
                this->records.Append(r);
            }
        }
        // Any bad line clears every record loaded so far, so a failed parse leaves none.
        if (!ok) {
            kPrintf("kInputReplay: %s line %d: cannot read '%s', replay not loaded\n", sourceName,
                    lineNumber, whole.Get());
            this->Clear();
            return false;
        }
    }
    return true;
}

kString kInputReplay::Format() const
{
    kString text;
    char line[256];
    // %.17g keeps every digit of a double and %.9g every digit of a float, so Parse reads back the
    // same values.
    snprintf(line, sizeof(line), "step %.17g\nseed %u\n", this->step, this->seed);
    text.Append(line);
    for (int i = 0; i < this->records.Size(); i++) {
        const Record& r = this->records[i];
        snprintf(line, sizeof(line), "%d %s 0x%x %d %.9g %d %d %.9g %.9g\n", r.frame,
                 TypeToString(r.type), uint(r.deviceId), r.index, r.value, r.absX, r.absY,
                 r.relX, r.relY);
        text.Append(line);
    }
    return text;
}

bool kInputReplay::Load(const char* fileName)
{
    kFile* file = kFileServer2::Instance()->NewFileObject();
    if (!file->Open(fileName, "rb")) {
        kPrintf("kInputReplay: cannot open replay file '%s'\n", fileName);
        file->Release();
        return false;
    }
    // A negative size counts as 0; the extra byte holds the terminator that Parse needs.
    const int size = std::max(0, file->GetSize());
    kArray<char> buffer(size + 1, 0);
    buffer.SetFixedSize(size + 1);
    const int numRead = file->Read(buffer.Begin(), size);
    file->Close();
    file->Release();
    // A short read loads nothing and keeps the current records.
    if (numRead != size) {
        kPrintf("kInputReplay: cannot read replay file '%s'\n", fileName);
        return false;
    }
    buffer[size] = 0;
    kString source;
    source.Format("file '%s'", fileName);
    return this->Parse(buffer.Begin(), source.Get());
}

bool kInputReplay::Save(const char* fileName) const
{
    const kString text = this->Format();
    kFile* file = kFileServer2::Instance()->NewFileObject();
    bool ok = file->Open(fileName, "wb");
    if (ok) {
        // Success requires the whole text to be written in one call.
        ok = text.Length() == file->Write(text.Get(), text.Length());
        file->Close();
    }
    file->Release();
    if (!ok) {
        kPrintf("kInputReplay: cannot write replay file '%s'\n", fileName);
    }
    return ok;
}

//--- records -----------------------------------------------------------------
void kInputReplay::SetStep(double seconds)
{
    k_assert(seconds > 0.0);
    this->step = seconds;
}

double kInputReplay::GetStep() const
{
    return this->step;
}

void kInputReplay::SetSeed(uint s)
{
    this->seed = s;
}

uint kInputReplay::GetSeed() const
{
    return this->seed;
}

void kInputReplay::AddRecord(const Record& record)
{
    // Same ordering rule as Parse: frames may repeat but not decrease.
    k_assert(0 == this->records.Size() || record.frame >= this->records.Back().frame);
    this->records.Append(record);
}

int kInputReplay::GetNumRecords() const
{
    return this->records.Size();
}

const kInputReplay::Record& kInputReplay::GetRecordAt(int i) const
{
    return this->records[i];
}

void kInputReplay::Clear()
{
    // Records may be cleared only while neither playing nor recording.
    k_assert(Idle == this->mode);
    this->records.Clear();
}

//--- running -----------------------------------------------------------------
void kInputReplay::Begin(kInputServer* s)
{
    k_assert(s && Idle == this->mode);
    kTimeServer* time = kTimeServer::Instance();
    // Both playback and recording start from time 0, a fixed delta of step and the same random
    // seed.
    time->LockDeltaT(this->step);
    time->SetTime(0.0);
    kSeedRand(this->seed);
    this->server = s;
    this->frame = 0;
    this->next = 0;
    // Registers this replay with the server; Stop removes it again.
    s->SetReplay(this);
}

void kInputReplay::Play(kInputServer* s)
{
    this->Begin(s);
    // mode is set after Begin, because Begin asserts Idle.
    this->mode = Playing;
}

void kInputReplay::StartRecording(kInputServer* s)
{
    // Recording replaces any loaded records.
    this->records.Clear();
    this->Begin(s);
    this->mode = Recording;
}

void kInputReplay::Stop()
{
    if (Idle == this->mode) {
        return;
    }
    // The server is unhooked only if it still points to this replay.
    if (this->server->GetReplay() == this) {
        this->server->SetReplay(nullptr);
    }
    kTimeServer::Instance()->LockDeltaT(0.0);
    this->server = nullptr;
    this->mode = Idle;
}

bool kInputReplay::IsPlaying() const
{
    return Playing == this->mode;
}

bool kInputReplay::IsRecording() const
{
    return Recording == this->mode;
}

bool kInputReplay::IsFinished() const
{
    // True for an empty replay, and once Feed has consumed all records.
    return this->next >= this->records.Size();
}

int kInputReplay::GetFrame() const
{
    return this->frame;
}

void kInputReplay::OnTrigger(kInputServer* s)
{
    k_assert(s == this->server);
    if (Playing == this->mode) {
        this->Feed(s);
    } else if (Recording == this->mode) {
        this->Capture(s);
    }
    // The counter advances after each trigger, so the first trigger handles frame 0.
    this->frame++;
}

void kInputReplay::Feed(kInputServer* s)
{
    // The server's pending events are flushed before recorded ones are linked.
    s->FlushEvents();
    // Every record due by this frame is fed; for example, at frame 4, records of frames 3, 4, 4
    // and 6 starting at next feed the first three and leave next on the 6.
    for (; this->next < this->records.Size() && this->records[this->next].frame <= this->frame;
         this->next++) {
        const Record& r = this->records[this->next];
        kInputEvent* e = s->NewEvent();
        e->SetType(r.type);
        e->SetDeviceId(r.deviceId);
        e->SetIndex(r.index);
        e->SetAxisValue(r.value);
        e->SetAbsPos(r.absX, r.absY);
        e->SetRelPos(r.relX, r.relY);
        s->LinkEvent(e);
    }
}

void kInputReplay::Capture(const kInputServer* s)
{
    // Every event in the server's list is stored under the current frame number, so recorded
    // frames never decrease, as AddRecord and Parse require.
    for (kInputEvent* e = s->FirstEvent(); e; e = s->NextEvent(e)) {
        Record r;
        r.frame = this->frame;
        r.type = e->GetType();
        r.deviceId = e->GetDeviceId();
        r.index = e->GetIndex();
        r.value = e->GetAxisValue();
        r.absX = e->GetAbsX();
        r.absY = e->GetAbsY();
        r.relX = e->GetRelX();
        r.relY = e->GetRelY();
        this->records.Append(r);
    }
}
