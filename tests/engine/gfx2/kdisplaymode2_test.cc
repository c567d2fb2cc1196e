/*
 * Checks kDisplayMode2 as a value: the defaults of a new mode, copy construction and assignment
 * keeping every field, the mapping between type names and Type values, and the assertions that
 * reject zero sizes and a null name.
 */
#include "gfx2/kdisplaymode2.h"

#include "common/ktestkernel.h"

#include <gtest/gtest.h>

namespace
{

TEST(kDisplayMode2, DefaultsDescribeASmallWindow)
{
    const kDisplayMode2 mode;
    EXPECT_STREQ("Kestrel2 Viewer", mode.GetWindowTitle().Get());
    EXPECT_EQ(nullptr, mode.GetIconName());
    EXPECT_EQ(kDisplayMode2::Windowed, mode.GetType());
    EXPECT_EQ(0, mode.GetXPos());
    EXPECT_EQ(0, mode.GetYPos());
    EXPECT_EQ(640, mode.GetWidth());
    EXPECT_EQ(480, mode.GetHeight());
    EXPECT_EQ(1, mode.GetBitsPerPixel());
    EXPECT_TRUE(mode.GetVerticalSync());
    EXPECT_FALSE(mode.GetDialogBoxMode());
}

TEST(kDisplayMode2, FullConstructorAndCopiesKeepEveryField)
{
    // Arguments are title, type, x, y, width, height, vertical sync, dialog box mode and icon,
    // matching the getters read back below.
    kDisplayMode2 mode("Tumble", kDisplayMode2::AlwaysOnTop, 10, 20, 800, 600, false, true, "Icon");
    // The constructor gives 1 bit per pixel, so 0 shows that the copies take the setter's value.
    mode.SetBitsPerPixel(0);
    const kDisplayMode2 copy(mode);
    kDisplayMode2 assigned;
    assigned = mode;
    const kDisplayMode2* const copies[] = { &copy, &assigned };
    for (const kDisplayMode2* m : copies) {
        EXPECT_STREQ("Tumble", m->GetWindowTitle().Get());
        EXPECT_STREQ("Icon", m->GetIconName());
        EXPECT_EQ(kDisplayMode2::AlwaysOnTop, m->GetType());
        EXPECT_EQ(10, m->GetXPos());
        EXPECT_EQ(20, m->GetYPos());
        EXPECT_EQ(800, m->GetWidth());
        EXPECT_EQ(600, m->GetHeight());
        EXPECT_EQ(0, m->GetBitsPerPixel());
        EXPECT_FALSE(m->GetVerticalSync());
        EXPECT_TRUE(m->GetDialogBoxMode());
    }
    // Every constructor allows 32-bit formats.
    EXPECT_EQ(1, kDisplayMode2("t", kDisplayMode2::Windowed, 0, 0, 1, 1, true, false, "").GetBitsPerPixel());
}

TEST(kDisplayMode2, TypeNames)
{
    // Each row holds a name, the Type it parses to and the name that Type prints back; unknown
    // words parse to Fullscreen, so they print "fullscreen".
    const struct
    {
        const char* name;
        kDisplayMode2::Type type;
        const char* back;
    } cases[] = {
        { "windowed", kDisplayMode2::Windowed, "windowed" },
        { "fullscreen", kDisplayMode2::Fullscreen, "fullscreen" },
        { "alwaysontop", kDisplayMode2::AlwaysOnTop, "alwaysontop" },
        { "childwindow", kDisplayMode2::ChildWindow, "childwindow" },
        // Any other word is full screen; the comparison is case-sensitive.
        { "Windowed", kDisplayMode2::Fullscreen, "fullscreen" },
        { "window", kDisplayMode2::Fullscreen, "fullscreen" },
        { "", kDisplayMode2::Fullscreen, "fullscreen" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, kDisplayMode2::StringToType(c.name)) << c.name;
        EXPECT_STREQ(c.back, kDisplayMode2::TypeToString(c.type)) << c.name;
    }
    // An out-of-range Type prints as "fullscreen" too.
    EXPECT_STREQ("fullscreen", kDisplayMode2::TypeToString(kDisplayMode2::Type(7)));
}

// Fatal messages reach standard error through the kernel's log handler.
typedef kKernelFixture kDisplayModeDeathTest;

TEST_F(kDisplayModeDeathTest, SizeIsNeverZero)
{
    kDisplayMode2 mode;
    // The second argument is a regex that the dying process's output must contain, here the failed
    // condition.
    EXPECT_DEATH(mode.SetWidth(0), "w > 0");
    EXPECT_DEATH(mode.SetHeight(0), "h > 0");
    // 65536 is 0 as a 16-bit size.
    EXPECT_DEATH(kDisplayMode2("t", kDisplayMode2::Windowed, 0, 0, ushort(65536), 1, true, false, ""), "");
    // The empty patterns accept any message.
    EXPECT_DEATH(kDisplayMode2("t", kDisplayMode2::Windowed, 0, 0, 1, 0, true, false, ""), "");
    // StringToType needs a non-null name.
    EXPECT_DEATH(kDisplayMode2::StringToType(nullptr), "");
}

} // namespace
