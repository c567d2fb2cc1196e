#include "util/kquadtree.h"

namespace
{

/// (4^level - 1) / 3: the number of nodes above a level.
int FirstIndexOfLevel(int level)
{
    return ((1 << (2 * level)) - 1) / 3;
}

} // namespace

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
    k_assert(this->level == -1);
    k_assert((c < (1 << l)) && (r < (1 << l)));
    this->level = (signed char)l;
    this->col = c;
    this->row = r;

    // Cells are laid out from the box's minimum corner, so they tile the
    // box wherever it lies (not only when it is centred on the origin).
    const bbox3& treeBox = tree->GetBoundingBox();
    const vector3& leaf = tree->GetBaseNodeSize();
    const float s = float(1 << (tree->GetDepth() - l - 1));
    const vector3 center(treeBox.vmin.x + (float(c) + 0.5f) * leaf.x * s,
                         treeBox.Center().y,
                         treeBox.vmin.z + (float(r) + 0.5f) * leaf.z * s);
    const vector3 extents(s * leaf.x * 0.5f, leaf.y * 0.5f, s * leaf.z * 0.5f);
    this->box.SetCenterExtents(center, extents);

    if (l + 1 < tree->GetDepth()) {
        for (int i = 0; i < 4; i++) {
            const int childCol = c * 2 + (i & 1);
            const int childRow = r * 2 + ((i >> 1) & 1);
            const int index = tree->GetNodeIndex(l + 1, childCol, childRow);
            this->children[i] = &tree->GetNodeByIndex(index);
            this->children[i]->Setup(tree, uchar(l + 1), ushort(childCol), ushort(childRow));
        }
    }
}

//------------------------------------------------------------------------------
kQuadTree::kQuadTree() :
    treeDepth(0)
{
}

kQuadTree::~kQuadTree()
{
    this->nodeArray.Delete();
}

void
kQuadTree::Initialize(uchar depth, const bbox3& box)
{
    k_assert(depth > 0);
    k_assert(depth <= MaxDepth);
    this->treeDepth = depth;
    this->treeBox = box;

    const float leavesPerSide = float(1 << (depth - 1));
    const vector3 size = box.Size();
    this->baseNodeSize.Set(size.x / leavesPerSide, size.y, size.z / leavesPerSide);

    // Fresh nodes, so a second Initialize sets every node up again.
    this->nodeArray.Delete();
    this->nodeArray.SetSize(FirstIndexOfLevel(depth));
    this->nodeArray[0].Setup(this, 0, 0, 0);
    for (int i = 0; i < this->nodeArray.Size(); i++) {
        k_assert(this->nodeArray[i].GetLevel() >= 0);
    }
}

int
kQuadTree::GetNodeIndex(int level, int col, int row) const
{
    k_assert((level >= 0) && (level < this->treeDepth));
    k_assert((col >= 0) && (col < (1 << level)));
    k_assert((row >= 0) && (row < (1 << level)));
    return FirstIndexOfLevel(level) + (row << level) + col;
}
