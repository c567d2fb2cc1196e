// The scenery as the levels use it: the pieces a level repeats along its
// length join end to end, neither apart nor overlapping, and the scenery
// in the player's plane carries collide meshes that keep to what is
// drawn, facing out.
#include "artimage.h"
#include "artkit.h"
#include "content/kgameartlist.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kfileserver2.h"
#include "kgamelevels.h"
#include "mathlib/bbox3.h"
#include "mathlib/vector2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

class ArtSceneryTest : public ArtFixture
{
};

/// A corner of a mesh's triangle: its position and paint.
struct Corner
{
    vector3 p;
    vector2 uv;
};

/// The corners of a mesh file's triangles, three each; empty when it does
/// not read.
std::vector<Corner> Corners(const std::string& file)
{
    kKvx2Loader loader;
    loader.SetFilename(file.c_str());
    loader.SetIndexType(kMeshLoader::Index32);
    if (!loader.Open(kFileServer2::Instance())) {
        return {};
    }
    const int width = loader.GetVertexWidth();
    std::vector<float> verts(size_t(loader.GetNumVertices()) * size_t(width));
    std::vector<uint> indices(size_t(loader.GetNumIndices()));
    const bool read = loader.ReadVertices(verts.data(), int(verts.size() * sizeof(float))) &&
                      loader.ReadIndices(indices.data(), int(indices.size() * sizeof(uint)));
    int uvAt = -1, at = 0;
    for (const kVertexComponentInfo& c : kVertexComponentTable) {
        if (loader.GetVertexComponents() & c.bit) {
            uvAt = (c.bit == kVertexComponentTable[2].bit) ? at : uvAt;
            at += c.width;
        }
    }
    loader.Close();
    std::vector<Corner> out;
    if (read) {
        for (uint i : indices) {
            const float* v = &verts[size_t(i) * size_t(width)];
            out.push_back({ vector3(v[0], v[1], v[2]), uvAt >= 0 ? vector2(v[uvAt], v[uvAt + 1]) : vector2(0, 0) });
        }
    }
    return out;
}

/// The triangles of a mesh file, three positions each.
std::vector<vector3> Triangles(const std::string& file)
{
    std::vector<vector3> out;
    for (const Corner& c : Corners(file)) {
        out.push_back(c.p);
    }
    return out;
}

bbox3 BoxOf(const std::vector<vector3>& points)
{
    bbox3 box(points.front(), vector3(0, 0, 0));
    for (const vector3& p : points) {
        box.Extend(p);
    }
    return box;
}

std::string CollideMeshFile(const std::string& resource)
{
    return "meshes:" + resource + "_c_0.kvx2";
}

/// The mean difference (0 to 1020) between two columns of an image.
double ColumnDifference(const ArtImage& image, int a, int b)
{
    long sum = 0;
    for (int y = 0; y < image.height; y++) {
        for (int c = 0; c < 4; c++) {
            sum += std::abs(int(image.rgba[(size_t(y) * size_t(image.width) + size_t(a)) * 4 + size_t(c)]) -
                            int(image.rgba[(size_t(y) * size_t(image.width) + size_t(b)) * 4 + size_t(c)]));
        }
    }
    return double(sum) / double(image.height);
}

} // namespace

TEST_F(ArtSceneryTest, RepeatedPiecesJoinAlongEveryLevel)
{
    // Object names (before their number) of the pieces a level lays end to
    // end.
    const std::set<std::string> repeated = { "ground", "roof", "far", "sky" };
    const kGameData data = kBuildGameData();
    ASSERT_FALSE(data.levels.empty());
    for (const kLevelData& level : data.levels) {
        std::map<std::string, std::vector<float>> runs;
        for (const kLevelWriter::Object& o : level.objects) {
            if (repeated.count(o.name.substr(0, o.name.rfind('_')))) {
                runs[o.loc].push_back(o.pos.z);
            }
        }
        EXPECT_GE(runs.size(), 3u) << level.file;
        for (auto& run : runs) {
            const std::string name = run.first.substr(run.first.rfind(':') + 1);
            const kArtResource* r = kFindArtResource(name.c_str());
            ASSERT_NE(nullptr, r) << run.first;
            std::vector<float>& z = run.second;
            std::sort(z.begin(), z.end());
            // Neither a gap nor an overlap: overlapping panels show two
            // sets of edges where they cross.
            for (size_t i = 1; i < z.size(); i++) {
                EXPECT_NEAR(r->z, z[i] - z[i - 1], 0.01f)
                    << level.file << ": " << name << " at " << z[i - 1] << " and " << z[i] << " do not join";
            }
        }
    }
}

TEST_F(ArtSceneryTest, BackdropPanelsMeetWithoutASeam)
{
    // A panel's right edge meets the next one's left edge: the two columns
    // differ no more than the neighbouring columns of any step inside the
    // picture (a ridge's flank, a hall's wall) do.
    for (int world = 1; world <= 3; world++) {
        const std::string file = "textures:art/backdrop" + std::to_string(world) + ".dds";
        ArtImage image;
        std::string error;
        ASSERT_TRUE(ReadArtImage(file, image, error)) << error;
        double inside = 0.0;
        for (int x = 1; x < image.width; x++) {
            inside = std::max(inside, ColumnDifference(image, x - 1, x));
        }
        EXPECT_LE(ColumnDifference(image, image.width - 1, 0), inside) << file;
    }
}

TEST_F(ArtSceneryTest, SceneryInThePlayersPlaneCollidesWhereItIsDrawnAndNothingElseDoes)
{
    // How each tile's hull holds to what is drawn: roofs hurt from their
    // lowest point, grounds catch what falls a little below their top.
    struct Tile
    {
        const char* name;
        bool roof;
    };
    const Tile tiles[] = { { "levels/w1_ground", false }, { "levels/w2_ground", false },
                           { "levels/w3_ground", false }, { "levels/w2_ceiling", true },
                           { "levels/w3_girder", true } };
    std::set<std::string> colliding(kArtCollidingScenery, kArtCollidingScenery + kArtCollidingScenerySize);
    for (const Tile& t : tiles) {
        EXPECT_EQ(1u, colliding.count(t.name)) << t.name;
    }
    for (int i = 0; i < kArtResourcesSize; i++) {
        const kArtResource& r = kArtResources[i];
        if (!colliding.count(r.name)) {
            // Everything else stands behind the player's plane or flies.
            EXPECT_FALSE(Exists(CollideMeshFile(r.name))) << r.name;
            continue;
        }
        EXPECT_EQ(kArtKind::Scenery, r.kind) << r.name;
        const std::vector<vector3> hull = Triangles(CollideMeshFile(r.name));
        ASSERT_FALSE(hull.empty()) << CollideMeshFile(r.name) << " does not read";
        ASSERT_EQ(0u, hull.size() % 3);
        const std::vector<vector3> drawn = Triangles("meshes:" + std::string(r.name) + ".kvx2");
        ASSERT_FALSE(drawn.empty()) << r.name;
        const bbox3 h = BoxOf(hull);
        const bbox3 d = BoxOf(drawn);
        // Nothing collides where nothing is drawn; the player's plane
        // crosses the hull.
        const vector3 slack(0.01f, 0.01f, 0.01f);
        EXPECT_TRUE(d.vmin.x - slack.x <= h.vmin.x && d.vmin.y - slack.y <= h.vmin.y && d.vmin.z - slack.z <= h.vmin.z)
            << r.name;
        EXPECT_TRUE(h.vmax.x <= d.vmax.x + slack.x && h.vmax.y <= d.vmax.y + slack.y && h.vmax.z <= d.vmax.z + slack.z)
            << r.name;
        EXPECT_LT(h.vmin.x, 0.0f) << r.name;
        EXPECT_GT(h.vmax.x, 0.0f) << r.name;
        for (const Tile& t : tiles) {
            if (r.name != std::string(t.name)) {
                continue;
            }
            // Along the whole piece, so that the hulls of a row join.
            EXPECT_NEAR(-r.z * 0.5f, h.vmin.z, 0.01f) << r.name;
            EXPECT_NEAR(r.z * 0.5f, h.vmax.z, 0.01f) << r.name;
            if (t.roof) {
                EXPECT_NEAR(d.vmin.y, h.vmin.y, 0.01f) << r.name;
            } else {
                EXPECT_NEAR(d.vmax.y - kArtGroundSink, h.vmax.y, 0.01f) << r.name;
            }
        }
        // Every face turns outwards (clockwise seen from outside, as the
        // drawn meshes), which the collision's contacts need.
        const vector3 centre = h.Center();
        for (size_t t = 0; t < hull.size(); t += 3) {
            const vector3 n = Cross(hull[t + 1] - hull[t], hull[t + 2] - hull[t]);
            const vector3 mid = (hull[t] + hull[t + 1] + hull[t + 2]) * (1.0f / 3.0f);
            ASSERT_GT(Dot(n, mid - centre), 0.0f) << r.name << " triangle " << t / 3 << " faces in";
        }
    }
}

namespace
{

/// The rows of a backdrop texture its panels draw: each half but the rows
/// at its edges.
bool DrawnRow(int y, int height)
{
    return (y >= 1 && y < height / 2 - 1) || (y >= height / 2 + 1 && y < height - 1);
}

/// Whether a texel, or one the texture filter blends into it (within reach,
/// wrapping across the width, in the same half), meets the test.
template <class TEST>
bool Near(const ArtImage& image, int x, int y, int reach, TEST test)
{
    for (int dy = -reach; dy <= reach; dy++) {
        const int row = y + dy;
        if (!DrawnRow(row, image.height) || (row < image.height / 2) != (y < image.height / 2)) {
            continue;
        }
        for (int dx = -reach; dx <= reach; dx++) {
            if (test(image.Alpha((x + dx + image.width) % image.width, row))) {
                return true;
            }
        }
    }
    return false;
}

/// Marks the texels whose centres a triangle of paint coordinates covers.
void CoverTexels(const Corner* t, int width, int height, std::vector<bool>& covered)
{
    vector2 p[3];
    for (int k = 0; k < 3; k++) {
        p[k] = vector2(t[k].uv.x * float(width), t[k].uv.y * float(height));
    }
    const auto side = [](const vector2& a, const vector2& b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    };
    const float area = side(p[0], p[1], p[2].x, p[2].y);
    if (std::fabs(area) < 1e-6f) {
        return;
    }
    const int x0 = std::max(0, int(std::floor(std::min({ p[0].x, p[1].x, p[2].x }))));
    const int x1 = std::min(width, int(std::ceil(std::max({ p[0].x, p[1].x, p[2].x }))));
    const int y0 = std::max(0, int(std::floor(std::min({ p[0].y, p[1].y, p[2].y }))));
    const int y1 = std::min(height, int(std::ceil(std::max({ p[0].y, p[1].y, p[2].y }))));
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const float a = side(p[1], p[2], cx, cy) / area, b = side(p[2], p[0], cx, cy) / area;
            if (a >= -1e-4f && b >= -1e-4f && 1.0f - a - b >= -1e-4f) {
                covered[size_t(y) * size_t(width) + size_t(x)] = true;
            }
        }
    }
}

/// The backdrops and the worlds whose texture they draw.
const struct
{
    const char* resource;
    int world;
} Backdrops[] = { { "levels/w1_hills", 1 }, { "levels/w2_mountains", 2 }, { "levels/w3_factory", 3 } };

} // namespace

TEST_F(ArtSceneryTest, BackdropPanelsDrawWhatShowsOfTheirTextureAndLittleElse)
{
    // The panels' triangles, laid on their texture, cover every texel that
    // shows (alpha above 0) and those the filter blends into one, but few
    // that show nothing: the panels are shaded only where they show.
    for (const auto& backdrop : Backdrops) {
        SCOPED_TRACE(backdrop.resource);
        ArtImage image;
        std::string error;
        ASSERT_TRUE(ReadArtImage("textures:art/backdrop" + std::to_string(backdrop.world) + ".dds", image, error))
            << error;
        const std::vector<Corner> corners = Corners("meshes:" + std::string(backdrop.resource) + ".kvx2");
        ASSERT_FALSE(corners.empty());
        std::vector<bool> covered(size_t(image.width) * size_t(image.height), false);
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            CoverTexels(&corners[t], image.width, image.height, covered);
        }
        int missed = 0, drawn = 0, clear = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < image.height; y++) {
            for (int x = 0; DrawnRow(y, image.height) && x < image.width; x++) {
                const bool shows = Near(image, x, y, 2, [](uint8_t a) { return a > 0; });
                const bool drawnHere = covered[size_t(y) * size_t(image.width) + size_t(x)];
                if (shows && !drawnHere && missed++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                drawn += drawnHere;
                clear += drawnHere && !shows;
            }
        }
        EXPECT_EQ(0, missed) << "the first texel that shows but is not drawn: " << firstX << ", " << firstY;
        EXPECT_LT(clear, drawn / 5) << "of " << drawn << " texels drawn, " << clear << " show nothing";
    }
}

namespace
{

/// A piece of scenery as a level places it, its mesh and its box in the
/// world, and the texture its alpha is read from (backdrops only).
struct Piece
{
    const std::vector<Corner>* corners;
    vector3 at;
    bbox3 box;
    const ArtImage* texture;
};

/// Whether the ray (from o along d) meets one of a piece's triangles
/// where the test holds for its paint there.
template <class TEST>
bool Meets(const Piece& piece, const vector3& o, const vector3& d, TEST test)
{
    // The box first: most rays miss most pieces.
    const float from[3] = { o.x, o.y, o.z }, along[3] = { d.x, d.y, d.z };
    const float lo[3] = { piece.box.vmin.x, piece.box.vmin.y, piece.box.vmin.z };
    const float hi[3] = { piece.box.vmax.x, piece.box.vmax.y, piece.box.vmax.z };
    float t0 = 0.0f, t1 = 1e9f;
    for (int k = 0; k < 3; k++) {
        if (std::fabs(along[k]) < 1e-9f) {
            if (from[k] < lo[k] - 0.01f || from[k] > hi[k] + 0.01f) {
                return false;
            }
            continue;
        }
        const float a = (lo[k] - 0.01f - from[k]) / along[k], b = (hi[k] + 0.01f - from[k]) / along[k];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    if (t0 > t1) {
        return false;
    }
    const std::vector<Corner>& c = *piece.corners;
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
        const vector3 a = c[i].p + piece.at, e1 = c[i + 1].p - c[i].p, e2 = c[i + 2].p - c[i].p;
        const vector3 p = Cross(d, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) < 1e-9f) {
            continue;
        }
        const vector3 s = o - a;
        const float u = Dot(s, p) / det;
        const vector3 q = Cross(s, e1);
        const float v = Dot(d, q) / det;
        if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f && Dot(e2, q) / det > 0.0f &&
            test(c[i].uv * (1.0f - u - v) + c[i + 1].uv * u + c[i + 2].uv * v)) {
            return true;
        }
    }
    return false;
}

/// Whether a backdrop is opaque where the ray meets it: the texel and
/// those the filter blends in.
bool Opaque(const ArtImage& image, const vector2& uv)
{
    const int x = std::min(image.width - 1, std::max(0, int(uv.x * float(image.width))));
    const int y = std::min(image.height - 1, std::max(0, int(uv.y * float(image.height))));
    return !Near(image, x, y, 2, [](uint8_t a) { return a < 255; });
}

/// What rays through a 1024 x 768 screen (every eighth pixel) meet: the
/// rows where the sky is seen, where it is covered by the ground or an
/// opaque texel of a backdrop, and the first pixel that meets neither.
struct SkyView
{
    std::vector<int> seen;
    std::vector<int> covered;
    int missing = 0;
    std::string first;
};

void LookAtTheSky(const std::vector<Piece>& covers, const std::vector<Piece>& skies, const vector3& eye, float up,
                  SkyView& view)
{
    const float across = up * 1024.0f / 768.0f;
    for (int py = 4; py < 768; py += 8) {
        for (int px = 4; px < 1024; px += 8) {
            const vector3 d(1.0f, up * (1.0f - float(py) / 384.0f), across * (float(px) / 512.0f - 1.0f));
            bool cover = false, sky = false;
            for (const Piece& piece : covers) {
                cover = cover || Meets(piece, eye, d, [&](const vector2& uv) {
                            return !piece.texture || Opaque(*piece.texture, uv);
                        });
            }
            for (const Piece& piece : skies) {
                sky = sky || Meets(piece, eye, d, [](const vector2&) { return true; });
            }
            if (!cover && !sky && view.missing++ == 0) {
                view.first = std::to_string(px) + ", " + std::to_string(py) + " seen from " + std::to_string(eye.x) +
                             ", " + std::to_string(eye.y) + ", " + std::to_string(eye.z);
            }
            if (sky) {
                (cover ? view.covered : view.seen).push_back(py);
            }
        }
    }
}

} // namespace

TEST_F(ArtSceneryTest, TheSkyIsDrawnWhereTheViewShowsItAndLittleElse)
{
    // Each level's camera at its start and its end, also pulled back as far
    // as the plane dives: where neither the ground nor an opaque texel of a
    // backdrop covers the view, the sky must be drawn; where they do, it is
    // drawn in vain, and little of it is.
    const kGameData data = kBuildGameData();
    const kDataTable* cameras = data.FindDbTable("SideScrollCamera");
    const kDataTable* planes = data.FindDbTable("PC");
    ASSERT_TRUE(cameras && planes && cameras->GetNumRows() == 1);
    const float fov = std::strtof(cameras->Cell(0, "FOV").c_str(), nullptr);
    ASSERT_GT(fov, 0.0f);
    float dive = 0.0f;
    for (int row = 0; row < planes->GetNumRows(); row++) {
        dive = std::max(dive, std::strtof(planes->Cell(row, "MaxPlayerDepth").c_str(), nullptr));
    }
    std::map<std::string, std::vector<Corner>> meshes;
    std::map<std::string, ArtImage> textures;
    for (const auto& backdrop : Backdrops) {
        std::string error;
        ASSERT_TRUE(ReadArtImage("textures:art/backdrop" + std::to_string(backdrop.world) + ".dds",
                                 textures[backdrop.resource], error))
            << error;
    }
    for (const kLevelData& level : data.levels) {
        SCOPED_TRACE(level.file);
        // The pieces laid along the level: ground, backdrop, sky.
        std::vector<Piece> covers, skies;
        const kLevelWriter::Object* camera = nullptr;
        for (const kLevelWriter::Object& o : level.objects) {
            const std::string kind = o.name.substr(0, o.name.rfind('_'));
            camera = o.loc.rfind("db:SideScrollCamera:", 0) == 0 ? &o : camera;
            if (kind != "ground" && kind != "far" && kind != "sky") {
                continue;
            }
            const std::string resource = o.loc.substr(o.loc.rfind(':') + 1);
            if (!meshes.count(resource)) {
                meshes[resource] = Corners("meshes:" + resource + ".kvx2");
                ASSERT_FALSE(meshes[resource].empty()) << resource;
            }
            ASSERT_EQ(vector4(0, 0, 0, 1), o.rot) << o.name << " is turned";
            std::vector<vector3> points;
            for (const Corner& c : meshes[resource]) {
                points.push_back(c.p + o.pos);
            }
            const ArtImage* texture = kind == "far" ? &textures.at(resource) : nullptr;
            (kind == "sky" ? skies : covers).push_back({ &meshes[resource], o.pos, BoxOf(points), texture });
        }
        ASSERT_NE(nullptr, camera);
        const kLevelPath* path = level.FindPath(camera->anim);
        ASSERT_NE(nullptr, path);
        SkyView view;
        for (float time : { 0.0f, path->EndTime() }) {
            for (float back : { 0.0f, dive }) {
                LookAtTheSky(covers, skies, path->At(time) - vector3(back, 0.0f, 0.0f),
                             std::tan(fov * 0.5f * 3.14159265f / 180.0f), view);
            }
        }
        EXPECT_EQ(0, view.missing) << "no sky behind pixel " << view.first;
        ASSERT_FALSE(view.seen.empty());
        // Below the lowest row where a view sees the sky (and a little
        // further, for views between those sampled), it is drawn in vain.
        const int lowest = *std::max_element(view.seen.begin(), view.seen.end()) + 16;
        const int rays = int(view.seen.size() + view.covered.size());
        const int needless =
            int(std::count_if(view.covered.begin(), view.covered.end(), [&](int py) { return py > lowest; }));
        EXPECT_LT(needless, rays / 5) << "the sky is drawn below row " << lowest << " behind " << needless << " of "
                                       << rays << " rays";
    }
}
