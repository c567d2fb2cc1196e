// Fonts on FreeType: faces found by family (Arial as Liberation Sans, the
// DejaVu fallback, private font files first), cell heights, the Latin-1
// glyph atlas and the registration counts of private font files.
#include "gfxtestdevice.h"

#include "common/ktestfont.h"
#include "platform/gfx/font/gfxfont.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfx;
using gfxtest::LogCapture;

namespace
{

class FontTest : public gfxtest::NullFixture
{
protected:
    Font* Make(const char* face, int32_t height, uint32_t weight = FW_NORMAL, bool italic = false,
               uint32_t quality = ANTIALIASED_QUALITY)
    {
        Font* font = nullptr;
        EXPECT_EQ(OK, CreateFont(this->device, height, 0, weight, 0, italic, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 quality, DEFAULT_PITCH | FF_DONTCARE, face, &font))
            << face;
        return font;
    }

};

struct FaceCase
{
    const char* asked;
    const char* family;
};

TEST_F(FontTest, FamiliesResolveToInstalledFaces)
{
    const FaceCase cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Liberation Serif", "Liberation Serif"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
        {"No Such Typeface", "DejaVu Sans"},
        {"", "DejaVu Sans"},
    };
    for (const FaceCase& c : cases) {
        Font* font = this->Make(c.asked, 16);
        ASSERT_NE(nullptr, font) << c.asked;
        EXPECT_EQ(c.family, font->GetFamilyName()) << c.asked;
        EXPECT_STREQ(c.asked, font->Desc().faceName);
        font->Release();
    }
}

// A positive height is the cell: ascent and descent add up to it; a
// negative one is the em, which is smaller than the cell.
TEST_F(FontTest, HeightsFollowTheWindowsRules)
{
    for (int32_t height : {12, 16, 24, 37}) {
        Font* font = this->Make("Arial", height);
        ASSERT_NE(nullptr, font);
        const FontMetrics& m = font->Metrics();
        EXPECT_EQ(height, m.height);
        EXPECT_EQ(height, m.ascent + m.descent);
        EXPECT_GT(m.ascent, m.descent);
        // No glyph reaches above the cell or below it.
        for (int c = 32; c < 256; c++) {
            if (const Glyph* g = font->GetGlyph(uint8_t(c))) {
                EXPECT_GE(g->offsetY, -1) << "height " << height << " char " << c;
                EXPECT_LE(g->offsetY + g->height, height + 1) << "height " << height << " char " << c;
            }
        }
        font->Release();
    }
    Font* em = this->Make("Arial", -20);
    ASSERT_NE(nullptr, em);
    // Liberation Sans has a cell of 2288 units for an em of 2048.
    EXPECT_EQ(22, em->Metrics().height);
    em->Release();
}

TEST_F(FontTest, AtlasHoldsTheLatin1Glyphs)
{
    Font* font = this->Make("Arial", 20);
    ASSERT_NE(nullptr, font);
    for (int c : {0, 9, 10, 31, 127, 128, 159}) {
        EXPECT_EQ(nullptr, font->GetGlyph(uint8_t(c))) << c;
    }
    const Glyph* space = font->GetGlyph(' ');
    ASSERT_NE(nullptr, space);
    EXPECT_EQ(0, space->width);
    EXPECT_GT(space->advance, 0);
    const Glyph* e = font->GetGlyph(0xE9);
    const Glyph* plain = font->GetGlyph('e');
    ASSERT_NE(nullptr, e);
    ASSERT_NE(nullptr, plain);
    // The accent sits above the letter, which is as wide.
    EXPECT_EQ(plain->advance, e->advance);
    EXPECT_LT(e->offsetY, plain->offsetY);
    EXPECT_EQ(font->GetRunWidth("ee", 2), 2 * plain->advance);
    EXPECT_EQ(font->GetRunWidth("e\ne", 3), 2 * plain->advance);
    EXPECT_GT(font->Metrics().averageCharWidth, 0);
    EXPECT_GE(font->Metrics().maxCharWidth, font->GetGlyph('W')->advance);

    // Glyph cells lie inside the atlas, apart from each other, and the
    // atlas holds coverage in alpha over white.
    Texture* atlas = font->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(FMT_A8R8G8B8, atlas->Desc().format);
    LockedRect locked = {};
    ASSERT_EQ(OK, atlas->LockRect(0, locked, nullptr, LOCK_READONLY));
    const Glyph* a = font->GetGlyph('A');
    uint32_t maxAlpha = 0;
    for (uint32_t y = 0; y < a->height; y++) {
        for (uint32_t x = 0; x < a->width; x++) {
            uint32_t texel = 0;
            memcpy(&texel, static_cast<uint8_t*>(locked.bits) + (a->y + y) * uint32_t(locked.pitch) + (a->x + x) * 4, 4);
            EXPECT_EQ(0x00FFFFFFu, texel & 0x00FFFFFF);
            maxAlpha = std::max(maxAlpha, texel >> 24);
        }
    }
    atlas->UnlockRect(0);
    EXPECT_EQ(255u, maxAlpha);
    EXPECT_LE(uint32_t(a->x + a->width), font->AtlasWidth());
    EXPECT_LE(uint32_t(a->y + a->height), font->AtlasHeight());
    const Glyph* b = font->GetGlyph('B');
    const bool apart = a->x + a->width <= b->x || b->x + b->width <= a->x || a->y + a->height <= b->y ||
                       b->y + b->height <= a->y;
    EXPECT_TRUE(apart);
    font->Release();
}

TEST_F(FontTest, WeightItalicAndAntiAliasingShowInTheGlyphs)
{
    Font* normal = this->Make("Arial", 24);
    Font* bold = this->Make("Arial", 24, FW_BOLD);
    // DejaVu Sans has no light face: it stays regular.
    Font* light = this->Make("DejaVu Sans", 24, FW_LIGHT);
    Font* italic = this->Make("Arial", 24, FW_NORMAL, true);
    Font* sharp = this->Make("Arial", 24, FW_NORMAL, false, NONANTIALIASED_QUALITY);
    ASSERT_TRUE(normal && bold && light && italic && sharp);
    EXPECT_GT(bold->GetRunWidth("Hello", 5), normal->GetRunWidth("Hello", 5));
    EXPECT_EQ("DejaVu Sans", light->GetFamilyName());
    EXPECT_NE(italic->GetGlyph('l')->offsetX + italic->GetGlyph('l')->width,
              normal->GetGlyph('l')->offsetX + normal->GetGlyph('l')->width);

    // Without anti-aliasing, coverage is all or nothing.
    Texture* atlas = sharp->GetAtlas();
    LockedRect locked = {};
    ASSERT_EQ(OK, atlas->LockRect(0, locked, nullptr, LOCK_READONLY));
    bool onlyTwoValues = true;
    for (uint32_t y = 0; y < sharp->AtlasHeight(); y++) {
        for (uint32_t x = 0; x < sharp->AtlasWidth(); x++) {
            const uint8_t alpha = static_cast<uint8_t*>(locked.bits)[y * uint32_t(locked.pitch) + x * 4 + 3];
            onlyTwoValues = onlyTwoValues && (alpha == 0 || alpha == 255);
        }
    }
    atlas->UnlockRect(0);
    EXPECT_TRUE(onlyTwoValues);
    for (Font* f : {normal, bold, light, italic, sharp}) {
        f->Release();
    }
}

// A private font file answers for its family while it is registered, and
// counts its registrations.
TEST_F(FontTest, PrivateFontFilesCountTheirRegistrations)
{
    const std::string bytes = kTestFontBytes("KestrelTest");
    ASSERT_FALSE(bytes.empty()) << kTestFontSource;
    const char* key = "/fonts/kestreltest.ttf";
    Font* before = this->Make("KestrelTest", 16);
    EXPECT_EQ("DejaVu Sans", before->GetFamilyName());

    EXPECT_EQ(1u, AddFontMemResource(key, bytes.data(), bytes.size()));
    EXPECT_EQ(1u, AddFontMemResource(key, bytes.data(), bytes.size()));
    EXPECT_EQ(2u, FontMemResourceCount(key));
    Font* during = this->Make("KestrelTest", 16);
    EXPECT_EQ("KestrelTest", during->GetFamilyName());
    EXPECT_TRUE(RemoveFontMemResource(key));
    Font* stillThere = this->Make("KestrelTest", 16);
    EXPECT_EQ("KestrelTest", stillThere->GetFamilyName());
    EXPECT_TRUE(RemoveFontMemResource(key));
    EXPECT_EQ(0u, FontMemResourceCount(key));
    EXPECT_FALSE(RemoveFontMemResource(key));
    Font* after = this->Make("KestrelTest", 16);
    EXPECT_EQ("DejaVu Sans", after->GetFamilyName());
    // A font made while the file was there keeps its glyphs.
    EXPECT_NE(nullptr, during->GetGlyph('K'));
    for (Font* f : {before, during, stillThere, after}) {
        f->Release();
    }

    LogCapture log;
    EXPECT_EQ(0u, AddFontMemResource("/fonts/broken.ttf", "not a font", 10));
    EXPECT_TRUE(log.Contains("'/fonts/broken.ttf' is no font file"));
    EXPECT_EQ(0u, FontMemResourceCount("/fonts/broken.ttf"));
}

TEST_F(FontTest, RefusesWhatIsNotOffered)
{
    LogCapture log;
    Font* font = nullptr;
    EXPECT_EQ(INVALIDCALL, CreateFont(this->device, 16, 8, FW_NORMAL, 0, false, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      ANTIALIASED_QUALITY, 0, "Arial", &font));
    EXPECT_EQ(INVALIDCALL, CreateFont(this->device, 0, 0, FW_NORMAL, 0, false, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      ANTIALIASED_QUALITY, 0, "Arial", &font));
    EXPECT_EQ(nullptr, font);
    EXPECT_TRUE(log.Contains("'Arial': size 16x8 is not offered"));
}

} // namespace
