/*
 * Drives kGfxServer2's script commands through kTestCall on the fixture's test server: the command
 * table's prototypes and four-character ids, the display mode set and read back, opening and
 * closing the display, the feature set name, a screenshot, the scissor rectangle round trip and
 * SaveCmds. Each call fills its inputs in prototype order before Run and reads its outputs in the
 * same order after it.
 */
#include "gfx2/kgfxserver2.h"
#include "gfxtestkit.h"
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

#include "common/ktestcall.h"

#include <gtest/gtest.h>

namespace
{

typedef kGfxFixture kGfxServer2CmdsTest;

TEST_F(kGfxServer2CmdsTest, TableAsScriptsSeeIt)
{
    // A prototype reads outputs, name, inputs, with "v" for none; setdisplaymode takes two
    // strings, four ints and a bool and returns nothing.
    const struct
    {
        const char* proto;
        kFourCC id;
    } cmds[] = {
        { "v_setdisplaymode_ssiiiib", K_FOURCC('S', 'D', 'M', 'D') },
        { "ssiiiib_getdisplaymode_v", K_FOURCC('G', 'D', 'M', 'D') },
        { "b_opendisplay_v", K_FOURCC('O', 'D', 'S', 'P') },
        { "v_closedisplay_v", K_FOURCC('C', 'D', 'S', 'P') },
        { "s_getfeatureset_v", K_FOURCC('G', 'F', 'T', 'S') },
        { "v_savescreenshot_s", K_FOURCC('S', 'S', 'C', 'S') },
        { "v_setscissorrect_ffff", K_FOURCC('S', 'S', 'C', 'R') },
        { "ffff_getscissorrect_v", K_FOURCC('G', 'S', 'C', 'R') },
    };
    for (const auto& c : cmds) {
        // Looks each command up by the name kTestCmdName builds from its prototype, then checks
        // the stored prototype and id.
        kCmdProto* found = gfx->GetClass()->FindCmdByName(kTestCmdName(c.proto).c_str());
        ASSERT_NE(nullptr, found) << c.proto;
        EXPECT_STREQ(c.proto, found->GetProtoDef());
        EXPECT_EQ(c.id, found->GetId()) << c.proto;
    }
}

TEST_F(kGfxServer2CmdsTest, DisplayModeRoundTrip)
{
    {
        kTestCall set(gfx, "setdisplaymode");
        set->In()->SetS("Tumble");
        // The type goes in as its string name and comes back from getdisplaymode as the same name.
        set->In()->SetS("alwaysontop");
        set->In()->SetI(10);
        set->In()->SetI(20);
        set->In()->SetI(1024);
        set->In()->SetI(768);
        set->In()->SetB(false);
        set.Run();
    }
    const kDisplayMode2& mode = gfx->GetDisplayMode();
    EXPECT_STREQ("Tumble", mode.GetWindowTitle().Get());
    EXPECT_EQ(kDisplayMode2::AlwaysOnTop, mode.GetType());
    EXPECT_EQ(1024, mode.GetWidth());
    EXPECT_FALSE(mode.GetVerticalSync());
    // The command always allows dialog box mode and names the icon.
    EXPECT_TRUE(mode.GetDialogBoxMode());
    EXPECT_STREQ("Icon", mode.GetIconName());

    kTestCall get(gfx, "getdisplaymode");
    get.Run();
    EXPECT_STREQ("Tumble", get->Out()->GetS());
    EXPECT_STREQ("alwaysontop", get->Out()->GetS());
    EXPECT_EQ(10, get->Out()->GetI());
    EXPECT_EQ(20, get->Out()->GetI());
    EXPECT_EQ(1024, get->Out()->GetI());
    EXPECT_EQ(768, get->Out()->GetI());
    EXPECT_FALSE(get->Out()->GetB());
}

TEST_F(kGfxServer2CmdsTest, DisplayFeatureSetAndScissor)
{
    {
        kTestCall open(gfx, "opendisplay");
        open.Run();
        EXPECT_TRUE(open->Out()->GetB());
        EXPECT_TRUE(gfx->IsDisplayOpen());
        kTestCall close(gfx, "closedisplay");
        close.Run();
        EXPECT_FALSE(gfx->IsDisplayOpen());
    }
    {
        kTestCall fs(gfx, "getfeatureset");
        fs.Run();
        // The fixture's server reports no feature set, which prints as "invalid".
        EXPECT_STREQ("invalid", fs->Out()->GetS());
    }
    {
        kTestCall shot(gfx, "savescreenshot");
        shot->In()->SetS("user:shot.jpg");
        // Only checks that the command runs with a path argument.
        shot.Run();
    }
    {
        kTestCall set(gfx, "setscissorrect");
        set->In()->SetF(0.1f);
        set->In()->SetF(0.2f);
        set->In()->SetF(0.3f);
        set->In()->SetF(0.4f);
        set.Run();
    }
    // Compared with zero tolerance: the four floats pass through unchanged.
    EXPECT_TRUE(gfx->GetScissorRect().IsEqual(vector4(0.1f, 0.2f, 0.3f, 0.4f), 0.0f));
    kTestCall get(gfx, "getscissorrect");
    get.Run();
    EXPECT_FLOAT_EQ(0.1f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.2f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.3f, get->Out()->GetF());
    EXPECT_FLOAT_EQ(0.4f, get->Out()->GetF());
}

TEST_F(kGfxServer2CmdsTest, SavesNoCommands)
{
    // Returns true even with no target to write to.
    EXPECT_TRUE(gfx->SaveCmds(nullptr));
}

} // namespace
