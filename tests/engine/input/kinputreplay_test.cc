/*
 * Exercises kInputReplay, which holds a step, a seed and records of input events tagged with frame
 * numbers. Format and Parse convert between records and a line-based text form, and Save and Load
 * put that text in a file. Play feeds the records to the input server on a clock locked to the
 * replay's step, and StartRecording collects events from live frames. The fixture maps space held
 * to "fire". Its Run helper plays a replay to the end and traces each frame's time, fire button
 * and a random draw, so two playbacks can be compared line by line.
 */
#include "kinputfixture.h"
#include "input/kinputreplay.h"
#include "kernel/kfileserver2.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const int Keyb0 = kInputEvent::Keyboard;
const int KeySpace = 13;

class InputReplayTest : public kInputFixture
{
protected:
    InputReplayTest()
    {
        this->NewServer();
        this->input->BeginMap();
        this->input->Map("keyb0:space.pressed", "fire");
        this->input->EndMap();
    }

    /// Runs frames until the replay is done and a few more; per frame the
    /// time, the "fire" button and a draw of the random generator.
    std::vector<std::string> Run(kInputReplay& replay, int extraFrames)
    {
        std::vector<std::string> trace;
        replay.Play(this->input);
        int after = 0;
        // With extraFrames 2, the loop runs until the replay has finished and then two more
        // frames. after grows only when IsFinished is already true before a frame.
        while (after < extraFrames || !replay.IsFinished()) {
            after += replay.IsFinished() ? 1 : 0;
            this->FlushedFrame();
            trace.push_back(std::to_string(this->kernel->GetTimeServer()->GetTime()) + " " +
                            (this->input->GetButton("fire") ? "fire" : "-") + " " +
                            std::to_string(kRand()));
        }
        replay.Stop();
        return trace;
    }

    static kInputReplay::Record Key(int frame, int type)
    {
        // A key record leaves value and the coordinate fields at zero.
        return kInputReplay::Record{frame, type, Keyb0, KeySpace, 0.0f, 0, 0, 0.0f, 0.0f};
    }
};

} // namespace

TEST_F(InputReplayTest, TextFormRoundTrips)
{
    kInputReplay replay;
    replay.SetStep(0.02);
    replay.SetSeed(42);
    replay.AddRecord(Key(3, kInputEvent::KeyDown));
    replay.AddRecord(kInputReplay::Record{5, kInputEvent::AxisMoved, kInputEvent::Joystick + 1, 2,
                                          0.123456789f, 0, 0, 0.0f, 0.0f});
    replay.AddRecord(kInputReplay::Record{5, kInputEvent::MouseMove, kInputEvent::Mouse, 0, 0.0f,
                                          320, 240, 0.5f, 0.25f});
    replay.AddRecord(Key(9, kInputEvent::KeyUp));
    const kString text = replay.Format();
    // The text form starts with the step and seed lines, followed by one line per record: frame,
    // type name, device id in hex, index and five value fields.
    EXPECT_EQ(0u, std::string(text.Get()).find("step 0.02\nseed 42\n3 keydown 0x10000 13 0 0 0 0 0\n"))
        << text.Get();

    kInputReplay back;
    ASSERT_TRUE(back.Parse(text.Get(), "text"));
    EXPECT_EQ(42u, back.GetSeed());
    EXPECT_FLOAT_EQ(0.02f, float(back.GetStep()));
    ASSERT_EQ(4, back.GetNumRecords());
    // The float must come back bit for bit, so Format writes enough digits.
    EXPECT_EQ(0.123456789f, back.GetRecordAt(1).value);
    EXPECT_EQ(kInputEvent::Joystick + 1, back.GetRecordAt(1).deviceId);
    EXPECT_EQ(240, back.GetRecordAt(2).absY);
    EXPECT_EQ(0.25f, back.GetRecordAt(2).relY);
    // Formatting the parsed replay must reproduce the text exactly, including the order of the two
    // records at frame 5.
    EXPECT_STREQ(text.Get(), back.Format().Get());
}

TEST_F(InputReplayTest, BadLinesRefuseTheReplayNamingTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"step 0.02\n\n1 keydown 0x10000 13 0 0 0 0\n", "src line 3: cannot read"},
        {"1 press 0x10000 13 0 0 0 0 0\n", "src line 1: cannot read"},
        {"1 keydown 10000z 13 0 0 0 0 0\n", "src line 1: cannot read"},
        {"4 keydown 0x10000 13 0 0 0 0 0\n3 keyup 0x10000 13 0 0 0 0 0\n", "src line 2: cannot read"},
        {"-1 keydown 0x10000 13 0 0 0 0 0\n", "src line 1: cannot read"},
        {"step 0\n", "src line 1: cannot read"},
        {"seed many\n", "src line 1: cannot read"},
    };
    for (const Case& c : cases) {
        this->kernel.log.Clear();
        kInputReplay replay;
        // The record added beforehand is gone after the failing Parse, so a failed Parse leaves no
        // records.
        replay.AddRecord(Key(0, kInputEvent::KeyDown));
        EXPECT_FALSE(replay.Parse(c.text, "src")) << c.text;
        EXPECT_EQ(0, replay.GetNumRecords()) << c.text;
        EXPECT_TRUE(this->kernel.log.Contains(c.message)) << c.text;
    }
    kInputReplay replay;
    // '#' starts a comment to the end of the line, even after a value, and blank lines are
    // skipped.
    EXPECT_TRUE(replay.Parse("# a comment\n\nstep 0.5  # half a second\nseed 3\n", "src"));
    EXPECT_EQ(0.5, replay.GetStep());
}

TEST_F(InputReplayTest, EventsArriveAtTheirFramesOnTheLockedClockAndRepeatExactly)
{
    kInputReplay replay;
    replay.SetStep(0.1);
    replay.SetSeed(7);
    replay.AddRecord(Key(2, kInputEvent::KeyDown));
    replay.AddRecord(Key(4, kInputEvent::KeyUp));

    // With step 0.1 and records at frames 2 and 4, the run yields seven frames. Fire is on in
    // trace entries 2 and 3, and the first frame already stands at 0.1.
    const std::vector<std::string> first = this->Run(replay, 2);
    ASSERT_EQ(7u, first.size());
    const char* fire[] = {"-", "-", "fire", "fire", "-", "-", "-"};
    for (size_t i = 0; i < first.size(); i++) {
        EXPECT_NE(std::string::npos, first[i].find(std::string(" ") + fire[i] + " ")) << i << ": " << first[i];
    }
    EXPECT_EQ(0u, first[0].find("0.1")) << first[0];
    EXPECT_EQ(0.0, this->kernel->GetTimeServer()->GetLockDeltaT()) << "Stop unlocks the clock";

    // A key the real keyboard produces while the replay plays is not seen.
    replay.Play(this->input);
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    EXPECT_FALSE(this->input->GetButton("fire"));
    replay.Stop();

    // The second run must repeat times, buttons and random draws exactly.
    EXPECT_EQ(first, this->Run(replay, 2));
}

TEST_F(InputReplayTest, ARecordingPlaysBackAsItWasMadeAndSurvivesAFile)
{
    kInputReplay recorder;
    recorder.SetStep(0.25);
    recorder.SetSeed(11);
    recorder.StartRecording(this->input);
    // The first frame has no event, so the key-down in the second frame is recorded as frame 1 and
    // the key-up in the fourth as frame 3.
    this->FlushedFrame();
    this->Push(kInputEvent::KeyDown, Keyb0, KeySpace);
    this->FlushedFrame();
    this->Push(kInputEvent::AxisMoved, kInputEvent::Joystick, 1, 0.75f);
    this->FlushedFrame();
    this->Push(kInputEvent::KeyUp, Keyb0, KeySpace);
    this->FlushedFrame();
    recorder.Stop();
    ASSERT_EQ(3, recorder.GetNumRecords());
    EXPECT_EQ(1, recorder.GetRecordAt(0).frame);
    EXPECT_EQ(3, recorder.GetRecordAt(2).frame);
    EXPECT_EQ(0.75f, recorder.GetRecordAt(1).value);

    kTestTempDir dir;
    const std::string file = dir / "run.replay";
    ASSERT_TRUE(recorder.Save(file.c_str()));
    kInputReplay replay;
    ASSERT_TRUE(replay.Load(file.c_str()));
    EXPECT_STREQ(recorder.Format().Get(), replay.Format().Get());
    // With no extra frames, the trace holds the four frames of the recording: fire on in entry 1,
    // as recorded, and off again in entry 3.
    const std::vector<std::string> trace = this->Run(replay, 0);
    ASSERT_EQ(4u, trace.size());
    EXPECT_NE(std::string::npos, trace[1].find(" fire "));
    EXPECT_NE(std::string::npos, trace[3].find(" - "));

    this->kernel.log.Clear();
    EXPECT_FALSE(replay.Load((dir / "missing.replay").c_str()));
    EXPECT_TRUE(this->kernel.log.Contains("cannot open replay file"));
}
