// The scenery as the levels use it: the pieces a level repeats along its
// length join without gaps, and the roofs in the player's plane carry
// collide meshes that match what is drawn, facing out.
#include "artkit.h"
#include "content/kgameartlist.h"
#include "gfx2/kkvx2loader.h"
#include "kernel/kfileserver2.h"
#include "kgamelevels.h"
#include "mathlib/bbox3.h"

#include <algorithm>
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
            for (size_t i = 1; i < z.size(); i++) {
                EXPECT_LE(z[i] - z[i - 1], r->z + 0.01f)
                    << level.file << ": " << name << " at " << z[i - 1] << " and " << z[i] << " leaves a gap";
            }
        }
    }
}

TEST_F(ArtSceneryTest, RoofsCollideWhereTheyAreDrawnAndNothingElseDoes)
{
    std::set<std::string> colliding(kArtCollidingScenery, kArtCollidingScenery + kArtCollidingScenerySize);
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
        // The player is hurt where the roof's lowest point is, along the
        // whole piece and across the player's plane.
        EXPECT_NEAR(d.vmin.y, h.vmin.y, 0.01f) << r.name;
        EXPECT_NEAR(-r.z * 0.5f, h.vmin.z, 0.01f) << r.name;
        EXPECT_NEAR(r.z * 0.5f, h.vmax.z, 0.01f) << r.name;
        EXPECT_LT(h.vmin.x, 0.0f) << r.name;
        EXPECT_GT(h.vmax.x, 0.0f) << r.name;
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
