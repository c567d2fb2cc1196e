// The default skin that the build generates into export/.
#include "guitestkit.h"
#include "gui/kguibrush.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiresource.h"
#include "gui/kguiskin.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// The build's export folder inside the source tree.
const std::string ExportDir = std::string(KESTREL_SOURCE_DIR) + "/export";

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // A missing file yields an empty string, which the size assertions below catch.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

/// A pixel of an uncompressed (A8R8G8B8) DDS image.
uint32_t Pixel(const std::string& dds, int width, int x, int y)
{
    uint32_t p;
    // Pixels start after the 128-byte DDS preamble (4-byte magic plus 124-byte header), in rows of
    // 4 bytes each. With width 256, for example, pixel (2, 1) sits at 128 + (256 + 2) * 4 = 1160.
    memcpy(&p, dds.data() + 128 + (size_t(y) * width + x) * 4, sizeof(p));
    return p;
}

int Alpha(const std::string& dds, int width, int x, int y)
{
    // In A8R8G8B8 read as a 32-bit value, alpha is the top byte.
    return int(Pixel(dds, width, x, y) >> 24);
}

} // namespace

TEST_F(kGuiFixture, DefaultSkinDefinesEveryBrushOfTheSystemGuiOnItsAtlas)
{
    const std::string script = ExportDir + "/gui/systemskin.tcl";
    const std::string atlas = ReadFile(ExportDir + "/textures/gui/system.dds");
    ASSERT_GT(atlas.size(), 128u) << "the build makes " << script;
    uint32_t size[2];
    // The DDS header stores height at byte 12 and width at byte 16, in that order.
    memcpy(size, atlas.data() + 12, sizeof(size));
    const int height = int(size[0]);
    const int width = int(size[1]);
    // The file must be exactly header plus width*height 32-bit pixels. That rules out compression
    // and any extra data, which Pixel could not index.
    ASSERT_EQ(size_t(width) * height * 4 + 128, atlas.size());
    EXPECT_FALSE(ReadFile(ExportDir + "/textures/gui/white.dds").empty());

    // The generated script runs inside OnGuiServerOpen, and the system skin it defines then
    // becomes the current skin.
    OpenGui("source {" + script + "}\n/sys/servers/gui.setskin [/sys/servers/gui.getsystemskin]");
    kGuiSkin* skin = gui->GetSystemSkin();
    ASSERT_NE(nullptr, skin);
    EXPECT_STREQ("system", skin->GetName());
    const char* const names[] = {
        "window", "titlebar", "close_n", "close_p", "close_h", "size_n", "size_p", "size_h",
        "button_n", "button_p", "button_h", "arrowleft_n", "arrowright_h", "arrowup_p",
        "arrowdown_n", "sliderhori_bg", "slidervert_bg", "sliderknobhori_n", "sliderknobvert_p",
        "textentry_n", "textentry_h", "textcursor", "list_background", "list_selection",
        "menu_n", "menu_h", "dragbox", "white", "pink", "bgmessagebox", "bg300x150", "colorhex",
        "console_n", "contrwindow_p", "dbgwindow_h", "disp_n", "gfxbrowser_n", "hidegui_n",
        "quit_n", "syswindow_n", "texbrowser_h", "tabbutton_n", "tabbutton_h", "tabbutton_p",
    };
    for (const char* name : names) {
        kGuiResource* rsrc = skin->FindBrush(name);
        ASSERT_NE(nullptr, rsrc) << name;
        EXPECT_STREQ("textures:gui/system.dds", rsrc->GetTextureName().Get()) << name;
        const rectangle& r = rsrc->GetPixelRect();
        // The pixel rectangle must lie inside the atlas before any of its pixels are read.
        ASSERT_TRUE(r.v0.x >= 0 && r.v0.y >= 0 && r.v1.x <= width && r.v1.y <= height) << name;
        // Every brush has art: its middle pixel is not transparent.
        const vector2 mid = r.Midpoint();
        EXPECT_GT(Alpha(atlas, width, int(mid.x), int(mid.y)), 0) << name;
        // The pixels just right of and below a brush repeat its edge: its uv
        // rectangle ends on its last pixel's outer edge, so a stretched brush
        // filters them in.
        const int x1 = int(r.v1.x), y1 = int(r.v1.y);
        // A brush touching the atlas's right edge has no column beyond it to compare, so the check
        // is skipped.
        if (x1 < width) {
            for (int y = int(r.v0.y); y < y1; y++) {
                ASSERT_EQ(Pixel(atlas, width, x1 - 1, y), Pixel(atlas, width, x1, y)) << name << " row " << y;
            }
        }
        // The same rule applies at the bottom edge, row by row.
        if (y1 < height) {
            for (int x = int(r.v0.x); x < x1; x++) {
                ASSERT_EQ(Pixel(atlas, width, x, y1 - 1), Pixel(atlas, width, x, y1)) << name << " column " << x;
            }
        }
    }

    // A client window builds its frame in the default skin.
    MakeRootWindow();
    kGuiClientWindow* w = static_cast<kGuiClientWindow*>(gui->NewWindow("kguiclientwindow", true));
    ASSERT_NE(nullptr, w->GetFormLayout());
    EXPECT_NEAR(19.5f / 768.0f, w->GetMinSize().y / 2, 1e-6f);
}
