#include "kinputfixture.h"
#include "input/kinpmap.h"
#include "input/kinputstate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

const int Keyb0 = kInputEvent::Keyboard;
const int KeySpace = 13;
const int KeyC = 41;

/// The start-up script's batch: one state per modifier of the space key,
/// and a script command counting the presses.
const char* const MapScript =
    "proc OnMapInput {} {\n"
    "    set in /sys/servers/input\n"
    "    $in.beginmap\n"
    "    foreach m {pressed down up long longdown double} {\n"
    "        $in.map keyb0:space.$m $m\n"
    "    }\n"
    "    $in.map keyb0:space.down {script:incr ::downs}\n"
    "    $in.endmap\n"
    "}\n";

const char* const Modifiers[] = { "pressed", "down", "up", "long", "longdown", "double" };
const int NumModifiers = 6;

class InpMapTest : public kInputFixture
{
protected:
    InpMapTest()
    {
        this->Run(MapScript);
    }

    /// A fresh server at time 0 with the batch of the start-up script.
    void Restart()
    {
        if (this->input) {
            this->input->Release();
        }
        this->NewServer();
        this->kernel->GetTimeServer()->SetTime(0.0);
        this->Run("OnMapInput; set ::downs 0");
    }

    /// Runs one frame of a sequence: D a key-down of space, U a key-up, F a
    /// focus change before the frame, - nothing. The frame's events are
    /// flushed afterwards.
    void RunFrame(const std::string& token)
    {
        for (char c : token) {
            if ('D' == c) {
                this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
            } else if ('U' == c) {
                this->Push(kInputEvent::KeyUp, Keyb0, KeySpace);
            } else if ('F' == c) {
                this->input->ResetOnFocusChange();
            }
        }
        this->FlushedFrame();
    }
};

std::vector<std::string> Split(const std::string& frames)
{
    std::vector<std::string> tokens;
    std::istringstream in(frames);
    std::string t;
    while (in >> t) {
        tokens.push_back(t);
    }
    return tokens;
}

} // namespace

TEST_F(InpMapTest, ModifiersFollowTheEventTable)
{
    struct Sequence
    {
        const char* what;
        const char* frames;
        // pressed, down, up, long, longdown, double: one digit per frame.
        const char* active[NumModifiers];
    };
    // Frame n runs at n / 4 seconds; a hold is long after more than 1 s,
    // presses closer than 0.5 s are double.
    const Sequence sequences[] = {
        { "a long hold", "D - - - - - - - U -",
          { "1111111100", "1000000000", "0000000010", "0000011100", "0000010000", "0000000000" } },
        { "quick taps, each double of the one before", "DU DU DU - - DU",
          { "000000", "111001", "111001", "000000", "000000", "011000" } },
        { "repeated key-downs while held", "D D DD U",
          { "1110", "1000", "0001", "0000", "0000", "0000" } },
        { "a focus change releases a held key", "D - F -",
          { "1100", "1000", "0010", "0000", "0000", "0000" } },
        { "a second long hold is long again", "D - - - - - U D - - - - - U",
          { "11111101111110", "10000001000000", "00000010000001", "00000100000010", "00000100000010",
            "00000000000000" } },
        { "a press half a second after the last is single", "DU - DU",
          { "000", "101", "101", "000", "000", "000" } },
    };
    for (const Sequence& seq : sequences) {
        this->Restart();
        const std::vector<std::string> frames = Split(seq.frames);
        std::string got[NumModifiers];
        for (const std::string& frame : frames) {
            this->RunFrame(frame);
            for (int m = 0; m < NumModifiers; m++) {
                got[m] += this->input->GetButton(Modifiers[m]) ? '1' : '0';
            }
        }
        int downs = 0;
        for (int m = 0; m < NumModifiers; m++) {
            EXPECT_EQ(seq.active[m], got[m]) << seq.what << ": " << Modifiers[m];
        }
        for (char c : std::string(seq.active[1])) {
            downs += ('1' == c) ? 1 : 0;
        }
        // The mapped command ran once per frame of its mapping's activity.
        EXPECT_EQ(std::to_string(downs), this->Run("set ::downs")) << seq.what;
    }
}

TEST_F(InpMapTest, AnUnflushedEventCountsAgain)
{
    this->Restart();
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    this->Push(kInputEvent::KeyUp, Keyb0, KeySpace);
    this->Frame();
    EXPECT_TRUE(this->input->GetButton("up"));
    // Nobody flushed the key-up: the next frame sees the release again.
    this->Frame();
    EXPECT_TRUE(this->input->GetButton("up"));
    this->input->FlushEvents();
    this->Frame();
    EXPECT_FALSE(this->input->GetButton("up"));
}

TEST_F(InpMapTest, SettingsApplyToMappingsMadeAfterwards)
{
    this->Restart();
    this->input->SetLongPressedTime(0.1);
    this->input->SetDoubleClickTime(2.0);
    // Renewed mappings keep their times.
    this->Run("OnMapInput");
    const kInpMap* old = this->input->FindMapping("keyb0:space.long", "long");
    ASSERT_TRUE(old);
    EXPECT_EQ(1.0, old->GetLongPressedTime());
    EXPECT_EQ(0.5, old->GetDoubleClickTime());
    this->input->BeginMap();
    this->input->Map("keyb0:c.long", "clong");
    this->input->Map("keyb0:space.long", "long");
    this->input->EndMap();
    const kInpMap* made = this->input->FindMapping("keyb0:c.long", "clong");
    ASSERT_TRUE(made);
    EXPECT_EQ(0.1, made->GetLongPressedTime());
    EXPECT_EQ(2.0, made->GetDoubleClickTime());
    // With 0.1 s the hold is long one frame after the press.
    this->Push(kInputEvent::KeyDown, Keyb0, KeyC);
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("clong"));
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("clong"));
}

TEST_F(InpMapTest, StateSwitchAndCommandsOfOneMapping)
{
    this->Restart();
    kInputState* a = this->input->AddInputState("a");
    kInputState* b = this->input->AddInputState("b");
    kInpMap* m = this->input->FindMapping("keyb0:space.pressed", "pressed");
    ASSERT_TRUE(m);
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    ASSERT_TRUE(m->GetStateFlags() & kInpMap::Held);

    m->SetInputState(a);
    EXPECT_EQ(1, a->GetRefCount());
    // The old state lost its only mapping and is gone.
    EXPECT_EQ(nullptr, this->input->GetInputState("pressed"));
    // Switching targets released the held key.
    this->FlushedFrame();
    EXPECT_EQ(kInpMap::Up, m->GetStateFlags());
    m->SetInputState(a);
    EXPECT_EQ(1, a->GetRefCount());
    m->SetInputState(b);
    EXPECT_EQ(nullptr, this->input->GetInputState("a"));
    m->SetCmd("incr ::downs");
    EXPECT_EQ(nullptr, m->GetInputState());
    EXPECT_EQ(nullptr, this->input->GetInputState("b"));
    EXPECT_STREQ("incr ::downs", m->GetCmd());
    m->SetInputState(this->input->AddInputState("c"));
    EXPECT_EQ(nullptr, m->GetCmd());
    EXPECT_DEATH(m->ClearCmd(), "");
}

TEST_F(InpMapTest, ActivityIsOnlyKnownAfterTheFrameUpdate)
{
    kInpMap m("test", nullptr, kNew(kInputEvent), 1.0, 0.5, kInpMap::Down);
    EXPECT_DEATH(m.IsActive(), "");
    m.BeginFrame(1.0);
    kInputEvent press;
    press.SetType(kInputEvent::KeyDown);
    m.TakeEvent(&press);
    m.Update();
    EXPECT_TRUE(m.IsActive());
    EXPECT_EQ(kInpMap::Held | kInpMap::Down, m.GetStateFlags());
}
