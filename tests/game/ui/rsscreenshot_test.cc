// The game's screens drawn for real, on the large display the game opens by
// default, on 800 x 600, on a 16:9 back buffer and on the small display of
// the tests: the Direct3D 9 server on OpenGL (llvmpipe when headless), the
// GUI shader, the generated skins and screens, and the fonts the start-up
// script makes. Each picture is saved as a PNG (also under KESTREL_GUI_SHOTS
// when set) and checked at a few places; texts must fit their cells, sit
// inside the frames drawn for them and keep clear of one another and of
// the pictures.
#include "rsscreentestkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktesttempdir.h"
#include "content/kgameartlist.h"
#include "game/application/rsapp.h"
#include "game/application/rsguipackage.h"
#include "game/game/rsserver.h"
#include "game/ui/rsonscreengui.h"
#include "game/ui/rsscreenparts.h"
#include "game/ui/rsstatuswindow.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguiformlayout.h"
#include "gui/kguilabel.h"
#include "gui/kguitextbutton.h"
#include "gui/kguitexttable.h"
#include "gui/kguitextlabel.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguiclasses.h"
#include "input/kinputclasses.h"
#include "audio3/kaudio3classes.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxopengl.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "variable/kvariableclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{

/// A display the screens are drawn on.
struct Display
{
    int width;
    int height;
};

/// The default display, a smaller 4:3 one, a 16:9 one and the small one of
/// the play-through tests.
const Display Displays[] = { { 1024, 768 }, { 800, 600 }, { 1280, 720 }, { 320, 240 } };

class RsScreenshotTest : public ::testing::TestWithParam<Display>
{
protected:
    void SetUp() override
    {
        Width = GetParam().width;
        Height = GetParam().height;
        kernel.log.Mute();
        kKernelServer* ks = kernel.Get();
        const kClassModule* const* const lists[] = {
            kScriptClasses, kResourceClasses, kGfx2Classes, kInputClasses, kAudio3Classes,
            kGuiClasses,    kVariableClasses, kGuiTestClasses, RsGuiClasses,
        };
        for (const kClassModule* const* list : lists) {
            kAddModules(ks, list);
        }
        kD3D9Package(ks);
        kTimeServer* ts = ks->GetTimeServer();
        ts->LockDeltaT(0.05);
        ts->SetTime(1.0);
        kFileServer2* fs = kFileServer2::Instance();
        // The start-up script's assigns find the repository's data and export.
        fs->SetAssign("home", KESTREL_SOURCE_DIR "/");
        fs->SetAssign("proj", KESTREL_SOURCE_DIR "/");
        Own(ks->New("kvariableserver", "/sys/servers/variable"));
        Own(ks->New("kresourceserver", "/sys/servers/resource"));
        tcl = static_cast<kTclServer*>(Own(ks->New("ktclserver", "/sys/servers/script")));
        input = static_cast<kInputServer*>(Own(ks->New("kinputserver", "/sys/servers/input")));
        Own(ks->New("ktestaudioserver", "/sys/servers/audio"));
        // The game's assigns, and its GUI opening: fonts, skins, root window.
        kString result;
        ASSERT_TRUE(tcl->RunScript(KESTREL_SOURCE_DIR "/data/scripts/startup.tcl", result))
            << result.Get();

        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        ASSERT_NE(nullptr, driver) << "no OpenGL 3.3 core context";
        kD3D9Server::SetNextDriver(driver);
        server = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(ushort(Width));
        mode.SetHeight(ushort(Height));
        server->SetDisplayMode(mode);
        ASSERT_TRUE(server->OpenDisplay());
        // What the game's application does once its display is open.
        server->SetFontMinHeight(RsApp::ScaledFontMinHeight(server->GetFontMinHeight(), Width, Height));

        gui = static_cast<kGuiServer*>(ks->New("kguiserver", "/sys/servers/gui"));
        ASSERT_TRUE(gui->Open());
        gui->SetRootWindow("RootWindow");
        UI::RsScreenRules::SetInstance(&rules);
    }

    void TearDown() override
    {
        if (gui) {
            gui->Release();
        }
        UI::RsScreenRules::SetInstance(nullptr);
        if (server) {
            server->Release();
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            (*it)->Release();
        }
    }

    kRoot* Own(kRoot* o)
    {
        owned.push_back(o);
        return o;
    }

    /// A few frames of the GUI over black, then the picture saved as
    /// <name>_<width>x<height>.png.
    void Shoot(const char* name)
    {
        for (int i = 0; i < 5; i++) {
            kernel->GetTimeServer()->Trigger();
            gui->Trigger();
            input->FlushEvents();
            ASSERT_TRUE(server->BeginFrame());
            ASSERT_TRUE(server->BeginScene());
            server->Clear(kGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            server->SetCamera(kCamera2());
            server->SetTransform(kGfxServer2::View, matrix44());
            gui->Render();
            server->EndScene();
            server->PresentScene();
            server->EndFrame();
        }
        const std::string file =
            std::string(name) + "_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png";
        const std::string path = dir / file;
        pixels = kTestSaveBackBuffer(server->GetD3D9Device(), path);
        ASSERT_EQ(size_t(Width) * Height * 4, pixels.size());
        if (const char* shots = getenv("KESTREL_GUI_SHOTS")) {
            std::filesystem::create_directories(shots);
            std::filesystem::copy_file(path, std::string(shots) + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    /// Summed channels at a screen position (0..1, y down).
    int Brightness(float x, float y) const
    {
        const size_t px = size_t(std::min(Width - 1, int(x * Width)));
        const size_t py = size_t(std::min(Height - 1, int(y * Height)));
        const uint8_t* p = &pixels[(py * size_t(Width) + px) * 4];
        return int(p[0]) + int(p[1]) + int(p[2]);
    }

    /// How many pixels of the rectangle differ from the pixel at its corner,
    /// counted as pixels of a 1024 x 768 display.
    int CountVaried(const rectangle& r) const
    {
        const int x0 = int(r.v0.x * Width), y0 = int(r.v0.y * Height);
        const uint8_t* ref = &pixels[(size_t(y0) * Width + size_t(x0)) * 4];
        int n = 0;
        for (int y = y0; y < int(r.v1.y * Height); y++) {
            for (int x = x0; x < int(r.v1.x * Width); x++) {
                const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
                n += (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 60);
            }
        }
        return int(int64_t(n) * 1024 * 768 / (int64_t(Width) * Height));
    }

    /// Pixels of the rectangle in the title lettering's gold face, and
    /// pixels of plain white, each counted as pixels of a 1024 x 768 display.
    std::pair<int, int> GoldAndWhite(const rectangle& r) const
    {
        int gold = 0, white = 0;
        for (int y = int(r.v0.y * Height); y < int(r.v1.y * Height); y++) {
            for (int x = int(r.v0.x * Width); x < int(r.v1.x * Width); x++) {
                const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
                const int lo = std::min({ p[0], p[1], p[2] }), hi = std::max({ p[0], p[1], p[2] });
                gold += p[0] > 200 && p[1] > 120 && p[0] >= p[1] && p[2] + 40 < p[1];
                white += lo >= 225 && hi - lo <= 30;
            }
        }
        const int64_t scale = int64_t(Width) * Height;
        return { int(int64_t(gold) * 1024 * 768 / scale), int(int64_t(white) * 1024 * 768 / scale) };
    }

    /// The first pixel column, from the left, of the name drawn on a row
    /// of the highscore table: the row's middle half, from the middle of
    /// the names' two blanks to the end of their column; -1 when none.
    int NameInkLeft(kGuiTextTable* table, int row) const
    {
        const rectangle cells = table->GetScreenSpaceRect();
        const float inner = cells.Width() - 2.0f * UI::RsTableBorder;
        const float column = cells.v0.x + UI::RsTableBorder + 0.1f * inner;
        const float top = cells.v0.y + float(row) * table->GetLineHeight();
        const int x0 = int((column + 0.5f * UI::RsTextWidth("FontRsIngame32", "  ")) * Width);
        const int x1 = int((column + 0.2f * inner) * Width);
        const int y0 = int((top + 0.25f * table->GetLineHeight()) * Height);
        const int y1 = int((top + 0.75f * table->GetLineHeight()) * Height);
        for (int x = x0; x < x1; x++) {
            for (int y = y0; y < y1; y++) {
                const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
                if (std::max({ p[0], p[1], p[2] }) > 150) {
                    return x;
                }
            }
        }
        return -1;
    }

    /// A full list, as the game always has one, with the widest figures,
    /// and a new record at rank 2 that waits for its name.
    void FillHighscore()
    {
        const std::pair<const char*, int> records[] = {
            { "ABC", 40000 }, { "\xC4RG", 30000 }, { "WWWW", 999999 }, { "ONE", 1 }, { "MMM", 25000 },
            { "KIM", 20000 }, { "LEA", 15000 },     { "TOM", 10000 },   { "ZOE", 5000 },
        };
        for (const auto& r : records) {
            Game::RsHighscore::PlayerRecord record;
            record.name = r.first;
            record.score = r.second;
            rules.GetHighscore()->Insert(record);
        }
        rules.highscoreLoaded = true;
        Game::RsHighscore::PlayerRecord fresh;
        fresh.score = 35000;
        rules.newEntryPosition = rules.GetHighscore()->Insert(fresh);
        rules.newEntry = true;
    }

    /// The size of a text in a font, in screen units.
    vector2 TextExtent(const char* font, const char* text)
    {
        kGuiTextLabel* probe =
            static_cast<kGuiTextLabel*>(kernel->New("kguitextlabel", "/probe"));
        probe->SetFont(font);
        probe->SetText(text);
        const vector2 extent = probe->GetTextExtent();
        probe->Release();
        return extent;
    }

    float TextWidth(const char* font, const char* text) { return TextExtent(font, text).x; }

    /// Where a text label draws its line: its rectangle inside its border,
    /// narrowed to the text's width by its alignment (the text may run past
    /// a narrow label) and to the line's height about its middle.
    rectangle TextRect(kGuiTextLabel* label)
    {
        rectangle r = label->GetScreenSpaceRect();
        r.v0.x += label->GetBorder().x;
        r.v1.x -= label->GetBorder().x;
        const vector2 extent = TextExtent(label->GetFont(), label->GetText());
        const float mid = 0.5f * (r.v0.y + r.v1.y);
        r.v0.y = mid - 0.5f * extent.y;
        r.v1.y = mid + 0.5f * extent.y;
        const float w = extent.x;
        switch (label->GetAlignment()) {
        case kGuiTextLabel::Left: return rectangle(r.v0.x, r.v0.y, r.v0.x + w, r.v1.y);
        case kGuiTextLabel::Right: return rectangle(r.v1.x - w, r.v0.y, r.v1.x, r.v1.y);
        default: {
            const float c = 0.5f * (r.v0.x + r.v1.x);
            return rectangle(c - 0.5f * w, r.v0.y, c + 0.5f * w, r.v1.y);
        }
        }
    }

    /// The page's panel is drawn where the art list puts it: its gold edge
    /// shows in the middle of its top side (on displays large enough for
    /// the edge to keep its colour).
    void ExpectPanelDrawn(const rectangle& panel)
    {
        if (Height < 600) {
            return;
        }
        const float x = 0.5f * (panel.v0.x + panel.v1.x);
        const size_t px = size_t(x * Width), py = size_t(panel.v0.y * Height + 1.5f);
        const uint8_t* p = &pixels[(py * size_t(Width) + px) * 4];
        EXPECT_TRUE(p[0] > 150 && p[1] > 110 && p[2] < 120)
            << "panel edge at " << px << ", " << py << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }

    /// Every filled cell fits its column (relative widths of the table
    /// inside its borders).
    void ExpectCellsFit(kGuiTextTable* table, const char* font, const std::vector<float>& widths)
    {
        const float tableWidth = table->GetScreenSpaceRect().Width() - 2.0f * UI::RsTableBorder;
        for (int col = 0; col < table->GetNumColumns(); col++) {
            for (int row = 0; row < table->GetNumRows(); row++) {
                const char* text = table->GetText(col, row);
                EXPECT_LE(TextWidth(font, text), widths[size_t(col)] * tableWidth + 1e-4f)
                    << "\"" << text << "\" in column " << col << ", row " << row;
            }
        }
    }

    /// Where the table draws its texts: the rectangle around its filled
    /// cells' texts, each placed in its column (relative widths) by the
    /// column's alignment.
    rectangle CellTextsRect(kGuiTextTable* table, const char* font, const std::vector<float>& widths,
                            const std::vector<kGuiTextLabel::Alignment>& aligns)
    {
        const rectangle r = table->GetScreenSpaceRect();
        const float inner = r.Width() - 2.0f * UI::RsTableBorder;
        rectangle box(1.0f, 1.0f, 0.0f, 0.0f);
        float x0 = r.v0.x + UI::RsTableBorder;
        for (int col = 0; col < table->GetNumColumns(); col++) {
            const float x1 = x0 + widths[size_t(col)] * inner;
            for (int row = 0; row < table->GetNumRows(); row++) {
                const char* text = table->GetText(col, row);
                if (!text || !text[0]) {
                    continue;
                }
                const float w = TextWidth(font, text);
                const kGuiTextLabel::Alignment a = aligns[size_t(col)];
                const float left = a == kGuiTextLabel::Left ? x0 : (a == kGuiTextLabel::Right ? x1 - w : 0.5f * (x0 + x1 - w));
                const float top = r.v0.y + float(row) * table->GetLineHeight();
                box.v0.x = std::min(box.v0.x, left);
                box.v1.x = std::max(box.v1.x, left + w);
                box.v0.y = std::min(box.v0.y, top);
                box.v1.y = std::max(box.v1.y, top + table->GetLineHeight());
            }
            x0 = x1;
        }
        return box;
    }

    /// The widget of the window's form layout by name.
    kGuiWidget* Child(kGuiWindow* window, const char* name)
    {
        kGuiFormLayout* layout = static_cast<kGuiClientWindow*>(window)->GetFormLayout();
        kGuiWidget* w = layout ? static_cast<kGuiWidget*>(layout->Find(name)) : nullptr;
        EXPECT_NE(nullptr, w) << name;
        return w;
    }

    int Width = 0;
    int Height = 0;
    kTestKernel kernel;
    kTestTempDir dir;
    std::vector<kRoot*> owned;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kD3D9Server* server = nullptr;
    kGuiServer* gui = nullptr;
    RsFakeRules rules;
    std::vector<uint8_t> pixels;
};

/// a lies wholly above b.
::testing::AssertionResult Above(const rectangle& a, const rectangle& b)
{
    if (a.v1.y <= b.v0.y + 1e-4f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "bottom " << a.v1.y << " below top " << b.v0.y;
}

std::string Str(const rectangle& r)
{
    return "(" + std::to_string(r.v0.x) + ", " + std::to_string(r.v0.y) + ", " +
           std::to_string(r.v1.x) + ", " + std::to_string(r.v1.y) + ")";
}

/// The rectangle lies on the screen.
::testing::AssertionResult OnScreen(const rectangle& r)
{
    const float e = 1e-4f;
    if (r.v0.x >= -e && r.v0.y >= -e && r.v1.x <= 1.0f + e && r.v1.y <= 1.0f + e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Str(r);
}

bool Intersect(const rectangle& a, const rectangle& b)
{
    return a.v0.x < b.v1.x && b.v0.x < a.v1.x && a.v0.y < b.v1.y && b.v0.y < a.v1.y;
}

/// a lies inside b, at least margin away from each of its edges.
::testing::AssertionResult Inside(const rectangle& a, const rectangle& b, float margin = 0.0f)
{
    const float e = 1e-4f;
    if (a.v0.x >= b.v0.x + margin - e && a.v0.y >= b.v0.y + margin - e && a.v1.x <= b.v1.x - margin + e &&
        a.v1.y <= b.v1.y - margin + e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Str(a) << " not inside " << Str(b) << " by " << margin;
}

/// The framed panel on the page's picture, in screen units: the pictures
/// fill the screen, so it scales with the display.
rectangle PanelRect(const char* page)
{
    const kArtPanel* p = kFindArtPanel(page);
    if (!p) {
        ADD_FAILURE() << "no panel on " << page;
        return rectangle(0.0f, 0.0f, 1.0f, 1.0f);
    }
    return rectangle(float(p->x0) / 1024.0f, float(p->y0) / 768.0f, float(p->x1) / 1024.0f, float(p->y1) / 768.0f);
}

/// How far a text keeps from the edges of the frame it sits in.
const float FrameMargin = 0.004f;

/// The table's rows as drawn: the table's top and one line per row.
rectangle RowsRect(kGuiTextTable* table)
{
    const rectangle r = table->GetScreenSpaceRect();
    return rectangle(r.v0.x, r.v0.y, r.v1.x, r.v0.y + table->GetLineHeight() * float(table->GetNumRows()));
}

/// The cells of a table's columns, left to right from its left edge.
rectangle ColumnsRect(kGuiTextTable* table, float relWidth)
{
    const rectangle rows = RowsRect(table);
    return rectangle(rows.v0.x, rows.v0.y, rows.v0.x + rows.Width() * relWidth, rows.v1.y);
}

const float MenuButtonLefts[] = { 0.063f, 0.229f, 0.4235f, 0.589f, 0.764f };
const char* const MenuButtonNames[] = { "startbutton", "highscorebutton", "helpbutton",
                                        "creditsbutton", "quitbutton" };

} // namespace

INSTANTIATE_TEST_SUITE_P(Displays, RsScreenshotTest, ::testing::ValuesIn(Displays),
                         [](const ::testing::TestParamInfo<Display>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_P(RsScreenshotTest, TheMenuPagesShowTheirPicturesAndTheFiveButtons)
{
    // Each page's picture fills the screen; the buttons sit along its
    // bottom edge at their lefts, each with its label art.
    const char* const pages[][2] = {
        { "rsmainmenu", "mainmenu" },
        { "rshelpmenugui", "help" },
        { "rscreditmenugui", "credits" },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page[0]);
        kGuiWindow* menu = gui->NewWindow(page[0], true);
        ASSERT_NE(nullptr, menu);
        Shoot(page[1]);
        EXPECT_GT(Brightness(0.5f, 0.3f), 30);
        EXPECT_GT(Brightness(0.02f, 0.02f), 30);
        for (int i = 0; i < 5; i++) {
            const rectangle r = Child(menu, MenuButtonNames[i])->GetScreenSpaceRect();
            EXPECT_NEAR(MenuButtonLefts[i], r.v0.x, 1e-3f) << MenuButtonNames[i];
            EXPECT_NEAR(1.0f, r.v1.y, 1e-3f) << MenuButtonNames[i];
            EXPECT_GT(CountVaried(rectangle(r.v0.x, 0.92f, r.v0.x + 0.15f, 0.995f)), 50)
                << MenuButtonNames[i];
        }
        menu->Close();
        gui->Trigger();
    }
}

TEST_P(RsScreenshotTest, TheDifficultyPageAndThePausePicture)
{
    kGuiWindow* options = gui->NewWindow("rsmissionoptionmenu", true);
    ASSERT_NE(nullptr, options);
    Shoot("missionoptions");
    EXPECT_GT(Brightness(0.02f, 0.02f), 30);
    for (const char* name : { "easyButton", "mediumButton", "hardButton" }) {
        const rectangle r = Child(options, name)->GetScreenSpaceRect();
        EXPECT_NEAR(0.5f, 0.5f * (r.v0.x + r.v1.x), 1e-3f) << name;
        EXPECT_GT(CountVaried(r), 300) << name;
    }
    EXPECT_TRUE(Above(Child(options, "easyButton")->GetScreenSpaceRect(),
                      Child(options, "mediumButton")->GetScreenSpaceRect()));
    EXPECT_TRUE(Above(Child(options, "mediumButton")->GetScreenSpaceRect(),
                      Child(options, "hardButton")->GetScreenSpaceRect()));
    options->Close();
    gui->Trigger();

    // The pause picture over the game: only the veil elsewhere.
    kGuiWindow* pause = gui->NewWindow("rsingamemenu", true);
    ASSERT_NE(nullptr, pause);
    Shoot("pause");
    const rectangle image = Child(pause, "ImageLabel")->GetScreenSpaceRect();
    EXPECT_NEAR(0.5f, 0.5f * (image.v0.x + image.v1.x), 1e-3f);
    EXPECT_NEAR(0.4f, 0.5f * (image.v0.y + image.v1.y), 1e-3f);
    EXPECT_GT(CountVaried(image), 2000);
    EXPECT_LT(Brightness(0.5f, 0.9f), 30);
}

TEST_P(RsScreenshotTest, TheHighscoreScreenListsTheRecordsWithANameBeingTyped)
{
    FillHighscore();
    kGuiWindow* screen = gui->NewWindow("rshighscoregui", true);
    ASSERT_NE(nullptr, screen);
    Shoot("highscore");
    // The title and the rows of the table are drawn over the picture.
    EXPECT_GT(CountVaried(rectangle(0.4f, 0.07f, 0.6f, 0.13f)), 100);
    EXPECT_GT(CountVaried(rectangle(0.25f, 0.19f, 0.75f, 0.35f)), 500);

    // Title, rows, "Continue" and the buttons, top to bottom, none cut.
    auto* table = static_cast<kGuiTextTable*>(Child(screen, "statustable"));
    auto* title = static_cast<kGuiTextLabel*>(Child(screen, "menulabel"));
    auto* cont = static_cast<kGuiTextButton*>(Child(screen, "continuebutton"));
    ExpectCellsFit(table, "FontRsIngame32", { 0.1f, 0.2f, 0.1f, 0.1f });
    EXPECT_TRUE(Above(TextRect(title), RowsRect(table)));
    EXPECT_TRUE(Above(RowsRect(table), cont->GetScreenSpaceRect()));
    EXPECT_TRUE(Above(cont->GetScreenSpaceRect(), Child(screen, "startbutton")->GetScreenSpaceRect()));
    EXPECT_TRUE(OnScreen(ColumnsRect(table, 0.5f)));
    for (int i = 0; i < 5; i++) {
        const rectangle r = Child(screen, MenuButtonNames[i])->GetScreenSpaceRect();
        EXPECT_NEAR(MenuButtonLefts[i], r.v0.x, 1e-3f) << MenuButtonNames[i];
        EXPECT_NEAR(1.0f, r.v1.y, 1e-3f) << MenuButtonNames[i];
    }
    // The rows sit inside the page's panel, clear of its edges, and fill it.
    const rectangle panel = PanelRect("menuhc_bg");
    using A = kGuiTextLabel::Alignment;
    const rectangle rows = CellTextsRect(table, "FontRsIngame32", { 0.1f, 0.2f, 0.1f, 0.1f },
                                         { A::Right, A::Left, A::Right, A::Left });
    ExpectPanelDrawn(panel);
    EXPECT_TRUE(Inside(rows, panel, 0.02f));
    EXPECT_GT(rows.Height(), 0.8f * panel.Height());
    EXPECT_TRUE(Inside(TextRect(title), rectangle(0.0f, 0.0f, 1.0f, panel.v0.y)));

    // "Continue" is a button as the menu's are: a plate of its own, which
    // holds its text, below the panel.
    const rectangle plate = cont->GetScreenSpaceRect();
    ASSERT_NE(nullptr, cont->GetDefaultBrush());
    ASSERT_NE(nullptr, cont->GetPressedBrush());
    EXPECT_NE(std::string(""), cont->GetDefaultBrush());
    EXPECT_NE(std::string(cont->GetDefaultBrush()), cont->GetPressedBrush());
    EXPECT_GT(CountVaried(plate), 3000);
    EXPECT_TRUE(Inside(TextRect(cont), plate, FrameMargin)) << "its text on the plate";
    EXPECT_TRUE(Above(panel, plate));

    // A line says that a name is wanted, between "Continue" and the buttons.
    auto* prompt = static_cast<kGuiTextLabel*>(Child(screen, "promptlabel"));
    ASSERT_NE(nullptr, prompt);
    EXPECT_TRUE(prompt->IsShown());
    EXPECT_NE(std::string::npos, std::string(prompt->GetText()).find("name")) << prompt->GetText();
    EXPECT_TRUE(OnScreen(TextRect(prompt)));
    EXPECT_TRUE(Above(plate, TextRect(prompt)));
    EXPECT_TRUE(Above(TextRect(prompt), Child(screen, "startbutton")->GetScreenSpaceRect()));
    EXPECT_GT(CountVaried(TextRect(prompt)), 300);

    // The name being typed sits on its row, the new record's.
    const rectangle entry = Child(screen, "HighscoreName")->GetScreenSpaceRect();
    const float row = RowsRect(table).v0.y + (float(rules.newEntryPosition) + 0.5f) * table->GetLineHeight();
    EXPECT_NEAR(row, 0.5f * (entry.v0.y + entry.v1.y), 0.5f * table->GetLineHeight());
    // ... and its text, inside the entry's border, starts where the names
    // do, after their two blanks.
    const rectangle cells = table->GetScreenSpaceRect();
    const float names = cells.v0.x + UI::RsTableBorder +
                        0.1f * (cells.Width() - 2.0f * UI::RsTableBorder) + TextWidth("FontRsIngame32", "  ");
    const float border = static_cast<kGuiTextLabel*>(Child(screen, "HighscoreName"))->GetBorder().x;
    EXPECT_NEAR(names, entry.v0.x + border, 2.0f / float(Width));
}

TEST_P(RsScreenshotTest, TheNewNameIsDrawnInLineWithTheOtherNames)
{
    // The new record under "ABC", given the same name: both are drawn
    // with the same letters, so their first pixels stand in one column,
    // while the name is typed and once it is entered.
    FillHighscore();
    ASSERT_EQ(2, rules.newEntryPosition);
    kGuiWindow* screen = gui->NewWindow("rshighscoregui", true);
    ASSERT_NE(nullptr, screen);
    auto* table = static_cast<kGuiTextTable*>(Child(screen, "statustable"));
    static_cast<kGuiTextLabel*>(Child(screen, "HighscoreName"))->SetText("ABC");
    ASSERT_STREQ("  ABC", table->GetText(1, 1));
    for (const char* shot : { "highscore_typed", "highscore_entered" }) {
        SCOPED_TRACE(shot);
        if (std::string(shot) == "highscore_entered") {
            rules.activeInputs.insert("enter");
        }
        Shoot(shot);
        const int above = NameInkLeft(table, 1);
        const int typed = NameInkLeft(table, 2);
        ASSERT_GE(above, 0) << "no name drawn on the row above";
        ASSERT_GE(typed, 0) << "no name drawn on the new record's row";
        EXPECT_LE(std::abs(typed - above), 1) << "new name at x " << typed << ", the name above at " << above;
    }
    EXPECT_EQ(1, std::count(rules.log.begin(), rules.log.end(), "SetHighscoreName ABC 2"));
}

TEST_P(RsScreenshotTest, ThePagesTitlesAreLetteredInOneGoldStyle)
{
    // Each page's title is gold lettering on its picture where the art
    // list puts it, and no plain white text is drawn there.
    struct Page
    {
        const char* windowClass;
        const char* brush;
        int levelIndex;
    };
    const Page pages[] = {
        { "rshelpmenugui", "help_bg", 0 },
        { "rscreditmenugui", "credits_bg", 0 },
        { "rshighscoregui", "menuhc_bg", 0 },
        { "rslevelendgui", "rsendabrechnung", 2 },
        { "rsassaymenumaingui", "pause_screen1_bg", 5 },
        { "rsassaymenumaingui", "pause_screen2_bg", 11 },
        { "rsassaymenumaingui", "pause_screen3_bg", 16 },
    };
    rules.highscoreLoaded = true;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.brush);
        const kArtPageTitle* title = kFindArtPageTitle(page.brush);
        ASSERT_NE(nullptr, title);
        rules.levelIndex = page.levelIndex;
        kGuiWindow* window = gui->NewWindow(page.windowClass, true);
        ASSERT_NE(nullptr, window);
        EXPECT_STREQ(page.brush, window->GetDefaultBrush());
        Shoot((std::string("title_") + page.brush).c_str());
        const float cy = float(title->cy) / 768.0f, half = 0.55f * float(title->size) / 768.0f;
        const rectangle box(0.05f, cy - half, 0.95f, cy + half);
        const std::pair<int, int> inks = GoldAndWhite(box);
        EXPECT_GT(inks.first, 1000) << "gold lettering";
        EXPECT_LE(inks.second, 20) << "plain white text";
        window->Close();
        gui->Trigger();
    }
    // The highscore page's title label stands on its lettering.
    kGuiWindow* screen = gui->NewWindow("rshighscoregui", true);
    const rectangle label = TextRect(static_cast<kGuiTextLabel*>(Child(screen, "menulabel")));
    EXPECT_NEAR(float(kFindArtPageTitle("menuhc_bg")->cy) / 768.0f, 0.5f * (label.v0.y + label.v1.y), 2.0f / 768.0f);
    EXPECT_NEAR(0.5f, 0.5f * (label.v0.x + label.v1.x), 2.0f / 1024.0f);
}

TEST_P(RsScreenshotTest, TheTallyListsItsRowsBetweenTheTitleAndTheMoreButton)
{
    struct Case
    {
        const char* shot;
        int levelIndex;
        double time;
    };
    // An ordinary part and the timed last part of a world; a time bonus
    // whose first digit is the narrow "1".
    const Case cases[] = { { "tally", 2, 0.0 }, { "tallytimed", 5, 360.0 }, { "tallytimed189", 11, 189.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        rules.kills = 7;
        rules.enemies = 9;
        rules.lives = 3;
        rules.cloudlords = 2;
        rules.score = 12345;
        rules.levelIndex = c.levelIndex;
        rules.time = c.time;
        kGuiWindow* tally = gui->NewWindow("rslevelendgui", true);
        ASSERT_NE(nullptr, tally);
        Shoot(c.shot);
        // Title, the table's first and last rows, and the button at the bottom left.
        EXPECT_GT(CountVaried(rectangle(0.3f, 0.17f, 0.66f, 0.23f)), 100);
        EXPECT_GT(CountVaried(rectangle(0.25f, 0.3f, 0.72f, 0.36f)), 300);
        EXPECT_GT(CountVaried(rectangle(0.25f, 0.64f, 0.72f, 0.7f)), 300);
        EXPECT_GT(CountVaried(rectangle(0.03f, 0.9f, 0.2f, 0.98f)), 100);

        auto* table = static_cast<kGuiTextTable*>(Child(tally, "statustable"));
        auto* title = static_cast<kGuiTextLabel*>(Child(tally, "levellabel"));
        ExpectCellsFit(table, "FontRsIngame32", { 0.25f, 0.12f, 0.1f });
        EXPECT_TRUE(Above(TextRect(title), RowsRect(table)));
        EXPECT_TRUE(Above(RowsRect(table), Child(tally, "morebutton")->GetScreenSpaceRect()));
        EXPECT_TRUE(OnScreen(ColumnsRect(table, 0.47f)));
        EXPECT_TRUE(OnScreen(TextRect(title)));
        // The title and the rows inside the page's panel, clear of its edges.
        const rectangle panel = PanelRect("rsendabrechnung");
        ExpectPanelDrawn(panel);
        EXPECT_TRUE(Inside(TextRect(title), panel, 0.01f));
        using A = kGuiTextLabel::Alignment;
        EXPECT_TRUE(Inside(CellTextsRect(table, "FontRsIngame32", { 0.25f, 0.12f, 0.1f }, { A::Left, A::Right, A::Right }),
                           panel, 0.02f));
        tally->Close();
        gui->Trigger();
    }
}

TEST_P(RsScreenshotTest, TheBetweenWorldsScreenShowsTheWorldsPictureAndTheMoreButton)
{
    for (int levelIndex : { 5, 11, 16 }) {
        SCOPED_TRACE(levelIndex);
        rules.levelIndex = levelIndex;
        kGuiWindow* screen = gui->NewWindow("rsassaymenumaingui", true);
        ASSERT_NE(nullptr, screen);
        Shoot(("world" + std::to_string(levelIndex)).c_str());
        EXPECT_GT(Brightness(0.5f, 0.3f), 30);
        EXPECT_GT(Brightness(0.98f, 0.02f), 30);
        const rectangle more = Child(screen, "morebutton")->GetScreenSpaceRect();
        EXPECT_NEAR(0.026f, more.v0.x, 1e-3f);
        EXPECT_NEAR(0.984f, more.v1.y, 1e-3f);
        EXPECT_GT(CountVaried(more), 500);
        screen->Close();
        gui->Trigger();
    }
}

TEST_P(RsScreenshotTest, TheHudAndAMessageOverTheGame)
{
    // The HUD reads the rules server and the application's start level.
    RsApp app;
    Ptr<Game::RsServer> gameRules = kNew(Game::RsServer);
    app.SetStartLevel("levels:scrollevel1_part6.xml");
    auto* hud = static_cast<UI::RsStatusWindow*>(gui->NewWindow("rsstatuswindow", true));
    auto* onScreen = static_cast<UI::RsOnScreenGui*>(gui->NewWindow("rsonscreengui", true));
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, onScreen);
    onScreen->SetImage("GetReady");
    onScreen->ShowImage(true);
    // A boss's line, longer than the text the window was measured with.
    onScreen->SetText("The Zeppelin Baron rises!");
    // The widest figures each text shows in play.
    hud->SetPoints(1234567);
    hud->SetHealth(100, 100);
    hud->SetFuel(60, 60, false);
    hud->SetLives(3);
    hud->SetWeapons("PlayerMGleicht Weapon", "PlayerRakete Weapon", 0, 999);
    Shoot("hud");
    using W = UI::RsStatusWindow;
    // The portrait, the score frame and the picture have art of their own;
    // the third life icon shows, the fourth does not.
    EXPECT_GT(CountVaried(hud->GetWidget(W::PortraitLabel)->GetScreenSpaceRect()), 200);
    EXPECT_GT(CountVaried(hud->GetWidget(W::PointsLabel)->GetScreenSpaceRect()), 500);
    EXPECT_GT(CountVaried(onScreen->GetImageLabel()->GetScreenSpaceRect()), 2000);
    EXPECT_GT(CountVaried(hud->GetWidget(W::Lifes3Label)->GetScreenSpaceRect()), 50);
    EXPECT_EQ(0, CountVaried(hud->GetWidget(W::Lifes4Label)->GetScreenSpaceRect()));
    // Away from the widgets the black frame shows through the faint veil.
    EXPECT_LT(Brightness(0.3f, 0.7f), 30);

    // The HUD's texts keep clear of one another and of the screen's edges,
    // and each figure stays inside the frame drawn for it, on both displays.
    struct Text
    {
        W::Widget label;
        const char* name;
    };
    const Text texts[] = {
        { W::Fuel1TextLabel, "fuel" },       { W::LifeTextLabel, "health" },
        { W::Weapon2TextLabel, "munition" }, { W::PointsTextLabel, "points" },
        { W::TimeTextLabel, "time" },
    };
    std::vector<rectangle> rects;
    for (const Text& t : texts) {
        rects.push_back(TextRect(static_cast<kGuiTextLabel*>(hud->GetWidget(t.label))));
        EXPECT_TRUE(OnScreen(rects.back())) << t.name;
    }
    for (size_t i = 0; i < rects.size(); i++) {
        for (size_t j = i + 1; j < rects.size(); j++) {
            EXPECT_FALSE(Intersect(rects[i], rects[j]))
                << texts[i].name << " " << Str(rects[i]) << " and " << texts[j].name << " " << Str(rects[j]);
        }
    }
    const std::pair<W::Widget, size_t> frames[] = {
        { W::LifeLabel, 1 }, { W::Weapon2BackLabel, 2 }, { W::PointsLabel, 3 }, { W::TimeLabel, 4 },
    };
    for (const auto& f : frames) {
        const rectangle frame = hud->GetWidget(f.first)->GetScreenSpaceRect();
        const rectangle& text = rects[f.second];
        EXPECT_TRUE(frame.v0.x + FrameMargin <= text.v0.x && text.v1.x <= frame.v1.x - FrameMargin)
            << texts[f.second].name << " " << Str(text) << " in " << Str(frame);
        EXPECT_TRUE(frame.v0.y <= text.v0.y && text.v1.y <= frame.v1.y)
            << texts[f.second].name << " " << Str(text) << " in " << Str(frame);
    }
    // The munition count keeps clear of the weapon's picture.
    const rectangle weapon = hud->GetWidget(W::Weapon2Label)->GetScreenSpaceRect();
    EXPECT_FALSE(Intersect(rects[2], weapon)) << Str(rects[2]) << " over " << Str(weapon);

    // The message's picture stands above the middle of the screen, where
    // the plane starts, and its line, centred, below the picture.
    const rectangle image = onScreen->GetImageLabel()->GetScreenSpaceRect();
    const rectangle line = TextRect(onScreen->GetTextLabel());
    EXPECT_LT(image.v1.y, 0.45f) << Str(image);
    EXPECT_NEAR(0.5f, 0.5f * (line.v0.x + line.v1.x), 1.0f / float(Width)) << Str(line);
    EXPECT_TRUE(Above(image, line));
    EXPECT_LT(line.v1.y, 0.45f) << Str(line);
    EXPECT_GT(CountVaried(line), 300);
}
