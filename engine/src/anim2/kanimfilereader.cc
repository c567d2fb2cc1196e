/*
 * Reads animation data into arrays of groups and keys from two formats: kanim2 text, one keyword
 * per line, and kax2 binary, record by record from a file. A text must size things before it fills
 * them: numgroups comes before group lines, a group line before its curve lines, and numkeys
 * before key lines. Both readers end in CheckCurves, which rejects keyed curves that have no
 * usable frames or whose keys fall outside the key array. Each problem goes through Fail, which
 * prints one line and returns kAnimFileMalformed. A wrong type word, an unknown keyword or a
 * missing kax2 magic return results of their own and print nothing.
 */
#include "kanimfilereader.h"
#include "kernel/kfile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

typedef kAnimation::Curve Curve;
typedef kAnimation::Group Group;

// The keys are copied as raw bytes into the vector4 array, so each key must be exactly four 4-byte
// floats, the same as Kax2KeySize.
static_assert(sizeof(vector4) == 16, "keys are read straight into the key array");

kAnimFileResult Fail(const char* source, const char* format, ...) K_PRINTF_FORMAT(2, 3);

// Cuts the message to 256 bytes, prints it after the source and always yields kAnimFileMalformed,
// so callers can return its result directly.
kAnimFileResult Fail(const char* source, const char* format, ...)
{
    char problem[256];
    va_list args;
    va_start(args, format);
    vsnprintf(problem, sizeof(problem), format, args);
    va_end(args);
    kPrintf("kMemoryAnimation: %s: %s\n", source, problem);
    return kAnimFileMalformed;
}

/// Keyed curves must address keys inside the key array, in a group that has
/// frames of a positive length; interpolation types must be known.
kAnimFileResult CheckCurves(const kArray<Group>& groups, const kArray<vector4>& keys,
                            const char* source)
{
    for (int g = 0; g < groups.Size(); g++) {
        const Group& group = groups[g];
        if (group.GetNumKeys() < 0) {
            return Fail(source, "group %d has %d frames", g, group.GetNumKeys());
        }
        for (int c = 0; c < group.GetNumCurves(); c++) {
            const Curve& curve = group.GetCurveAt(c);
            const int type = curve.GetIpolType();
            // A type outside None to Linear can only come from the binary reader's unchecked
            // short, because the text reader maps any unknown word to Linear.
            if (type < Curve::None || type > Curve::Linear) {
                return Fail(source, "group %d, curve %d: unknown interpolation type %d", g, c, type);
            }
            const int first = curve.GetFirstKeyIndex();
            // A first key of -1 means the curve reads no keys, so nothing else is checked for it.
            if (-1 == first) {
                continue;
            }
            if (Curve::None == type) {
                return Fail(source, "group %d, curve %d has keys but no interpolation type", g, c);
            }
            // TimeToIndex divides by the key time and indexes by frame, so a keyed curve needs at
            // least one frame and a finite, positive key time.
            if (group.GetNumKeys() < 1 || !(group.GetKeyTime() > 0.0f) ||
                !std::isfinite(group.GetKeyTime())) {
                return Fail(source, "group %d has keyed curves but %d frames of %g seconds", g,
                            group.GetNumKeys(), double(group.GetKeyTime()));
            }
            // The last key is first + (numKeys - 1) * stride, worked out in 64 bits so a huge
            // stride cannot overflow; for example, first 2, 4 frames and stride 3 reach key 11,
            // which needs at least 12 keys.
            const long long last =
                first + (long long)(group.GetNumKeys() - 1) * group.GetKeyStride();
            // A negative stride runs backwards from the first key, so the two ends are ordered
            // before the range is checked.
            const long long low = (first < last) ? first : last;
            const long long high = (first < last) ? last : first;
            if (low < 0 || high >= keys.Size()) {
                return Fail(source, "group %d, curve %d: keys %lld to %lld lie outside the %d keys",
                            g, c, low, high, keys.Size());
            }
        }
    }
    return kAnimFileOk;
}

//--- text format --------------------------------------------------------------
/// A line's tokens; seven are the most any keyword needs.
struct Tokens
{
    // Group and curve lines are the longest: a keyword plus six values.
    static const int Max = 7;
    const char* text[Max];
    int length[Max];
    int count;

    // Compares the whole token, so "key" does not match "keys".
    bool Is(int i, const char* word) const
    {
        return int(strlen(word)) == this->length[i] &&
               0 == memcmp(this->text[i], word, size_t(this->length[i]));
    }
    // Tokens point into the text and are not terminated, so messages get a terminated copy.
    kString Word(int i) const
    {
        kString s;
        s.Set(this->text[i], this->length[i]);
        return s;
    }
};

bool IsSeparator(char c)
{
    return ' ' == c || '\t' == c || '\r' == c || '\n' == c;
}

/// Splits [begin, end) into tokens; tokens beyond the seventh are dropped.
void Tokenize(const char* begin, const char* end, Tokens& out)
{
    // Each token is stored as a start pointer and a length into the caller's text; nothing is
    // copied.
    out.count = 0;
    const char* p = begin;
    while (p < end && out.count < Tokens::Max) {
        while (p < end && IsSeparator(*p)) {
            p++;
        }
        if (p == end) {
            break;
        }
        const char* start = p;
        while (p < end && !IsSeparator(*p)) {
            p++;
        }
        out.text[out.count] = start;
        out.length[out.count] = int(p - start);
        out.count++;
    }
}

// Numbers read leniently: the leading number of a token counts, a token that
// starts with none reads as 0. A token always ends at a separator or at the
// text's terminating zero, so the conversion cannot run past it.
int ParseInt(const char* token)
{
    // Clamps the long result to int range, so "99999999999" gives INT_MAX when long is wider than
    // int.
    const long v = strtol(token, nullptr, 10);
    return (v > INT_MAX) ? INT_MAX : ((v < INT_MIN) ? INT_MIN : int(v));
}

float ParseFloat(const char* token)
{
    return strtof(token, nullptr);
}

// Any other word, including a misspelt one, reads as Linear.
Curve::IpolType IpolTypeFromWord(const Tokens& t, int i)
{
    if (t.Is(i, "none")) {
        return Curve::None;
    }
    if (t.Is(i, "step")) {
        return Curve::Step;
    }
    if (t.Is(i, "quat")) {
        return Curve::Quat;
    }
    return Curve::Linear;
}

/// What the text reader has filled so far.
struct TextState
{
    // Length of the whole text, used as the upper bound for every count.
    int textLength;
    const char* source;
    int lineNumber;
    bool groupsSized = false;
    bool keysSized = false;
    // Stays -1 until the first group line, so a curve line before any group line is rejected.
    int curGroup = -1;
    int curCurve = 0;
    int curKey = 0;
};

/// A count read from a sizing line; none can exceed the bytes of the text
/// that would describe its elements.
kAnimFileResult ReadCount(const Tokens& t, const TextState& s, bool& sized, int& outCount)
{
    if (t.count < 2) {
        return Fail(s.source, "line %d: '%s' without a count", s.lineNumber, t.Word(0).Get());
    }
    // Only one sizing line of each kind is accepted; the flag passed in records that it has been
    // seen.
    if (sized) {
        return Fail(s.source, "line %d: a second '%s' line", s.lineNumber, t.Word(0).Get());
    }
    outCount = ParseInt(t.text[1]);
    // For example, "numkeys 1000000" in a 40-byte text fails here, so a short text cannot ask for
    // a large allocation.
    if (outCount < 0 || outCount > s.textLength) {
        return Fail(s.source, "line %d: '%s' of %d", s.lineNumber, t.Word(0).Get(), outCount);
    }
    sized = true;
    return kAnimFileOk;
}

kAnimFileResult ReadGroupLine(const Tokens& t, TextState& s, kArray<Group>& groups)
{
    if (t.count < 7) {
        return Fail(s.source, "line %d: a group line needs six values", s.lineNumber);
    }
    // Without a numgroups line the group array is still empty, so the first group line already
    // fails here.
    if (s.curGroup + 1 >= groups.Size()) {
        return Fail(s.source, "line %d: more group lines than 'numgroups' gives", s.lineNumber);
    }
    const int numCurves = ParseInt(t.text[1]);
    // Each curve needs a line of its own, so a count larger than the text's length cannot be met.
    if (numCurves < 0 || numCurves > s.textLength) {
        return Fail(s.source, "line %d: a group of %d curves", s.lineNumber, numCurves);
    }
    s.curGroup++;
    s.curCurve = 0;
    Group& group = groups[s.curGroup];
    group.SetNumCurves(numCurves);
    group.SetStartKey(ParseInt(t.text[2]));
    group.SetNumKeys(ParseInt(t.text[3]));
    group.SetKeyStride(ParseInt(t.text[4]));
    group.SetKeyTime(ParseFloat(t.text[5]));
    // Any loop word other than "repeat" means clamp.
    group.SetLoopType(t.Is(6, "repeat") ? Group::Repeat : Group::Clamp);
    return kAnimFileOk;
}

kAnimFileResult ReadCurveLine(const Tokens& t, TextState& s, kArray<Group>& groups)
{
    if (t.count < 7) {
        return Fail(s.source, "line %d: a curve line needs six values", s.lineNumber);
    }
    if (s.curGroup < 0) {
        return Fail(s.source, "line %d: a curve line before any group line", s.lineNumber);
    }
    Group& group = groups[s.curGroup];
    // Curve lines fill the current group's curves in order and stop at the count its group line
    // gave.
    if (s.curCurve >= group.GetNumCurves()) {
        return Fail(s.source, "line %d: more curve lines than group %d has curves", s.lineNumber,
                    s.curGroup);
    }
    Curve& curve = group.GetCurveAt(s.curCurve++);
    curve.SetIpolType(IpolTypeFromWord(t, 1));
    curve.SetFirstKeyIndex(ParseInt(t.text[2]));
    curve.SetConstValue(vector4(ParseFloat(t.text[3]), ParseFloat(t.text[4]),
                                ParseFloat(t.text[5]), ParseFloat(t.text[6])));
    return kAnimFileOk;
}

kAnimFileResult ReadKeyLine(const Tokens& t, TextState& s, kArray<vector4>& keys)
{
    if (t.count < 5) {
        return Fail(s.source, "line %d: a key line needs four values", s.lineNumber);
    }
    // Without a numkeys line the key array is empty, so any key line fails here.
    if (s.curKey >= keys.Size()) {
        return Fail(s.source, "line %d: more key lines than 'numkeys' gives", s.lineNumber);
    }
    keys[s.curKey++].Set(ParseFloat(t.text[1]), ParseFloat(t.text[2]), ParseFloat(t.text[3]),
                         ParseFloat(t.text[4]));
    return kAnimFileOk;
}

kAnimFileResult ReadTextLine(const Tokens& t, TextState& s, kArray<Group>& groups,
                             kArray<vector4>& keys, kString& outWord)
{
    if (t.Is(0, "type")) {
        if (t.count < 2) {
            return Fail(s.source, "line %d: a type line without its type", s.lineNumber);
        }
        // A type other than kanim2 hands that word back with kAnimFileWrongType; a text with no
        // type line at all is still read.
        if (!t.Is(1, "kanim2")) {
            outWord = t.Word(1);
            return kAnimFileWrongType;
        }
        return kAnimFileOk;
    }
    if (t.Is(0, "numgroups")) {
        int n = 0;
        const kAnimFileResult r = ReadCount(t, s, s.groupsSized, n);
        if (kAnimFileOk == r) {
            groups.SetFixedSize(n);
        }
        return r;
    }
    if (t.Is(0, "numkeys")) {
        int n = 0;
        const kAnimFileResult r = ReadCount(t, s, s.keysSized, n);
        if (kAnimFileOk == r) {
            keys.SetFixedSize(n);
        }
        return r;
    }
    if (t.Is(0, "group")) {
        return ReadGroupLine(t, s, groups);
    }
    if (t.Is(0, "curve")) {
        return ReadCurveLine(t, s, groups);
    }
    if (t.Is(0, "key")) {
        return ReadKeyLine(t, s, keys);
    }
    // An unknown first word stops the read and is handed back to the caller.
    outWord = t.Word(0);
    return kAnimFileUnknownKeyword;
}

//--- binary format ------------------------------------------------------------
const int Kax2HeaderSize = 12;
// Byte sizes of the binary records. The header holds three ints (magic, group count, key count). A
// group holds six 4-byte values. A curve holds a 2-byte type, a 4-byte first key and four floats,
// 2 + 4 + 16 = 22 bytes. A key holds four floats.
const int Kax2GroupSize = 24;
const int Kax2CurveSize = 22;
const int Kax2KeySize = 16;

// Takes the float's bits as an int and copies them, so the value goes through no conversion and
// uses the same byte order as GetInt.
float GetFloat(kFile* file)
{
    const int bits = file->GetInt();
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

} // namespace

//------------------------------------------------------------------------------
kAnimFileResult kReadKanim2(const char* text, int length, const char* source,
                            kArray<Group>& outGroups, kArray<vector4>& outKeys, kString& outWord)
{
    // The text must be terminated at its length, so number parsing on the last token stops there.
    k_assert(text && length >= 0 && 0 == text[length]);
    // Both outputs start empty; after a failure they keep whatever was read before the bad line.
    outGroups.SetFixedSize(0);
    outKeys.SetFixedSize(0);
    TextState s;
    s.textLength = length;
    s.source = source;
    s.lineNumber = 0;
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        // Lines are split at '\n' only; '\r' is a token separator, so CRLF text reads the same.
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', size_t(end - line)));
        if (!lineEnd) {
            lineEnd = end;
        }
        s.lineNumber++;
        Tokens t;
        Tokenize(line, lineEnd, t);
        // Blank lines are skipped but still counted, so line numbers in messages match the file.
        if (t.count > 0) {
            const kAnimFileResult r = ReadTextLine(t, s, outGroups, outKeys, outWord);
            if (kAnimFileOk != r) {
                return r;
            }
        }
        line = lineEnd + 1;
    }
    // Curves are checked only at the end, against the final key count.
    return CheckCurves(outGroups, outKeys, source);
}

kAnimFileResult kReadKax2(kFile* file, int length, const char* source, kArray<Group>& outGroups,
                          kArray<vector4>& outKeys)
{
    k_assert(file);
    outGroups.SetFixedSize(0);
    outKeys.SetFixedSize(0);
    // A file too short for the magic, or holding another magic, returns kAnimFileNotKax2 without
    // printing anything.
    if (length < 4 || kAnimKax2Magic != file->GetInt()) {
        return kAnimFileNotKax2;
    }
    if (length < Kax2HeaderSize) {
        return Fail(source, "the header is cut off");
    }
    const int numGroups = file->GetInt();
    const int numKeys = file->GetInt();
    if (numGroups < 0 || numKeys < 0) {
        return Fail(source, "%d groups and %d keys", numGroups, numKeys);
    }
    // Counts are held against the bytes that are there before anything is
    // allocated for them.
    long long remaining = length - Kax2HeaderSize;
    // For example, a length of 60 leaves 48 bytes after the header: room for 2 groups of 24 bytes,
    // while 3 groups fail.
    if ((long long)numGroups * Kax2GroupSize > remaining) {
        return Fail(source, "%d groups do not fit into %d bytes", numGroups, length);
    }
    remaining -= (long long)numGroups * Kax2GroupSize;
    outGroups.SetFixedSize(numGroups);
    long long numCurvesTotal = 0;
    for (int g = 0; g < numGroups; g++) {
        Group& group = outGroups[g];
        const int numCurves = file->GetInt();
        // The curve count is a running total over the groups, held in 64 bits and checked against
        // the bytes left after all group records.
        numCurvesTotal += numCurves;
        if (numCurves < 0 || numCurvesTotal * Kax2CurveSize > remaining) {
            return Fail(source, "group %d: %d curves do not fit into %d bytes", g, numCurves, length);
        }
        group.SetNumCurves(numCurves);
        group.SetStartKey(file->GetInt());
        group.SetNumKeys(file->GetInt());
        group.SetKeyStride(file->GetInt());
        group.SetKeyTime(GetFloat(file));
        // A stored 0 means clamp; any other value means repeat.
        group.SetLoopType((0 == file->GetInt()) ? Group::Clamp : Group::Repeat);
    }
    remaining -= numCurvesTotal * Kax2CurveSize;
    if ((long long)numKeys * Kax2KeySize > remaining) {
        return Fail(source, "%d keys do not fit into %d bytes", numKeys, length);
    }
    // Curve records come after all group records, in group order, each group's curves together.
    for (int g = 0; g < numGroups; g++) {
        Group& group = outGroups[g];
        for (int c = 0; c < group.GetNumCurves(); c++) {
            Curve& curve = group.GetCurveAt(c);
            // The short is cast without checking its range; CheckCurves later rejects unknown
            // types.
            curve.SetIpolType(Curve::IpolType(file->GetShort()));
            curve.SetFirstKeyIndex(file->GetInt());
            const float x = GetFloat(file);
            const float y = GetFloat(file);
            const float z = GetFloat(file);
            const float w = GetFloat(file);
            curve.SetConstValue(vector4(x, y, z, w));
        }
    }
    // The key array is sized only after the earlier check has shown that numKeys keys fit in the
    // bytes left.
    outKeys.SetFixedSize(numKeys);
    if (numKeys > 0) {
        // The product cannot overflow: it is at most the bytes left, which are fewer than length,
        // an int.
        const int keyBytes = numKeys * Kax2KeySize;
        // Keys are copied raw, 16 bytes each; a short read fails the whole file.
        if (file->Read(outKeys.Begin(), keyBytes) != keyBytes) {
            return Fail(source, "the keys are cut off");
        }
    }
    // The binary data goes through the same final curve checks as text.
    return CheckCurves(outGroups, outKeys, source);
}
