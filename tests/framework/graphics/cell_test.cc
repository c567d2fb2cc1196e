/*
 * Tests the graphics cell tree against a reference quad tree built in full. CompleteBuild builds
 * every node of a kQuadTree from a seeded generator, recording each node's debug colour and the
 * generator state after the last draw. The tests compare cells made through Cell::NewQuadTreeRoot
 * or the fixture's MakeLevel against it, box by box. Further tests check where entities land, how
 * per-type counts follow them, teardown with entities still inside, the link passes set up by
 * CellVisibilityTest, and the assertions that stop misuse.
 */
#include "graphicsfixture.h"
#include "graphics/cell.h"
#include "graphics/celltreebuilder.h"
#include "graphics/lightentity.h"
#include "kernel/krandstate.h"
#include "util/kquadtree.h"

#include <vector>

namespace
{

using Graphics::Cell;
using Graphics::Entity;

/// 16 x 2 x 16 around the origin: leaves of depth 3 are 4 x 2 x 4.
const bbox3 TreeBox(vector3(0.0f, 0.0f, 0.0f), vector3(8.0f, 1.0f, 8.0f));

bbox3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // Sets the box directly from its minimum and maximum corners.
    bbox3 b;
    b.vmin.Set(x0, y0, z0);
    b.vmax.Set(x1, y1, z1);
    return b;
}

/// The tree level of a cell (0 for the root).
int Depth(const Cell* cell)
{
    // Counts parent links up to the root, so a leaf of a depth-3 tree gives 2.
    int depth = 0;
    for (const Cell* c = cell->GetParentCell(); c; c = c->GetParentCell()) {
        depth++;
    }
    return depth;
}

using CellTest = GraphicsFixture;

bool SameBox(const bbox3& a, const bbox3& b)
{
    // Compares with zero tolerance, so any difference in a coordinate counts.
    return a.vmin.IsEqual(b.vmin, 0.0f) && a.vmax.IsEqual(b.vmax, 0.0f);
}

/// What building every cell of a quad tree at once, in build order, gives:
/// the nodes' boxes, each node's three colour draws from the generator, and
/// the generator state after them.
struct CompleteBuild
{
    kQuadTree quadTree;
    std::vector<vector4> colours;
    uint stateAfter = 0;

    CompleteBuild(int depth, const bbox3& box, uint seed)
    {
        // Initialize builds every node at once. The colours vector gets one slot per node, indexed
        // the way GetNodeIndex numbers them.
        this->quadTree.Initialize(uchar(depth), box);
        this->colours.resize(size_t(this->quadTree.GetNumNodes()));
        // stateAfter starts at the seed and is advanced by each draw, so after the build it holds
        // the generator state a complete build leaves.
        this->stateAfter = seed;
        this->Draw(this->quadTree.GetRootNode());
    }
    void Draw(const kQuadTree::Node* node)
    {
        // Each node draws blue, then green, then red, before any of its children, and the children
        // go from 0 to 3. The test expects cells made on demand to match this visiting order and
        // draw order.
        const float blue = kRandUnitFrom(this->stateAfter);
        const float green = kRandUnitFrom(this->stateAfter);
        const float red = kRandUnitFrom(this->stateAfter);
        this->colours[size_t(this->Index(node))].Set(red, green, blue, 0.3f);
        // Stops at the first missing child; leaves have none.
        for (int i = 0; i < 4 && node->GetChild(i); i++) {
            this->Draw(node->GetChild(i));
        }
    }
    int Index(const kQuadTree::Node* node) const
    {
        return this->quadTree.GetNodeIndex(node->GetLevel(), node->GetColumn(), node->GetRow());
    }
    /// The smallest node that contains box, searched down from the root.
    const kQuadTree::Node* Containing(const bbox3& box) const
    {
        // Starts at the root and keeps descending into the first child that contains the box. When
        // no child of the root contains it, as for a box crossing x = 0 or one outside the tree,
        // the root itself is returned.
        const kQuadTree::Node* node = &this->quadTree.GetNodeByIndex(0);
        for (bool descended = true; descended;) {
            descended = false;
            for (int i = 0; i < 4 && node->GetChild(i); i++) {
                if (node->GetChild(i)->GetBoundingBox().Contains(box)) {
                    node = node->GetChild(i);
                    descended = true;
                    break;
                }
            }
        }
        return node;
    }
};

/// Walks the cell tree and the complete build side by side, asking for
/// every cell, and counts the cells whose box or colour differ.
int CountDifferences(Cell* cell, const kQuadTree::Node* node, const CompleteBuild& build)
{
    int differences = 0;
    // Counts one difference when this cell's box or colour differs from the node's.
    if (!SameBox(cell->GetBox(), node->GetBoundingBox()) ||
        !cell->GetDebugColour().IsEqual(build.colours[size_t(build.Index(node))], 0.0f)) {
        differences++;
    }
    // Nodes have either four children or none, so child 0 tells which.
    const int numChildren = node->GetChild(0) ? 4 : 0;
    if (cell->GetNumChildCells() != numChildren) {
        // A wrong child count ends the walk below this cell and counts as one difference.
        return differences + 1;
    }
    for (int i = 0; i < numChildren; i++) {
        Cell* child = cell->GetChildCellAt(i);
        // A child whose parent pointer is not this cell also counts as one difference.
        differences += (child->GetParentCell() != cell) + CountDifferences(child, node->GetChild(i), build);
    }
    return differences;
}

TEST_F(CellTest, CellsMadeWhenNeededHaveTheBoxesAndColoursOfACompleteBuild)
{
    const struct
    {
        int depth;
        bbox3 box;
    } cases[] = {
        { 1, Box(-3, -1, -3, 3, 1, 3) },
        { 4, TreeBox },
        // Off the origin with sizes that do not halve exactly.
        { 5, Box(3.3f, -2, 5.1f, 9.7f, 4, 17.9f) },
    };
    for (const auto& c : cases) {
        // The seed differs for each case: 1235, 1238 and 1239.
        const uint seed = 1234u + uint(c.depth);
        const CompleteBuild build(c.depth, c.box, seed);
        // The global generator is seeded with the same value the reference build started from.
        kSeedRand(seed);
        // The root is made before any child cell is asked for, yet the next check expects the
        // global generator to be already where a complete build leaves it.
        Ptr<Cell> root(Cell::NewQuadTreeRoot(kQuadTree::Layout(uchar(c.depth), c.box)));
        // The generator goes on as after building every cell.
        EXPECT_EQ(build.stateAfter, kGetRandState()) << c.depth;
        // Walking the tree asks for every child cell, and each must match its reference node's box
        // and colour.
        EXPECT_EQ(0, CountDifferences(root, &build.quadTree.GetNodeByIndex(0), build)) << c.depth;
    }
}

TEST_F(CellTest, EntitiesFindTheCellsOfACompleteBuild)
{
    const int depth = 6;
    // Only boxes and levels are compared here, so the seed's value does not matter.
    const CompleteBuild build(depth, TreeBox, 1);
    Ptr<Graphics::Level> level = this->MakeLevel(depth, TreeBox);
    Cell* root = level->GetRootCell();
    std::vector<bbox3> boxes = {
        Box(-8, -0.5f, -7, -7, 0.5f, -6),          // touching the root minimum
        Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), // on the first split
        Box(0, 0, 0, 0.25f, 0.5f, 0.25f),          // a leaf's minimum corner
        Box(7.75f, 0, 7.75f, 8, 0.5f, 8),          // the root's maximum corner
        Box(-7, -2, -7, -6, 0.5f, -6),             // taller than the tree
        Box(20, 0, 20, 21, 0.5f, 21),              // outside the tree
    };
    // The random boxes use a local state, leaving the global generator alone. Their x and z are
    // scaled to about -9..9, a little past the tree's edge, and multiplying two draws keeps most
    // sizes small.
    uint state = 99;
    for (int i = 0; i < 200; i++) {
        const float x = kRandUnitFrom(state) * 18.0f - 9.0f;
        const float z = kRandUnitFrom(state) * 18.0f - 9.0f;
        const float size = kRandUnitFrom(state) * kRandUnitFrom(state) * 6.0f;
        boxes.push_back(Box(x, -0.5f, z, x + size, 0.5f, z + size * kRandUnitFrom(state)));
    }
    std::vector<Ptr<Entity>> entities;
    for (const bbox3& box : boxes) {
        entities.push_back(this->BoxEntity(box));
        root->InsertEntity(entities.back());
    }
    // Each one moves, and its cell is searched up and down from the old one.
    matrix44 m;
    m.SetTranslation(vector3(-2.5f, 0.0f, 1.75f));
    // Pass 0 checks the first placement. Each pass then moves every entity by (-2.5, 0, 1.75), so
    // pass 1 checks where the entities ended up after one move.
    for (int pass = 0; pass < 2; pass++) {
        int wrong = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            const bbox3 box = entities[i]->GetBox();
            const kQuadTree::Node* node = build.Containing(box);
            const Cell* cell = entities[i]->GetCell();
            // The cell must have the reference node's box and sit at its level; a box that no
            // child node contains belongs to the root.
            wrong += !SameBox(cell->GetBox(), node->GetBoundingBox()) || Depth(cell) != node->GetLevel();
        }
        EXPECT_EQ(0, wrong) << "pass " << pass;
        for (const Ptr<Entity>& e : entities) {
            e->SetTransform(m);
        }
    }
    // The entities are taken out of their cells before the level and the entity list are released.
    for (const Ptr<Entity>& e : entities) {
        e->GetCell()->RemoveEntity(e);
    }
}

TEST_F(CellTest, QuadTreeBuildsOneCellPerNode)
{
    const struct
    {
        int depth;
        int cells;
    } cases[] = { { 1, 1 }, { 5, 341 }, { 10, 349525 } };
    for (const auto& c : cases) {
        Ptr<Graphics::Level> level(kNew(Graphics::Level));
        Graphics::CellTreeBuilder builder;
        builder.BuildCellTree(level, c.depth, TreeBox);
        EXPECT_EQ(c.cells, builder.GetNumCellsCreated()) << c.depth;
        Cell* root = level->GetRootCell();
        ASSERT_TRUE(root);
        // A depth of 1 is the root alone.
        EXPECT_EQ(c.depth > 1 ? 4 : 0, root->GetNumChildCells()) << c.depth;
        // The root holds the default camera.
        EXPECT_EQ(1, root->GetNumEntitiesInHierarchy(Entity::Camera));
    }
}

TEST_F(CellTest, ChildrenSplitTheirParentInQuadTreeOrder)
{
    Ptr<Graphics::Level> level = this->MakeLevel(3, TreeBox);
    Cell* root = level->GetRootCell();
    // Child 1 is the higher column (x), child 2 the higher row (z).
    const bbox3 expected[4] = {
        Box(-8, -1, -8, 0, 1, 0), Box(0, -1, -8, 8, 1, 0), Box(-8, -1, 0, 0, 1, 8), Box(0, -1, 0, 8, 1, 8),
    };
    for (int i = 0; i < 4; i++) {
        const Cell* child = root->GetChildCellAt(i);
        EXPECT_EQ(root, child->GetParentCell());
        // Only x and z are split, so every child keeps the full height, checked here through its
        // minimum y of -1.
        EXPECT_FLOAT_EQ(expected[i].vmin.x, child->GetBox().vmin.x) << i;
        EXPECT_FLOAT_EQ(expected[i].vmin.z, child->GetBox().vmin.z) << i;
        EXPECT_FLOAT_EQ(expected[i].vmax.x, child->GetBox().vmax.x) << i;
        EXPECT_FLOAT_EQ(expected[i].vmax.z, child->GetBox().vmax.z) << i;
        EXPECT_FLOAT_EQ(-1.0f, child->GetBox().vmin.y) << i;
        // A cell's transform is placed at the center of its box.
        EXPECT_TRUE(child->GetTransform().GetTranslation().IsEqual(child->GetBox().Center(), 1e-6f)) << i;
    }
}

TEST_F(CellTest, EntityGoesToTheSmallestCellThatContainsItsBox)
{
    const struct
    {
        const char* what;
        bbox3 box;
        int depth;
    } cases[] = {
        { "inside one leaf", Box(-7, -0.5f, -7, -6, 0.5f, -6), 2 },
        // Containment is strict at the minimum: touching the root's minimum
        // corner leaves the box in no cell but the root's fallback.
        { "touching the root minimum", Box(-8, -0.5f, -7, -7, 0.5f, -6), 0 },
        { "crossing the first split", Box(-1, -0.5f, -7, 1, 0.5f, -6), 0 },
        { "crossing a leaf split", Box(-5, -0.5f, -7, -3, 0.5f, -6), 1 },
        { "larger than a leaf", Box(-7.5f, -0.5f, -7.5f, -0.5f, 0.5f, -0.5f), 1 },
        { "taller than the tree", Box(-7, -2, -7, -6, 0.5f, -6), 0 },
        { "outside the tree", Box(20, 0, 20, 21, 0.5f, 21), 0 },
    };
    // With depth 3, quarters are 8 x 8 and leaves 4 x 4 in x and z, split at 0 and at ±4. For
    // example, a box over -5..-3 crosses x = -4 and stays in a quarter, while -7.5..-0.5 fits one
    // quarter but no leaf.
    Ptr<Graphics::Level> level = this->MakeLevel(3, TreeBox);
    Cell* root = level->GetRootCell();
    for (const auto& c : cases) {
        Ptr<Entity> entity = this->BoxEntity(c.box);
        root->InsertEntity(entity);
        ASSERT_TRUE(entity->GetCell()) << c.what;
        EXPECT_EQ(c.depth, Depth(entity->GetCell())) << c.what;
        // A box that fits no cell can still land in the root, so the containment check lets the
        // root through.
        EXPECT_TRUE(entity->GetCell()->GetBox().Contains(c.box) || entity->GetCell() == root) << c.what;
        // Each case's entity is taken out again, so every case starts from an empty tree.
        entity->GetCell()->RemoveEntity(entity);
    }
}

TEST_F(CellTest, CountsFollowEntitiesUpTheTreeAndBack)
{
    Ptr<Graphics::Level> level = this->MakeLevel(3, TreeBox);
    Cell* root = level->GetRootCell();
    // Quarter 3 spans x and z from 0 to 8, and its child 3 spans 4 to 8, which holds both a and b.
    Cell* leaf = root->GetChildCellAt(3)->GetChildCellAt(3);
    // The baselines include whatever the fixture's level already holds.
    const int rootShapes = root->GetNumEntitiesInHierarchy(Entity::Shape);
    const int rootAll = root->GetNumEntitiesInHierarchyAllTypes();

    Ptr<Entity> a = this->BoxEntity(Box(5, 0, 5, 6, 0.5f, 6));
    Ptr<Entity> b = this->BoxEntity(Box(5.5f, 0, 5.5f, 7, 0.5f, 7));
    root->InsertEntity(a);
    root->InsertEntity(b);
    EXPECT_EQ(leaf, a->GetCell());
    EXPECT_EQ(leaf, b->GetCell());
    EXPECT_EQ(2, leaf->GetNumEntities(Entity::Shape));
    EXPECT_EQ(2, root->GetChildCellAt(3)->GetNumEntitiesInHierarchy(Entity::Shape));
    EXPECT_EQ(rootShapes + 2, root->GetNumEntitiesInHierarchy(Entity::Shape));
    EXPECT_EQ(0, root->GetChildCellAt(0)->GetNumEntitiesInHierarchyAllTypes());

    // Moving into another quarter takes the counts along.
    matrix44 m;
    // Moving 12 units towards -x takes a from x 5..6 to -7..-6 while z stays 5..6, which lies in
    // quarter 2's child 2. Both quarters' hierarchy counts follow the move.
    m.SetTranslation(vector3(-12.0f, 0.0f, 0.0f));
    a->SetTransform(m);
    EXPECT_EQ(root->GetChildCellAt(2)->GetChildCellAt(2), a->GetCell());
    EXPECT_EQ(1, root->GetChildCellAt(3)->GetNumEntitiesInHierarchy(Entity::Shape));
    EXPECT_EQ(1, root->GetChildCellAt(2)->GetNumEntitiesInHierarchy(Entity::Shape));

    a->GetCell()->RemoveEntity(a);
    b->GetCell()->RemoveEntity(b);
    EXPECT_EQ(0, root->GetChildCellAt(3)->GetNumEntitiesInHierarchyAllTypes());
    EXPECT_EQ(0, root->GetChildCellAt(2)->GetNumEntitiesInHierarchyAllTypes());
    EXPECT_EQ(rootShapes, root->GetNumEntitiesInHierarchy(Entity::Shape));
    EXPECT_EQ(rootAll, root->GetNumEntitiesInHierarchyAllTypes());
    EXPECT_FALSE(a->GetCell());
    // After removal, only the test's pointer holds a reference.
    EXPECT_EQ(1, a->GetRefCount());
}

TEST_F(CellTest, TreeWithEntitiesInItsLeavesTearsDownBottomUp)
{
    Ptr<Entity> inLeaf = this->BoxEntity(Box(5, 0, 5, 6, 0.5f, 6));
    Ptr<Entity> inRoot = this->BoxEntity(Box(-1, 0, -1, 1, 0.5f, 1));
    {
        Ptr<Graphics::Level> level = this->MakeLevel(3, TreeBox);
        level->GetRootCell()->InsertEntity(inLeaf);
        level->GetRootCell()->InsertEntity(inRoot);
        // The tree is dropped while both entities are still in it: one in a leaf, and one in the
        // root because its box crosses x = 0 and z = 0.
        level->SetRootCell(0);
    }
    EXPECT_FALSE(inLeaf->GetCell());
    EXPECT_FALSE(inRoot->GetCell());
    // Teardown takes the entities out of their cells and releases the tree's references to them.
    EXPECT_EQ(1, inLeaf->GetRefCount());
}

//------------------------------------------------------------------------------
/// A tree of depth 3 with shapes in three leaves and an observer box over
/// the higher-x half.
class CellVisibilityTest : public GraphicsFixture
{
protected:
    CellVisibilityTest()
    {
        this->level = this->MakeLevel(3, TreeBox);
        this->root = this->level->GetRootCell();
        // The observer covers x 0.5..9 over the tree's whole z range and height. inside lies
        // wholly in it, across straddles x = 0.5, and outside lies far on the -x side.
        this->observer = this->BoxEntity(Box(0.5f, -5, -9, 9, 5, 9));
        this->inside = this->Add(Box(5, 0, 5, 6, 0.5f, 6));
        this->across = this->Add(Box(0.2f, 0, -7, 1.5f, 0.5f, -6));
        this->outside = this->Add(Box(-7, 0, -7, -6, 0.5f, -6));
    }
    Ptr<Entity> Add(const bbox3& box)
    {
        Ptr<Entity> e = this->BoxEntity(box);
        this->root->InsertEntity(e);
        return e;
    }
    ~CellVisibilityTest() override
    {
        // Releases the tree before the members that hold the entities are destroyed; level is
        // declared first, so it would otherwise go last.
        this->level = 0;
    }

    Ptr<Graphics::Level> level;
    Cell* root = nullptr;
    Ptr<Entity> observer;
    Ptr<Entity> inside;
    Ptr<Entity> across;
    Ptr<Entity> outside;
    Graphics::VisibilityStats stats;
};

TEST_F(CellVisibilityTest, LinksEntitiesNotOutsideTheObserverBothWays)
{
    // On a light-link pass, the observer gains a link to each shape that is not outside it, and
    // each of those shapes links back to the observer.
    this->root->UpdateLinks(this->observer, Entity::Shape, Entity::LightLink, this->stats);
    ASSERT_EQ(2, this->observer->GetNumLinks(Entity::LightLink));
    EXPECT_EQ(1, this->inside->GetNumLinks(Entity::LightLink));
    EXPECT_EQ(this->observer.get(), this->inside->GetLinkAt(Entity::LightLink, 0));
    EXPECT_EQ(1, this->across->GetNumLinks(Entity::LightLink));
    EXPECT_EQ(0, this->outside->GetNumLinks(Entity::LightLink));
    EXPECT_EQ(0, this->observer->GetNumLinks(Entity::CameraLink));
    // inside and across count as lit; no shape counts as visible on a light pass.
    EXPECT_EQ(2, this->stats.shapesLit);
    EXPECT_EQ(0, this->stats.shapesVisible);
    // The light pass counts only light cells.
    EXPECT_EQ(0, this->stats.cellsVisitedCamera);
    EXPECT_EQ(this->stats.cellsVisitedLight, this->stats.cellsOutsideLight + this->stats.cellsVisibleLight);
    // Only the cells on the way to the three shapes are visited: the root,
    // two quarters and three leaves.
    EXPECT_EQ(6, this->stats.cellsVisitedLight);
    EXPECT_EQ(1, this->stats.cellsOutsideLight);

    // The same pass again gives the same counts once the links are cleared.
    const Graphics::VisibilityStats first = this->stats;
    // Links are kept on both sides, so the tree and the observer are cleared separately before the
    // second pass.
    this->root->ClearLinks(Entity::LightLink);
    this->observer->ClearLinks(Entity::LightLink);
    EXPECT_EQ(0, this->inside->GetNumLinks(Entity::LightLink));
    this->stats.Reset();
    this->root->UpdateLinks(this->observer, Entity::Shape, Entity::LightLink, this->stats);
    EXPECT_EQ(first.cellsVisitedLight, this->stats.cellsVisitedLight);
    EXPECT_EQ(first.shapesLit, this->stats.shapesLit);
}

TEST_F(CellVisibilityTest, InvisibleEntitiesAndEmptySubtreesAreSkipped)
{
    // An invisible shape is passed over, which leaves across as the only visible shape.
    this->inside->SetVisible(false);
    this->root->UpdateLinks(this->observer, Entity::Shape, Entity::CameraLink, this->stats);
    EXPECT_EQ(1, this->stats.shapesVisible);
    EXPECT_EQ(0, this->inside->GetNumLinks(Entity::CameraLink));

    // A pass over a type the tree does not hold costs one count check.
    this->stats.Reset();
    this->root->UpdateLinks(this->observer, Entity::Light, Entity::CameraLink, this->stats);
    EXPECT_EQ(0, this->stats.cellsVisitedCamera);
    EXPECT_EQ(0, this->stats.lightsVisible);
}

TEST_F(CellVisibilityTest, ShapeOutOfViewWhoseShadowReachesInIsLinkedForItsShadowOnly)
{
    // A directional light whose z axis is -x: the shadow box reaches the
    // box's height towards +x, into the observer.
    Ptr<Graphics::LightEntity> sun(kNew(Graphics::LightEntity));
    kLight light;
    light.SetType(kLight::Directional);
    light.SetCastShadows(true);
    matrix44 m;
    m.SetRow(2, vector4(-1.0f, 0.0f, 0.0f, 0.0f));
    light.SetTransform(m);
    sun->SetLight(light);
    // tall ends at x = 0.1, short of the observer's 0.5, so its shape is out of view; its link to
    // sun is what gives it a shadow box.
    Ptr<Entity> tall = this->Add(Box(-0.4f, -1, 3, 0.1f, 0.9f, 4));
    tall->AddLink(Entity::LightLink, sun);
    for (Ptr<Entity> e : { this->across, this->inside }) {
        // All three shapes have both flags cleared first, so the checks see only what the pass
        // sets.
        e->GetRenderContext().SetFlag(kRenderContext::ShapeVisible | kRenderContext::ShadowVisible, false);
    }
    tall->GetRenderContext().SetFlag(kRenderContext::ShapeVisible | kRenderContext::ShadowVisible, false);

    this->root->UpdateLinks(this->observer, Entity::Shape, Entity::CameraLink, this->stats);
    // The shadow box reaches past x = 1.5, well into the observer.
    EXPECT_GT(tall->GetShadowBox().vmax.x, 1.5f);
    ASSERT_EQ(1, tall->GetNumLinks(Entity::CameraLink));
    EXPECT_TRUE(tall->GetRenderContext().GetFlag(kRenderContext::ShadowVisible));
    EXPECT_FALSE(tall->GetRenderContext().GetFlag(kRenderContext::ShapeVisible));
    // A shape partly in view is drawn; one in an inside cell gets both flags.
    EXPECT_TRUE(this->across->GetRenderContext().GetFlag(kRenderContext::ShapeVisible));
    EXPECT_TRUE(this->inside->GetRenderContext().GetFlag(kRenderContext::ShapeVisible));
    EXPECT_TRUE(this->inside->GetRenderContext().GetFlag(kRenderContext::ShadowVisible));
    EXPECT_EQ(3, this->stats.shapesVisible);
    // Drops tall's link to sun before the test's pointers go.
    tall->ClearLinks(Entity::LightLink);
}

TEST_F(CellVisibilityTest, MisuseIsFatal)
{
    // Each death runs in a child process, so the fixture's tree is unchanged for every check.
    // inside already has a cell, and that cell is a leaf, not the root.
    EXPECT_DEATH(this->root->AttachEntity(this->inside), "entity->GetCell\\(\\) == 0");
    EXPECT_DEATH(this->root->RemoveEntity(this->inside), "entity->GetCell\\(\\) == this");
    // Type 3 fails the type range check.
    EXPECT_DEATH(this->root->GetNumEntitiesInHierarchy(3), "type < Entity::NumTypes");
    Ptr<Cell> cell(kNew(Cell));
    // Two slots are opened but only slot 0 is filled, so closing the list fails, and setting a
    // filled slot again also fails.
    cell->BeginChildCells(2);
    cell->SetChildCell(0, kNew(Cell));
    EXPECT_DEATH(cell->EndChildCells(), "this->childCells\\[i\\] != 0");
    EXPECT_DEATH(cell->SetChildCell(0, kNew(Cell)), "this->childCells\\[index\\] == 0");
    // Filling slot 1 leaves both slots set before the cell is released.
    cell->SetChildCell(1, kNew(Cell));
}

} // namespace
