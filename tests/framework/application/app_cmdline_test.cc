/*
 * Checks how App turns command-line options into its display mode and into the start level,
 * project directory, feature set and render path names. SetupDisplayMode fills the defaults, a
 * 1024 by 768 window at 0,0. SetupFromCmdLineArgs then changes only the values whose option has a
 * usable value and logs a line for each size it rejects.
 */
#include "application/app.h"
#include "util/kcmdlineargs.h"

#include "common/ktestlogcapture.h"

#include <gtest/gtest.h>

namespace
{

// One row of DisplayModeFromOptions: a command line, the display type, position and size it must
// give, and its expected log line.
struct DisplayCase
{
    const char* cmdLine;
    kDisplayMode2::Type type;
    int x;
    int y;
    int width;
    int height;
    /// A line the options must print, or null for none.
    const char* logLine;
};

// Overrides GetForceFullscreen so the fullscreen type comes without the -fullscreen option.
class FullscreenApp : public Application::App
{
public:
    bool GetForceFullscreen() const override { return true; }
};

// Defaults are set first and the options are then applied over them; the resulting mode is
// returned by value.
kDisplayMode2 DisplayFor(Application::App& app, const char* cmdLine)
{
    const kCmdLineArgs args(cmdLine);
    app.SetupDisplayMode();
    app.SetupFromCmdLineArgs(args);
    return app.GetDisplayMode();
}

} // namespace

TEST(AppCmdLine, DisplayModeFromOptions)
{
    // "-w 640px" gives 640 because only leading digits are read, while "-w 70000" is refused
    // although it is a number, so widths have an upper bound too.
    const DisplayCase cases[] = {
        {"", kDisplayMode2::Windowed, 0, 0, 1024, 768, nullptr},
        {"-w 800 -h 600 -fullscreen", kDisplayMode2::Fullscreen, 0, 0, 800, 600, nullptr},
        {"-x 40 -y 30", kDisplayMode2::Windowed, 40, 30, 1024, 768, nullptr},
        // An option given last keeps its default.
        {"-y 5 -x", kDisplayMode2::Windowed, 0, 5, 1024, 768, nullptr},
        {"-w", kDisplayMode2::Windowed, 0, 0, 1024, 768, nullptr},
        // Sizes no window can have are ignored with a line.
        {"-w 0 -h 600", kDisplayMode2::Windowed, 0, 0, 1024, 600, "ignoring '-w 0'"},
        {"-h -480", kDisplayMode2::Windowed, 0, 0, 1024, 768, "ignoring '-h -480'"},
        {"-w wide", kDisplayMode2::Windowed, 0, 0, 1024, 768, "ignoring '-w wide'"},
        {"-w 70000", kDisplayMode2::Windowed, 0, 0, 1024, 768, "ignoring '-w 70000'"},
        // Leading digits count, as with atoi.
        {"-w 640px -h 480", kDisplayMode2::Windowed, 0, 0, 640, 480, nullptr},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        // The capture is made per case so each case sees only its own lines, and a case with no
        // expected line needs an empty log.
        kTestLogCapture log;
        Application::App app;
        const kDisplayMode2 mode = DisplayFor(app, c.cmdLine);
        EXPECT_EQ(c.type, mode.GetType());
        EXPECT_EQ(c.x, mode.GetXPos());
        EXPECT_EQ(c.y, mode.GetYPos());
        EXPECT_EQ(c.width, mode.GetWidth());
        EXPECT_EQ(c.height, mode.GetHeight());
        if (c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine)) << log.GetText();
        } else {
            EXPECT_EQ("", log.GetText());
        }
    }
}

TEST(AppCmdLine, DefaultDisplayNamesVendorAndApplication)
{
    Application::App app;
    const kDisplayMode2 mode = DisplayFor(app, "");
    // The default window title joins the vendor and application names. Icon name "Icon", dialog
    // box mode on and vertical sync off are defaults as well.
    EXPECT_STREQ("Tamber Works GmbH - Tollgate", mode.GetWindowTitle().Get());
    EXPECT_STREQ("Icon", mode.GetIconName());
    EXPECT_TRUE(mode.GetDialogBoxMode());
    EXPECT_FALSE(mode.GetVerticalSync());
}

TEST(AppCmdLine, ForcedFullscreenNeedsNoOption)
{
    FullscreenApp app;
    EXPECT_EQ(kDisplayMode2::Fullscreen, DisplayFor(app, "-w 800").GetType());
}

TEST(AppCmdLine, NamesForTheEngine)
{
    {
        Application::App app;
        // Each name option takes the word after it as is, including the colon in "levels:one.xml".
        DisplayFor(app, "-level levels:one.xml -projdir /games/proj -featureset dx8 -renderpath rp.xml");
        EXPECT_STREQ("levels:one.xml", app.GetStartLevel().Get());
        EXPECT_STREQ("/games/proj", app.GetProjectDirectory().Get());
        EXPECT_STREQ("dx8", app.GetFeatureSet().Get());
        EXPECT_STREQ("rp.xml", app.GetRenderPath().Get());
    }
    Application::App app;
    // "-projdir" as the last word has no value, so the project directory stays empty like the
    // names never given.
    DisplayFor(app, "-projdir");
    EXPECT_TRUE(app.GetStartLevel().IsEmpty());
    EXPECT_TRUE(app.GetProjectDirectory().IsEmpty());
    EXPECT_TRUE(app.GetFeatureSet().IsEmpty());
}
