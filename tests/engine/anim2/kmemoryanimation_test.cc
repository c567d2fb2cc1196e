/*
 * Tests kMemoryAnimation through the fixture's kAnimWriter, which renders one animation as either
 * the text .kanim2 format or the binary .kax2 format; the file extension picks the reader.
 * TimeRules builds the groups most tests share, and SampleOne reads curve 0 of a group at one
 * time, so each loop rule shows as a single value. A file loaded by its own name ends the program
 * on any fault. The same bytes loaded as a byte range of an open file only fail the load, leave
 * the animation unloaded and empty, and log a line naming the animation, the range and the
 * problem.
 */
#include "anim2testkit.h"
#include "anim2/kmemoryanimation.h"
#include "common/ktestmath.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kMemoryAnimationTest = kAnimFixture;
using Group = kAnimation::Group;
using Curve = kAnimation::Curve;

namespace
{

/// Frame k of the keyed groups below holds (k, group, 0, 0).
std::vector<vector4> Frames(int n, float group)
{
    // x is the frame number and y the group, so a sampled x shows the fractional frame reached:
    // 1.5 lies halfway between frames 1 and 2.
    std::vector<vector4> keys;
    for (int k = 0; k < n; k++) {
        keys.push_back(vector4(float(k), group, 0.0f, 0.0f));
    }
    return keys;
}

/// Groups that show the time rules: 0 Clamp 10 x 0.25 s, 1 Repeat 10 x
/// 0.1 s, 2 Step from frame 5, 3 a Quat turn, 4 a constant "none" curve,
/// 5 a constant curve in a group without frames.
kAnimWriter TimeRules()
{
    kAnimWriter w;
    w.AddGroup({ kAnimWriter::Linear }, { Frames(10, 0) }, 0.25f, kAnimWriter::Clamp);
    w.AddGroup({ kAnimWriter::Linear }, { Frames(10, 1) }, 0.1f, kAnimWriter::Repeat);
    // AddGroup returns the new group's index, and startKey is set through that index after the
    // call.
    const int g = w.AddGroup({ kAnimWriter::Step }, { Frames(4, 2) }, 1.0f, kAnimWriter::Clamp);
    w.groups[size_t(g)].startKey = 5;
    // (0, 0, h, h) is a 90-degree turn about Z, so halfway through its one-second frame the Quat
    // curve reaches 45 degrees: (0, 0, sin(π/8), cos(π/8)).
    const float h = std::sqrt(0.5f);
    w.AddGroup({ kAnimWriter::Quat }, { { vector4(0, 0, 0, 1), vector4(0, 0, h, h) } }, 1.0f,
               kAnimWriter::Clamp);
    // This curve keeps the writer's default interpolation type and has only a constant value.
    kAnimWriter::Group constant;
    constant.numKeys = 2;
    constant.keyTime = 1.0f;
    kAnimWriter::Curve c;
    c.constValue = vector4(7, 8, 9, 10);
    constant.curves.push_back(c);
    w.groups.push_back(constant);
    kAnimWriter::Group empty;
    // The same Curve object is reused. Its earlier copy is already in the constant group, so these
    // changes reach only the curve of the empty group, which sets no numKeys or keyTime.
    c.ipolType = kAnimWriter::Linear;
    c.constValue = vector4(1, 2, 3, 4);
    empty.curves.push_back(c);
    w.groups.push_back(empty);
    return w;
}

vector4 SampleOne(kAnimation* anim, int group, float time)
{
    // The -1 fill makes it visible when SampleCurves writes nothing.
    vector4 v(-1, -1, -1, -1);
    anim->SampleCurves(time, group, 0, 1, &v);
    return v;
}

// Every time-rule case runs once per format.
const char* const formats[] = { "anim.kanim2", "anim.kax2" };

} // namespace

TEST_F(kMemoryAnimationTest, SamplingFollowsTheTimeRulesInBothFormats)
{
    const float s = std::sin(K_PI / 8.0f);
    const float c = std::cos(K_PI / 8.0f);
    struct Case
    {
        int group;
        float time;
        vector4 expected;
    };
    // Group 0 runs at 0.25 s a frame: 0.375 s is frame 1.5, and 5 s is frame 20, clamped to key 9.
    // Group 1 runs at 0.1 s: 1.25 s is frame 12.5, which wraps to 2.5, and 0.95 s is frame 9.5,
    // which blends the last key back into the first: 9 + 0.5 × (0 − 9) = 4.5. Group 2 steps, so
    // 7.9 s (frame 2.9) holds key 2, and 2 s, before the start, gives key 0.
    const Case cases[] = {
        // Clamp: frame 20 holds the last key; the fraction stops at 0.99.
        { 0, 5.0f, vector4(9, 0, 0, 0) },
        { 0, 0.375f, vector4(1.5f, 0, 0, 0) },
        { 0, 0.2499f, vector4(0.99f, 0, 0, 0) },
        { 0, -3.0f, vector4(0, 0, 0, 0) },
        // Repeat: frame -0.5 truncates to 0, frame -1.5 to -1, which wraps.
        { 1, -0.05f, vector4(0, 1, 0, 0) },
        { 1, -0.15f, vector4(9, 1, 0, 0) },
        { 1, 1.25f, vector4(2.5f, 1, 0, 0) },
        { 1, 0.95f, vector4(4.5f, 1, 0, 0) },
        // startKey 5: frame 0 is at 5 s.
        { 2, 5.0f, vector4(0, 2, 0, 0) },
        { 2, 7.9f, vector4(2, 2, 0, 0) },
        { 2, 2.0f, vector4(0, 2, 0, 0) },
        { 3, 0.5f, vector4(0, 0, s, c) },
        { 4, 1.3f, vector4(7, 8, 9, 10) },
        { 5, 123.0f, vector4(1, 2, 3, 4) },
    };
    for (const char* name : formats) {
        kAnimation* anim = this->Load(TimeRules(), name);
        ASSERT_NE(nullptr, anim) << name;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << name << " group " << k.group << " at " << k.time);
            // The tolerance of 1e-4 absorbs float rounding in the fraction and in the quaternion
            // terms.
            EXPECT_TRUE(Near(SampleOne(anim, k.group, k.time), k.expected, 1e-4f));
        }
        anim->Release();
    }
}

TEST_F(kMemoryAnimationTest, BothFormatsReadTheSameAnimation)
{
    kAnimWriter w = TimeRules();
    // A second, constant curve in group 1, with values of very small and very large magnitude,
    // checks that both formats carry a constant value unchanged.
    w.groups[1].curves.push_back(kAnimWriter::Curve());
    w.groups[1].curves.back().constValue = vector4(0.5f, -2, 3e-7f, 1e6f);
    // The binary bytes begin with this four-character tag.
    EXPECT_EQ(0, w.ToKax2().compare(0, 4, "2XAK"));
    kAnimation* text = this->Load(w, "same.kanim2");
    kAnimation* binary = this->Load(w, "same.kax2");
    ASSERT_TRUE(text && binary);
    EXPECT_TRUE(text->IsValid() && binary->IsValid());
    // Each key counts as 16 bytes, four floats, so the byte size is the key count × 16.
    EXPECT_EQ(int(w.keys.size()) * 16, text->GetByteSize());
    EXPECT_EQ(text->GetByteSize(), binary->GetByteSize());
    ASSERT_EQ(int(w.groups.size()), text->GetNumGroups());
    ASSERT_EQ(text->GetNumGroups(), binary->GetNumGroups());
    for (int g = 0; g < text->GetNumGroups(); g++) {
        SCOPED_TRACE(g);
        const Group& a = text->GetGroupAt(g);
        const Group& b = binary->GetGroupAt(g);
        EXPECT_EQ(w.groups[size_t(g)].loopType, a.GetLoopType());
        EXPECT_EQ(a.GetLoopType(), b.GetLoopType());
        EXPECT_EQ(a.GetStartKey(), b.GetStartKey());
        EXPECT_EQ(a.GetNumKeys(), b.GetNumKeys());
        EXPECT_EQ(a.GetKeyStride(), b.GetKeyStride());
        EXPECT_EQ(a.GetKeyTime(), b.GetKeyTime());
        // The duration is frames × key time; for group 0 that is 10 × 0.25 = 2.5 s.
        EXPECT_EQ(text->GetDuration(g), float(a.GetNumKeys()) * a.GetKeyTime());
        ASSERT_EQ(a.GetNumCurves(), b.GetNumCurves());
        for (int c = 0; c < a.GetNumCurves(); c++) {
            EXPECT_EQ(a.GetCurveAt(c).GetIpolType(), b.GetCurveAt(c).GetIpolType());
            EXPECT_EQ(a.GetCurveAt(c).GetFirstKeyIndex(), b.GetCurveAt(c).GetFirstKeyIndex());
            EXPECT_EQ(a.GetCurveAt(c).GetConstValue(), b.GetCurveAt(c).GetConstValue());
        }
        // The sweep from -1 s to past 12 s covers times before the start, wrapping and clamping,
        // and the two formats must agree exactly. va and vb hold two entries because group 1, with
        // two curves, has the most.
        for (float t = -1.0f; t < 12.0f; t += 0.07f) {
            vector4 va[2], vb[2];
            const int n = a.GetNumCurves();
            text->SampleCurves(t, g, 0, n, va);
            binary->SampleCurves(t, g, 0, n, vb);
            for (int c = 0; c < n; c++) {
                EXPECT_EQ(va[c], vb[c]) << "at " << t;
            }
        }
    }
    text->Release();
    binary->Release();
}

TEST_F(kMemoryAnimationTest, OddButValidFilesLoad)
{
    // Constant curves need no keys, so a binary file without a key block loads.
    kAnimWriter constants;
    // One group of two curves and no frames; curve 0 keeps the writer's default values.
    constants.groups.resize(1);
    constants.groups[0].curves.resize(2);
    constants.groups[0].curves[1].constValue = vector4(1, 2, 3, 4);
    kAnimation* anim = this->Load(constants, "constants.kax2");
    ASSERT_NE(nullptr, anim);
    // Without keys the byte size is 0.
    EXPECT_EQ(0, anim->GetByteSize());
    vector4 out[2];
    anim->SampleCurves(3.0f, 0, 0, 2, out);
    EXPECT_EQ(vector4(1, 2, 3, 4), out[1]);
    anim->Release();

    // Lines of any length are read, and so are the lines after them.
    const std::string text = "type kanim2\r\nnumgroups 1\nnumkeys 2\n\n"
                             "group 1 0 2 1 1.0 clamp\n"
                             "curve linear 0 0 0 0 0\n"
                             "key 1" + std::string(5000, ' ') + "2 3 4 and more words\n"
                             "\tkey 5 6 7 8x";
    // The text has a CRLF line end, an empty line, a key line padded with 5000 spaces and trailing
    // words, and a last line with a leading tab, no newline and "8x". Each key takes only its
    // first four numbers. The group has 2 frames of 1 s, so 0.5 s lies halfway, and (1, 2, 3, 4)
    // and (5, 6, 7, 8) blend to (3, 4, 5, 6).
    anim = this->LoadBytes(text, "long.kanim2");
    ASSERT_NE(nullptr, anim);
    EXPECT_TRUE(Near(SampleOne(anim, 0, 0.0f), vector4(1, 2, 3, 4)));
    EXPECT_TRUE(Near(SampleOne(anim, 0, 0.5f), vector4(3, 4, 5, 6)));
    EXPECT_EQ(Group::Clamp, anim->GetGroupAt(0).GetLoopType());
    anim->Release();
}

TEST_F(kMemoryAnimationTest, OnlyTheExactExtensionsLoad)
{
    const std::string kax2 = TimeRules().ToKax2();
    // Extensions match only exactly, case included, and only at the end of the name. A mismatch
    // returns null and logs nothing.
    for (const char* name : { "upper.KAX2", "short.kax", "noextension", "anim.kax2.bak" }) {
        SCOPED_TRACE(name);
        this->kernel.log.Clear();
        EXPECT_EQ(nullptr, this->LoadBytes(kax2, name));
        EXPECT_EQ("", this->kernel.log.GetText());
    }
}

TEST_F(kMemoryAnimationTest, UnloadDropsTheDataAndReloadReadsItAgain)
{
    kAnimation* anim = this->Load(TimeRules(), "again.kax2");
    ASSERT_NE(nullptr, anim);
    const int bytes = anim->GetByteSize();
    // Unload empties the groups and the data. Load() without arguments reads the file again,
    // giving the same byte size, and group 1 at 0.15 s (frame 1.5) samples 1.5.
    anim->Unload();
    EXPECT_TRUE(anim->IsUnloaded());
    EXPECT_EQ(0, anim->GetNumGroups());
    EXPECT_EQ(0, anim->GetByteSize());
    ASSERT_TRUE(anim->Load());
    EXPECT_EQ(bytes, anim->GetByteSize());
    EXPECT_TRUE(Near(SampleOne(anim, 1, 0.15f), vector4(1.5f, 1, 0, 0)));
    anim->Release();
}

// Broken files fail the load with a line that names the file; the animation
// stays unloaded and empty.
TEST_F(kMemoryAnimationTest, BrokenFilesAreFatalAfterALineThatSaysWhy)
{
    const std::string head = "type kanim2\nnumgroups 1\nnumkeys 2\n";
    const std::string keys = "key 0 0 0 0\nkey 1 0 0 0\n";
    const std::string group = "group 1 0 2 1 0.5 repeat\n";
    const std::string curve = "curve linear 0 0 0 0 0\n";
    // kax2 builds a valid binary of one group with a Linear and a Quat curve of 3 frames each, 6
    // keys in all. A case can then edit the writer, overwrite four bytes at patchAt with value in
    // host byte order, or cut bytes off the end. The messages show that offsets 4, 8 and 12 hold
    // the group, key and curve counts.
    auto kax2 = [](void (*edit)(kAnimWriter&), int patchAt = -1, int value = 0, int cut = 0) {
        kAnimWriter w;
        w.AddGroup({ kAnimWriter::Linear, kAnimWriter::Quat }, { Frames(3, 0), Frames(3, 0) },
                   0.5f, kAnimWriter::Repeat);
        if (edit) {
            edit(w);
        }
        std::string bytes = w.ToKax2();
        if (patchAt >= 0) {
            memcpy(&bytes[size_t(patchAt)], &value, 4);
        }
        return bytes.substr(0, bytes.size() - size_t(cut));
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* ext;
        const char* problem;
    };
    // A text curve reads keys from first to first + (frames − 1) × stride, as the messages trace.
    // First key 2 with 2 frames gives keys 2 to 3, stride 5 gives 0 to 5, and first key -2 gives
    // -2 to -1, each outside the 2 keys. Cutting one byte leaves the 6 binary keys no room.
    const Case cases[] = {
        { "negative group count", "type kanim2\nnumgroups -1\n", "kanim2", "'numgroups' of -1" },
        { "count beyond the file", "numkeys 2000000000\n", "kanim2", "'numkeys' of 2000000000" },
        { "count without a number", "numgroups\n", "kanim2", "without a count" },
        { "second count", head + "numgroups 1\n", "kanim2", "a second 'numgroups'" },
        { "short group line", head + "group 1 0 2 1 0.5\n", "kanim2", "needs six values" },
        { "curve before a group", head + curve + group, "kanim2", "before any group line" },
        { "group before its count", "group 1 0 2 1 0.5 repeat\n", "kanim2", "more group lines" },
        { "surplus group", head + group + curve + group, "kanim2", "more group lines" },
        { "surplus curve", head + group + curve + curve, "kanim2", "more curve lines" },
        { "surplus key", head + group + curve + keys + "key 2 0 0 0\n", "kanim2", "more key lines" },
        { "short key line", head + group + curve + "key 1 2 3\n", "kanim2", "needs four values" },
        { "short curve line", head + group + "curve linear 0 0 0\n", "kanim2", "needs six values" },
        { "type without a word", "type\n", "kanim2", "without its type" },
        { "key time 0", head + "group 1 0 2 1 0 repeat\n" + curve + keys, "kanim2",
          "keyed curves but 2 frames of 0 seconds" },
        { "no frames", head + "group 1 0 0 1 0.5 repeat\n" + curve + keys, "kanim2",
          "keyed curves but 0 frames" },
        { "first key beyond", head + group + "curve linear 2 0 0 0 0\n" + keys, "kanim2",
          "keys 2 to 3 lie outside the 2 keys" },
        { "stride beyond", head + "group 1 0 2 5 0.5 repeat\n" + curve + keys, "kanim2",
          "keys 0 to 5 lie outside" },
        { "first key -2", head + group + "curve linear -2 0 0 0 0\n" + keys, "kanim2",
          "keys -2 to -1 lie outside" },
        { "keys without a type", head + group + "curve none 0 0 0 0 0\n" + keys, "kanim2",
          "has keys but no interpolation type" },
        { "short header", kax2(nullptr).substr(0, 8), "kax2", "header is cut off" },
        { "negative groups", kax2(nullptr, 4, -1), "kax2", "-1 groups" },
        { "groups beyond the file", kax2(nullptr, 4, 1000000), "kax2", "1000000 groups do not fit" },
        { "curves beyond the file", kax2(nullptr, 12, 50000000), "kax2",
          "50000000 curves do not fit" },
        { "keys beyond the file", kax2(nullptr, 8, 7), "kax2", "7 keys do not fit" },
        { "keys cut off", kax2(nullptr, -1, 0, 1), "kax2", "6 keys do not fit" },
        { "unknown type", kax2([](kAnimWriter& w) { w.groups[0].curves[1].ipolType = 7; }), "kax2",
          "curve 1: unknown interpolation type 7" },
        { "negative type", kax2([](kAnimWriter& w) { w.groups[0].curves[0].ipolType = -1; }),
          "kax2", "unknown interpolation type -1" },
        { "stride beyond in binary", kax2([](kAnimWriter& w) { w.groups[0].keyStride = 3; }),
          "kax2", "lie outside the 6 keys" },
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // range takes i before the name's i++ advances it, so both carry the same case number.
        const std::string range = "range" + std::to_string(i);
        const std::string name = "broken" + std::to_string(i++) + "." + c.ext;
        this->dir.Write(name, c.bytes);
        // A file loaded by its name that cannot be read ends the program.
        // The death test runs in a folder of its own: the name is matched.
        const std::string reader = (std::string("kax2") == c.ext) ? "LoadKax2" : "LoadKanim2";
        // The regex requires the reader chosen by the extension and a path ending in this case's
        // file name.
        const std::string fatal = reader + "\\(\\): Could not read file .*/" + name;
        EXPECT_DEATH(this->LoadFile(name), fatal);

        // The reader's line says what is wrong; shown here through the same
        // bytes as a byte range, which only fails the load.
        this->kernel.log.Mute();
        this->kernel.log.Clear();
        kFile* file = kFileServer2::Instance()->NewFileObject();
        ASSERT_TRUE(file->Open((this->dir / name).c_str(), "rb"));
        // The animation is named by range, and the log line must quote that name.
        kAnimation* anim = this->anims->NewMemoryAnimation(range.c_str());
        // Bytes 0 to the file size are the same bytes the death test read by name.
        EXPECT_FALSE(anim->Load(file, 0, int(c.bytes.size())));
        EXPECT_TRUE(anim->IsUnloaded());
        const std::string line = "kMemoryAnimation: '" + range + "' (bytes 0 to ";
        EXPECT_TRUE(this->kernel.log.Contains(line.c_str())) << this->kernel.log.GetText();
        EXPECT_TRUE(this->kernel.log.Contains(c.problem)) << this->kernel.log.GetText();
        anim->Release();
        file->Release();
    }
}

TEST_F(kMemoryAnimationTest, FileFaultsThePartMakesFatalStayFatal)
{
    const std::string wrongType = this->dir / "wrong.kanim2";
    const std::string unknown = this->dir / "unknown.kanim2";
    const std::string notKax2 = this->dir / "not.kax2";
    this->dir.Write("wrong.kanim2", "type kanim1\n");
    this->dir.Write("unknown.kanim2", "type kanim2\nnumgroups 0\nfrobnicate 1\n");
    this->dir.Write("not.kax2", "KAX2 in the wrong byte order");
    // Loading by filename makes every fault here end the program, so each is checked in a death
    // test with its own message: the type word, an unknown keyword, a wrong binary tag and each
    // missing file.
    auto load = [this](const std::string& path) {
        kAnimation* anim = this->anims->NewMemoryAnimation(path.c_str());
        anim->SetFilename(path.c_str());
        anim->Load();
    };
    EXPECT_DEATH(load(wrongType), "Invalid type kanim1, must be 'kanim2'");
    EXPECT_DEATH(load(unknown), "Unknown keyword frobnicate in kanim2 file .*unknown.kanim2");
    EXPECT_DEATH(load(notKax2), "File .*not.kax2 is not a KAX2 file!");
    EXPECT_DEATH(load(this->dir / "missing.kanim2"),
                 "LoadKanim2\\(\\): Could not open file .*missing");
    EXPECT_DEATH(load(this->dir / "missing.kax2"), "LoadKax2\\(\\): Could not open file .*missing");

    // Code that gives a keyed curve no interpolation type cannot be sampled.
    kAnimation* anim = this->Load(TimeRules(), "ok.kax2");
    ASSERT_NE(nullptr, anim);
    // The type is changed after a valid load, so only sampling meets the keyed curve without a
    // type.
    anim->GetGroupAt(0).GetCurveAt(0).SetIpolType(Curve::None);
    EXPECT_DEATH(SampleOne(anim, 0, 0.0f), "invalid curveIpolType 0!");
    anim->Release();
}

// A bundle hands an animation a byte range of its own file: both formats
// load from there, and broken data only fails the load.
TEST_F(kMemoryAnimationTest, LoadsEitherFormatFromAByteRange)
{
    const kAnimWriter w = TimeRules();
    const std::string junk(37, '#');
    const std::string text = w.ToKanim2();
    const std::string binary = w.ToKax2();
    const std::string broken = "type kanim2\nnonsense\n";
    this->dir.Write("pack.bin", junk + binary + junk + text + broken + junk);
    kFile* file = kFileServer2::Instance()->NewFileObject();
    ASSERT_TRUE(file->Open((this->dir / "pack.bin").c_str(), "rb"));

    struct Case
    {
        const char* name;
        int offset;
        int length;
        bool loads;
        const char* line;
    };
    // The pack holds junk, binary, junk, text, broken text and junk, so the text starts at 2 × 37
    // + the binary size, and the broken text follows it directly.
    const int textAt = int(junk.size() * 2 + binary.size());
    const int brokenAt = textAt + int(text.size());
    // "past the end" asks for 4000 bytes from brokenAt, where only the broken text and 37 junk
    // bytes remain; "nothing" asks for a length of 0.
    const Case cases[] = {
        { "binary", int(junk.size()), int(binary.size()), true, "" },
        { "text", textAt, int(text.size()), true, "" },
        { "unknown keyword", brokenAt, int(broken.size()), false,
          "kMemoryAnimation: 'unknown keyword' (bytes" },
        { "binary cut short", int(junk.size()), int(binary.size()) - 16, false, "do not fit" },
        { "past the end", brokenAt, 4000, false, "the data is cut off" },
        { "nothing", 10, 0, false, "no data there" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->kernel.log.Mute();
        this->kernel.log.Clear();
        kAnimation* anim = this->anims->NewMemoryAnimation(c.name);
        EXPECT_EQ(c.loads, anim->Load(file, c.offset, c.length));
        EXPECT_TRUE(this->kernel.log.Contains(c.line)) << this->kernel.log.GetText();
        if (c.loads) {
            EXPECT_TRUE(anim->IsValid());
            EXPECT_EQ(int(w.keys.size()) * 16, anim->GetByteSize());
            // 1.25 s in group 1 is frame 12.5, which wraps to 2.5.
            EXPECT_TRUE(Near(SampleOne(anim, 1, 1.25f), vector4(2.5f, 1, 0, 0)));
            // A loaded animation is not read again.
            EXPECT_TRUE(anim->Load(file, 0, 1));
        } else {
            // A failed load leaves the animation unloaded with no groups.
            EXPECT_TRUE(anim->IsUnloaded());
            EXPECT_EQ(0, anim->GetNumGroups());
        }
        anim->Release();
    }
    // The file is released only after every animation that read from it.
    file->Release();
}
