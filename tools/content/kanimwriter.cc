/*
 * Serialises a kAnimWriter's groups, curves and shared key array either as the "kanim2" text
 * layout or as the "kax2" little-endian binary layout; Save chooses by file extension. AddGroup
 * appends keys frame by frame, so within a group key k of curve c sits at firstKeyIndex + k *
 * keyStride. The text form writes each group followed by its curves, then every key. The binary
 * form writes all group headers, then all curves, then all keys.
 */
#include "content/kanimwriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{

// Lowest byte first, e.g. 0x01020304 is written as 04 03 02 01.
void PutInt(std::string& out, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; i++) {
        out.push_back(char((u >> (8 * i)) & 0xff));
    }
}

void PutShort(std::string& out, int16_t v)
{
    const uint16_t u = uint16_t(v);
    out.push_back(char(u & 0xff));
    out.push_back(char((u >> 8) & 0xff));
}

void PutFloat(std::string& out, float f)
{
    // memcpy copies the float's bit pattern into an integer, which is then written little-endian
    // like any int.
    int32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    PutInt(out, bits);
}

void PutVector(std::string& out, const vector4& v)
{
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
    PutFloat(out, v.w);
}

/// Shortest text that reads back as the same float.
std::string Num(float f)
{
    char buf[32];
    // Nine significant digits are enough for any float to read back exactly.
    snprintf(buf, sizeof(buf), "%.9g", double(f));
    return buf;
}

std::string Vec(const vector4& v)
{
    return Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + " " + Num(v.w);
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = strlen(tail);
    return s.size() >= n && 0 == s.compare(s.size() - n, n, tail);
}

} // namespace

int kAnimWriter::AddGroup(const std::vector<int>& ipolTypes,
                          const std::vector<std::vector<vector4>>& curveKeys, float keyTime,
                          int loopType)
{
    Group group;
    const int numCurves = int(curveKeys.size());
    // The frame count comes from the first curve. Every curve's vector must have at least that
    // many entries.
    group.numKeys = curveKeys.empty() ? 0 : int(curveKeys[0].size());
    group.keyStride = numCurves;
    group.keyTime = keyTime;
    group.loopType = loopType;
    // The new keys go after those already stored, so each curve's first key index is offset by
    // this base.
    const int base = int(this->keys.size());
    for (int c = 0; c < numCurves; c++) {
        Curve curve;
        // Curves with no listed interpolation type fall back to Linear.
        curve.ipolType = (c < int(ipolTypes.size())) ? ipolTypes[size_t(c)] : Linear;
        // For example, two curves added after six keys start at 6 and 7, and frame 1 of curve 0 is
        // key 8.
        curve.firstKeyIndex = base + c;
        group.curves.push_back(curve);
    }
    // Frame-major interleaving: all curves' key k before any key k + 1, matching keyStride =
    // numCurves.
    for (int k = 0; k < group.numKeys; k++) {
        for (int c = 0; c < numCurves; c++) {
            this->keys.push_back(curveKeys[size_t(c)][size_t(k)]);
        }
    }
    this->groups.push_back(group);
    return int(this->groups.size()) - 1;
}

// Any value other than None, Step or Quat is written as "linear".
const char* kAnimWriter::IpolWord(int ipolType)
{
    switch (ipolType) {
        case None: return "none";
        case Step: return "step";
        case Quat: return "quat";
        default:   return "linear";
    }
}

const char* kAnimWriter::LoopWord(int loopType)
{
    // Every value other than Clamp is written as "repeat".
    return (Clamp == loopType) ? "clamp" : "repeat";
}

std::string kAnimWriter::ToKanim2() const
{
    std::string out = "type kanim2\n";
    out += "numgroups " + std::to_string(this->groups.size()) + "\n";
    out += "numkeys " + std::to_string(this->keys.size()) + "\n";
    for (const Group& g : this->groups) {
        // Group line fields: curve count, start key, key count, stride, key time, loop word.
        out += "group " + std::to_string(g.curves.size()) + " " + std::to_string(g.startKey) + " " +
               std::to_string(g.numKeys) + " " + std::to_string(g.keyStride) + " " + Num(g.keyTime) +
               " " + LoopWord(g.loopType) + "\n";
        for (const Curve& c : g.curves) {
            out += std::string("curve ") + IpolWord(c.ipolType) + " " +
                   std::to_string(c.firstKeyIndex) + " " + Vec(c.constValue) + "\n";
        }
    }
    for (const vector4& k : this->keys) {
        out += "key " + Vec(k) + "\n";
    }
    return out;
}

std::string kAnimWriter::ToKax2() const
{
    // Four magic bytes, then the group and key counts as 32-bit integers.
    std::string out = "2XAK";
    PutInt(out, int32_t(this->groups.size()));
    PutInt(out, int32_t(this->keys.size()));
    for (const Group& g : this->groups) {
        PutInt(out, int32_t(g.curves.size()));
        PutInt(out, g.startKey);
        PutInt(out, g.numKeys);
        PutInt(out, g.keyStride);
        PutFloat(out, g.keyTime);
        PutInt(out, g.loopType);
    }
    // The curve records come after all group headers, in group order, each with a 16-bit
    // interpolation type.
    for (const Group& g : this->groups) {
        for (const Curve& c : g.curves) {
            PutShort(out, int16_t(c.ipolType));
            PutInt(out, c.firstKeyIndex);
            PutVector(out, c.constValue);
        }
    }
    for (const vector4& k : this->keys) {
        PutVector(out, k);
    }
    return out;
}

bool kAnimWriter::Save(const std::string& path) const
{
    std::string data;
    // The extension match is case-sensitive; any other ending writes nothing.
    if (EndsWith(path, ".kax2")) {
        data = this->ToKax2();
    } else if (EndsWith(path, ".kanim2")) {
        data = this->ToKanim2();
    } else {
        return false;
    }
    // An existing file is truncated. bool(out) is false if opening or writing failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}
