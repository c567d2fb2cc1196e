/*
 * A complete quadtree over a box, split in x and z but never in y, stored flat level by level and
 * row-major within each level. Layout turns depth and box into per-node boxes. Initialize sizes
 * the array with CountNodes, and Node::Setup recurses from the root, finding each child's slot
 * through GetNodeIndex and giving it its box.
 */
#include "util/kquadtree.h"

//------------------------------------------------------------------------------
kQuadTree::Layout::Layout() :
    depth(0)
{
}

kQuadTree::Layout::Layout(uchar treeDepth, const bbox3& treeBox) :
    depth(treeDepth),
    box(treeBox)
{
    k_assert(treeDepth > 0);
    k_assert(treeDepth <= MaxDepth);
    // Example: depth 3 gives 4 leaves per side, so a box 8 wide in x has leaves 2 wide; y keeps
    // its full height.
    const float leavesPerSide = float(1 << (treeDepth - 1));
    const vector3 size = treeBox.Size();
    this->baseNodeSize.Set(size.x / leavesPerSide, size.y, size.z / leavesPerSide);
}

bbox3
kQuadTree::Layout::GetNodeBox(int level, int col, int row) const
{
    k_assert((level >= 0) && (level < this->depth));
    // Cells are laid out from the box's minimum corner, so they tile the
    // box wherever it lies (not only when it is centred on the origin).
    const vector3& leaf = this->baseNodeSize;
    // s is the number of leaves per side of one node at this level: depth 3, level 1 gives s = 2.
    const float s = float(1 << (this->depth - level - 1));
    const vector3 center(this->box.vmin.x + (float(col) + 0.5f) * leaf.x * s,
                         this->box.Center().y,
                         this->box.vmin.z + (float(row) + 0.5f) * leaf.z * s);
    const vector3 extents(s * leaf.x * 0.5f, leaf.y * 0.5f, s * leaf.z * 0.5f);
    bbox3 nodeBox;
    nodeBox.SetCenterExtents(center, extents);
    return nodeBox;
}

int
kQuadTree::CountNodes(int depth)
{
    // The count of all nodes above the given depth, 1 + 4 + ... + 4^(depth-1) = (4^depth - 1) / 3;
    // depth 3 gives 1 + 4 + 16 = 21.
    return ((1 << (2 * depth)) - 1) / 3;
}

//------------------------------------------------------------------------------
kQuadTree::Node::Node() :
    level(-1),
    col(0),
    row(0)
{
    for (int i = 0; i < 4; i++) {
        this->children[i] = 0;
    }
}

void
kQuadTree::Node::Setup(kQuadTree* tree, uchar l, ushort c, ushort r)
{
    k_assert(tree);
    // A level of -1 marks a node not yet set up, so each node is set up once.
    k_assert(this->level == -1);
    k_assert((c < (1 << l)) && (r < (1 << l)));
    this->level = (signed char)l;
    this->col = c;
    this->row = r;
    this->box = tree->GetLayout().GetNodeBox(l, c, r);

    // Nodes on the deepest level keep their null children.
    if (l + 1 < tree->GetDepth()) {
        for (int i = 0; i < 4; i++) {
            // Bit 0 of i picks the column and bit 1 the row: i = 3 gives (2c+1, 2r+1).
            const int childCol = c * 2 + (i & 1);
            const int childRow = r * 2 + ((i >> 1) & 1);
            const int index = tree->GetNodeIndex(l + 1, childCol, childRow);
            this->children[i] = &tree->GetNodeByIndex(index);
            this->children[i]->Setup(tree, uchar(l + 1), ushort(childCol), ushort(childRow));
        }
    }
}

//------------------------------------------------------------------------------
kQuadTree::kQuadTree()
{
}

kQuadTree::~kQuadTree()
{
    this->nodeArray.Delete();
}

void
kQuadTree::Initialize(uchar depth, const bbox3& box)
{
    this->layout = Layout(depth, box);
    // Fresh nodes, so a second Initialize sets every node up again.
    this->nodeArray.Delete();
    this->nodeArray.SetSize(CountNodes(depth));
    this->nodeArray[0].Setup(this, 0, 0, 0);
    for (int i = 0; i < this->nodeArray.Size(); i++) {
        // Any node the recursion missed would still have level -1.
        k_assert(this->nodeArray[i].GetLevel() >= 0);
    }
}

int
kQuadTree::GetNodeIndex(int level, int col, int row) const
{
    k_assert((level >= 0) && (level < this->GetDepth()));
    k_assert((col >= 0) && (col < (1 << level)));
    k_assert((row >= 0) && (row < (1 << level)));
    // Nodes of earlier levels come first, then rows of 2^level nodes: level 2, row 1, col 3 gives
    // 5 + 4 + 3 = 12.
    return CountNodes(level) + (row << level) + col;
}
