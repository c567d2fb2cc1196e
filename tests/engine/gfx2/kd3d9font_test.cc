// The Direct3D 9 font on the Null device: the height and weight rules, the
// font files it registers while loaded, and loss and restore.
#include "d3d9testkit.h"
#include "common/ktestfont.h"
#include "common/ktesttempdir.h"
#include "gfx2/kd3d9font.h"
#include "gfx2/kfontdesc.h"
#include "platform/gfx/font/gfxfont.h"
#include "platform/gfx/gfxdevice.h"

namespace
{

// Each font test gets a server on the default Null adapter with a 64 by 64 windowed display.
class kD3D9FontTest : public kD3D9Fixture
{
protected:
    void SetUp() override
    {
        kD3D9Fixture::SetUp();
        MakeServer();
        ASSERT_TRUE(OpenDisplay(64, 64));
    }
    kD3D9Font* NewFont(const char* name, const kFontDesc& desc)
    {
        // The cast relies on this server making kD3D9Font objects; owned releases each font in
        // TearDown.
        kFont2* font = gfx->NewFont(name, desc);
        this->owned.push_back(font);
        return static_cast<kD3D9Font*>(font);
    }
    /// The renamed test font written into the temporary folder.
    std::string WriteTestFont(const char* rel)
    {
        // An empty result fails the check, and kTestFontSource is printed with the failure.
        const std::string bytes = kTestFontBytes("KestrelTest");
        EXPECT_FALSE(bytes.empty()) << kTestFontSource;
        dir.Write(rel, bytes);
        // The full path in the temporary folder, which a description can name as its filename.
        return dir / rel;
    }

    kTestTempDir dir;
};

// The description needs only the kernel, not a server.
class kFontDescTest : public kKernelFixture
{
};

TEST_F(kFontDescTest, DefaultsAndCopies)
{
    kFontDesc desc;
    EXPECT_EQ(10, desc.GetHeight());
    EXPECT_EQ(kFontDesc::WeightNormal, desc.GetWeight());
    EXPECT_FALSE(desc.GetItalic());
    EXPECT_FALSE(desc.GetUnderline());
    EXPECT_TRUE(desc.GetAntiAliased());
    EXPECT_STREQ("Arial", desc.GetTypeFace());
    EXPECT_EQ(nullptr, desc.GetFilename());
    desc.SetHeight(20);
    desc.SetWeight(kFontDesc::WeightBold);
    desc.SetItalic(true);
    desc.SetUnderline(true);
    desc.SetAntiAliased(false);
    desc.SetTypeFace("Liberation Serif");
    desc.SetFilename("fonts:a.ttf");
    const kFontDesc copy = desc;
    EXPECT_EQ(20, copy.GetHeight());
    EXPECT_EQ(kFontDesc::WeightBold, copy.GetWeight());
    EXPECT_TRUE(copy.GetItalic());
    EXPECT_TRUE(copy.GetUnderline());
    EXPECT_FALSE(copy.GetAntiAliased());
    EXPECT_STREQ("Liberation Serif", copy.GetTypeFace());
    EXPECT_STREQ("fonts:a.ttf", copy.GetFilename());
    // An empty filename reads back as null, like one never set.
    desc.SetFilename("");
    EXPECT_EQ(nullptr, desc.GetFilename());
    // A null typeface stops the process with a message containing "face".
    EXPECT_DEATH(desc.SetTypeFace(nullptr), "face");
}

struct HeightCase
{
    int height;
    float scale;
    int minHeight;
    int expected;
};

// Device height = trunc(scale x height), at least the smallest height.
TEST_F(kD3D9FontTest, HeightFollowsScaleAndMinimum)
{
    // Traces: 16 × 1.5 = 24 is above 12 and stays; 6 × 1.0 = 6 is raised to the minimum 12; 13 ×
    // 1.25 = 16.25 truncates to 16; 20 × 0.5 = 10 is raised to 12; 20 × 0.55 truncates to 11 with
    // minimum 1.
    const HeightCase cases[] = {
        { 16, 1.5f, 12, 24 },
        { 6, 1.0f, 12, 12 },
        { 10, 1.0f, 1, 10 },
        { 13, 1.25f, 12, 16 },
        { 20, 0.5f, 12, 12 },
        { 20, 0.55f, 1, 11 },
    };
    int n = 0;
    for (const HeightCase& c : cases) {
        gfx->SetFontScale(c.scale);
        gfx->SetFontMinHeight(c.minHeight);
        kFontDesc desc;
        desc.SetHeight(c.height);
        // A distinct name for each case, so every case loads a new font with the settings just
        // set.
        kD3D9Font* font = this->NewFont(("height" + std::to_string(n++)).c_str(), desc);
        ASSERT_TRUE(font->Load());
        ASSERT_NE(nullptr, font->GetD3DFont());
        // Both the height asked of the device and the metrics it reports must match.
        EXPECT_EQ(c.expected, font->GetD3DFont()->Desc().height) << c.height << " x " << c.scale;
        EXPECT_EQ(c.expected, font->GetD3DFont()->Metrics().height) << c.height << " x " << c.scale;
    }
}

TEST_F(kD3D9FontTest, WeightsMapToTheTypefaceWeights)
{
    const struct
    {
        int weight;
        uint32_t expected;
    } cases[] = {
        { kFontDesc::WeightThin, 100 }, { kFontDesc::WeightLight, 300 },    { kFontDesc::WeightNormal, 400 },
        { kFontDesc::WeightBold, 700 }, { kFontDesc::WeightExtraBold, 800 }, { 7, 0 },
    };
    for (const auto& c : cases) {
        kFontDesc desc;
        desc.SetWeight(kFontDesc::Weight(c.weight));
        kD3D9Font* font = this->NewFont(("weight" + std::to_string(c.weight)).c_str(), desc);
        ASSERT_TRUE(font->Load());
        EXPECT_EQ(c.expected, font->GetD3DFont()->Desc().weight) << c.weight;
    }
    kFontDesc desc;
    desc.SetItalic(true);
    desc.SetAntiAliased(false);
    kD3D9Font* font = this->NewFont("flags", desc);
    ASSERT_TRUE(font->Load());
    EXPECT_TRUE(font->GetD3DFont()->Desc().italic);
    // Turning anti-aliasing off asks the device for non-antialiased quality.
    EXPECT_EQ(gfx::NONANTIALIASED_QUALITY, font->GetD3DFont()->Desc().quality);
    EXPECT_EQ("Liberation Sans", font->GetD3DFont()->GetFamilyName());
}

// Two fonts naming the same file register it twice and unregister it twice.
TEST_F(kD3D9FontTest, FontFileIsRegisteredWhileLoaded)
{
    const std::string path = this->WriteTestFont("fonts/test.ttf");
    kFontDesc desc;
    desc.SetTypeFace("KestrelTest");
    desc.SetFilename(path.c_str());
    kD3D9Font* first = this->NewFont("first", desc);
    kD3D9Font* second = this->NewFont("second", desc);
    // The count of registrations of that file is zero before any font loads.
    EXPECT_EQ(0u, gfx::FontMemResourceCount(path.c_str()));
    ASSERT_TRUE(first->Load());
    EXPECT_EQ(1u, gfx::FontMemResourceCount(path.c_str()));
    EXPECT_EQ("KestrelTest", first->GetD3DFont()->GetFamilyName());
    ASSERT_TRUE(second->Load());
    // Each loaded font holds its own registration, so the count reaches 2.
    EXPECT_EQ(2u, gfx::FontMemResourceCount(path.c_str()));
    first->Unload();
    EXPECT_EQ(1u, gfx::FontMemResourceCount(path.c_str()));
    // The file registered is the one unregistered, whatever the description says now.
    kFontDesc changed = desc;
    changed.SetFilename("fonts:other.ttf");
    second->SetFontDesc(changed);
    // Changing the description of a loaded font leaves its device font as it was.
    EXPECT_EQ("KestrelTest", second->GetD3DFont()->GetFamilyName());
    second->Unload();
    EXPECT_EQ(0u, gfx::FontMemResourceCount(path.c_str()));
}

TEST_F(kD3D9FontTest, UnreadableFontFileStopsWithItsName)
{
    kFontDesc desc;
    desc.SetFilename((dir / "missing.ttf").c_str());
    kD3D9Font* font = this->NewFont("missing", desc);
    // A missing file and a file that holds no font both stop the process on the assertion about
    // the number of fonts found.
    EXPECT_DEATH(font->Load(), "numFonts > 0");
    dir.Write("junk.ttf", "no font at all");
    desc.SetFilename((dir / "junk.ttf").c_str());
    kD3D9Font* junk = this->NewFont("junk", desc);
    // The log is emptied before the second death check.
    kernel.log.Clear();
    EXPECT_DEATH(junk->Load(), "numFonts > 0");
}

// A font the device cannot make is a failed load, not an assertion: the
// caller reports it. The font file it registered is let go again.
TEST_F(kD3D9FontTest, AFontTheDeviceCannotMakeDoesNotLoad)
{
    const std::string path = this->WriteTestFont("fonts/test.ttf");
    kFontDesc desc;
    desc.SetTypeFace("KestrelTest");
    desc.SetFilename(path.c_str());
    // Beyond the tallest size the device offers.
    desc.SetHeight(4096);
    kD3D9Font* font = this->NewFont("toolarge", desc);
    kernel.log.Clear();
    // The failed load returns false and the log names the device call that failed.
    EXPECT_FALSE(font->Load());
    EXPECT_TRUE(kernel.log.Contains("D3DXCreateFont() failed!")) << kernel.log.GetText();
    EXPECT_EQ(kResource::Unloaded, font->GetState());
    EXPECT_EQ(nullptr, font->GetD3DFont());
    EXPECT_EQ(0u, gfx::FontMemResourceCount(path.c_str()));
    // The same font object loads once a normal height is set, and it registers the file once.
    desc.SetHeight(16);
    font->SetFontDesc(desc);
    ASSERT_TRUE(font->Load());
    EXPECT_EQ(1u, gfx::FontMemResourceCount(path.c_str()));
}

TEST_F(kD3D9FontTest, UnloadingTheCurrentFontUnsetsIt)
{
    kD3D9Font* font = this->NewFont("current", kFontDesc());
    ASSERT_TRUE(font->Load());
    gfx->SetFont(font);
    EXPECT_EQ(font, gfx->GetFont());
    font->Unload();
    // Unloading the server's current font also clears the server's font.
    EXPECT_EQ(nullptr, gfx->GetFont());
    EXPECT_EQ(nullptr, font->GetD3DFont());
    EXPECT_EQ(kResource::Unloaded, font->GetState());
}

// The atlas lives in the managed pool: a reset keeps the same font.
TEST_F(kD3D9FontTest, LossAndRestoreKeepTheDeviceFont)
{
    kD3D9Font* font = this->NewFont("kept", kFontDesc());
    kD3D9Font* unloaded = this->NewFont("unloaded", kFontDesc());
    ASSERT_TRUE(font->Load());
    gfx::Font* device = font->GetD3DFont();
    // Calling the handlers directly moves the state to Lost and then back to Valid.
    font->OnLost();
    EXPECT_EQ(kResource::Lost, font->GetState());
    font->OnRestored();
    EXPECT_EQ(kResource::Valid, font->GetState());
    // After a simulated loss and one frame, the loaded font is Valid with the same device font,
    // and the never-loaded font stays Unloaded.
    gfx->GetD3D9Device()->SimulateDeviceLoss(0);
    ASSERT_TRUE(gfx->BeginFrame());
    gfx->EndFrame();
    EXPECT_EQ(kResource::Valid, font->GetState());
    EXPECT_EQ(device, font->GetD3DFont());
    EXPECT_EQ(kResource::Unloaded, unloaded->GetState());
    // A changed description counts from the next load on.
    kFontDesc bigger;
    bigger.SetHeight(30);
    font->SetFontDesc(bigger);
    // This is still the height of the loaded default description; 30 takes effect only after
    // Unload and Load.
    EXPECT_EQ(12, font->GetD3DFont()->Desc().height);
    font->Unload();
    ASSERT_TRUE(font->Load());
    EXPECT_EQ(30, font->GetD3DFont()->Desc().height);
}

} // namespace
