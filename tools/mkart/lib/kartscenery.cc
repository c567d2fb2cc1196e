// The scenery of the three worlds: ground and roof pieces that tile along
// the level, the backdrops and skies far behind, and the props that stand
// between the player's plane and the backdrop. The camera looks along +x,
// so every face meant to be seen turns its front to -x.
#include "kartbuilders.h"
#include "karteffectkit.h"
#include "kartmodel.h"
#include "kartparts.h"
#include "karttextures.h"
#include "content/kgamelayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{

const vector4 White(1, 1, 1, 1);
const vector4 NoGlow(0, 0, 0, 0);

int WorldOf(const std::string& name)
{
    return name[8] - '0';
}

kArtWorld PaletteOf(int world)
{
    return world == 1 ? kArtWorld::Meadows : (world == 2 ? kArtWorld::Peaks : kArtWorld::Citadel);
}

/// A quad facing the camera at depth x, spanning y0..y1 and z0..z1, its
/// paint over uv (u0, v0)-(u1, v1).
void FrontQuad(kMeshBuilder& b, float x, float y0, float y1, float z0, float z1, float u0, float v0, float u1,
               float v1)
{
    b.SetPaintRect(u0, v0, u1, v1);
    b.Quad(vector3(x, y1, z0), vector3(x, y0, z0), vector3(x, y0, z1), vector3(x, y1, z1), false);
}

/// A quad facing up (or down) at height y over x0..x1 and z0..z1, the
/// paint's u along z.
void FlatQuad(kMeshBuilder& b, float y, float x0, float x1, float z0, float z1, float u1, float v1, bool up)
{
    b.SetPaintRect(0, 0, u1, v1);
    if (up) {
        b.Quad(vector3(x1, y, z0), vector3(x0, y, z0), vector3(x0, y, z1), vector3(x1, y, z1), false);
    } else {
        b.Quad(vector3(x0, y, z0), vector3(x1, y, z0), vector3(x1, y, z1), vector3(x0, y, z1), false);
    }
}

/// One textured shape node per mesh group, the groups' textures in order.
void TexturedModel(kArtFiles& files, const kArtResource& r, const kMeshBuilder& b,
                   const std::vector<std::string>& textures, const std::vector<const char*>& shaders)
{
    const kMeshData data = b.Finish();
    kObjectNode root = kArtRoot(r, b.Box());
    for (size_t g = 0; g < data.groups.size() && g < textures.size(); g++) {
        if (data.groups[g].numTriangles == 0) {
            continue;
        }
        kObjectNode& shape = kArtShapeNode(root, "mesh" + std::to_string(g), shaders[g], textures[g],
                                           kArtMeshFile(r.name), int(g));
        if (shaders[g] == kArtShader::Unlit) {
            kArtMaterial(shape, White, NoGlow);
        }
    }
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

//--- ground, roofs and the far things ----------------------------------------------
/// A collide hull: a box of the piece's width and length (or sx by sz)
/// from bottom to top.
void SlabHull(kArtFiles& files, const kArtResource& r, float bottom, float top, float sx, float sz)
{
    kMeshBuilder hull;
    hull.Push().Translate(0, (bottom + top) * 0.5f, 0);
    hull.Box(sx, top - bottom, sz);
    hull.Pop();
    kArtAddMesh(files, kArtCollideMeshFile(r.name), hull.Finish());
}

void Ground(kArtFiles& files, const kArtResource& r)
{
    const int world = WorldOf(r.name);
    const float hx = r.x * 0.5f, hy = r.y * 0.5f, hz = r.z * 0.5f;
    kMeshBuilder b;
    // Group 0: the top, tiling every 20 units; group 1: the front, with
    // a whole number of repeats per piece so that the pieces join.
    FlatQuad(b, hy, -hx, hx, -hz, hz, r.z / 20.0f, r.x / 20.0f, true);
    b.NewGroup();
    FrontQuad(b, -hx, -hy, hy, -hz, hz, 0, 0, std::round(r.z / r.y), 1);
    TexturedModel(files, r, b, { kArtGroundTopTexture(world), kArtGroundSideTexture(world) },
                  { kArtShader::Static, kArtShader::Static });
    // What falls settles into the grass; the plane skimming the ground at
    // the bottom of the screen stays clear of it and unhurt.
    SlabHull(files, r, -hy, hy - kArtGroundSink, r.x, r.z);
}

void Roof(kArtFiles& files, const kArtResource& r)
{
    const int world = WorldOf(r.name);
    const kArtWorld palette = PaletteOf(world);
    const float hx = r.x * 0.5f, hz = r.z * 0.5f;
    // The bottom is at -r.y / 2 + 1 below the origin, as the levels hang it.
    const float bottom = world == 2 ? -6.0f : -5.0f;
    const float top = bottom + r.y;
    kMeshBuilder b;
    if (world == 2) {
        // A slab of rock; icicles hang from its underside.
        const float slabBottom = bottom + 4.0f;
        kArtSpanTile(b, kArtTile::Rock);
        b.SetSmooth(false);
        b.Push().Translate(0, (slabBottom + top) * 0.5f, 0);
        b.Box(r.x, top - slabBottom, r.z);
        b.Pop();
        for (int i = 0; i < 14; i++) {
            const float z = -hz + 4.0f + 7.0f * float(i) + 2.0f * kNoise(float(i) * 2.3f, 0.0f, 3);
            const float len = 1.5f + 2.5f * kNoise(float(i) * 1.7f, 3.0f, 5);
            const float x = -hx + 2.0f + 6.0f * kNoise(float(i) * 3.1f, 1.0f, 7);
            kArtPaint(b, "ice");
            b.Push().Translate(x, slabBottom, z).RotateX(180.0f);
            b.Cylinder(0.7f, 0.0f, len * 2.0f, 6);
            b.Pop();
        }
    } else {
        // Two girders along the level, cross beams and a pipe below them.
        kArtSpanTile(b, kArtTile::Rivets);
        b.SetSmooth(false);
        b.Push().Translate(0, top - 1.5f, 0);
        b.Box(r.x, 3.0f, r.z);
        b.Pop();
        b.SetSmooth(true);
        for (float x : { -hx + 2.0f, -hx + 12.0f }) {
            kArtBox(b, "steel_dark", x, bottom + 3.5f, 0, 1.2f, 3.0f, r.z);
        }
        for (int i = 0; i < 10; i++) {
            const float z = -hz + 5.0f + 10.0f * float(i);
            kArtBox(b, "rust", -hx + 7.0f, bottom + 6.0f, z, 12.0f, 1.0f, 1.0f);
            kArtBox(b, i % 2 ? "yellow" : "ink", -hx + 2.0f, bottom + 1.6f, z, 1.3f, 0.8f, 2.0f);
        }
        kArtPaint(b, "copper");
        b.Push().Translate(-hx + 6.0f, bottom + 1.0f, 0).RotateX(90.0f);
        b.Cylinder(0.9f, 0.9f, r.z, 10);
        b.Pop();
    }
    kArtStaticModel(files, r, palette, b);
    // The player is hurt where the roof begins: a slab from its lowest
    // point up.
    SlabHull(files, r, b.Box().vmin.y, top, r.x, r.z);
}

//--- backdrops and skies, drawn only where they show ------------------------------
// Where the levels show the far things (kGameLayout; the scenery test holds
// the levels to it): the camera's depth, and that much further back while
// the plane dives; the ground's far edge, half the grounds' depth behind
// the plane.
const float Eyes[] = { kGameLayout::CameraX, kGameLayout::CameraX - kGameLayout::MaxPlayerDepth };
const float GroundFarEdge = 20.0f;
/// Texels the texture filter reaches at the mip levels a view of the
/// backdrop samples: a trim stays that far from what shows.
const int FilterReach = 4;
/// Strips of the trimmed outline of a backdrop layer: more would follow
/// it closer, but each edge between two strips costs shading of its own.
const int OutlineStrips = 32;

/// Where the panel's origin stands.
float BackdropY(const kArtResource& r)
{
    return kGameLayout::GroundTop + r.y * 0.5f - kGameLayout::BackdropSink;
}

/// The slope of the view from the eye to a point (depth x, height y).
float Slope(float eye, float x, float y)
{
    return y / (x - eye);
}

/// One layer of a backdrop panel: a quad facing the camera at depth x
/// (in the panel) from top to bottom, its paint v0 to v1 of the texture.
struct Layer
{
    float x, top, bottom, v0, v1;
    /// A few rows stretched over the layer (the foot), opaque throughout.
    bool stretched;
    /// How far down the layer is drawn.
    float cut;
    /// Per column of the texture, in its rows: the first that shows
    /// (alpha above 0), and the first from which every row down to the
    /// layer's bottom is opaque (the bottom row when none is).
    std::vector<int> shows, solid;

    /// The height in the panel where the paint's row v lies, and back.
    float HeightAt(float v) const
    {
        return this->top + (v - this->v0) / (this->v1 - this->v0) * (this->bottom - this->top);
    }
    float PaintAt(float y) const
    {
        return this->v0 + (y - this->top) / (this->bottom - this->top) * (this->v1 - this->v0);
    }
};

/// What shows of the canvas's rows v0..v1 in each column.
void Measure(Layer& l, const kCanvas& c)
{
    const int row0 = int(std::floor(l.v0 * float(c.Height()))), row1 = int(std::ceil(l.v1 * float(c.Height())));
    l.shows.assign(size_t(c.Width()), row1);
    l.solid.assign(size_t(c.Width()), row1);
    for (int x = 0; x < c.Width(); x++) {
        for (int y = row1 - 1; y >= row0 && c.At(x, y).a >= 1.0f; y--) {
            l.solid[size_t(x)] = y;
        }
        for (int y = row0; y < row1; y++) {
            if (c.At(x, y).a > 0.0f) {
                l.shows[size_t(x)] = y;
                break;
            }
        }
    }
}

/// The layers of a world's backdrop panel: the far ridges (the texture's
/// upper half) behind the near ones. The paint stays a texel inside each
/// half: filtering across the edge would pull in the other half's opaque
/// rows as a line along the top. The near ridges' foot reaches below the
/// ground's far edge as the camera sees it, so no sky shows between ground
/// and hills: the meadows' near hills are drawn down to there; elsewhere
/// the foot is drawn down from rows just above the bottom that hold only
/// the ridges' body, between the factory's rows of lit windows.
std::vector<Layer> BackdropLayers(int world, const kArtResource& r)
{
    const float hy = r.y * 0.5f;
    const float near = -r.x * 0.5f;
    float foot = 0.0f;
    for (float eye : Eyes) {
        const float reach = kGameLayout::BackdropX + near - eye;
        foot = std::min(foot, Slope(eye, GroundFarEdge, kGameLayout::GroundTop) * reach);
    }
    // A little lower, for the ground's edge to cover.
    foot = foot - BackdropY(r) - 2.0f;
    const float texel = 1.0f / float(kArtBackdropTextureHeight);
    std::vector<Layer> layers;
    layers.push_back({ r.x * 0.5f, hy, -hy, texel, 0.5f - texel, false, -hy, {}, {} });
    const float nearBottom = world == 1 ? foot : -hy;
    layers.push_back({ near, hy * 0.4f, nearBottom, 0.5f + texel, 1 - texel, false, nearBottom, {}, {} });
    if (world != 1) {
        layers.push_back({ near, -hy, -hy - r.y, 1 - 12 * texel, 1 - 8 * texel, true, foot, {}, {} });
    }
    static std::map<int, kCanvas> images;
    if (!images.count(world)) {
        images.emplace(world, kArtBackdropImage(world));
    }
    for (Layer& l : layers) {
        Measure(l, images.at(world));
    }
    return layers;
}

/// A quad of a layer between two columns (u) whose top and bottom edges
/// run from va0 to va1 and vb0 to vb1, painted as the whole layer is.
void LayerQuad(kMeshBuilder& b, const Layer& l, float hz, float u0, float u1, float va0, float va1, float vb0,
               float vb1)
{
    const auto at = [&](float u, float v) { return vector3(l.x, l.HeightAt(v), -hz + u * 2.0f * hz); };
    const vector3 n(-1, 0, 0);
    const int a = b.Vertex(at(u0, va0), n, vector2(u0, va0));
    const int bl = b.Vertex(at(u0, vb0), n, vector2(u0, vb0));
    const int br = b.Vertex(at(u1, vb1), n, vector2(u1, vb1));
    const int d = b.Vertex(at(u1, va1), n, vector2(u1, va1));
    if (va0 < vb0) {
        b.Triangle(a, bl, br);
    }
    if (va1 < vb1) {
        b.Triangle(a, br, d);
    }
}

/// The outline of a layer's top: corners (a column of the texture and a
/// row) joined by straight edges, the last to the first across the
/// texture's width, so that the panels join.
struct Outline
{
    std::vector<int> columns;
    std::vector<float> rows;
};

/// Each corner in turn as low as the edges on either side allow while they
/// stay above the limit, from corners as high as the limit's highest row
/// in the strips on either side.
void FitOutline(Outline& o, const std::vector<float>& limit)
{
    const int n = int(o.columns.size()), width = int(limit.size());
    const auto next = [&](int i) { return i + 1 < n ? o.columns[size_t(i + 1)] : width; };
    const auto highest = [&](int i) {
        i = (i + n) % n;
        return *std::min_element(limit.begin() + o.columns[size_t(i)], limit.begin() + next(i));
    };
    o.rows.assign(size_t(n), 0.0f);
    for (int i = 0; i < n; i++) {
        o.rows[size_t(i)] = std::min(highest(i - 1), highest(i));
    }
    for (int pass = 0; pass < 8; pass++) {
        for (int i = 0; i < n; i++) {
            const int before = (i + n - 1) % n, after = (i + 1) % n;
            float lowest = 1e9f;
            // The strip before ends at this corner, the one after starts there.
            const int x0 = o.columns[size_t(before)], w0 = next(before) - x0;
            for (int k = 1; k < w0; k++) {
                const float t = float(k) / float(w0);
                lowest = std::min(lowest, (limit[size_t(x0 + k)] - o.rows[size_t(before)] * (1.0f - t)) / t);
            }
            const int x1 = o.columns[size_t(i)], w1 = next(i) - x1;
            for (int k = 0; k < w1; k++) {
                const float t = float(k) / float(w1);
                lowest = std::min(lowest, (limit[size_t(x1 + k)] - o.rows[size_t(after)] * t) / (1.0f - t));
            }
            o.rows[size_t(i)] = lowest;
        }
    }
}

/// The outline of a layer: from evenly spaced corners, the others added
/// one at a time where the outline stands highest above what shows, each
/// strip at least a few columns wide.
Outline OutlineOf(const Layer& l, int row0, int row1)
{
    const int width = int(l.shows.size());
    // The highest row that shows within the filter's reach of each column,
    // kept inside the layer's rows (its bottom where nothing shows).
    std::vector<float> limit;
    for (int x = 0; x < width; x++) {
        int shows = l.shows[size_t(x)];
        for (int d = -FilterReach; d <= FilterReach; d++) {
            shows = std::min(shows, l.shows[size_t((x + d + width) % width)]);
        }
        limit.push_back(float(shows >= row1 ? row1 : std::clamp(shows - FilterReach, row0, row1)));
    }
    Outline o;
    for (int i = 0; i < OutlineStrips / 2; i++) {
        o.columns.push_back(i * width / (OutlineStrips / 2));
    }
    FitOutline(o, limit);
    const int narrowest = 8;
    while (int(o.columns.size()) < OutlineStrips) {
        // The column furthest below the outline's edge.
        float most = 0.0f;
        int at = -1;
        for (size_t i = 0; i < o.columns.size(); i++) {
            const int x0 = o.columns[i], x1 = i + 1 < o.columns.size() ? o.columns[i + 1] : width;
            const float r0 = o.rows[i], r1 = o.rows[(i + 1) % o.rows.size()];
            for (int x = x0 + narrowest; x <= x1 - narrowest; x++) {
                const float edge = std::max(float(row0), r0 + (r1 - r0) * float(x - x0) / float(x1 - x0));
                if (limit[size_t(x)] - edge > most) {
                    most = limit[size_t(x)] - edge;
                    at = x;
                }
            }
        }
        if (at < 0) {
            break;
        }
        o.columns.insert(std::upper_bound(o.columns.begin(), o.columns.end(), at), at);
        FitOutline(o, limit);
    }
    return o;
}

/// A layer trimmed to its outline: strips from above what shows down to
/// its bottom.
void TrimmedLayer(kMeshBuilder& b, const Layer& l, float hz)
{
    const float height = float(kArtBackdropTextureHeight);
    const int width = int(l.shows.size());
    const Outline o = OutlineOf(l, int(std::floor(l.v0 * height)), int(std::ceil(l.v1 * height)));
    for (size_t i = 0; i < o.columns.size(); i++) {
        const size_t j = (i + 1) % o.columns.size();
        const float u0 = float(o.columns[i]) / float(width);
        const float u1 = j ? float(o.columns[j]) / float(width) : 1.0f;
        LayerQuad(b, l, hz, u0, u1, std::clamp(o.rows[i] / height, l.v0, l.v1),
                  std::clamp(o.rows[j] / height, l.v0, l.v1), l.v1, l.v1);
    }
}

/// The backdrop panel, far layer first, each layer drawn only from above
/// what shows of it.
void Backdrop(kArtFiles& files, const kArtResource& r)
{
    const int world = WorldOf(r.name);
    kMeshBuilder b;
    for (const Layer& l : BackdropLayers(world, r)) {
        if (l.stretched) {
            LayerQuad(b, l, r.z * 0.5f, 0, 1, l.v0, l.v0, l.PaintAt(l.cut), l.PaintAt(l.cut));
        } else {
            TrimmedLayer(b, l, r.z * 0.5f);
        }
    }
    TexturedModel(files, r, b, { kArtBackdropTexture(world) }, { kArtShader::Alpha });
}

/// How far down the sky must reach, in the sky's own height: to where the
/// ground and the backdrop's layers always cover the view, whichever
/// column and wherever the camera is.
float SkyBottom(int world, const kArtResource& sky)
{
    const char* const backdrops[] = { "levels/w1_hills", "levels/w2_mountains", "levels/w3_factory" };
    const kArtResource& r = *kFindArtResource(backdrops[world - 1]);
    const std::vector<Layer> layers = BackdropLayers(world, r);
    float bottom = sky.y * 0.5f;
    for (float eye : Eyes) {
        // The view is covered below this slope: the ground first, then
        // each layer whose opaque rows reach down to what is covered.
        float covered = Slope(eye, GroundFarEdge, kGameLayout::GroundTop);
        for (bool grew = true; grew;) {
            grew = false;
            for (const Layer& l : layers) {
                // The first row opaque in every column, and the rows the
                // filter blends into it.
                const float rows = float(*std::max_element(l.solid.begin(), l.solid.end()));
                const float v = l.stretched ? l.v0 : (rows + FilterReach) / float(kArtBackdropTextureHeight);
                const float x = kGameLayout::BackdropX + l.x;
                const float from = Slope(eye, x, BackdropY(r) + l.cut);
                const float to = Slope(eye, x, BackdropY(r) + l.HeightAt(v));
                if (v < l.v1 && from <= covered + 1e-4f && to > covered) {
                    covered = to;
                    grew = true;
                }
            }
        }
        bottom = std::min(bottom, covered * (kGameLayout::SkyX - eye) - kGameLayout::SkyY);
    }
    // A little lower, for the cover's edge.
    return std::max(bottom - 2.0f, -sky.y * 0.5f);
}

void Sky(kArtFiles& files, const kArtResource& r)
{
    const int world = WorldOf(r.name);
    const float hy = r.y * 0.5f;
    const float bottom = SkyBottom(world, r);
    kMeshBuilder b;
    FrontQuad(b, 0, bottom, hy, -r.z * 0.5f, r.z * 0.5f, 0, 0, 1, (hy - bottom) / r.y);
    TexturedModel(files, r, b, { kArtSkyTexture(world) }, { kArtShader::Unlit });
}

//--- props -------------------------------------------------------------------------
void Tree(kMeshBuilder& b, const kArtResource& r)
{
    const float h = r.y;
    kArtPaint(b, "brown");
    b.Push().Translate(0, -h * 0.5f + h * 0.22f, 0);
    b.Cylinder(0.5f, 0.35f, h * 0.44f, 8);
    b.Pop();
    const float crowns[][4] = { { 0, 0.18f, 0, 2.9f }, { -0.3f, 0.3f, -1.2f, 2.2f }, { -0.2f, 0.28f, 1.3f, 2.1f },
                                { -0.6f, 0.38f, 0.1f, 1.8f } };
    for (int i = 0; i < 4; i++) {
        kArtPaint(b, i == 3 ? "green_light" : (i ? "green" : "green_dark"));
        b.Push().Translate(crowns[i][0], crowns[i][1] * h, crowns[i][2]);
        b.Sphere(crowns[i][3], 7, 10);
        b.Pop();
    }
}

void Farm(kMeshBuilder& b, const kArtResource& r)
{
    const float floor = -r.y * 0.5f;
    // The house: white walls, a red gable roof, a door and windows.
    kArtBox(b, "white", 0, floor + 3.0f, -4.5f, 8.0f, 6.0f, 10.0f);
    kArtPaint(b, "red");
    b.SetSmooth(false);
    b.Push().Translate(0, floor + 6.0f, -4.5f);
    b.Extrude({ { -4.6f, 0.0f }, { 4.6f, 0.0f }, { 0.0f, 4.0f } }, 10.8f);
    b.Pop();
    kArtBox(b, "brown", -4.05f, floor + 1.3f, -4.5f, 0.1f, 2.6f, 1.4f);
    for (float z : { -7.5f, -1.5f }) {
        kArtBox(b, "glass_dark", -4.05f, floor + 3.8f, z, 0.1f, 1.4f, 1.6f);
    }
    kArtBox(b, "grey", 1.5f, floor + 9.0f, -2.0f, 1.0f, 3.0f, 1.0f);
    // The barn: wooden, with a dark roof and a cross on its door.
    kArtSpanTile(b, kArtTile::Planks);
    b.Push().Translate(1.0f, floor + 3.5f, 6.5f);
    b.Box(9.0f, 7.0f, 9.0f);
    b.Pop();
    kArtPaint(b, "red_dark");
    b.Push().Translate(1.0f, floor + 7.0f, 6.5f);
    b.Extrude({ { -5.2f, 0.0f }, { 5.2f, 0.0f }, { 0.0f, 4.0f } }, 10.0f);
    b.Pop();
    b.SetSmooth(true);
    kArtPaint(b, "white");
    for (float angle : { 45.0f, -45.0f }) {
        b.Push().Translate(-3.55f, floor + 2.2f, 6.5f).RotateX(angle);
        b.Box(0.1f, 4.4f, 0.3f);
        b.Pop();
    }
}

void Windmill(kArtFiles& files, const kArtResource& r)
{
    const float floor = -r.y * 0.5f;
    const float hubY = floor + 21.0f;
    kMeshBuilder b;
    kArtPaint(b, "stone_light");
    b.Push().Translate(0, floor + 10.0f, 0);
    b.Cylinder(3.2f, 2.0f, 20.0f, 12);
    b.Pop();
    kArtPaint(b, "brown_dark");
    b.Push().Translate(0, hubY, 0);
    b.Cylinder(2.2f, 0.2f, 3.0f, 12);
    b.Pop();
    kArtBox(b, "brown", -3.05f, floor + 1.5f, 0, 0.2f, 3.0f, 1.4f);
    kArtBox(b, "glass_dark", -2.6f, floor + 11.0f, 0, 0.2f, 1.2f, 0.9f);
    // The sails turn about x on their own node, so they are built about
    // the hub.
    kMeshBuilder sails;
    kArtPaint(sails, "brown");
    sails.Push().RotateZ(90.0f);
    sails.Cylinder(0.5f, 0.5f, 1.4f, 8);
    sails.Pop();
    for (int i = 0; i < 4; i++) {
        sails.Push().RotateX(90.0f * float(i));
        kArtBox(sails, "wood", -0.5f, 0, 4.2f, 0.25f, 0.3f, 8.4f);
        kArtPaint(sails, "cloth_cream");
        sails.Push().Translate(-0.5f, 0.9f, 5.0f);
        sails.Box(0.12f, 1.5f, 6.2f);
        sails.Pop();
        sails.Pop();
    }
    bbox3 box = b.Box();
    const bbox3 sailBox = sails.Box();
    box.Extend(sailBox.vmin + vector3(0, hubY, 0));
    box.Extend(sailBox.vmax + vector3(0, hubY, 0));
    kObjectNode root = kArtRoot(r, box);
    const std::string palette = kArtPaletteFile(kArtWorld::Meadows);
    kArtShapeNode(root, "mill", kArtShader::Static, palette, kArtMeshFile(r.name), 0);
    kObjectNode& hub = root.Child("ktransformnode", "hub");
    hub.Cmd("setposition").F(-2.6f).F(hubY).F(0);
    kObjectNode& turn = hub.Child("ktransformanimator", "turn");
    turn.Cmd("setlooptype").S("loop");
    turn.Cmd("addeulerkey").F(0).F(0).F(0).F(0);
    turn.Cmd("addeulerkey").F(6.0f).F(360.0f).F(0).F(0);
    const std::string sailMesh = kArtMeshFile(std::string(r.name) + "_sails");
    kObjectNode& sailShape = kArtShapeNode(hub, "sails", kArtShader::Static, palette, sailMesh, 0);
    sailShape.Cmd("addanimator").S("../turn");
    kArtAddMesh(files, kArtMeshFile(r.name), b.Finish());
    kArtAddMesh(files, sailMesh, sails.Finish());
    kArtAddScript(files, r, root);
}

/// The pillar's outline from its tip down to its foot, widening.
std::vector<vector2> RockProfile(const kArtResource& r)
{
    const float hy = r.y * 0.5f;
    std::vector<vector2> profile;
    const int steps = 9;
    for (int i = 0; i <= steps; i++) {
        const float t = float(i) / float(steps);
        const float radius = i == 0 ? 0.0f : (2.0f + 3.0f * t) * (0.75f + 0.5f * kNoise(float(i) * 1.9f, 0.0f, 23));
        profile.push_back(vector2(std::min(radius, r.x * 0.5f), hy - t * r.y));
    }
    return profile;
}

const int RockSides = 7;

void RockPillar(kArtFiles& files, const kArtResource& r)
{
    const float hy = r.y * 0.5f;
    kMeshBuilder b;
    kArtSpanTile(b, kArtTile::Rock);
    b.SetSmooth(false);
    b.Lathe(RockProfile(r), RockSides);
    b.SetSmooth(true);
    kArtPaint(b, "snow");
    b.Push().Translate(-0.3f, hy - 1.2f, 0).Scale(1.0f, 0.5f, 1.0f);
    b.Sphere(2.0f, 5, 8);
    b.Pop();
    kArtStaticModel(files, r, kArtWorld::Peaks, b);
    // The rock as drawn, closed at its foot.
    std::vector<vector2> outline = RockProfile(r);
    outline.push_back(vector2(0.0f, -hy));
    kMeshBuilder hull;
    hull.SetSmooth(false);
    hull.Lathe(outline, RockSides);
    kArtAddMesh(files, kArtCollideMeshFile(r.name), hull.Finish());
}

void Pine(kMeshBuilder& b, const kArtResource& r)
{
    const float floor = -r.y * 0.5f;
    kArtPaint(b, "brown_dark");
    b.Push().Translate(0, floor + 1.5f, 0);
    b.Cylinder(0.35f, 0.3f, 3.0f, 6);
    b.Pop();
    for (int i = 0; i < 3; i++) {
        const float base = floor + 2.5f + 2.8f * float(i);
        const float radius = 2.5f - 0.6f * float(i);
        kArtPaint(b, "green_dark");
        b.Push().Translate(0, base + 2.0f, 0);
        b.Cylinder(radius, 0.0f, 4.0f, 8);
        b.Pop();
        kArtPaint(b, "snow");
        b.Push().Translate(0, base + 3.3f, 0);
        b.Cylinder(radius * 0.4f, 0.0f, 1.4f, 8);
        b.Pop();
    }
}

void Chimney(kArtFiles& files, const kArtResource& r)
{
    const float hy = r.y * 0.5f;
    kMeshBuilder b;
    kArtSpanTile(b, kArtTile::Bricks);
    b.Push().Translate(0, 0, 0);
    b.Cylinder(4.5f, 3.0f, r.y, 10);
    b.Pop();
    for (float y : { hy - 1.0f, hy - 8.0f }) {
        kArtPaint(b, y > hy - 2.0f ? "iron" : "red_light");
        b.Push().Translate(0, y, 0);
        b.Cylinder(3.3f, 3.3f, 1.2f, 10);
        b.Pop();
    }
    const kMeshData data = b.Finish();
    kObjectNode root = kArtRoot(r, b.Box());
    kArtShapeNode(root, "mesh", kArtShader::Static, kArtPaletteFile(kArtWorld::Citadel), kArtMeshFile(r.name), 0);
    kArtEmitter smoke = kArtSmokeTrail("smoke", vector3(0, hy, 0), true);
    smoke.size = 1.2f;
    smoke.velocity = kArtCurve(3.0f);
    smoke.weight = kArtCurve(-4.0f);
    smoke.scale = kArtCurve(3.0f, 6.0f, 9.0f, 12.0f);
    kArtParticleNode(root, smoke);
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

void Tower(kArtFiles& files, const kArtResource& r)
{
    const float floor = -r.y * 0.5f;
    kMeshBuilder b;
    // Four legs leaning in, braced in a zigzag, a deck and a mast.
    for (int i = 0; i < 4; i++) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        kArtPaint(b, "steel_dark");
        b.Push().Translate(sx * 2.8f, floor + 10.0f, sz * 2.8f).RotateZ(sx * 6.0f).RotateX(-sz * 6.0f);
        b.Box(0.6f, 20.5f, 0.6f);
        b.Pop();
    }
    for (int level = 0; level < 4; level++) {
        const float y = floor + 2.5f + 5.0f * float(level);
        const float half = 3.8f - 0.5f * float(level);
        for (float side : { -1.0f, 1.0f }) {
            kArtPaint(b, level % 2 ? "rust" : "steel");
            b.Push().Translate(side * half, y + 2.5f, 0).RotateX(side * float(level % 2 ? 45 : -45));
            b.Box(0.3f, 0.3f, 2.0f * half * 1.4f);
            b.Pop();
            b.Push().Translate(0, y + 2.5f, side * half).RotateZ(side * float(level % 2 ? -45 : 45));
            b.Box(2.0f * half * 1.4f, 0.3f, 0.3f);
            b.Pop();
        }
    }
    const float deckY = floor + 21.0f, deck = 7.5f, deckHeight = 0.8f;
    kArtSpanTile(b, kArtTile::Plates);
    b.Push().Translate(0, deckY, 0);
    b.Box(deck, deckHeight, deck);
    b.Pop();
    for (int i = 0; i < 8; i++) {
        kArtBox(b, i % 2 ? "ink" : "yellow", -3.8f, deckY, -3.3f + 0.95f * float(i), 0.1f, deckHeight, 0.95f);
    }
    kArtBox(b, "iron", 0, floor + 23.5f, 0, 0.4f, 4.2f, 0.4f);
    b.NewGroup();
    kArtPaint(b, "glow_red");
    for (const vector3& at : { vector3(0, floor + 25.8f, 0), vector3(-3.8f, floor + 21.8f, -3.6f),
                               vector3(-3.8f, floor + 21.8f, 3.6f) }) {
        b.Push().Translate(at.x, at.y, at.z);
        b.Sphere(0.45f, 5, 8);
        b.Pop();
    }
    TexturedModel(files, r, b, { kArtPaletteFile(kArtWorld::Citadel), kArtPaletteFile(kArtWorld::Citadel) },
                  { kArtShader::Static, kArtShader::Unlit });
    // The legs and the deck; the thin mast lets the plane by.
    SlabHull(files, r, floor, deckY + 0.5f * deckHeight, deck, deck);
}

template <void (*Build)(kMeshBuilder&, const kArtResource&), kArtWorld World>
void Prop(kArtFiles& files, const kArtResource& r)
{
    kMeshBuilder b;
    Build(b, r);
    kArtStaticModel(files, r, World, b);
}

} // namespace

void kAddSceneryBuilders(kArtBuilders& builders)
{
    for (int world = 1; world <= 3; world++) {
        const std::string prefix = "levels/w" + std::to_string(world) + "_";
        builders[prefix + "ground"] = Ground;
        builders[prefix + "sky"] = Sky;
    }
    builders["levels/w1_hills"] = Backdrop;
    builders["levels/w2_mountains"] = Backdrop;
    builders["levels/w3_factory"] = Backdrop;
    builders["levels/w2_ceiling"] = Roof;
    builders["levels/w3_girder"] = Roof;
    builders["levels/w1_tree"] = Prop<Tree, kArtWorld::Meadows>;
    builders["levels/w1_farm"] = Prop<Farm, kArtWorld::Meadows>;
    builders["levels/w1_windmill"] = Windmill;
    builders["levels/w2_rock"] = RockPillar;
    builders["levels/w2_pine"] = Prop<Pine, kArtWorld::Peaks>;
    builders["levels/w3_chimney"] = Chimney;
    builders["levels/w3_tower"] = Tower;
}
