// The models seen from the game's camera, drawn in software from the
// files the build wrote: every character and object shows up, faces the
// camera with its outside, and looks unlike the others of its kind. The
// sheet is kept in the build's test folder (art-pictures/models.png).
#include "artkit.h"
#include "artpreview.h"
#include "content/kgameartlist.h"

#include <cmath>
#include <map>

namespace
{

const int Tile = 160;
const int Columns = 12;

class ArtPreviewTest : public ArtFixture
{
};

/// The pixels of a tile that differ from the background.
int Covered(const kCanvas& c, int x0, int y0, const kRgba& background)
{
    int n = 0;
    for (int y = y0; y < y0 + Tile; y++) {
        for (int x = x0; x < x0 + Tile; x++) {
            const kRgba& p = c.At(x, y);
            n += (std::fabs(p.r - background.r) + std::fabs(p.g - background.g) + std::fabs(p.b - background.b) > 0.02f);
        }
    }
    return n;
}

/// The mean colour difference of two tiles.
float Difference(const kCanvas& c, int ax, int ay, int bx, int by)
{
    float sum = 0.0f;
    for (int y = 0; y < Tile; y++) {
        for (int x = 0; x < Tile; x++) {
            const kRgba& a = c.At(ax + x, ay + y);
            const kRgba& b = c.At(bx + x, by + y);
            sum += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
        }
    }
    return sum / float(Tile * Tile);
}

bool Shown(const kArtResource& r)
{
    return r.kind == kArtKind::Character || r.kind == kArtKind::Object || r.kind == kArtKind::Scenery;
}

/// Enemies, vehicles and items must be told apart at a glance.
bool Compared(const kArtResource& r)
{
    return r.kind == kArtKind::Character || std::string(r.name).compare(0, 6, "items/") == 0;
}

} // namespace

TEST_F(ArtPreviewTest, EveryModelShowsItsOutsideAndDiffersFromItsKind)
{
    std::vector<const kArtResource*> shown;
    for (int i = 0; i < kArtResourcesSize; i++) {
        if (Shown(kArtResources[i])) {
            shown.push_back(&kArtResources[i]);
        }
    }
    const int rows = int((shown.size() + Columns - 1) / Columns);
    const kRgba background = kRgbaHex(0x30343C);
    kCanvas sheet(Columns * Tile, rows * Tile, background);
    ArtPreview preview;
    for (size_t i = 0; i < shown.size(); i++) {
        const int x = int(i % Columns) * Tile, y = int(i / Columns) * Tile;
        std::string error;
        // Wrecks show how they break apart.
        const bool wreck = std::string(shown[i]->name).find("_death") != std::string::npos;
        ASSERT_TRUE(preview.Draw(shown[i]->name, sheet, x, y, Tile, Tile, wreck ? 3 : -1, 0.8f, error)) << shown[i]->name << ": " << error;
        EXPECT_GT(Covered(sheet, x, y, background), Tile * Tile / 40) << shown[i]->name << " hardly shows";
        // Where the model covers the view, the face drawn is its nearest;
        // a part wound inside out would show its far side.
        EXPECT_GT(preview.OutsidePixels(), preview.CoveredPixels() * 9 / 10) << shown[i]->name;
    }
    ASSERT_TRUE(sheet.SavePng(PictureDir() + "/models.png"));
    // Characters of one folder, and the items, differ from each other.
    for (size_t a = 0; a < shown.size(); a++) {
        for (size_t b = a + 1; b < shown.size(); b++) {
            const std::string na = shown[a]->name, nb = shown[b]->name;
            if (na.substr(0, na.find('/')) != nb.substr(0, nb.find('/')) || !Compared(*shown[a]) ||
                !Compared(*shown[b])) {
                continue;
            }
            EXPECT_GT(Difference(sheet, int(a % Columns) * Tile, int(a / Columns) * Tile, int(b % Columns) * Tile,
                                 int(b / Columns) * Tile),
                      0.02f)
                << na << " looks like " << nb;
        }
    }
}
