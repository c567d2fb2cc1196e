// Mapping batches, mapping strings and event patterns of the input server.
#include "input/kinputserver.h"
#include "input/kinpmap.h"
#include "input/kinputstate.h"
#include "kernel/kclass.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

/// Longest event string looked at, terminator excluded.
const int MaxEventString = 63;
/// Longest event part parsed, terminator excluded.
const int MaxEventPart = 127;
/// Event and target strings together stay below this.
const int MaxMapName = 512;
// A target beginning with this runs the rest as a script command instead of feeding a state, so
// script:foo runs foo.
const char* const ScriptPrefix = "script:";

struct Modifier
{
    const char* word;
    int mask;
};

// Words after the '.' of an event string; keyb0:space.down selects kInpMap::Down.
const Modifier Modifiers[] = {
    { "pressed", kInpMap::Held },
    { "down", kInpMap::Down },
    { "up", kInpMap::Up },
    { "long", kInpMap::Long },
    { "double", kInpMap::Double },
    { "longdown", kInpMap::LongDown },
};

/// The mask of a modifier word, -1 for an unknown word.
int ModifierMask(const char* word)
{
    for (const Modifier& m : Modifiers) {
        if (0 == strcmp(m.word, word)) {
            return m.mask;
        }
    }
    // Map reports -1 and falls back to mask 0.
    return -1;
}

/// Cuts an event string copy into its event part and modifier word. The
/// first '&' and the first '.' are found before anything is cut.
void SplitEventString(char* copy, char*& outEventPart, char*& outModifier)
{
    // Both positions are found before anything is cut, since writing 0 at '&' first would hide a
    // later '.'; a&keyb0:space.down yields event part keyb0:space and modifier down, and the text
    // before '&' is dropped.
    char* amp = strchr(copy, '&');
    char* dot = strchr(copy, '.');
    outEventPart = amp ? amp + 1 : copy;
    outModifier = dot ? dot + 1 : nullptr;
    if (amp) {
        *amp = 0;
    }
    if (dot) {
        *dot = 0;
    }
}

bool IsSeparator(char c)
{
    return ' ' == c || '=' == c;
}

/// The text of a kenv channel object, or null when o is no such object.
const char* ChannelDescriptor(kRoot* o)
{
    // Null for a missing object, one not of class kenv, or a kenv not holding a string, so
    // ParseEvent rejects all three.
    if (!o) {
        return nullptr;
    }
    const kClass* envClass = kKernelServer::Instance()->FindClass("kenv");
    if (!envClass || !o->IsA(envClass)) {
        return nullptr;
    }
    const kEnv* env = static_cast<const kEnv*>(o);
    return (kArg::String == env->GetType()) ? env->GetS() : nullptr;
}

} // namespace

void kInputServer::BeginMap()
{
    k_assert(!this->inBeginMap);
    // Batches may not nest; every mapping is marked Stale, Map clears the mark on each mapping it
    // gets again, and EndMap deletes the ones still marked, so a batch replaces the whole set.
    this->inBeginMap = true;
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m;
         m = static_cast<kInpMap*>(m->GetSucc())) {
        m->SetFrameMark(kInpMap::Stale);
    }
}

bool kInputServer::Map(const char* eventString, const char* target)
{
    k_assert(this->inBeginMap);
    k_assert(eventString && target);
    if (int(strlen(eventString) + strlen(target)) >= MaxMapName) {
        kPrintf("kInputServer::Map(%s,%s): mapping strings too long!\n", eventString, target);
        return false;
    }
    // A state needs a name to be found by.
    if (0 == target[0]) {
        kPrintf("kInputServer::Map(%s,%s): empty target!\n", eventString, target);
        return false;
    }
    // Mappings are keyed by event string, '_' and target, so keyb0:space.down to jump is named
    // keyb0:space.down_jump and a repeated pair reuses its mapping.
    kString name(eventString);
    name.Append("_");
    name.Append(target);

    kInpMap* m = static_cast<kInpMap*>(this->mappings.Find(name.Get()));
    if (!m) {
        char copy[MaxEventString + 1];
        // Only the first MaxEventString characters of the event string are parsed.
        kStrNCopy(copy, eventString, sizeof(copy));
        char* eventPart = nullptr;
        char* modifier = nullptr;
        SplitEventString(copy, eventPart, modifier);

        kInputEvent* pattern = kNew(kInputEvent);
        // A failed parse frees the pattern and adds no mapping.
        if (!this->ParseEvent(eventPart, pattern)) {
            kDelete(pattern);
            return false;
        }
        int mask = 0;
        if (modifier) {
            mask = ModifierMask(modifier);
            // An unknown modifier is reported, but the mapping is still made with mask 0.
            if (mask < 0) {
                kPrintf("kInputServer::Map(%s,%s): invalid modifier '%s'!\n", eventString, target, modifier);
                mask = 0;
            }
        }
        // The mapping takes the long-press and double-click times current at its creation.
        m = kNew(kInpMap)(name.Get(), this, pattern, this->longPressedTime, this->doubleClickTime, mask);
        this->mappings.AddTail(m);
    }

    const size_t prefixLen = strlen(ScriptPrefix);
    // Other targets bind a state, made on first use, so several mappings can feed one state.
    if (0 == strncmp(target, ScriptPrefix, prefixLen)) {
        m->SetCmd(target + prefixLen);
    } else {
        kInputState* state = this->GetInputState(target);
        if (!state) {
            state = this->AddInputState(target);
        }
        m->SetInputState(state);
    }
    // Clearing Stale keeps this mapping through EndMap.
    m->ClearFrameMark(kInpMap::Stale);
    return true;
}

void kInputServer::EndMap()
{
    k_assert(this->inBeginMap);
    this->inBeginMap = false;
    kInpMap* next;
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m; m = next) {
        // next is read before m can be deleted, since deleting m loses its link.
        next = static_cast<kInpMap*>(m->GetSucc());
        if (m->GetFrameMarks() & kInpMap::Stale) {
            m->Remove();
            kDelete(m);
        }
    }
    // A bound state that left the list would be fed after being deleted.
    for (kInpMap* m = static_cast<kInpMap*>(this->mappings.GetHead()); m;
         m = static_cast<kInpMap*>(m->GetSucc())) {
        const kInputState* bound = m->GetInputState();
        if (!bound) {
            continue;
        }
        // Each bound state is searched for by pointer; a missing one only raises an error and the
        // mapping stays bound.
        const kHashNode* s = this->states.GetHead();
        while (s && s != bound) {
            s = s->GetSucc();
        }
        if (!s) {
            kError("kInputServer::EndMap(): ALERT! ALERT! ALERT!\n");
        }
    }
}

kInpMap* kInputServer::FindMapping(const char* eventString, const char* target) const
{
    k_assert(eventString && target);
    // Builds the same key as Map, so only the exact event string, modifier included, and target
    // find a mapping.
    kString name(eventString);
    name.Append("_");
    name.Append(target);
    return static_cast<kInpMap*>(this->mappings.Find(name.Get()));
}

//------------------------------------------------------------------------------
bool kInputServer::ParseEvent(const char* eventPart, kInputEvent* pattern)
{
    k_assert(eventPart && pattern);
    char buf[MaxEventPart + 1];
    kStrNCopy(buf, eventPart, sizeof(buf));
    // The event part is device:channel, such as keyb0:space; the device is found under
    // /sys/share/input/devs and the channel under its channels child.
    char* colon = strchr(buf, ':');
    if (!colon) {
        kPrintf("':' expected in input event '%s'\n", eventPart);
        return false;
    }
    *colon = 0;
    const char* deviceName = buf;
    const char* channelName = colon + 1;

    kKernelServer* ks = kKernelServer::Instance();
    char path[K_MAXPATH];
    snprintf(path, sizeof(path), "/sys/share/input/devs/%s", deviceName);
    kRoot* device = ks->Lookup(path);
    if (!device) {
        return false;
    }
    snprintf(path, sizeof(path), "channels/%s", channelName);
    // The channel path is relative, so the device is made cwd for the lookup and popped right
    // after.
    ks->PushCwd(device);
    kRoot* channel = ks->Lookup(path);
    ks->PopCwd();
    const char* desc = ChannelDescriptor(channel);
    if (!desc) {
        return false;
    }

    // Fields missing from the descriptor read as 0; keyb0:space gets key 13.
    const int type = GetChannelValue(desc, "type");
    pattern->SetDeviceId(GetChannelValue(desc, "devid"));
    pattern->SetType(type);
    // Only these types take an index from the descriptor; MouseMove patterns match on device and
    // type alone.
    switch (type) {
    case kInputEvent::KeyDown:
    case kInputEvent::KeyUp:
        pattern->SetIndex(GetChannelValue(desc, "key"));
        break;
    case kInputEvent::AxisMoved:
        pattern->SetIndex(GetChannelValue(desc, "axis"));
        break;
    case kInputEvent::ButtonDown:
    case kInputEvent::ButtonUp:
        pattern->SetIndex(GetChannelValue(desc, "btn"));
        break;
    default:
        break;
    }
    return true;
}

bool kInputServer::MatchEvent(const kInputEvent* pattern, const kInputEvent* e)
{
    k_assert(pattern && e);
    // Device ids must be equal, device number included.
    if (pattern->GetDeviceId() != e->GetDeviceId()) {
        return false;
    }
    const int et = e->GetType();
    switch (pattern->GetType()) {
    case kInputEvent::KeyDown:
    case kInputEvent::KeyUp:
        // Down and up match each other, so a KeyDown pattern also catches KeyUp events of the same
        // key.
        return (kInputEvent::KeyDown == et || kInputEvent::KeyUp == et) && pattern->GetIndex() == e->GetIndex();
    case kInputEvent::Char:
        return kInputEvent::Char == et && pattern->GetIndex() == e->GetIndex();
    case kInputEvent::MouseMove:
        return kInputEvent::MouseMove == et;
    case kInputEvent::AxisMoved:
        return kInputEvent::AxisMoved == et && pattern->GetIndex() == e->GetIndex();
    case kInputEvent::ButtonDown:
    case kInputEvent::ButtonUp:
        return (kInputEvent::ButtonDown == et || kInputEvent::ButtonUp == et) &&
               pattern->GetIndex() == e->GetIndex();
    default:
        return false;
    }
}

kInputEvent* kInputServer::FindFirstMatch(const kInputEvent* pattern) const
{
    kInputEvent* e = this->FirstEvent();
    while (e && !MatchEvent(pattern, e)) {
        e = this->NextEvent(e);
    }
    return e;
}

kInputEvent* kInputServer::FindNextMatch(const kInputEvent* pattern, const kInputEvent* e) const
{
    // Resumes after e, so callers walk all matches in list order.
    kInputEvent* next = this->NextEvent(e);
    while (next && !MatchEvent(pattern, next)) {
        next = this->NextEvent(next);
    }
    return next;
}

int kInputServer::GetChannelValue(const char* descriptor, const char* field)
{
    k_assert(descriptor && field);
    char buf[128];
    // Works on a copy of at most 127 characters so the tokens can be cut in place.
    kStrNCopy(buf, descriptor, sizeof(buf));
    // Tokens are runs between blanks and '='.
    char* tokens[64];
    int numTokens = 0;
    char* p = buf;
    while (*p && numTokens < 64) {
        while (*p && IsSeparator(*p)) {
            *p++ = 0;
        }
        if (!*p) {
            break;
        }
        tokens[numTokens++] = p;
        while (*p && !IsSeparator(*p)) {
            p++;
        }
    }
    for (int i = 0; i < numTokens; i++) {
        if (0 == strcmp(tokens[i], field)) {
            // Returns atoi of the token after the first token equal to field, so btn=2 asked for
            // btn gives 2; a field at the end, or a value that is not a number, gives 0.
            return (i + 1 < numTokens) ? atoi(tokens[i + 1]) : 0;
        }
    }
    // A field not present at all also gives 0.
    return 0;
}
