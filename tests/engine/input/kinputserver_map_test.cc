/*
 * Checks how kInputServer builds mappings from event strings of the form
 * "device:channel.modifier". Each Map call between BeginMap and EndMap adds or renews one mapping
 * to a target, which is either a named input state or a "script:" command. EndMap removes the
 * mappings the batch did not renew, together with states left without mappings. The tests push
 * events, run flushed frames and read buttons, sliders, mappings, reference counts and the log.
 * The last tests cover the per-frame command limit, length limits and assertions on calls made in
 * the wrong order.
 */
#include "kinputfixture.h"
#include "input/kinpmap.h"
#include "input/kinputstate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const int Keyb0 = kInputEvent::Keyboard;
const int Mouse0 = kInputEvent::Mouse;
const int KeyCtrl = 8;
const int KeyC = 41;

class InputMapTest : public kInputFixture
{
protected:
    InputMapTest()
    {
        // Each test starts from a plain kinputserver with no mappings.
        this->NewServer();
    }

    bool StateObjectExists(const std::string& name)
    {
        // A state's mirror object lives under /sys/share/input/states and can outlive the state
        // itself.
        return nullptr != this->kernel->Lookup(("/sys/share/input/states/" + name).c_str());
    }
};

} // namespace

TEST_F(InputMapTest, ParsesEventStrings)
{
    struct Case
    {
        const char* eventString;
        bool ok;
        int deviceId;
        int type;
        int index;
        int mask;
        const char* message;
    };
    // Keys always get a KeyDown pattern and the mouse button a ButtonDown pattern, whatever the
    // modifier. The modifier only sets the mask, and a missing one gives mask 0. An invalid
    // modifier still maps, with mask 0 and a logged message. An empty expected message means
    // nothing may be logged.
    const Case cases[] = {
        { "keyb0:esc.down", true, Keyb0, kInputEvent::KeyDown, 12, kInpMap::Down, nullptr },
        { "keyb0:space.pressed", true, Keyb0, kInputEvent::KeyDown, 13, kInpMap::Held, nullptr },
        { "keyb0:f12.up", true, Keyb0, kInputEvent::KeyDown, 95, kInpMap::Up, nullptr },
        { "keyb0:0.long", true, Keyb0, kInputEvent::KeyDown, 38, kInpMap::Long, nullptr },
        { "keyb0:a.longdown", true, Keyb0, kInputEvent::KeyDown, 39, kInpMap::LongDown, nullptr },
        { "mouse0:btn2.double", true, Mouse0, kInputEvent::ButtonDown, 2, kInpMap::Double, nullptr },
        { "keyb0:c", true, Keyb0, kInputEvent::KeyDown, KeyC, 0, nullptr },
        // The prefix up to the first '&' is ignored.
        { "keyb0:ctrl&keyb0:c.down", true, Keyb0, kInputEvent::KeyDown, KeyC, kInpMap::Down, nullptr },
        // A '.' before the '&' makes the modifier run up to the '&'.
        { "keyb0:ctrl.down&keyb0:c", true, Keyb0, kInputEvent::KeyDown, KeyC, kInpMap::Down, nullptr },
        { "keyb0:space.Down", true, Keyb0, kInputEvent::KeyDown, 13, 0,
          "kInputServer::Map(keyb0:space.Down,s): invalid modifier 'Down'!\n" },
        { "keyb0:space.", true, Keyb0, kInputEvent::KeyDown, 13, 0,
          "kInputServer::Map(keyb0:space.,s): invalid modifier ''!\n" },
        { "keyb0space.down", false, 0, 0, 0, 0, "':' expected in input event 'keyb0space'\n" },
        { "", false, 0, 0, 0, 0, "':' expected in input event ''\n" },
        { "keyb7:space.down", false, 0, 0, 0, 0, "" },
        { "keyb0:nosuch.down", false, 0, 0, 0, 0, "" },
        { "joy0:+x", false, 0, 0, 0, 0, "" },
        // Names that lead to objects that are no channels.
        { "keyb0:", false, 0, 0, 0, 0, "" },
        { "keyb0:..", false, 0, 0, 0, 0, "" },
        { ":space", false, 0, 0, 0, 0, "" },
        { "keyb0:inst_name/..", false, 0, 0, 0, 0, "" },
    };
    for (const Case& c : cases) {
        this->input->BeginMap();
        this->kernel.log.Clear();
        // Every case maps to "s", so whether that state exists shows whether the mapping was made.
        const bool ok = this->input->Map(c.eventString, "s");
        EXPECT_EQ(c.ok, ok) << c.eventString;
        // A null message skips the log check.
        if (c.message) {
            EXPECT_EQ(c.message, this->kernel.log.GetText()) << c.eventString;
        }
        const kInpMap* m = this->input->FindMapping(c.eventString, "s");
        if (c.ok) {
            ASSERT_TRUE(m) << c.eventString;
            EXPECT_EQ(c.deviceId, m->GetPattern()->GetDeviceId()) << c.eventString;
            EXPECT_EQ(c.type, m->GetPattern()->GetType()) << c.eventString;
            EXPECT_EQ(c.index, m->GetPattern()->GetIndex()) << c.eventString;
            EXPECT_EQ(c.mask, m->GetModifierMask()) << c.eventString;
            EXPECT_TRUE(this->input->GetInputState("s"));
        } else {
            EXPECT_EQ(nullptr, m) << c.eventString;
            // A failed mapping leaves its target uncreated.
            EXPECT_EQ(nullptr, this->input->GetInputState("s")) << c.eventString;
        }
        // The extra empty batch removes the mapping and the state "s", so the next case starts
        // without either.
        this->input->EndMap();
        this->input->BeginMap();
        this->input->EndMap();
    }
}

TEST_F(InputMapTest, PrefixedAndPlainMappingsShareTheChannel)
{
    this->input->BeginMap();
    this->input->Map("keyb0:ctrl&keyb0:c.down", "copy");
    this->input->Map("keyb0:c.down", "c");
    // Without a modifier the mask is 0, so this mapping never becomes active.
    this->input->Map("keyb0:c", "never");
    this->input->EndMap();
    // Ctrl and c go down in the same frame; the ctrl prefix plays no part, so "copy" and "c" turn
    // on together.
    this->Push(kInputEvent::KeyDown, Keyb0, KeyCtrl);
    this->Push(kInputEvent::KeyDown, Keyb0, KeyC);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("copy"));
    EXPECT_TRUE(this->input->GetButton("c"));
    EXPECT_FALSE(this->input->GetButton("never"));
    EXPECT_EQ(0.0f, this->input->GetSlider("never"));
}

TEST_F(InputMapTest, BatchesRenewOrRemoveMappings)
{
    this->Run("/sys/servers/input.beginmap");
    // The script command returns Map's result as "true" or "false".
    EXPECT_EQ("true", this->Run("/sys/servers/input.map keyb0:space.pressed jump"));
    EXPECT_EQ("true", this->Run("/sys/servers/input.map keyb0:space.pressed hop"));
    // The failed Map leaves the state "jump" alone, so it keeps the single reference of its first
    // mapping.
    EXPECT_EQ("false", this->Run("/sys/servers/input.map keyb0:nosuch.down jump"));
    this->Run("/sys/servers/input.endmap");
    ASSERT_TRUE(this->input->GetInputState("jump"));
    EXPECT_EQ(1, this->input->GetInputState("jump")->GetRefCount());
    this->Push(kInputEvent::KeyDown, Keyb0, 13);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("jump"));
    EXPECT_TRUE(this->input->GetButton("hop"));

    // Renewing a mapping keeps it as it is, held key included; the one not
    // renewed goes at the end of the batch, with its state.
    kInpMap* jump = this->input->FindMapping("keyb0:space.pressed", "jump");
    this->input->BeginMap();
    this->input->Map("keyb0:space.pressed", "jump");
    this->input->Map("keyb0:space.pressed", "jump");
    this->input->Map("keyb0:space.down", "hop");
    // Until EndMap runs, the old mapping to "hop" is still found.
    EXPECT_TRUE(this->input->FindMapping("keyb0:space.pressed", "hop"));
    this->input->EndMap();
    // The renewed mapping is the very same object, so its held key carries over.
    EXPECT_EQ(jump, this->input->FindMapping("keyb0:space.pressed", "jump"));
    EXPECT_EQ(nullptr, this->input->FindMapping("keyb0:space.pressed", "hop"));
    // "hop" now holds the single reference of its new space.down mapping.
    EXPECT_EQ(1, this->input->GetInputState("hop")->GetRefCount());
    // Space is still held from the first frame, so "jump" stays on; the new space.down mapping
    // sees no fresh press.
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton("jump"));
    EXPECT_FALSE(this->input->GetButton("hop"));

    // An empty batch removes every mapping and every state; the mirror
    // objects of the states stay.
    this->input->BeginMap();
    this->input->EndMap();
    EXPECT_EQ(nullptr, this->input->GetInputState("jump"));
    EXPECT_EQ(nullptr, this->input->GetInputState("hop"));
    EXPECT_FALSE(this->input->GetButton("jump"));
    EXPECT_TRUE(this->StateObjectExists("jump"));
    EXPECT_TRUE(this->StateObjectExists("hop"));
}

TEST_F(InputMapTest, ScriptTargetsRunWhileActive)
{
    this->Run("set ::hits 0; set ::last {}");
    this->input->BeginMap();
    // A script target creates no state; its command runs in each frame its mapping is active.
    this->input->Map("keyb0:space.pressed", "script:incr ::hits");
    this->input->Map("keyb0:space.up", "script:set ::last up");
    this->input->EndMap();
    EXPECT_EQ(nullptr, this->input->GetInputState("script:incr ::hits"));
    this->Push(kInputEvent::KeyDown, Keyb0, 13);
    this->FlushedFrame();
    this->FlushedFrame();
    this->FlushedFrame();
    this->Push(kInputEvent::KeyUp, Keyb0, 13);
    this->FlushedFrame();
    this->FlushedFrame();
    // Space counts as pressed in the three frames before the key-up, giving 3 hits. The release
    // frame runs the up command once.
    EXPECT_EQ("3", this->Run("set ::hits"));
    EXPECT_EQ("up", this->Run("set ::last"));
}

TEST_F(InputMapTest, AtMostSixteenCommandsRunPerFrame)
{
    this->Run("set ::hits 0");
    this->input->BeginMap();
    // Keys 39 to 58 are the letters a to t through 'a' + key - 39. Each gets its own script
    // mapping and a key-down in the same frame.
    for (int key = 39; key < 39 + 20; key++) {
        std::string ev = "keyb0:" + std::string(1, char('a' + key - 39)) + ".down";
        ASSERT_TRUE(this->input->Map(ev.c_str(), "script:incr ::hits"));
        this->Push(kInputEvent::KeyDown, Keyb0, key);
    }
    this->input->EndMap();
    this->FlushedFrame();
    // Twenty mappings are active in this frame, but hits reaches only 16.
    EXPECT_EQ("16", this->Run("set ::hits"));
    // A command may remap the very batch it came from.
    this->Run("proc Remap {} { /sys/servers/input.beginmap; "
              "/sys/servers/input.map keyb0:z.down {script:set ::z 1}; /sys/servers/input.endmap }");
    this->input->BeginMap();
    this->input->Map("keyb0:space.down", "script:Remap");
    this->input->Map("keyb0:space.down", "script:incr ::hits");
    this->input->EndMap();
    // Remap runs first and replaces the batch, yet the incr command from the same frame still
    // runs, taking hits from 16 to 17.
    this->Push(kInputEvent::KeyDown, Keyb0, 13);
    this->FlushedFrame();
    EXPECT_EQ("17", this->Run("set ::hits"));
    EXPECT_EQ(nullptr, this->input->FindMapping("keyb0:space.down", "script:Remap"));
    // Key 64 is 'a' + 25, the z that the new batch maps.
    this->Push(kInputEvent::KeyDown, Keyb0, 64);
    this->FlushedFrame();
    EXPECT_EQ("1", this->Run("set ::z"));
}

TEST_F(InputMapTest, OverlongStringsAreRefused)
{
    this->input->BeginMap();
    const std::string target(600, 't');
    this->kernel.log.Clear();
    // A 600-character target is refused with a log message and creates no state.
    EXPECT_FALSE(this->input->Map("keyb0:space.down", target.c_str()));
    EXPECT_TRUE(this->kernel.log.Contains("mapping strings too long"));
    EXPECT_EQ(nullptr, this->input->GetInputState(target.c_str()));
    // Event strings are cut to 63 characters before they are read.
    std::string ev = "keyb0:space.down";
    ev += std::string(100, 'x');
    EXPECT_TRUE(this->input->Map(ev.c_str(), "cut"));
    // "keyb0:space.down" has 16 characters, so the cut keeps 47 x's. The modifier becomes "down"
    // followed by those x's, which is invalid, so the mapping gets mask 0 and "cut" never turns
    // on.
    const std::string modifier = "invalid modifier 'down" + std::string(47, 'x') + "'!";
    EXPECT_TRUE(this->kernel.log.Contains(modifier.c_str()));
    // A state name too long for a mirror object still works.
    const std::string longState(490, 's');
    EXPECT_TRUE(this->input->Map("keyb0:space.down", longState.c_str()));
    // A state without a name could never be found.
    this->kernel.log.Clear();
    EXPECT_FALSE(this->input->Map("keyb0:space.down", ""));
    EXPECT_EQ("kInputServer::Map(keyb0:space.down,): empty target!\n", this->kernel.log.GetText());
    // The bare "script:" prefix is accepted.
    EXPECT_TRUE(this->input->Map("keyb0:space.down", "script:"));
    this->input->EndMap();
    this->Push(kInputEvent::KeyDown, Keyb0, 13);
    this->FlushedFrame();
    EXPECT_TRUE(this->input->GetButton(longState.c_str()));
    EXPECT_FALSE(this->input->GetButton("cut"));
}

TEST_F(InputMapTest, BatchOrderIsChecked)
{
    // Map and EndMap outside a batch, a second BeginMap inside one and a null event string each
    // trip an assertion.
    EXPECT_DEATH(this->input->Map("keyb0:space.down", "s"), "");
    EXPECT_DEATH(this->input->EndMap(), "");
    this->input->BeginMap();
    EXPECT_DEATH(this->input->BeginMap(), "");
    EXPECT_DEATH(this->input->Map(nullptr, "s"), "");
    this->input->EndMap();
}
