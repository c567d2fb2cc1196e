// The GUI drawn for real: the Direct3D 9 server on OpenGL (llvmpipe when
// headless), the GUI shader, the default skin the build generates and the
// system fonts. Each frame is saved as a PNG and checked at a few pixels.
#include "guitestkit.h"
#include "common/ktesttempdir.h"
#include "audio3/kaudio3classes.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfx2classes.h"
#include "gui/kguibar.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguiclasses.h"
#include "gui/kguiclientwindow.h"
#include "gui/kguibutton.h"
#include "gui/kguidockwindow.h"
#include "gui/kguievent.h"
#include "gui/kguiformlayout.h"
#include "gui/kguislider2.h"
#include "gui/kguitextentry.h"
#include "gui/kguitextlabel.h"
#include "gui/kguiskin.h"
#include "gui/kguitexttable.h"
#include "gui/kguitickerwidget.h"
#include "input/kinputclasses.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/gfxopengl.h"
#include "platform/gfx/gfxsurface.h"
#include "resource/kresourceclasses.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "variable/kvariableclasses.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace
{

const int Width = 1024;
const int Height = 768;

/// A colour, 0..255 a channel.
struct Rgb
{
    int r, g, b;
    int Distance(const Rgb& o) const
    {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

class kGuiScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        kKernelServer* ks = kernel.Get();
        const kClassModule* const* const lists[] = {
            kScriptClasses, kResourceClasses, kGfx2Classes, kInputClasses, kAudio3Classes,
            kGuiClasses,    kVariableClasses, kGuiTestClasses,
        };
        for (const kClassModule* const* list : lists) {
            kAddModules(ks, list);
        }
        kD3D9Package(ks);
        kTimeServer* ts = ks->GetTimeServer();
        ts->LockDeltaT(0.05);
        ts->SetTime(1.0);
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("textures", KESTREL_SOURCE_DIR "/export/textures/");
        fs->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
        Own(ks->New("kvariableserver", "/sys/servers/variable"));
        Own(ks->New("kresourceserver", "/sys/servers/resource"));
        tcl = static_cast<kTclServer*>(Own(ks->New("ktclserver", "/sys/servers/script")));
        input = static_cast<kInputServer*>(Own(ks->New("kinputserver", "/sys/servers/input")));
        Own(ks->New("ktestaudioserver", "/sys/servers/audio"));

        // No OpenGL is a failure here: these tests exist to draw.
        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        ASSERT_NE(nullptr, driver) << "no OpenGL 3.3 core context";
        kD3D9Server::SetNextDriver(driver);
        server = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(ushort(Width));
        mode.SetHeight(ushort(Height));
        server->SetDisplayMode(mode);
        ASSERT_TRUE(server->OpenDisplay());

        gui = static_cast<kGuiServer*>(ks->New("kguiserver", "/sys/servers/gui"));
        Run("proc OnGuiServerOpen {} {\n"
            "  source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
            "  /sys/servers/gui.setskin [/sys/servers/gui.getsystemskin]\n"
            "}\n"
            "proc OnGuiServerClose {} {}");
        ASSERT_TRUE(gui->Open());
        ASSERT_NE(nullptr, gui->GetSkin());
        ks->PushCwd(ks->Lookup(gui->GetRootPath()));
        ks->New("kguiwindow", "RootWindow");
        ks->PopCwd();
        gui->SetRootWindow("RootWindow");
    }

    void TearDown() override
    {
        if (gui) {
            gui->Release();
        }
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

    std::string Run(const std::string& script)
    {
        kString result;
        EXPECT_TRUE(tcl->Run(script.c_str(), result)) << script << ": " << result.Get();
        return result.Get();
    }

    /// Triggers the GUI and draws it over a dark blue clear for a second
    /// of frames (windows fade in), then reads the back buffer back; saved
    /// as <name>.png in the temporary folder and under KESTREL_GUI_SHOTS
    /// when that is set.
    void Frame(const char* name)
    {
        for (int i = 0; i < 20; i++) {
            kernel->GetTimeServer()->Trigger();
            gui->Trigger();
            input->FlushEvents();
            ASSERT_TRUE(server->BeginFrame());
            ASSERT_TRUE(server->BeginScene());
            server->Clear(kGfxServer2::AllBuffers, Background.r / 255.0f, Background.g / 255.0f,
                          Background.b / 255.0f, 1.0f, 1.0f, 0);
            // The application's camera: a perspective view with the engine's defaults.
            server->SetCamera(kCamera2());
            server->SetTransform(kGfxServer2::View, matrix44());
            gui->Render();
            server->EndScene();
            server->PresentScene();
            server->EndFrame();
        }
        ReadBack(name);
    }

    void ReadBack(const char* name)
    {
        gfx::Device* device = server->GetD3D9Device();
        gfx::Surface* back = nullptr;
        ASSERT_TRUE(gfx::Succeeded(device->GetBackBuffer(0, 0, gfx::BACKBUFFER_TYPE_MONO, &back)));
        const gfx::SurfaceDesc desc = back->Desc();
        gfx::Surface* copy = nullptr;
        ASSERT_TRUE(gfx::Succeeded(device->CreateOffscreenPlainSurface(
            desc.width, desc.height, desc.format, gfx::POOL_SYSTEMMEM, &copy)));
        ASSERT_TRUE(gfx::Succeeded(device->GetRenderTargetData(back, copy)));
        const std::string path = dir / (std::string(name) + ".png");
        EXPECT_TRUE(gfx::Succeeded(gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, copy, nullptr)));
        if (const char* shots = getenv("KESTREL_GUI_SHOTS")) {
            std::filesystem::create_directories(shots);
            gfx::SaveSurfaceToFile((std::string(shots) + "/" + name + ".png").c_str(),
                                   gfx::IFF_PNG, copy, nullptr);
        }
        pixels.assign(size_t(desc.width) * desc.height, Rgb{ 0, 0, 0 });
        gfx::LockedRect locked;
        ASSERT_TRUE(gfx::Succeeded(copy->LockRect(locked, nullptr, gfx::LOCK_READONLY)));
        std::vector<uint8_t> line(size_t(desc.width) * 4);
        for (uint y = 0; y < desc.height; y++) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
            ASSERT_TRUE(gfx::ConvertRowToRgba8(desc.format, row, line.data(), int(desc.width)));
            for (uint x = 0; x < desc.width; x++) {
                const uint8_t* p = &line[size_t(x) * 4];
                pixels[size_t(y) * desc.width + x] = Rgb{ p[0], p[1], p[2] };
            }
        }
        copy->UnlockRect();
        copy->Release();
        back->Release();
    }

    /// The pixel at a screen position (0..1, y down).
    Rgb At(const vector2& p) const
    {
        const int x = std::min(Width - 1, int(p.x * Width));
        const int y = std::min(Height - 1, int(p.y * Height));
        return pixels[size_t(y) * Width + x];
    }
    bool IsBackground(const vector2& p) const
    {
        return At(p).Distance(Background) < 24;
    }
    /// How many pixels of the rectangle are not the background.
    int CountDrawn(const rectangle& r) const
    {
        int n = 0;
        for (int y = int(r.v0.y * Height); y < int(r.v1.y * Height); y++) {
            for (int x = int(r.v0.x * Width); x < int(r.v1.x * Width); x++) {
                n += pixels[size_t(y) * Width + x].Distance(Background) >= 24 ? 1 : 0;
            }
        }
        return n;
    }

    /// How many pixels of the rectangle are dark like the skin's text ink.
    int CountInk(const rectangle& r) const
    {
        int n = 0;
        for (int y = int(r.v0.y * Height); y < int(r.v1.y * Height); y++) {
            for (int x = int(r.v0.x * Width); x < int(r.v1.x * Width); x++) {
                const Rgb& p = pixels[size_t(y) * Width + x];
                n += (p.r + p.g + p.b < 240) ? 1 : 0;
            }
        }
        return n;
    }

    /// A shown client window at r; its form layout exists once shown.
    kGuiClientWindow* OpenWindow(const char* title, const rectangle& r)
    {
        kGuiClientWindow* w = static_cast<kGuiClientWindow*>(
            gui->NewWindow("kguiclientwindow", true));
        EXPECT_NE(nullptr, w);
        w->SetTitle(title);
        w->SetRect(r);
        return w;
    }
    /// A widget in the window's form, its edges at fractions of the form.
    /// setUp runs before the widget is shown.
    template<class TYPE>
    TYPE* Add(kGuiClientWindow* w, const char* className, const char* name, const rectangle& at,
              const char* brush = nullptr, const std::function<void(TYPE*)>& setUp = nullptr)
    {
        kGuiFormLayout* form = w->GetFormLayout();
        kernel->PushCwd(form);
        TYPE* widget = static_cast<TYPE*>(kernel->New(className, name));
        kernel->PopCwd();
        if (brush) {
            widget->SetDefaultBrush(brush);
        }
        if (setUp) {
            setUp(widget);
        }
        form->AttachPos(widget, kGuiFormLayout::Left, at.v0.x);
        form->AttachPos(widget, kGuiFormLayout::Top, at.v0.y);
        form->AttachPos(widget, kGuiFormLayout::Right, at.v1.x);
        form->AttachPos(widget, kGuiFormLayout::Bottom, at.v1.y);
        widget->OnShow();
        return widget;
    }
    /// Lays the form out again after widgets were added.
    static void Relayout(kGuiClientWindow* w)
    {
        const rectangle r = w->GetRect();
        w->SetRect(r);
    }

    static const Rgb Background;

    kTestKernel kernel;
    kTestTempDir dir;
    std::vector<kRoot*> owned;
    kTclServer* tcl = nullptr;
    kInputServer* input = nullptr;
    kD3D9Server* server = nullptr;
    kGuiServer* gui = nullptr;
    std::vector<Rgb> pixels;
};

const Rgb kGuiScreenshotTest::Background = { 20, 30, 90 };

} // namespace

TEST_F(kGuiScreenshotTest, ClientWindowShowsItsTitleBarAndButtonsInTheDefaultSkin)
{
    kGuiClientWindow* w = OpenWindow("Default Skin", rectangle(0.2f, 0.2f, 0.6f, 0.6f));
    kGuiTextLabel* ok = Add<kGuiTextLabel>(w, "kguitextbutton", "Ok",
                                          rectangle(0.1f, 0.8f, 0.4f, 0.9f), "button_n");
    ok->SetText("OK");
    ok->SetPressedBrush("button_p");
    ok->SetHighlightBrush("button_h");
    Relayout(w);
    Frame("clientwindow");

    const rectangle& r = w->GetRect();
    EXPECT_TRUE(IsBackground(vector2(0.1f, 0.1f)));
    // The title bar sits at the top and is drawn.
    EXPECT_FALSE(IsBackground(vector2(r.Midpoint().x, r.v0.y + 0.01f)));
    EXPECT_GT(CountDrawn(rectangle(r.v0, vector2(r.v1.x, r.v0.y + 0.02f))), 100);
    // The button has art of its own, unlike the window body around it.
    const rectangle& b = ok->GetScreenSpaceRect();
    ASSERT_GT(b.Width(), 0.0f);
    EXPECT_FALSE(IsBackground(b.Midpoint()));
    const Rgb body = At(vector2(r.v0.x + 0.02f, r.Midpoint().y));
    EXPECT_GT(At(vector2(b.v0.x + b.Width() * 0.1f, b.Midpoint().y)).Distance(body) +
                  At(b.Midpoint()).Distance(body), 20);
}


TEST_F(kGuiScreenshotTest, FormWithOneOfEachWidgetDraws)
{
    kGuiClientWindow* w = OpenWindow("Widgets", rectangle(0.05f, 0.05f, 0.95f, 0.95f));
    const kGuiSkin* skin = gui->GetSkin();
    // Each widget is set up as the system's windows set theirs up, before
    // it is shown: texts in the skin's colours, the slider's orientation,
    // the table's size and columns, the ticker started.
    struct Row
    {
        const char* className;
        const char* brush;
        rectangle at;
    };
    const Row rows[] = {
        { "kguilabel", "pink", rectangle(0.05f, 0.02f, 0.3f, 0.1f) },
        { "kguitextlabel", "white", rectangle(0.35f, 0.02f, 0.6f, 0.1f) },
        { "kguitextbutton", "button_n", rectangle(0.65f, 0.02f, 0.95f, 0.1f) },
        { "kguicheckbutton", "button_n", rectangle(0.05f, 0.15f, 0.3f, 0.23f) },
        { "kguitextentry", "textentry_n", rectangle(0.35f, 0.15f, 0.95f, 0.23f) },
        { "kguislider2", nullptr, rectangle(0.05f, 0.3f, 0.95f, 0.36f) },
        { "kguibar", "list_selection", rectangle(0.05f, 0.42f, 0.95f, 0.48f) },
        { "kguitexttable", "list_background", rectangle(0.05f, 0.55f, 0.45f, 0.8f) },
        { "kguitextureview", "pink", rectangle(0.55f, 0.55f, 0.95f, 0.8f) },
        { "kguitickerwidget", "white", rectangle(0.05f, 0.86f, 0.95f, 0.94f) },
    };
    enum
    {
        Label,
        TextLabel,
        TextButton,
        CheckButton,
        Entry,
        Slider,
        Bar,
        Table,
        TextureView,
        Ticker,
    };
    const vector4 ink = skin->GetTextColor();
    auto setUp = [&](int n, kGuiWidget* widget) {
        switch (n) {
        case TextLabel:
            static_cast<kGuiTextLabel*>(widget)->SetText("Label");
            static_cast<kGuiTextLabel*>(widget)->SetColor(skin->GetLabelTextColor());
            break;
        case TextButton:
            static_cast<kGuiTextLabel*>(widget)->SetText("Button");
            static_cast<kGuiTextLabel*>(widget)->SetColor(skin->GetButtonTextColor());
            break;
        case Entry:
            static_cast<kGuiTextEntry*>(widget)->SetText("entry text");
            static_cast<kGuiTextEntry*>(widget)->SetColor(skin->GetEntryTextColor());
            break;
        case Slider: {
            kGuiSlider2* slider = static_cast<kGuiSlider2*>(widget);
            slider->SetHorizontal(true);
            slider->SetRangeSize(10.0f);
            slider->SetVisibleRangeSize(2.0f);
            slider->SetValue(4.0f);
            break;
        }
        case Bar:
            static_cast<kGuiBar*>(widget)->SetDisabledBrush("white");
            static_cast<kGuiBar*>(widget)->SetFillState(0.5f);
            break;
        case Table: {
            kGuiTextTable* table = static_cast<kGuiTextTable*>(widget);
            table->SetTableSize(2, 2);
            table->SetNumColAttrs(2);
            table->SetColAttrs(0, ink, kGuiTextLabel::Left, 0.5f);
            table->SetColAttrs(1, ink, kGuiTextLabel::Right, 0.5f);
            table->SetText(0, 0, "a");
            table->SetText(1, 1, "d");
            break;
        }
        case Ticker: {
            kGuiTickerWidget* ticker = static_cast<kGuiTickerWidget*>(widget);
            ticker->SetText("ticker");
            ticker->SetColor(ink);
            // A second of frames at 0.3 screen widths a second leaves it
            // inside the widget.
            ticker->SetScrollSpeed(0.3f);
            ticker->Restart();
            break;
        }
        default:
            break;
        }
    };
    std::vector<kGuiWidget*> widgets;
    for (int n = 0; n < int(sizeof(rows) / sizeof(rows[0])); n++) {
        const std::string name = "w" + std::to_string(n);
        widgets.push_back(Add<kGuiWidget>(w, rows[n].className, name.c_str(), rows[n].at, rows[n].brush,
                                          [&](kGuiWidget* widget) { setUp(n, widget); }));
    }
    Relayout(w);
    Frame("widgetform");

    // The widgets with a brush of their own stand out from the window body
    // (a point of the form between the rows).
    const rectangle& f = w->GetFormLayout()->GetScreenSpaceRect();
    const Rgb body = At(vector2(f.v0.x + f.Width() * 0.5f, f.v0.y + f.Height() * 0.26f));
    EXPECT_GT(body.Distance(Background), 60);
    for (int n : { Label, TextLabel, TextButton, CheckButton, Entry, Bar, Table, TextureView }) {
        EXPECT_GT(At(widgets[n]->GetScreenSpaceRect().Midpoint()).Distance(body), 30)
            << rows[n].className;
    }
    // A stretched brush keeps its colour up to its right and bottom edges.
    for (int n : { Label, TextLabel, TextureView }) {
        const rectangle r = widgets[n]->GetScreenSpaceRect();
        // Clear of the label's text.
        const vector2 inside(r.v0.x + r.Width() * 0.1f, r.v0.y + r.Height() * 0.5f);
        const Rgb face = At(inside);
        EXPECT_LT(At(vector2(r.v1.x - 2.0f / Width, inside.y)).Distance(face), 24) << rows[n].className;
        EXPECT_LT(At(vector2(inside.x, r.v1.y - 2.0f / Height)).Distance(face), 24) << rows[n].className;
    }
    // Texts are drawn in ink that shows on their brushes.
    for (int n : { TextLabel, TextButton, Entry }) {
        EXPECT_GT(CountInk(widgets[n]->GetScreenSpaceRect()), 40) << rows[n].className;
    }

    // The slider runs across the form: its track shows between the arrows,
    // with the knob over it at 0.42 - 0.58 of its length.
    const rectangle s = widgets[Slider]->GetScreenSpaceRect();
    EXPECT_GT(s.Width(), 0.5f);
    const Rgb track = At(vector2(s.v0.x + s.Width() * 0.25f, s.Midpoint().y));
    EXPECT_GT(track.Distance(body), 25);
    EXPECT_GT(At(vector2(s.v0.x + s.Width() * 0.5f, s.Midpoint().y)).Distance(track), 10);
    EXPECT_EQ(0, CountInk(rectangle(vector2(s.v0.x + s.Width() * 0.2f, s.v0.y + 3.0f / Height),
                                    vector2(s.v0.x + s.Width() * 0.38f, s.v1.y - 3.0f / Height))));
    EXPECT_GT(CountInk(rectangle(vector2(s.v0.x + s.Width() * 0.41f, s.v0.y),
                                 vector2(s.v0.x + s.Width() * 0.43f, s.v1.y))), 0);

    // The table: "a" in row 0 at the left, "d" in row 1 at the right, and
    // nothing in the other cells.
    const rectangle t = widgets[Table]->GetScreenSpaceRect();
    ASSERT_GT(t.Height(), 0.0f);
    const float cx = t.Midpoint().x;
    const float cy = t.Midpoint().y;
    EXPECT_GT(CountInk(rectangle(t.v0, vector2(cx, cy))), 5);
    EXPECT_GT(CountInk(rectangle(vector2(cx, cy), t.v1)), 5);
    EXPECT_EQ(0, CountInk(rectangle(vector2(cx, t.v0.y + 2.0f / Height), vector2(t.v1.x - 3.0f / Width, cy))));
    EXPECT_EQ(0, CountInk(rectangle(vector2(t.v0.x + 3.0f / Width, cy), vector2(cx, t.v1.y - 2.0f / Height))));

    // The ticker's text has moved 0.3 in from the right edge.
    const rectangle k = widgets[Ticker]->GetScreenSpaceRect();
    EXPECT_GT(CountInk(rectangle(vector2(k.v1.x - 0.32f, k.v0.y), vector2(k.v1.x - 0.2f, k.v1.y))), 20);
    EXPECT_EQ(0, CountInk(rectangle(vector2(k.v1.x - 0.15f, k.v0.y), k.v1)));
}

TEST_F(kGuiScreenshotTest, DockOpensEveryToolWindowOnTheRealServer)
{
    kGuiDockWindow* dock = static_cast<kGuiDockWindow*>(gui->NewWindow("kguidockwindow", true));
    ASSERT_NE(nullptr, dock);
    Frame("dock");
    for (int i = 0; i < kGuiDockWindow::NumButtons; i++) {
        EXPECT_GT(CountDrawn(dock->GetButton(i)->GetScreenSpaceRect()), 0) << i;
    }
    // The seven opening buttons, each window drawn for a frame.
    for (int i = 0; i < 7; i++) {
        gui->PutEvent(kGuiEvent(dock->GetButton(i), kGuiEvent::ButtonUp));
        Frame(("tool" + std::to_string(i)).c_str());
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "tool6.png"));
}
