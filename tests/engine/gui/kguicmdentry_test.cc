/*
 * Tests the command entry console, a widget that edits a command line with tab completion and
 * history. It runs commands in its own working object and shows the newest log lines above a
 * prompt. The fixture creates objects under /usr, shows the console while /usr is the kernel's
 * working object, and gives it the focus. Type and Key push input events and run one frame. A
 * local log handler keeps printed lines for the console to read, and one test checks that keys
 * taken by an open developer console do not reach the entry.
 */
#include "guitestkit.h"
#include "gui/kguicmdentry.h"
#include "input/kinputevent.h"
#include "kernel/kkernelserver.h"
#include "kernel/klinebuffer.h"
#include "kernel/kloghandler.h"
#include "misc/kconserver.h"
#include "misc/kmiscclasses.h"

#include <cstdio>
#include <string>

namespace
{

const int KeyTab = 5;
const int KeyReturn = 6;
const int KeyUp = 19;
const int KeyDown = 21;

/// A log that keeps its lines for the console.
class kLinedLogHandler : public kLogHandler
{
public:
    // Formats into a 1024-byte buffer, where vsnprintf cuts longer messages short, and stores the
    // result as a line.
    void Print(const char* format, va_list args) override
    {
        char buf[1024];
        vsnprintf(buf, sizeof(buf), format, args);
        this->lines.Put(buf);
    }
    // The console reads the log lines it shows from this buffer.
    kLineBuffer* GetLineBuffer() override
    {
        return &this->lines;
    }

    kLineBuffer lines;
};

class kGuiCmdEntryTest : public kGuiWidgetFixture
{
protected:
    /// A console four lines high whose working object is /usr.
    kGuiCmdEntryTest()
    {
        for (const char* name : { "/usr/alpha", "/usr/alps", "/usr/beta" }) {
            kernel->New("kroot", name);
        }
        this->console = Add<kGuiCmdEntry>("kguicmdentry", "console",
                                          rectangle(0.1f, 0.1f, 0.9f, 0.18f));
        // Show takes the current working object as the console's own, so /usr is pushed first.
        // Popping it afterwards restores the program's working object.
        kernel->PushCwd(kernel->Lookup("/usr"));
        this->console->Show();
        kernel->PopCwd();
        // The focus is needed for typed keys to reach the line editor and for the prompt to be
        // shown.
        this->console->OnObtainFocus();
    }

    void Type(const std::string& text)
    {
        for (char c : text) {
            // Every character becomes its own Char event, and all of them are handled in one
            // frame.
            PushKey(kInputEvent::Char, uchar(c));
        }
        Trigger();
    }

    void Key(int code)
    {
        PushKey(kInputEvent::KeyDown, code);
        Trigger();
    }

    std::string Line()
    {
        return console->GetLineEditor().GetContent();
    }

    kGuiCmdEntry* console = nullptr;
};

} // namespace

// Only the word being typed is completed. /sys/ser has one match, so tab repeats it. "al" matches
// alpha and alps under /usr, and further tabs cycle between them.
TEST_F(kGuiCmdEntryTest, TabCompletesChildNamesAndCyclesThroughThem)
{
    Type("/sys/ser");
    Key(KeyTab);
    EXPECT_EQ("/sys/servers", Line());
    Key(KeyTab);
    EXPECT_EQ("/sys/servers", Line()) << "the only match again";

    console->GetLineEditor().SetContent("");
    Type("set x al");
    Key(KeyTab);
    EXPECT_EQ("set x alpha", Line());
    Key(KeyTab);
    EXPECT_EQ("set x alps", Line());
    Key(KeyTab);
    EXPECT_EQ("set x alpha", Line());
}

TEST_F(kGuiCmdEntryTest, CommandsRunInTheConsolesObjectAndAFailureOnlyPrints)
{
    kKernelServer* ks = kernel.Get();
    kRoot* cwd = ks->GetCwd();
    EXPECT_STREQ("/usr", console->GetWorkingObject()->GetFullName().Get());
    EXPECT_EQ("/usr> |", std::string(console->GetPromptLine().Get()));

    // sel changes only the console's working object. The kernel's working object is checked to be
    // unchanged.
    Type("sel alpha");
    Key(KeyReturn);
    EXPECT_EQ("", Line());
    EXPECT_STREQ("/usr/alpha", console->GetWorkingObject()->GetFullName().Get());
    EXPECT_EQ(cwd, ks->GetCwd()) << "the program's own working object is kept";
    Type("ab");
    // Key code 18 moves the cursor one place left, as the "a|b" prompt line shows. The | in the
    // prompt line marks the cursor.
    PushKey(kInputEvent::KeyDown, 18);
    Trigger();
    EXPECT_EQ("/usr/alpha> a|b", std::string(console->GetPromptLine().Get()));
    console->GetLineEditor().SetContent("");

    // A mistyped command reports its error, and the next one runs.
    Type("nosuchcommand 1");
    Key(KeyReturn);
    EXPECT_TRUE(kernel.log.Contains("unknown command 'nosuchcommand'"));
    EXPECT_TRUE(tcl->GetFailOnError());
    Type("set ::ran [.getname]");
    Key(KeyReturn);
    EXPECT_EQ("alpha", Run("set ::ran"));
    EXPECT_TRUE(kernel.log.Contains("/usr/alpha> set ::ran [.getname]\n"));
}

TEST_F(kGuiCmdEntryTest, HistoryWalksBackAndStopsAtBothEnds)
{
    // Each command is entered with Return, which adds it to the history.
    for (const char* cmd : { "set a 1", "set b 2", "set c 3" }) {
        Type(cmd);
        Key(KeyReturn);
    }
    EXPECT_EQ(3, console->GetNumHistoryLines());
    const struct
    {
        int key;
        const char* line;
    } steps[] = {
        { KeyUp, "set c 3" }, { KeyUp, "set b 2" }, { KeyUp, "set a 1" }, { KeyUp, "set a 1" },
        { KeyDown, "set b 2" }, { KeyDown, "set c 3" }, { KeyDown, "set c 3" },
    };
    // Up walks back and stops at the oldest line; down walks forward and stops at the newest. The
    // cursor ends up at the end of the recalled line every time.
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(s.line, Line());
        EXPECT_EQ(console->GetLineEditor().GetLength(), console->GetLineEditor().GetCursorPos());
    }
}

TEST_F(kGuiCmdEntryTest, EveryFrameShowsTheNewestLogLinesAboveThePrompt)
{
    kLinedLogHandler log;
    kernel->SetLogHandler(&log);
    // With six messages and a console four lines high, the newest three messages (3, 4 and 5) are
    // shown above the prompt.
    for (int i = 0; i < 6; i++) {
        kernel->Print("message %d\n", i);
    }
    Frame();
    ASSERT_EQ(4, console->GetNumLines());
    EXPECT_STREQ("message 3", console->GetLine(0));
    EXPECT_STREQ("message 5", console->GetLine(2));
    EXPECT_STREQ("/usr> |", console->GetLine(3));
    console->OnLoseFocus();
    Frame();
    EXPECT_EQ(3, console->GetNumLines()) << "no prompt without the focus";
    // The kernel gets its own log back before the local handler goes out of scope.
    kernel->SetLogHandler(&kernel.log);
}

TEST_F(kGuiCmdEntryTest, KeysTheOpenDeveloperConsoleTookAreNotTypedHereToo)
{
    // Adding the misc classes makes kconserver available to create.
    kAddModules(kernel.Get(), kMiscClasses);
    kConServer* developer = static_cast<kConServer*>(kernel->New("kconserver", "/sys/servers/console"));
    developer->Open();
    for (char c : std::string("ab")) {
        PushKey(kInputEvent::Char, uchar(c));
    }
    // The developer console is triggered first and takes the queued characters, so the entry's
    // frame finds none left.
    developer->Trigger();
    Trigger();
    EXPECT_EQ("", Line());
    EXPECT_STREQ("ab", developer->GetEditLine());

    developer->Close();
    Type("cd");
    EXPECT_EQ("cd", Line());
    // Release frees the developer console that the test created.
    developer->Release();
}
