/*
 * Tests the Navigation::Server singleton: finding way point lists by name, what Close drops and
 * keeps, FindPath with and without a map, and debug drawing of the map's nodes. The fixture
 * creates and opens the server for each test and closes it afterwards only if it is still open.
 * ShapeRecorder takes the place of the graphics server, so the debug test can read back every
 * shape drawn.
 */
#include "navfixture.h"
#include "foundation/ptr.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "navigation/server.h"
#include "resource/kresourceclasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// Keeps every shape drawn.
class ShapeRecorder : public kGfxServer2
{
public:
    struct Shape
    {
        ShapeType type;
        matrix44 model;
        vector4 color;
    };

    // Records the shape, then passes it on so the base class still draws it.
    void DrawShape(ShapeType type, const matrix44& model, const vector4& color) override
    {
        this->shapes.push_back({ type, model, color });
        kGfxServer2::DrawShape(type, model, color);
    }

    std::vector<Shape> shapes;
};

// Sets up the recorder's class record; the module below ties it to the name shaperecorder, which
// kernel->New uses.
bool InitRecorderClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("ShapeRecorder");
    cl->SetInstanceSize(sizeof(ShapeRecorder));
    ks->AddClass("kgfxserver2", cl);
    return true;
}

kRoot* NewRecorder()
{
    return kNew(ShapeRecorder);
}

const kClassModule RecorderModule = { "shaperecorder", InitRecorderClass, NewRecorder };
// The module list ends with nullptr.
const kClassModule* const RecorderClasses[] = { &RecorderModule, nullptr };

class NavServerTest : public NavFixture
{
protected:
    NavServerTest()
    {
        this->server.Create();
        this->server->Open();
    }
    ~NavServerTest() override
    {
        // Some tests close the server themselves, so it is closed here only if it is still open.
        if (this->server->IsOpen()) {
            this->server->Close();
        }
    }

    Ptr<Navigation::Map> StripMap()
    {
        const TestMesh strip = TestMesh::Strip(2);
        Ptr<Navigation::Map> map = kNew(Navigation::Map);
        EXPECT_TRUE(map->Build("strip.k3d2", strip.vertices, strip.indices));
        return map;
    }

    Ptr<Navigation::Server> server;
};
using NavServerDeathTest = NavServerTest;

Ptr<Navigation::WayPointList> NewList(const char* name)
{
    Ptr<Navigation::WayPointList> list = kNew(Navigation::WayPointList);
    list->SetName(name);
    return list;
}

// Names match case-sensitively, the first list added wins among equal names, and an empty name
// finds nothing.
TEST_F(NavServerTest, WayPointListsAreFoundByExactNameFirstAddedFirst)
{
    Ptr<Navigation::WayPointList> first = NewList("patrol");
    Ptr<Navigation::WayPointList> other = NewList("Patrol");
    Ptr<Navigation::WayPointList> second = NewList("patrol");
    server->AddWayPointList(first);
    server->AddWayPointList(other);
    server->AddWayPointList(second);
    EXPECT_EQ(first.get(), server->FindWayPointList("patrol"));
    EXPECT_EQ(other.get(), server->FindWayPointList("Patrol"));
    EXPECT_EQ(nullptr, server->FindWayPointList("PATROL"));
    EXPECT_EQ(nullptr, server->FindWayPointList(""));
}

TEST_F(NavServerTest, CloseReleasesTheListsAndKeepsMapAndCoverPoints)
{
    Ptr<Navigation::WayPointList> list = NewList("patrol");
    server->AddWayPointList(list);
    // The server holds its own reference to each added list and gives it up on Close.
    EXPECT_EQ(2, list->GetRefCount());
    Navigation::CoverPoint cover;
    cover.position = vector3(1.0f, 2.0f, 3.0f);
    cover.standing = true;
    server->AddCoverPoint(cover);
    Ptr<Navigation::Map> map = StripMap();
    server->SetMap(map);

    server->Close();
    EXPECT_FALSE(server->IsOpen());
    EXPECT_EQ(1, list->GetRefCount());
    EXPECT_EQ(0, server->GetNumWayPointLists());
    EXPECT_EQ(nullptr, server->FindWayPointList("patrol"));
    // Close keeps the map and the cover points.
    EXPECT_EQ(map.get(), server->GetMap());
    ASSERT_EQ(1, server->GetNumCoverPoints());
    EXPECT_EQ(cover.position, server->GetCoverPointAt(0).position);
    EXPECT_TRUE(server->GetCoverPointAt(0).standing);

    // A later level's map replaces the one before.
    EXPECT_TRUE(server->Open());
    Ptr<Navigation::Map> next = StripMap();
    server->SetMap(next);
    EXPECT_EQ(next.get(), server->GetMap());
    // Setting a new map drops the server's reference to the old one.
    EXPECT_EQ(1, map->GetRefCount());
}

TEST_F(NavServerTest, PathsWithoutAMapGoToTheTargetAndWithOneFollowTheMap)
{
    const vector3 from(0.0f, 0.0f, 0.0f);
    const vector3 to(2.0f, 0.0f, 0.5f);
    Ptr<Navigation::Path3D> straight = server->FindPath(from, to);
    // Without a map the path is only the target.
    ASSERT_EQ(1, straight->GetNumPoints());
    EXPECT_EQ(to, straight->GetPointAt(0));

    server->SetMap(StripMap());
    // Twice, so that nothing of the first search leaks into the second.
    for (int i = 0; i < 2; i++) {
        Ptr<Navigation::Path3D> path = server->FindPath(from, to);
        ASSERT_EQ(2, path->GetNumPoints()) << i;
        // 18/17 is the x of the strip's middle node after it is pulled along its link toward the
        // line from the start to the target.
        EXPECT_TRUE(path->GetPointAt(0).IsEqual(vector3(18.0f / 17.0f, 0.0f, 0.5f), 1e-5f)) << i;
        EXPECT_EQ(to, path->GetPointAt(1)) << i;
    }
}

TEST_F(NavServerTest, DebugDrawingPutsASphereAboveEveryNode)
{
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kGfx2Classes);
    kAddModules(kernel.Get(), RecorderClasses);
    kRoot* resources = kernel->New("kresourceserver", "/sys/servers/resource");
    ShapeRecorder* gfx = static_cast<ShapeRecorder*>(kernel->New("shaperecorder", "/sys/servers/gfx"));

    // There is no map yet, so nothing may be drawn.
    server->RenderDebug();
    EXPECT_TRUE(gfx->shapes.empty()) << "no map, nothing drawn";

    Ptr<Navigation::Map> map = StripMap();
    server->SetMap(map);
    server->RenderDebug();
    ASSERT_EQ(size_t(map->GetNumNodes()), gfx->shapes.size());
    for (int i = 0; i < map->GetNumNodes(); i++) {
        const ShapeRecorder::Shape& s = gfx->shapes[size_t(i)];
        matrix44 expected;
        expected.Scale(vector3(0.1f, 0.1f, 0.1f));
        // One sphere per node, in node order, scaled by 0.1 and raised 0.2 above the node, with
        // colour (0.3, 0.7, 0.3, 0.3).
        expected.SetTranslation(map->GetNodePosition(i) + vector3(0.0f, 0.2f, 0.0f));
        EXPECT_EQ(kGfxServer2::Sphere, s.type) << i;
        EXPECT_TRUE(expected.IsEqual(s.model, 1e-6f)) << i;
        EXPECT_TRUE(s.color.IsEqual(vector4(0.3f, 0.7f, 0.3f, 0.3f), 1e-6f)) << i;
    }
    // Both servers were made here with kernel->New, so the test releases them.
    gfx->Release();
    resources->Release();
}

TEST_F(NavServerDeathTest, MisuseAsserts)
{
    // A second Open, a null map and a second Server instance each assert.
    EXPECT_DEATH(server->Open(), "!IsOpen\\(\\)");
    EXPECT_DEATH(server->SetMap(nullptr), "0 != map");
    EXPECT_DEATH(Ptr<Navigation::Server> second = kNew(Navigation::Server), "Singleton == 0");
}

} // namespace
