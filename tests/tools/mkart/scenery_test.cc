// The scenery as the levels use it: the pieces a level repeats along its
// length join end to end, neither apart nor overlapping, and the scenery
// in the player's plane carries collide meshes that keep to what is
// drawn, facing out.
#include "artimage.h"
#include "artkit.h"
#include "content/kgameartlist.h"
#include "gfx2/kkvx2loader.h"
#include "kernel/kfileserver2.h"
#include "kgamelevels.h"
#include "mathlib/bbox3.h"

#include <algorithm>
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

/// The triangles of a mesh file, three positions each; empty when it does
/// not read.
std::vector<vector3> Triangles(const std::string& file)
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
    loader.Close();
    std::vector<vector3> out;
    if (read) {
        for (uint i : indices) {
            const float* v = &verts[size_t(i) * size_t(width)];
            out.push_back(vector3(v[0], v[1], v[2]));
        }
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
