/*
 * Tests kQuadTree, which Initialize fills with a complete tree of the given depth over a box.
 * Level L holds 2^L by 2^L cells that split the box in x and z and keep its full height, and all
 * nodes sit in one array, level after level, each level stored row by row. GetNodeIndex maps
 * level, column and row into that array and GetNodeByIndex reads it back. Each node also links its
 * four children, which the tests match against the indexed nodes; initializing again replaces the
 * tree.
 */
#include "util/kquadtree.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

namespace
{

void ExpectBox(const bbox3& actual, const bbox3& expected, const char* what)
{
    const float tol = 1e-3f;
    // Prints the actual corners so a mismatching box can be read from the failure.
    EXPECT_TRUE(actual.vmin.IsEqual(expected.vmin, tol) && actual.vmax.IsEqual(expected.vmax, tol))
        << what << ": got (" << actual.vmin.x << " " << actual.vmin.y << " " << actual.vmin.z << ") .. ("
        << actual.vmax.x << " " << actual.vmax.y << " " << actual.vmax.z << ")";
}

} // namespace

TEST(kQuadTree, StartsEmpty)
{
    kQuadTree tree;
    // Before Initialize there are no nodes and no root.
    EXPECT_EQ(tree.GetDepth(), 0);
    EXPECT_EQ(tree.GetNumNodes(), 0);
    EXPECT_EQ(tree.GetRootNode(), nullptr);
}

TEST(kQuadTree, NodeCountsAndIndices)
{
    const struct {
        uchar depth;
        int nodes;
    } sizes[] = {{1, 1}, {2, 5}, {3, 21}, {4, 85}, {6, 1365}};
    // A tree of depth d has 1 + 4 + ... + 4^(d-1) = (4^d - 1) / 3 nodes, so depth 3 gives 1 + 4 +
    // 16 = 21 and depth 6 gives 1365.
    for (const auto& s : sizes) {
        kQuadTree tree;
        tree.Initialize(s.depth, kTestBox(-1, 0, -1, 1, 1, 1));
        EXPECT_EQ(tree.GetNumNodes(), s.nodes) << "depth " << int(s.depth);
    }

    kQuadTree tree;
    tree.Initialize(4, kTestBox(-1, 0, -1, 1, 1, 1));
    // The index is the node count of all lower levels plus row * 2^level + col. Level 3, col 5,
    // row 2 gives 21 + 2 * 8 + 5 = 42, and level 2, col 0, row 3 gives 5 + 12 = 17.
    const struct {
        int level, col, row, index;
    } indices[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 2}, {1, 0, 1, 3}, {1, 1, 1, 4},
        {2, 0, 0, 5}, {2, 0, 3, 17}, {2, 3, 3, 20}, {3, 0, 0, 21}, {3, 7, 7, 84}, {3, 5, 2, 21 + 16 + 5},
    };
    for (const auto& c : indices) {
        const int index = tree.GetNodeIndex(c.level, c.col, c.row);
        EXPECT_EQ(index, c.index) << c.level << " " << c.col << " " << c.row;
        const kQuadTree::Node& node = tree.GetNodeByIndex(index);
        EXPECT_EQ(node.GetLevel(), c.level);
        EXPECT_EQ(node.GetColumn(), c.col);
        EXPECT_EQ(node.GetRow(), c.row);
    }
}

TEST(kQuadTree, DepthOneIsTheWholeBox)
{
    kQuadTree tree;
    const bbox3 box = kTestBox(3, -2, 5, 9, 4, 7);
    tree.Initialize(1, box);
    ExpectBox(tree.GetRootNode()->GetBoundingBox(), box, "root");
    // A depth of one is a single leaf, so the root has no children.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tree.GetRootNode()->GetChild(i), nullptr);
    }
}

TEST(kQuadTree, NodeBoxesOfACentredTree)
{
    kQuadTree tree;
    tree.Initialize(3, kTestBox(-400, -10, -400, 400, 30, 400));
    // The base node size is a leaf cell's size: at depth 3, 800 / 4 = 200 in x and z, and the full
    // 40 of height.
    EXPECT_TRUE(tree.GetBaseNodeSize().IsEqual(vector3(200, 40, 200), 0.0f));
    // Columns run along x and rows along z, so level 1, col 1, row 0 is the quarter with +x and
    // -z.
    const struct {
        int level, col, row;
        bbox3 box;
    } cases[] = {
        {0, 0, 0, kTestBox(-400, -10, -400, 400, 30, 400)},
        {1, 1, 0, kTestBox(0, -10, -400, 400, 30, 0)},
        {1, 0, 1, kTestBox(-400, -10, 0, 0, 30, 400)},
        {2, 0, 3, kTestBox(-400, -10, 200, -200, 30, 400)},
        {2, 2, 1, kTestBox(0, -10, -200, 200, 30, 0)},
    };
    for (const auto& c : cases) {
        const int index = tree.GetNodeIndex(c.level, c.col, c.row);
        ExpectBox(tree.GetNodeByIndex(index).GetBoundingBox(), c.box, "node");
    }
    EXPECT_EQ(tree.GetNodeIndex(2, 0, 3), 17);
}

TEST(kQuadTree, ChildrenSplitColumnAndRow)
{
    kQuadTree tree;
    tree.Initialize(3, kTestBox(0, 0, 0, 8, 1, 8));
    // The parent is at level 1, col 1, row 0.
    kQuadTree::Node* parent = &tree.GetNodeByIndex(tree.GetNodeIndex(1, 1, 0));
    // Child i sits at column 2 * col + (i & 1) and row 2 * row + i / 2, which here gives columns 2
    // and 3 and rows 0 and 1.
    const struct {
        int col, row;
    } expected[4] = {{2, 0}, {3, 0}, {2, 1}, {3, 1}};
    for (int i = 0; i < 4; i++) {
        const kQuadTree::Node* child = parent->GetChild(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetLevel(), 2);
        EXPECT_EQ(child->GetColumn(), expected[i].col) << "child " << i;
        EXPECT_EQ(child->GetRow(), expected[i].row) << "child " << i;
        EXPECT_EQ(child, &tree.GetNodeByIndex(tree.GetNodeIndex(2, expected[i].col, expected[i].row)));
        // A child lies within its parent.
        const bbox3& pb = parent->GetBoundingBox();
        const bbox3& cb = child->GetBoundingBox();
        EXPECT_TRUE(cb.vmin.x >= pb.vmin.x && cb.vmax.x <= pb.vmax.x && cb.vmin.z >= pb.vmin.z &&
                    cb.vmax.z <= pb.vmax.z);
        // Level 2 is the lowest level of a depth 3 tree, so these children are leaves.
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(child->GetChild(j), nullptr);
        }
    }
}

// The cells of every level must tile the tree's own box, also when it is not
// centred on the origin.
TEST(kQuadTree, CellsTileAnOffCentreBox)
{
    const bbox3 boxes[] = {
        kTestBox(100, 0, 50, 900, 20, 450),
        kTestBox(-30, -5, -70, -10, 5, -20),
        kTestBox(-1, 0, -1, 1, 2, 1),
    };
    for (const bbox3& box : boxes) {
        kQuadTree tree;
        tree.Initialize(4, box);
        ExpectBox(tree.GetRootNode()->GetBoundingBox(), box, "root");
        for (int level = 0; level < 4; level++) {
            // At level L the box splits into n = 2^L cells per side, each w wide and d deep; for
            // the box 100..900 by 50..450 at level 2, that is 200 by 100.
            const int n = 1 << level;
            const float w = (box.vmax.x - box.vmin.x) / float(n);
            const float d = (box.vmax.z - box.vmin.z) / float(n);
            for (int row = 0; row < n; row++) {
                for (int col = 0; col < n; col++) {
                    // Cell (col, row) spans vmin + col * w to vmin + (col + 1) * w in x, likewise
                    // in z, and the whole height of the box.
                    const bbox3 expected = kTestBox(box.vmin.x + col * w, box.vmin.y, box.vmin.z + row * d,
                                               box.vmin.x + (col + 1) * w, box.vmax.y, box.vmin.z + (row + 1) * d);
                    ExpectBox(tree.GetNodeByIndex(tree.GetNodeIndex(level, col, row)).GetBoundingBox(), expected,
                              "cell");
                }
            }
        }
    }
}

TEST(kQuadTree, InitializeAgainRebuildsTheTree)
{
    kQuadTree tree;
    tree.Initialize(2, kTestBox(0, 0, 0, 4, 1, 4));
    // The second Initialize replaces the first tree's boxes: node 4 is level 1, col 1, row 1, so
    // it spans 4 to 8 of the new box.
    tree.Initialize(2, kTestBox(0, 0, 0, 8, 1, 8));
    ExpectBox(tree.GetNodeByIndex(4).GetBoundingBox(), kTestBox(4, 0, 4, 8, 1, 8), "leaf 1 1");
    // A deeper Initialize also resizes the node array, to 21 nodes for depth 3.
    tree.Initialize(3, kTestBox(0, 0, 0, 8, 1, 8));
    EXPECT_EQ(tree.GetNumNodes(), 21);
}

TEST(kQuadTreeDeathTest, RejectsBadDepthsAndIndices)
{
    kQuadTree tree;
    // The depth must be at least 1 and at most MaxDepth.
    EXPECT_DEATH(tree.Initialize(0, kTestBox(0, 0, 0, 1, 1, 1)), "");
    EXPECT_DEATH(tree.Initialize(kQuadTree::MaxDepth + 1, kTestBox(0, 0, 0, 1, 1, 1)), "");
    tree.Initialize(3, kTestBox(0, 0, 0, 1, 1, 1));
    // Level 2 has columns 0 to 3 only, and level 3 does not exist in a tree of depth 3.
    EXPECT_DEATH(tree.GetNodeIndex(2, 4, 0), "");
    EXPECT_DEATH(tree.GetNodeIndex(2, 0, -1), "");
    EXPECT_DEATH(tree.GetNodeIndex(3, 0, 0), "");
}
