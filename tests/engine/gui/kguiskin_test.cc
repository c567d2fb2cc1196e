/*
 * Covers GUI skins and their brush records: texture names, pixel and uv rectangles, sharing and
 * letting go of textures at frame end, brush lookup across the app and system skins, tables that
 * are refilled or skins that die, the skin's script getters and setters, sounds, and fatal errors.
 * OpenBoth opens the GUI with the test skin and then runs AppSkinScript, so "app" is current while
 * "test" stays the system skin. FindTexture asks the resource server for a texture by name and
 * returns null once that texture is gone.
 */
#include "guitestkit.h"
#include "gui/kguibrush.h"
#include "gui/kguiresource.h"
#include "gui/kguiskin.h"
#include "gui/kguiwindow.h"
#include "resource/kresourceserver.h"
#include "common/ktestcall.h"

#include <cmath>

namespace
{

/// A skin "app" with two brushes on one texture and one of its own; the
/// test skin of the fixture is the system skin.
const char* const AppSkinScript =
    "set s [/sys/servers/gui.newskin app]\n"
    "$s.settextureprefix {textures:gui/}\n"
    "$s.settexturepostfix {.dds}\n"
    "$s.addbrush a skin 0 0 32 16 1 1 1 1\n"
    "$s.addbrush b skin 32 0 32 16 0.5 0.5 0.5 1\n"
    "$s.addbrush c shared 0 0 8 8 1 1 1 1\n"
    "/sys/servers/gui.setskin $s\n";

class kGuiSkinTest : public kGuiFixture
{
protected:
    void OpenBoth()
    {
        OpenGui(std::string(TestSkinScript) + AppSkinScript);
        this->app = gui->GetSkin();
        // An ASSERT failure here returns only from this helper, not from the calling test.
        ASSERT_STREQ("app", this->app->GetName());
    }

    kTexture2* FindTexture(const char* name)
    {
        return static_cast<kTexture2*>(
            kResourceServer::Instance()->FindResource(name, kResource::Texture));
    }

    kGuiSkin* app = nullptr;
};

} // namespace

// The texture name is the prefix, the image name and the postfix joined together.
TEST_F(kGuiSkinTest, BrushRecordsTakePrefixAndPostfixAndTheirUvRect)
{
    OpenBoth();
    kGuiResource* a = app->FindBrush("a");
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("textures:gui/skin.dds", a->GetTextureName().Get());
    EXPECT_EQ(rectangle(0, 0, 32, 16), a->GetPixelRect());
    const rectangle uv = a->GetUvRect();
    // Worked numbers for 32 by 16 pixels on a 256-wide texture: x runs from half a pixel in to
    // 32/256, and y is flipped, running from 1 - 16/256 to 1 - 0.5/256.
    EXPECT_FLOAT_EQ(0.5f / 256, uv.v0.x);
    EXPECT_FLOAT_EQ(1.0f - 16.0f / 256, uv.v0.y);
    EXPECT_FLOAT_EQ(32.0f / 256, uv.v1.x);
    EXPECT_FLOAT_EQ(1.0f - 0.5f / 256, uv.v1.y);
    EXPECT_EQ(vector4(0.5f, 0.5f, 0.5f, 1), app->FindBrush("b")->GetColor());
    EXPECT_EQ(nullptr, app->FindBrush("nosuchbrush"));
}

TEST_F(kGuiSkinTest, BrushesOnOneImageShareOneTextureAndUnusedRecordsLetGoAtFrameEnd)
{
    OpenBoth();
    // The root window draws brush a, while b is only resolved and never drawn.
    kGuiWindow* root = MakeRootWindow();
    root->SetDefaultBrush("a");
    kGuiBrush b;
    b.SetName("b");
    // Both records load the shared texture once.
    EXPECT_TRUE(b.GetGuiResource()->GetTexture());
    // Two frames let a full frame pass in which b is not drawn.
    Frame();
    Frame();
    kTestTexture* tex = static_cast<kTestTexture*>(FindTexture("textures:gui/skin.dds"));
    ASSERT_NE(nullptr, tex);
    // Brushes a and b are on one image and load its texture only once.
    EXPECT_EQ(1, tex->loads);
    EXPECT_TRUE(app->FindBrush("a")->IsValid());
    // b was not drawn during the last frame: its record let go, the texture
    // stays.
    EXPECT_FALSE(app->FindBrush("b")->IsValid());
    EXPECT_TRUE(tex->IsValid());
    // Moving the root window to brush c, on another image, lets the first texture go once two more
    // frames pass.
    root->SetDefaultBrush("c");
    Frame();
    Frame();
    EXPECT_EQ(nullptr, FindTexture("textures:gui/skin.dds"));
    EXPECT_NE(nullptr, FindTexture("textures:gui/shared.dds"));
}

// Brush button_n exists only in the system skin. Resolving it must not switch the skin, root
// window or cursor, nor turn on the system GUI.
TEST_F(kGuiSkinTest, BrushOnlyInTheSystemSkinResolvesWithoutChangingTheGuiState)
{
    OpenBoth();
    kGuiWindow* root = MakeRootWindow();
    gfx->SetCursorVisibility(kGfxServer2::Custom);
    kGuiBrush brush;
    brush.SetName("button_n");
    ASSERT_NE(nullptr, brush.GetGuiResource());
    EXPECT_EQ(gui->GetSystemSkin()->FindBrush("button_n"), brush.GetGuiResource());
    EXPECT_EQ(app, gui->GetSkin());
    EXPECT_EQ(root, gui->GetRootWindowPointer());
    EXPECT_EQ(kGfxServer2::Custom, gfx->GetCursorVisibility());
    EXPECT_FALSE(gui->IsSystemGuiActive());
}

TEST_F(kGuiSkinTest, BrushesResolveAgainAfterTheTableWasRefilledOrTheSkinDied)
{
    OpenBoth();
    kGuiBrush brush;
    brush.SetName("a");
    kGuiResource* first = brush.GetGuiResource();
    ASSERT_NE(nullptr, first);
    // Growing the table past its first block keeps the resolved record.
    for (int i = 0; i < 300; i++) {
        app->AddBrush(("extra" + std::to_string(i)).c_str(), "skin", vector2(0, 0),
                      vector2(1, 1), vector4(1, 1, 1, 1));
    }
    EXPECT_EQ(first, brush.GetGuiResource());
    EXPECT_EQ(303, app->GetNumBrushes());
    // beginbrushes and a fresh addbrush of a refill the table. The brush then resolves to the new
    // record at 64 to 72 on each side, which is 64 plus 8.
    Run("/sys/share/rsrc/skins/app.beginbrushes\n"
        "/sys/share/rsrc/skins/app.addbrush a skin 64 64 8 8 1 1 1 1");
    EXPECT_EQ(rectangle(64, 64, 72, 72), brush.GetGuiResource()->GetPixelRect());
    // A brush found in a skin that died finds the other skin's record.
    kGuiBrush sys;
    sys.SetName("window");
    ASSERT_NE(nullptr, sys.GetGuiResource());
    // The system skin is released, then the app skin adds a brush of the same name, "window".
    gui->GetSystemSkin()->Release();
    Run("/sys/share/rsrc/skins/app.addbrush window skin 0 0 4 4 1 1 1 1");
    EXPECT_EQ(app->FindBrush("window"), sys.GetGuiResource());
}

TEST_F(kGuiSkinTest, ScriptCommandsSetAndGetEveryValue)
{
    OpenBoth();
    const char* const colors[] = {
        "activewindowcolor", "inactivewindowcolor", "titletextcolor", "buttontextcolor",
        "labeltextcolor", "entrytextcolor", "textcolor", "menutextcolor", "windowborder",
    };
    // Each of the nine colour commands must read back what it set, with 1 formatted as "1.0".
    for (const char* c : colors) {
        Run(std::string("/sys/share/rsrc/skins/app.set") + c + " 0.25 0.5 0.75 1");
        EXPECT_EQ("0.25 0.5 0.75 1.0", Run(std::string("/sys/share/rsrc/skins/app.get") + c)) << c;
    }
    // Setting the app skin's colours leaves the system skin's inactive colour at 0.8.
    EXPECT_EQ(vector4(0.8f, 0.8f, 0.8f, 1), gui->GetSystemSkin()->GetInactiveWindowColor());
    EXPECT_EQ("GuiDefault GuiSmall GuiSmall",
              Run("set s /sys/share/rsrc/skins/app\n"
                  "list [$s.getwindowfont] [$s.getbuttonfont] [$s.getlabelfont]"));
    Run("/sys/share/rsrc/skins/app.setlabelfont Big");
    EXPECT_STREQ("Big", app->GetLabelFont().Get());
    // The list puts a space between the prefix and the postfix.
    EXPECT_EQ("textures:gui/ .dds", Run("list [/sys/share/rsrc/skins/app.gettextureprefix] "
                                         "[/sys/share/rsrc/skins/app.gettexturepostfix]"));
}

TEST_F(kGuiSkinTest, SoundsLoadOnFirstUseAndPlayOnlyInsideAnAudioScene)
{
    OpenBoth();
    // A second setsound for the same name keeps the first file.
    Run("/sys/share/rsrc/skins/app.setsound ButtonClick sound:click.wav\n"
        "/sys/share/rsrc/skins/app.setsound ButtonClick sound:second.wav");
    kSound3* click = app->GetSound("ButtonClick");
    ASSERT_NE(nullptr, click);
    EXPECT_STREQ("sound:click.wav", click->GetFilename().Get());
    // The loaded sound gets these fixed settings: ambient, 5 tracks, priority 10, and distances
    // 500 to 5000.
    EXPECT_TRUE(click->GetAmbient());
    EXPECT_EQ(5, click->GetNumTracks());
    EXPECT_EQ(10, click->GetPriority());
    EXPECT_FLOAT_EQ(500.0f, click->GetMinDist());
    EXPECT_FLOAT_EQ(5000.0f, click->GetMaxDist());
    EXPECT_EQ("ButtonClick", Run("/sys/share/rsrc/skins/app.getsound ButtonClick"));
    // An unknown sound reads back as ":null:" and has volume 0.
    EXPECT_EQ(":null:", Run("/sys/share/rsrc/skins/app.getsound Other"));

    Run("/sys/share/rsrc/skins/app.setsound Late sound:late.wav");
    Run("/sys/share/rsrc/skins/app.setsoundvolume Late 0.25");
    EXPECT_TRUE(app->GetSound("Late")->IsLoaded());
    EXPECT_FLOAT_EQ(0.25f, app->GetSoundVolume("Late"));
    EXPECT_FLOAT_EQ(0.0f, app->GetSoundVolume("Other"));

    // The game state triggers the GUI before its audio scene opens.
    gui->PlaySound("ButtonClick");
    EXPECT_TRUE(audio->started.empty());
    EXPECT_TRUE(kernel.log.Contains("'ButtonClick' not played outside an audio scene"));
    ASSERT_TRUE(audio->Open());
    audio->BeginScene(0.0);
    // Inside the scene the click plays, and the unknown name starts nothing.
    gui->PlaySound("ButtonClick");
    gui->PlaySound("Other");
    audio->EndScene();
    EXPECT_EQ(std::vector<std::string>{ "sound:click.wav" }, audio->started);
}

using kGuiSkinDeathTest = kGuiSkinTest;

TEST_F(kGuiSkinDeathTest, BadBrushesTexturesAndSoundsStopWithTheirMessages)
{
    OpenBoth();
    // Each death test must stop with its message. The cases are an unresolvable brush, a brush
    // whose texture file does not exist, a missing sound file when the sound is fetched, and
    // adding a brush name already present without beginbrushes.
    EXPECT_DEATH(
        {
            kGuiBrush brush;
            brush.SetName("nosuchbrush");
            brush.GetGuiResource();
        },
        "kGuiBrush: could not resolve brush 'nosuchbrush'!");
    Run("/sys/share/rsrc/skins/app.addbrush gone missing 0 0 8 8 1 1 1 1");
    EXPECT_DEATH(app->FindBrush("gone")->GetTexture(),
                 "kGuiResource: could not load texture textures:gui/missing.dds!");
    Run("/sys/share/rsrc/skins/app.setsound Gone sound:missing.wav");
    EXPECT_DEATH(app->GetSound("Gone"),
                 "kGuiSkin::GetSound\\(\\): could not load sound file 'sound:missing.wav'!");
    EXPECT_DEATH(Run("/sys/share/rsrc/skins/app.addbrush a skin 0 0 8 8 1 1 1 1"),
                 "FindBrush");
}
