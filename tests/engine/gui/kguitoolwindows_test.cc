/*
 * Tests the system tool windows through the tool fixture: the dock and the windows its buttons
 * open, the console, the watcher, the texture browser, system information, the text window and the
 * graphics browser. RecordingSceneLink takes the place of the scene link and records each
 * node-list call as a string, so the graphics browser's loads can be compared with an expected
 * list. CountWindows counts objects of a class in the root window to see how many windows a dock
 * button opened. Window contents are read as lines of their text views, and button presses are
 * sent directly as events.
 */
#include "tooltestkit.h"
#include "gui/kguibutton.h"
#include "gui/kguicategorybrowser.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguidirlister.h"
#include "gui/kguidockwindow.h"
#include "gui/kguigraphicsbrowserwindow.h"
#include "gui/kguiscenelink.h"
#include "gui/kguisysteminfowindow.h"
#include "gui/kguitexbrowserwindow.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextureview.h"
#include "gui/kguitextview.h"
#include "gui/kguitextwindow.h"
#include "gui/kguiwatcherwindow.h"
#include "kernel/kenv.h"
#include "kernel/kfileserver2.h"
#include "kernel/kscriptserver.h"
#include "resource/kresourceserver.h"
#include "common/ktesttempdir.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/// A node list that notes its calls.
class RecordingSceneLink : public kGuiSceneLink
{
public:
    // Reporting a node list lets the browser go on to clear, add the default entry and load.
    bool HasNodeList() override { return true; }
    void ClearNodeList() override { calls.push_back("clear"); }
    void AddDefaultEntry() override { calls.push_back("default"); }
    // Each load is recorded with its path, so the expected list can name the file.
    void LoadObject(const char* path) override { calls.push_back(std::string("load ") + path); }

    std::vector<std::string> calls;
};

class kGuiToolWindowTest : public kGuiToolFixture
{
protected:
    /// The windows of a class in the root window.
    int CountWindows(const char* className)
    {
        int n = 0;
        for (kRoot* o = root->GetHead(); o; o = o->GetSucc()) {
            // Compares class objects, so only objects of exactly this class are counted.
            n += o->GetClass() == kernel->FindClass(className) ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(kGuiToolWindowTest, DockIsARowOfNineButtonsCentredOnTheBottomEdge)
{
    kGuiDockWindow* dock = Open<kGuiDockWindow>("kguidockwindow");
    const vector2 size = gui->ComputeScreenSpaceBrushSize("console_n");
    const float w = 9 * size.x;
    // Nine buttons of the console brush's size make the dock's width; it is centred horizontally
    // and ends at the bottom edge.
    ExpectRectNear(rectangle(0.5f - w / 2, 1.0f - size.y, 0.5f + w / 2, 1.0f), dock->GetRect(),
                   "dock");
    // The dock has neither title bar nor close button.
    EXPECT_EQ(nullptr, dock->Find("TitleBar"));
    EXPECT_EQ(nullptr, dock->Find("CloseButton"));
    const char* const tips[] = { "Command Console", "Texture Browser", "Graphics Browser",
                                 "Scene Control",   "Debug Watchers",  "System Info",
                                 "Adjust Display",  "Hide System GUI", "Quit Application" };
    float x = dock->GetButton(0)->GetRect().v0.x;
    for (int i = 0; i < kGuiDockWindow::NumButtons; i++) {
        kGuiButton* b = dock->GetButton(i);
        ASSERT_NE(nullptr, b);
        EXPECT_STREQ(tips[i], b->GetTooltip());
        EXPECT_NEAR(x, b->GetRect().v0.x, 1e-5f) << i;
        EXPECT_NEAR(size.x, b->GetRect().Width(), 1e-5f) << i;
        // Each button must start where the one before it ended, so the buttons touch without gaps.
        x = b->GetRect().v1.x;
    }
}

TEST_F(kGuiToolWindowTest, DockButtonsOpenTheirWindowsHideTheGuiAndQuit)
{
    kGuiDockWindow* dock = Open<kGuiDockWindow>("kguidockwindow");
    const char* const classes[] = { "kguiconsolewindow",      "kguitexbrowserwindow",
                                    "kguigraphicsbrowserwindow", "kguiscenecontrolwindow",
                                    "kguiwatcherwindow",      "kguisysteminfowindow",
                                    "kguiadjustdisplaywindow" };
    for (int i = 0; i < 7; i++) {
        // Buttons 0 to 6 each open a window of the matching class; a second press opens a second
        // window instead of reusing the first.
        gui->PutEvent(kGuiEvent(dock->GetButton(i), kGuiEvent::ButtonUp));
        EXPECT_EQ(1, CountWindows(classes[i])) << classes[i];
        // Every press opens another one.
        gui->PutEvent(kGuiEvent(dock->GetButton(i), kGuiEvent::ButtonUp));
        EXPECT_EQ(2, CountWindows(classes[i])) << classes[i];
        Frame();
    }
    EXPECT_FALSE(gui->IsSystemGuiActive());
    gui->PutEvent(kGuiEvent(dock->GetButton(7), kGuiEvent::ButtonUp));
    // Button 7 turns the system GUI flag on, as checked here.
    EXPECT_TRUE(gui->IsSystemGuiActive());
    kScriptServer* script = static_cast<kScriptServer*>(kernel->Lookup("/sys/servers/script"));
    EXPECT_FALSE(script->GetQuitRequested());
    gui->PutEvent(kGuiEvent(dock->GetButton(8), kGuiEvent::ButtonUp));
    // Button 8 sets the script server's quit request.
    EXPECT_TRUE(script->GetQuitRequested());
}

TEST_F(kGuiToolWindowTest, ConsoleWindowHoldsTheCommandEntry)
{
    kGuiClientWindow* shell = Open<kGuiClientWindow>("kguiconsolewindow");
    EXPECT_STREQ("Shell", shell->GetTitle());
    kGuiWidget* entry = static_cast<kGuiWidget*>(shell->GetFormLayout()->Find("CmdEntry"));
    ASSERT_NE(nullptr, entry);
    EXPECT_GT(entry->GetRect().Height(), 0.0f);
    shell->Hide();
    // Hiding the console removes its Layout child.
    EXPECT_EQ(nullptr, shell->Find("Layout"));
}

TEST_F(kGuiToolWindowTest, WatcherListsTheMatchingVariablesByType)
{
    kernel->New("kroot", "/sys/var");
    // mk creates an environment variable under /sys/var and calls a setter on it, so mk wInt seti
    // 7 runs seti 7 on /sys/var/wInt.
    Run("proc mk {name cmd args} { set o [new kenv /sys/var/$name]; eval $o.$cmd $args }");
    Run("mk wInt seti 7\nmk wFloat setf 0.5\nmk wStr sets hello\nmk wBool setb true\n"
        "mk wVec setf4 1 2 3 4");
    kGuiWatcherWindow* watcher = Open<kGuiWatcherWindow>("kguiwatcherwindow");
    EXPECT_STREQ("Debug Watcher", watcher->GetTitle());
    EXPECT_STREQ("*", watcher->GetPatternEntry()->GetText());
    Frame();
    const std::vector<std::string> all = Lines(watcher->GetTextView());
    const std::vector<std::string> expected = {
        "wInt:\t7", "wFloat:\t0.500000", "wStr:\thello", "wBool:\ttrue",
        "wVec: 1.000000 2.000000 3.000000 4.000000\n",
    };
    for (const std::string& line : expected) {
        // Each line is searched for rather than compared by position, since other variables may be
        // listed too.
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), line)) << line;
    }
    watcher->GetPatternEntry()->SetText("wS*");
    Frame();
    // The pattern wS* leaves only wStr, and a pattern without matches gives the single line "no
    // matches".
    EXPECT_EQ(std::vector<std::string>{ "wStr:\thello" }, Lines(watcher->GetTextView()));
    watcher->GetPatternEntry()->SetText("nothing*");
    Frame();
    EXPECT_EQ(std::vector<std::string>{ "no matches" }, Lines(watcher->GetTextView()));
}

TEST_F(kGuiToolWindowTest, TextureBrowserStepsThroughThePoolAndStopsAtItsEnds)
{
    // The pool holds the skin's texture first; two more go behind it.
    gui->ComputeScreenSpaceBrushSize("window");
    kRoot* pool = kResourceServer::Instance()->GetResourcePool(kResource::Texture);
    kTexture2* a = gfx->NewTexture("a");
    a->SetFilename("textures:a.dds");
    a->Load();
    kTexture2* b = gfx->NewTexture("b");
    b->SetUsage(kTexture2::RenderTargetColor);
    b->Load();
    int count = 0;
    for (kRoot* o = pool->GetHead(); o; o = o->GetSucc()) {
        count++;
    }
    // At least the skin's texture, a and b must be in the pool.
    ASSERT_GE(count, 3);
    kGuiTexBrowserWindow* browser = Open<kGuiTexBrowserWindow>("kguitexbrowserwindow");
    ExpectRectNear(rectangle(0, 0, 0.4f, 0.6f), browser->GetRect(), "browser");
    kTexture2* first = static_cast<kTexture2*>(pool->GetHead());
    EXPECT_EQ(first, browser->GetCurrentTexture());
    EXPECT_EQ(first, browser->GetTextureView()->GetTexture());
    const std::string total = " / " + std::to_string(count) + ")";
    // The title shows the one-based position and the pool's size.
    EXPECT_EQ("Texture Browser (1" + total, browser->GetTitle());
    // Prev on the first texture changes nothing.
    browser->Prev();
    EXPECT_EQ(first, browser->GetCurrentTexture());
    // count - 1 presses of Next reach the last texture, b.
    for (int i = 1; i < count; i++) {
        gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(browser->GetFormLayout()->Find("Next")),
                                kGuiEvent::ButtonUp));
    }
    EXPECT_EQ(b, browser->GetCurrentTexture());
    EXPECT_EQ("Texture Browser (" + std::to_string(count) + total, browser->GetTitle());
    // Next on the last texture stays there.
    browser->Next();
    EXPECT_EQ(b, browser->GetCurrentTexture());
    const std::vector<std::string> info = Lines(browser->GetInfoField());
    ASSERT_EQ(6u, info.size());
    EXPECT_EQ("Name:\t\tb", info[0]);
    // Each flag name is followed by a blank, so the line ends in one.
    EXPECT_EQ("Flags:\t\tRenderTarget ", info[1]);
    browser->Prev();
    EXPECT_EQ(a, browser->GetCurrentTexture());
    EXPECT_EQ("Filename:\ttextures:a.dds", Lines(browser->GetInfoField())[0]);
    // The current texture going away clears it.
    a->Release();
    EXPECT_EQ(nullptr, browser->GetCurrentTexture());
    // b is released too, so it does not stay in the pool after the test.
    b->Release();
}

TEST_F(kGuiToolWindowTest, TextureDescriptionTable)
{
    kTexture2* tex = gfx->NewTexture("desc");
    // Each case sets file name, usage flags, type and format and lists the first four expected
    // description lines; with an empty file name the first line gives the texture's name instead.
    const struct
    {
        const char* file;
        ushort usage;
        kTexture2::Type type;
        int format;
        const char* lines[4];
    } cases[] = {
        { "textures:x.dds", 0, kTexture2::TEXTURE_2D, 12,
          { "Filename:\ttextures:x.dds", "Flags:\t\tnone", "Type:\t\t2D",
            "Format:\t\tDXT5 (compressed with interpolated alpha)" } },
        { "", 0x40 | 0x04, kTexture2::TEXTURE_CUBE, 6,
          { "Name:\t\tdesc", "Flags:\t\tDynamic FromCompoundFile ", "Type:\t\tCube",
            "Format:\t\tP8 palettized)" } },
        { "", 0x08, kTexture2::TEXTURE_NOTYPE, 0,
          { "Name:\t\tdesc", "Flags:\t\tRenderTarget ", "Type:\t\tNoType (Error!)",
            "Format:\t\tNoFormat (Error!)" } },
    };
    for (const auto& c : cases) {
        tex->SetFilename(c.file);
        tex->SetUsage(c.usage);
        tex->SetType(c.type);
        tex->SetFormat(kTexture2::Format(c.format));
        tex->SetWidth(64);
        tex->SetHeight(32);
        // DescribeTexture is static and builds six lines for any texture.
        const kArray<kString> lines = kGuiTexBrowserWindow::DescribeTexture(tex);
        ASSERT_EQ(6, lines.Size());
        for (int i = 0; i < 4; i++) {
            EXPECT_STREQ(c.lines[i], lines[i].Get()) << c.lines[0];
        }
        // Only the start of the dimension and memory lines is checked.
        EXPECT_EQ(0, strncmp("Dimension:\t64 x 32, ", lines[4].Get(), 20)) << lines[4].Get();
        EXPECT_EQ(0, strncmp("Memory Size:\t", lines[5].Get(), 13));
    }
    tex->Release();
}

TEST_F(kGuiToolWindowTest, SystemInfoShowsAbsoluteFoldersAndResourceCounts)
{
    kGuiSystemInfoWindow* info = Open<kGuiSystemInfoWindow>("kguisysteminfowindow");
    EXPECT_STREQ("System Information", info->GetTitle());
    Frame();
    const std::vector<std::string> lines = Lines(info->GetTextView());
    ASSERT_EQ(14u, lines.size());
    const std::string home = "Home Directory:\t\t";
    // The home folder is shown as an absolute path beginning with '/', with no "home:" assign left
    // in it.
    ASSERT_EQ(home, lines[0].substr(0, home.size()));
    EXPECT_EQ('/', lines[0][home.size()]) << lines[0];
    EXPECT_EQ(std::string::npos, lines[0].find("home:"));
    EXPECT_EQ(0u, lines[6].find("Kestrel Time:\t\t"));
    kString textures;
    textures.Format("Number of Textures:\t%d (",
                    kResourceServer::Instance()->GetNumResources(kResource::Texture));
    // The texture count is taken from the resource server at the time of the check.
    EXPECT_EQ(0u, lines[8].find(textures.Get())) << lines[8];
    // No sound instances exist in this test.
    EXPECT_EQ("Num Sound Instances:\t0", lines[13]);
}

TEST_F(kGuiToolWindowTest, TextWindowShowsTheFileOrWhyNot)
{
    kTestTempDir dir;
    dir.Write("notes.txt", "first line\nsecond\n");
    const struct
    {
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        { "", { "No filename!" } },
        { dir.Path() + "/missing.txt",
          { "Could not open text file '" + dir.Path() + "/missing.txt'!" } },
        { dir.Path() + "/notes.txt", { "first line", "second" } },
    };
    for (const auto& c : cases) {
        kGuiTextWindow* w = static_cast<kGuiTextWindow*>(gui->NewWindow("kguitextwindow", false));
        w->SetFilename(c.file.c_str());
        w->Show();
        // Three outcomes: no file name, a file that cannot be opened, and a readable file whose
        // two lines are shown without an empty last line.
        EXPECT_EQ(c.lines, Lines(w->GetTextView())) << c.file;
        ExpectRectNear(rectangle(0.15f, 0.15f, 0.85f, 0.85f), w->GetRect(), "text window");
        gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(w->GetFormLayout()->Find("CloseButton")),
                                kGuiEvent::ButtonUp));
        // The close button sets the close request on the window.
        EXPECT_TRUE(w->IsCloseRequested());
    }
}

TEST_F(kGuiToolWindowTest, GraphicsBrowserLoadsTheSelectedObjectThroughTheNodeList)
{
    kTestTempDir dir;
    dir.Write("export/gfxlib/ships/ship.k2", "");
    // The trailing slash lets "proj:export/..." resolve into the temporary folder.
    kFileServer2::Instance()->SetAssign("proj", (dir.Path() + "/").c_str());
    RecordingSceneLink link;
    // The recording link is installed before the browser opens, so every node-list call goes to
    // it.
    kGuiSceneLink::Install(&link);
    kGuiGraphicsBrowserWindow* browser = Open<kGuiGraphicsBrowserWindow>(
        "kguigraphicsbrowserwindow");
    EXPECT_STREQ("Graphics Object Browser", browser->GetTitle());
    kGuiCategoryBrowser* cat = browser->GetCategoryBrowser();
    Frame();

    // Nothing selected: Load and Append do nothing.
    browser->Load();
    browser->Append();
    // Without a selection, Load and Append make no node-list calls and the selected path is empty.
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ("", std::string(cat->GetSelectedPath().Get()));

    cat->GetCategoryLister()->SetSelectionIndex(0);
    // Selecting category 0 points the file lister at the ships folder.
    gui->PutEvent(kGuiEvent(cat->GetCategoryLister(), kGuiEvent::SelectionChanged));
    EXPECT_STREQ("proj:export/gfxlib/ships", cat->GetFileLister()->GetDirectory());
    Frame();
    cat->GetFileLister()->SetSelectionIndex(0);
    EXPECT_STREQ("proj:export/gfxlib/ships/ship.k2", cat->GetSelectedPath().Get());
    // The double click clears the node list, adds the default entry and loads the file; the add
    // button then loads it once more.
    gui->PutEvent(kGuiEvent(cat->GetFileLister(), kGuiEvent::SelectionDblClicked));
    gui->PutEvent(kGuiEvent(static_cast<kGuiWidget*>(browser->GetFormLayout()->Find("addButton")),
                            kGuiEvent::ButtonUp));
    const std::vector<std::string> expected = { "clear", "default",
                                                "load proj:export/gfxlib/ships/ship.k2",
                                                "load proj:export/gfxlib/ships/ship.k2" };
    EXPECT_EQ(expected, link.calls);
    // The link is removed before the local object goes out of scope.
    kGuiSceneLink::Install(nullptr);

    // Without a node list a load only says so.
    kernel.log.Clear();
    browser->Load();
    // Without an installed link, Load only logs that there is no node list.
    EXPECT_TRUE(kernel.log.Contains("no node list"));
}
