// The console: the edit line, the history, running commands, which keys
// it keeps from the game, its script commands, the trigger key through
// the input server, what it draws (console and watchers) and, on OpenGL,
// a rendered console frame.
#include "common/ktestcall.h"
#include "common/ktestkernel.h"
#include "common/ktestskip.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "input/kinputclasses.h"
#include "input/kinputevent.h"
#include "input/kinputserver.h"
#include "kernel/kclass.h"
#include "kernel/kenv.h"
#include "kernel/klinebuffer.h"
#include "kernel/ktimeserver.h"
#include "misc/kconserver.h"
#include "misc/kmiscclasses.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"

#include <stb/stb_image.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// The test log that also keeps a ring of lines, as the program's does.
class kLineLog : public kTestLogHandler
{
public:
    // The arguments are copied with va_copy because vsnprintf uses them up and the base Print must
    // still walk them. The ring gets at most 2047 characters of each message, while the base
    // handler gets all of it.
    void Print(const char* format, va_list args) override
    {
        va_list copy;
        va_copy(copy, args);
        char buf[2048];
        vsnprintf(buf, sizeof(buf), format, copy);
        va_end(copy);
        this->lines->Put(buf);
        kTestLogHandler::Print(format, args);
    }
    // The console reads the lines it draws from here, so the drawing tests see exactly what
    // kPrintf sent through this handler.
    kLineBuffer* GetLineBuffer() override
    {
        return this->lines.get();
    }
    /// Forgets the text and the lines.
    void Reset()
    {
        // Drawing tests call this after setup, so only the lines they print themselves are in the
        // ring.
        this->Clear();
        this->lines.reset(new kLineBuffer());
    }

    std::unique_ptr<kLineBuffer> lines{ new kLineBuffer() };
};

/// A graphics server that keeps the texts queued on it.
class kTextRecorder : public kGfxServer2
{
public:
    struct Queued
    {
        std::string text;
        vector4 color;
        float x;
        float y;
    };

    // Only the display mode and Text are overridden; the drawing tests rely on the mode's height,
    // with 160 pixels giving 10 rows.
    void SetDisplayMode(const kDisplayMode2& mode) override
    {
        this->displayMode = mode;
    }
    const kDisplayMode2& GetDisplayMode() const override
    {
        return this->displayMode;
    }
    // Records each text with its colour and position instead of drawing it, in the order Render
    // queues them.
    void Text(const kString& text, const vector4& color, float x, float y) override
    {
        this->queued.push_back({ text.Get(), color, x, y });
    }

    std::vector<Queued> queued;
    kDisplayMode2 displayMode;

    static const kClassModule Module;
};

// Registers the recorder under kgfxserver2 with its own instance size, so
// kernel->New("ktextrecorder", ...) builds a kTextRecorder that Render reaches at
// /sys/servers/gfx.
bool InitRecorderClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTextRecorder");
    cl->SetInstanceSize(sizeof(kTextRecorder));
    ks->AddClass("kgfxserver2", cl);
    return true;
}

kRoot* NewRecorder()
{
    return kNew(kTextRecorder);
}

const kClassModule kTextRecorder::Module = { "ktextrecorder", InitRecorderClass, NewRecorder };

// The keyboard device id and the key indices as these tests send them; F12 is F1 plus 11, the same
// sum the kept-keys table uses.
const int Keyb0 = kInputEvent::Keyboard;
const int KeyTab = 5;
const int KeyEsc = 12;
const int KeyF1 = 84;
const int KeyF12 = 95;

/// One input event of a script of typing.
struct Stroke
{
    // type is a kInputEvent type; index is a key index for key events and a character code for
    // Char events.
    int type;
    int index;
};

std::vector<Stroke> Chars(const char* text)
{
    std::vector<Stroke> strokes;
    for (const char* c = text; *c; c++) {
        // The byte goes through uchar, so Latin-1 bytes above 127 become codes 128 to 255 instead
        // of negative numbers.
        strokes.push_back({ kInputEvent::Char, uchar(*c) });
    }
    return strokes;
}

std::vector<Stroke> Down(int key)
{
    return { { kInputEvent::KeyDown, key } };
}

std::vector<Stroke> Up(int key)
{
    return { { kInputEvent::KeyUp, key } };
}

// a is taken by value, so the result is a copy of the left side extended by b, and neither
// argument changes.
std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class kConServerTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        this->lineLog.Mute();
        // Both handlers are muted; the line log is installed so everything printed, including
        // command output and errors, lands in its ring and its text.
        kernel->SetLogHandler(&this->lineLog);
        kAddModules(kernel.Get(), kScriptClasses);
        kAddModules(kernel.Get(), kInputClasses);
        kAddModules(kernel.Get(), kMiscClasses);
        this->tcl = static_cast<kTclServer*>(kernel->New("ktclserver", "/sys/servers/script"));
        this->input = static_cast<kInputServer*>(kernel->New("kinputserver", "/sys/servers/input"));
        this->con = static_cast<kConServer*>(kernel->New("kconserver", "/sys/servers/console"));
        // Connects the input server to the console's trigger; TearDown sets it back to null so no
        // later test reaches a released console.
        kInputServer::SetConsoleTrigger(kConServer::InputTrigger);
    }
    void TearDown() override
    {
        kInputServer::SetConsoleTrigger(nullptr);
        // gfx is set only by the drawing tests, so each pointer is checked before release; the
        // console goes before the input and script servers that were made ahead of it.
        for (kRoot* o : { static_cast<kRoot*>(this->gfx), static_cast<kRoot*>(this->con),
                          static_cast<kRoot*>(this->input), static_cast<kRoot*>(this->tcl) }) {
            if (o) {
                o->Release();
            }
        }
        // The kernel's own handler is put back before lineLog is destroyed with the fixture.
        kernel->SetLogHandler(&kernel.log);
    }
    void Type(const std::vector<Stroke>& strokes)
    {
        for (const Stroke& s : strokes) {
            // Events go straight to HandleEvent, past the input server, so neither the mappings
            // nor the open state play a part; the editing cases never open the console.
            kInputEvent e;
            e.SetType(s.type);
            e.SetDeviceId(Keyb0);
            e.SetIndex(s.index);
            this->con->HandleEvent(e);
        }
    }
    void Enter(const char* line)
    {
        this->Type(Chars(line) + Down(kConServer::KeyReturn));
    }
    kInputEvent* Push(int type, int index)
    {
        // The event is queued on the input server, and its pointer is returned so a test can read
        // IsHandled before FlushEvents.
        kInputEvent* e = this->input->NewEvent();
        e->SetType(type);
        e->SetDeviceId(Keyb0);
        e->SetIndex(index);
        this->input->LinkEvent(e);
        return e;
    }
    kTextRecorder* MakeRecorder(int height)
    {
        kAddModules(kernel.Get(), kResourceClasses);
        kAddModules(kernel.Get(), kGfx2Classes);
        kernel->AddModule(kTextRecorder::Module);
        this->gfx = kernel->New("ktextrecorder", "/sys/servers/gfx");
        kTextRecorder* recorder = static_cast<kTextRecorder*>(this->gfx);
        kDisplayMode2 mode;
        // The width is four thirds of the height: 160 gives 213.
        mode.SetWidth(ushort(height * 4 / 3));
        mode.SetHeight(ushort(height));
        recorder->SetDisplayMode(mode);
        return recorder;
    }

    kLineLog lineLog;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kConServer* con = nullptr;
    kRoot* gfx = nullptr;
};

//--- edit line -------------------------------------------------------------------------

TEST_F(kConServerTest, EditingKeysChangeTheLineAndTheCursor)
{
    struct Case
    {
        const char* name;
        std::vector<Stroke> strokes;
        const char* line;
        int cursor;
    };
    // Insert switches to overwrite, which replaces the character under the cursor and appends at
    // the end. Backspace at 0 and delete at the end change nothing.
    const Case cases[] = {
        { "insert", Chars("abc") + Down(kConServer::KeyHome) + Chars("x"), "xabc", 1 },
        { "overwrite", Chars("abc") + Down(kConServer::KeyInsert) + Down(kConServer::KeyHome) + Chars("x"),
          "xbc", 1 },
        { "overwrite at the end", Down(kConServer::KeyInsert) + Chars("ab"), "ab", 2 },
        { "backspace", Chars("abc") + Down(kConServer::KeyLeft) + Down(kConServer::KeyBack), "ac", 1 },
        { "backspace at the start", Chars("ab") + Down(kConServer::KeyHome) + Down(kConServer::KeyBack), "ab",
          0 },
        { "delete", Chars("abc") + Down(kConServer::KeyHome) + Down(kConServer::KeyDelete), "bc", 0 },
        { "delete at the end", Chars("abc") + Down(kConServer::KeyDelete), "abc", 3 },
        { "end", Chars("abc") + Down(kConServer::KeyHome) + Down(kConServer::KeyEnd), "abc", 3 },
        { "left stops at 0", Chars("a") + Down(kConServer::KeyLeft) + Down(kConServer::KeyLeft), "a", 0 },
        { "right stops at the end", Chars("a") + Down(kConServer::KeyRight), "a", 1 },
        { "word left", Chars("set a b") + Down(kConServer::KeyCtrl) + Down(kConServer::KeyLeft), "set a b", 6 },
        { "word left twice",
          Chars("set a b") + Down(kConServer::KeyCtrl) + Down(kConServer::KeyLeft) + Down(kConServer::KeyLeft),
          "set a b", 4 },
        { "ctrl released",
          Chars("set a b") + Down(kConServer::KeyCtrl) + Up(kConServer::KeyCtrl) + Down(kConServer::KeyLeft),
          "set a b", 6 },
        { "word right",
          Chars("set  a b") + Down(kConServer::KeyHome) + Down(kConServer::KeyCtrl) + Down(kConServer::KeyRight),
          "set  a b", 5 },
        { "word right to the end",
          Chars("set a") + Down(kConServer::KeyHome) + Down(kConServer::KeyCtrl) + Down(kConServer::KeyRight) +
              Down(kConServer::KeyRight),
          "set a", 5 },
        { "control characters", Chars("a\tb"), "ab", 2 },
        { "latin-1", Chars("\xe4\xdf"), "\xe4\xdf", 2 },
    };
    // Each case gets a new console, so no line, cursor, insert mode or Ctrl state carries over
    // from the case before.
    for (const Case& c : cases) {
        // A new console per case.
        this->con->Release();
        this->con = static_cast<kConServer*>(kernel->New("kconserver", "/sys/servers/console"));
        // Word left from the end of "set a b" (cursor 7) stops at 6, the start of "b", and then at
        // 4; word right from 0 in "set  a b" skips both spaces to 5; a Tab character is dropped.
        this->Type(c.strokes);
        EXPECT_STREQ(c.line, this->con->GetEditLine()) << c.name;
        EXPECT_EQ(c.cursor, this->con->GetCursor()) << c.name;
    }
}

TEST_F(kConServerTest, AFullLineKeepsItsLastPlaceForTheTerminator)
{
    const std::string many(600, 'a');
    this->Type(Chars(many.c_str()));
    // Of the 600 typed characters only EditLineSize - 1 are kept, and the rest are dropped without
    // moving the cursor past them.
    EXPECT_EQ(size_t(kConServer::EditLineSize - 1), strlen(this->con->GetEditLine()));
    EXPECT_EQ(kConServer::EditLineSize - 1, this->con->GetCursor());
    // Typing in front pushes the last character out.
    this->Type(Down(kConServer::KeyHome) + Chars("b"));
    const std::string line = this->con->GetEditLine();
    EXPECT_EQ(size_t(kConServer::EditLineSize - 1), line.size());
    EXPECT_EQ('b', line[0]);
    EXPECT_EQ(1, this->con->GetCursor());
}

//--- history and running ---------------------------------------------------------

TEST_F(kConServerTest, HistoryWalksBackAndForthOverWholeCommands)
{
    const std::string longCommand = "set x {" + std::string(100, 'y') + "}";
    this->Enter("set a 1");
    this->Enter(longCommand.c_str());
    this->Enter("set b 2");
    // The long command is over 100 characters and must come back from the history whole.
    ASSERT_EQ(3, this->con->GetHistory().Size());
    struct Case
    {
        int key;
        std::string line;
    };
    // Up walks from the newest entry to the oldest and stays there; Down walks back, and one step
    // past the newest gives an empty line. Each step puts the cursor at the end of the line.
    const Case walk[] = {
        { kConServer::KeyUp, "set b 2" },     { kConServer::KeyUp, longCommand },
        { kConServer::KeyUp, "set a 1" },     { kConServer::KeyUp, "set a 1" },
        { kConServer::KeyDown, longCommand }, { kConServer::KeyDown, "set b 2" },
        { kConServer::KeyDown, "" },          { kConServer::KeyDown, "" },
    };
    for (const Case& c : walk) {
        this->Type(Down(c.key));
        EXPECT_EQ(c.line, this->con->GetEditLine());
        EXPECT_EQ(int(c.line.size()), this->con->GetCursor());
    }
    // Running a line from the history starts the walk at the newest again.
    this->Type(Down(kConServer::KeyUp) + Down(kConServer::KeyUp) + Down(kConServer::KeyReturn));
    // The line that was run is appended again as the newest entry, so the next Up finds it first.
    EXPECT_STREQ(longCommand.c_str(), this->con->GetHistory().Back().Get());
    this->Type(Down(kConServer::KeyUp));
    EXPECT_EQ(longCommand, this->con->GetEditLine());
}

TEST_F(kConServerTest, TheHistoryKeepsTheNewestCommands)
{
    for (int i = 0; i < kConServer::MaxHistory + 10; i++) {
        this->Enter(("set v " + std::to_string(i)).c_str());
    }
    ASSERT_EQ(kConServer::MaxHistory, this->con->GetHistory().Size());
    // After MaxHistory + 10 commands, the ten oldest (0 to 9) have been dropped, so the oldest
    // kept is "set v 10".
    EXPECT_STREQ("set v 10", this->con->GetHistory()[0].Get());
}

TEST_F(kConServerTest, ReturnPrintsThePromptAndRunsTheLine)
{
    this->Enter("expr {6 * 7}");
    // The echo is the prompt "/> " followed by the line, then the command's result on its own
    // line.
    EXPECT_TRUE(this->lineLog.Contains("/> expr {6 * 7}\n42\n"));
    EXPECT_STREQ("", this->con->GetEditLine());
    EXPECT_EQ(0, this->con->GetCursor());

    // An empty line prints the prompt and nothing else.
    this->lineLog.Clear();
    this->Enter("");
    EXPECT_EQ("/> \n", this->lineLog.GetText());
    // Only the earlier command is in the history; the empty line is not added.
    EXPECT_EQ(1, this->con->GetHistory().Size());

    // A failing command prints the error; the program goes on, and errors
    // are fatal again afterwards.
    this->lineLog.Clear();
    this->Enter("nosuchcommand 1 2");
    EXPECT_TRUE(this->lineLog.Contains("unknown command 'nosuchcommand'")) << this->lineLog.GetText();
    EXPECT_TRUE(this->tcl->GetFailOnError());
}

//--- keys kept from the game ----------------------------------------------------

TEST_F(kConServerTest, TheOpenConsoleKeepsItsKeysFromTheMappings)
{
    struct Case
    {
        int type;
        int index;
        bool kept;
    };
    // The cases are pushed through the input server in order, and kept says whether the open
    // console marks the event handled. Letters, digits, space, shift, backspace, delete, numpad
    // keys and printable characters are kept. A Tab character, Tab, Esc, function keys, the
    // Windows key and mouse buttons stay with the game.
    const Case cases[] = {
        { kInputEvent::KeyDown, 39, true },        // a
        { kInputEvent::KeyUp, 64, true },          // z
        { kInputEvent::KeyDown, 29, true },        // 1
        { kInputEvent::KeyDown, kConServer::KeySpace, true },
        { kInputEvent::KeyDown, kConServer::KeyShift, true },
        { kInputEvent::KeyUp, kConServer::KeyBack, true },
        { kInputEvent::KeyDown, kConServer::KeyDelete, true },
        { kInputEvent::KeyDown, 68, true },        // num0
        { kInputEvent::KeyDown, 83, true },        // divide
        { kInputEvent::Char, 'a', true },
        { kInputEvent::Char, ' ', true },
        { kInputEvent::Char, 9, false },
        { kInputEvent::KeyDown, KeyTab, false },
        { kInputEvent::KeyDown, KeyEsc, false },
        { kInputEvent::KeyDown, KeyF1, false },
        { kInputEvent::KeyDown, 65, false },       // lwin
        { kInputEvent::KeyDown, 84 + 11, false },  // f12
        { kInputEvent::ButtonDown, 0, false },
    };
    std::vector<kInputEvent*> events;
    for (const Case& c : cases) {
        events.push_back(this->Push(c.type, c.index));
    }
    // Closed, the console's Trigger leaves every queued event unhandled.
    this->con->Trigger();
    for (kInputEvent* e : events) {
        EXPECT_FALSE(e->IsHandled()) << "closed, event " << e->GetIndex();
    }
    // Opening and triggering again marks exactly the kept events handled; they are still queued
    // because nothing flushed them in between.
    this->con->Open();
    this->con->Trigger();
    for (size_t i = 0; i < events.size(); i++) {
        EXPECT_EQ(cases[i].kept, events[i]->IsHandled()) << "event " << i;
    }
    // FlushEvents clears the queue before TearDown releases the input server.
    this->input->FlushEvents();
}

TEST_F(kConServerTest, TheTriggerKeyOpensAndClosesTheConsoleThroughTheInputServer)
{
    kTimeServer* ts = kernel->GetTimeServer();
    // A fixed step of 0.25 from time 0 gives each frame a known time for the input server.
    ts->LockDeltaT(0.25);
    ts->SetTime(0.0);
    this->input->BeginMap();
    // F12 down toggles the console through a script command; "a" pressed drives the moveLeft
    // state.
    ASSERT_TRUE(this->input->Map("keyb0:f12.down", "script:/sys/servers/console.toggle"));
    ASSERT_TRUE(this->input->Map("keyb0:a.pressed", "moveLeft"));
    this->input->EndMap();
    // One frame: the strokes are queued, the time steps on, the input server handles them with the
    // new time, and the queue is cleared.
    auto frame = [&](std::vector<Stroke> strokes) {
        for (const Stroke& s : strokes) {
            this->Push(s.type, s.index);
        }
        ts->Trigger();
        this->input->Trigger(ts->GetTime());
        this->input->FlushEvents();
    };

    frame(Down(KeyF12));
    EXPECT_TRUE(this->con->IsOpen());
    // Open, the console takes the letter: the game's state stays off.
    frame(Up(KeyF12) + Down(39) + Chars("a"));
    // Both the key down and the Char are kept: the mapping sees nothing, and only the Char adds to
    // the line.
    EXPECT_FALSE(this->input->GetButton("moveLeft"));
    EXPECT_STREQ("a", this->con->GetEditLine());
    frame(Up(39) + Down(KeyF12));
    EXPECT_FALSE(this->con->IsOpen());
    frame(Up(KeyF12) + Down(39));
    // Closed, the same key reaches the mapping, and the edit line keeps its "a" unchanged.
    EXPECT_TRUE(this->input->GetButton("moveLeft"));
    EXPECT_STREQ("a", this->con->GetEditLine());
}

//--- script commands -------------------------------------------------------------

TEST_F(kConServerTest, ScriptCommandsOpenCloseAndWatch)
{
    kTestCall(this->con, "open").Run();
    EXPECT_TRUE(this->con->IsOpen());
    kTestCall(this->con, "close").Run();
    EXPECT_FALSE(this->con->IsOpen());
    kTestCall(this->con, "toggle").Run();
    EXPECT_TRUE(this->con->IsOpen());
    // Toggle returns the new state, which is false here because the console was open.
    EXPECT_FALSE(this->con->Toggle());
    kTestCall(this->con, "watch").S("gfx*").Run();
    EXPECT_TRUE(this->con->IsWatching());
    EXPECT_STREQ("gfx*", this->con->GetWatchPattern().Get());
    kTestCall(this->con, "unwatch").Run();
    EXPECT_FALSE(this->con->IsWatching());
    kString result;
    // The same command also runs as a plain script line addressed by the console's path.
    EXPECT_TRUE(this->tcl->Run("/sys/servers/console.open", result));
    EXPECT_TRUE(this->con->IsOpen());
}

//--- drawing ---------------------------------------------------------------------

TEST_F(kConServerTest, TheConsoleShowsTheNewestLinesAboveThePrompt)
{
    kTextRecorder* recorder = this->MakeRecorder(160);  // 10 rows of 16 pixels
    this->lineLog.Reset();
    for (int i = 0; i < 20; i++) {
        // Twenty lines, 0 to 19, so more lines are logged than the console can show.
        kPrintf("line %d\n", i);
    }
    this->con->Open();
    this->Type(Chars("abc") + Down(kConServer::KeyLeft));
    // Moving left once puts the cursor at 2, where the prompt shows "|".
    this->con->Render();
    // Seven log lines (rows - 3), oldest on top, then the prompt with the
    // cursor mark.
    ASSERT_EQ(8u, recorder->queued.size());
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ("line " + std::to_string(13 + i), recorder->queued[i].text);
        EXPECT_FLOAT_EQ(-1.0f, recorder->queued[i].x);
        // Each row is 0.2 high, a tenth of the span from -1 to 1, so row i sits at -1 + 0.2 i and
        // the prompt in row 7 at 0.4.
        EXPECT_NEAR(-1.0f + 0.2f * float(i), recorder->queued[i].y, 1e-5f);
    }
    EXPECT_EQ("/> ab|c", recorder->queued[7].text);
    EXPECT_NEAR(0.4f, recorder->queued[7].y, 1e-5f);
    // The prompt's green and blue colour parts are 0.9 and 0.5.
    EXPECT_FLOAT_EQ(0.9f, recorder->queued[7].color.y);
    EXPECT_FLOAT_EQ(0.5f, recorder->queued[7].color.z);

    // Scrolled back two lines; scrolling stops at the oldest line.
    recorder->queued.clear();
    this->Type(Down(kConServer::KeyCtrl) + Down(kConServer::KeyUp) + Down(kConServer::KeyUp));
    this->con->Render();
    EXPECT_EQ("line 11", recorder->queued[0].text);
    for (int i = 0; i < 40; i++) {
        this->Type(Down(kConServer::KeyUp));
    }
    recorder->queued.clear();
    this->con->Render();
    EXPECT_EQ("line 0", recorder->queued[0].text);
    EXPECT_EQ(20 - 10 + 3, this->con->GetScrollOffset());
    // Running a line scrolls back to the newest.
    this->Type(Up(kConServer::KeyCtrl) + Down(kConServer::KeyReturn));
    EXPECT_EQ(0, this->con->GetScrollOffset());
}

TEST_F(kConServerTest, AShortLogStartsAtTheTop)
{
    kTextRecorder* recorder = this->MakeRecorder(160);
    this->lineLog.Reset();
    kPrintf("only line\n");
    this->con->Open();
    this->con->Render();
    // With fewer lines than rows nothing scrolls: the offset is 0, and an empty edit line shows
    // the prompt as "/> |" with the cursor at 0.
    ASSERT_EQ(2u, recorder->queued.size());
    EXPECT_EQ("only line", recorder->queued[0].text);
    EXPECT_FLOAT_EQ(-1.0f, recorder->queued[0].y);
    EXPECT_EQ("/> |", recorder->queued[1].text);
    EXPECT_EQ(0, this->con->GetScrollOffset());
}

TEST_F(kConServerTest, WatchersListTheMatchingVariablesByType)
{
    kTextRecorder* recorder = this->MakeRecorder(160);
    struct Var
    {
        const char* name;
        void (*set)(kEnv*);
    };
    const Var vars[] = {
        { "tst_count", [](kEnv* e) { e->SetI(42); } },
        { "tst_used", [](kEnv* e) { e->SetF(1.5f); } },
        { "gfxFPS", [](kEnv* e) { e->SetF(60.0f); } },
        { "tst_name", [](kEnv* e) { e->SetS("heap"); } },
        { "tst_on", [](kEnv* e) { e->SetB(true); } },
        { "tst_four", [](kEnv* e) { e->SetF4(vector4(1, 2, 3, 4)); } },
        { "tst_none", [](kEnv*) {} },
    };
    std::vector<kRoot*> made;
    for (const Var& v : vars) {
        // Each variable is a kenv made under /sys/var, with the value type its setter gives it;
        // tst_none gets none.
        kEnv* env = static_cast<kEnv*>(kernel->New("kenv", (std::string("/sys/var/") + v.name).c_str()));
        v.set(env);
        made.push_back(env);
    }
    this->con->Watch("tst_*");
    this->con->Render();
    // Matches appear in the order they were made, one per row from y -1, and gfxFPS fails the
    // pattern. Floats print with six decimals, booleans as true, a four-float value as four
    // numbers, and a kenv with no value as "<unknown data type>". Each line keeps its newline.
    const std::vector<std::string> expected = {
        "tst_count: 42\n",
        "tst_used: 1.500000\n",
        "tst_name: heap\n",
        "tst_on: true\n",
        "tst_four: 1.000000 2.000000 3.000000 4.000000\n",
        "tst_none: <unknown data type>\n",
    };
    ASSERT_EQ(expected.size(), recorder->queued.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(expected[i], recorder->queued[i].text);
        EXPECT_NEAR(-1.0f + 0.2f * float(i), recorder->queued[i].y, 1e-5f);
        // Watcher text uses a green part of 0.69.
        EXPECT_FLOAT_EQ(0.69f, recorder->queued[i].color.y);
    }
    // The kernel's memory counters.
    recorder->queued.clear();
    this->con->Watch("mem_*");
    this->con->Render();
    ASSERT_EQ(3u, recorder->queued.size());
    // Three kernel memory counters match mem_*, and the first line begins with mem_highwatersize.
    EXPECT_EQ(0u, recorder->queued[0].text.find("mem_highwatersize: "));
    // The empty pattern lists nothing.
    recorder->queued.clear();
    this->con->Watch("");
    this->con->Render();
    EXPECT_TRUE(recorder->queued.empty());
    this->con->Unwatch();
    this->con->Render();
    EXPECT_TRUE(recorder->queued.empty());
    // The kenv objects are released here, because TearDown releases only the servers.
    for (kRoot* o : made) {
        o->Release();
    }
}

//--- a rendered frame ------------------------------------------------------------

TEST_F(kConServerTest, ARenderedConsoleShowsItsTextOnScreen)
{
    // A null driver means no OpenGL is available here; K_TEST_NO_GL handles that before any server
    // is made.
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    if (!driver) {
        K_TEST_NO_GL();
    }
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kD3D9Package(kernel.Get());
    kRoot* resources = kernel->New("kresourceserver", "/sys/servers/resource");
    // The GL driver is handed over before kd3d9server is created, so the new server draws with it.
    kD3D9Server::SetNextDriver(driver);
    kD3D9Server* server = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    this->gfx = server;
    kDisplayMode2 mode;
    mode.SetWidth(320);
    mode.SetHeight(240);
    server->SetDisplayMode(mode);
    ASSERT_TRUE(server->OpenDisplay());
    kPrintf("Hello from the console\n");
    this->con->Open();
    this->Type(Chars("puts hi"));

    ASSERT_TRUE(server->BeginFrame());
    ASSERT_TRUE(server->BeginScene());
    // The clear colour is a dark blue whose red part of 0 keeps the background out of the console
    // colour count.
    server->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.3f, 1.0f, 1.0f, 0);
    // Render queues the console's text, and DrawTextBuffer draws that queue into the scene.
    this->con->Render();
    server->DrawTextBuffer();
    server->EndScene();
    server->PresentScene();
    server->EndFrame();
    kTestTempDir dir;
    const std::string shot = dir / "console.jpg";
    ASSERT_TRUE(server->SaveScreenshot(shot.c_str()));

    int w = 0;
    int h = 0;
    int n = 0;
    // The image is loaded as 3 channels, so every pixel is three bytes whatever the file holds.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(nullptr, pixels);
    ASSERT_EQ(320, w);
    // The console's colour shows in the text rows at the top, not below them.
    auto consolePixels = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = 0; x < w; x++) {
                const unsigned char* p = pixels + (y * w + x) * 3;
                // A pixel counts when red is above 200, green above 170 and blue between 60 and
                // 190; the ranges leave room for JPEG's shifts in colour.
                count += (p[0] > 200 && p[1] > 170 && p[2] > 60 && p[2] < 190) ? 1 : 0;
            }
        }
        return count;
    };
    // More than 100 such pixels must appear in the top half of the 240 rows, and none in the
    // bottom 40.
    EXPECT_GT(consolePixels(0, 120), 100);
    EXPECT_EQ(0, consolePixels(200, 240));
    stbi_image_free(pixels);
    server->CloseDisplay();
    server->Release();
    // gfx is cleared after the release so TearDown does not release the server a second time.
    this->gfx = nullptr;
    resources->Release();
}

} // namespace
