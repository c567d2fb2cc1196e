#ifndef K_KQUADTREE_H
#define K_KQUADTREE_H
//------------------------------------------------------------------------------
/**
    @class kQuadTree
    A complete quad tree over the x-z plane of a box. Level 0 is the whole
    box and every further level splits each node into four; all levels down
    to the leaves exist from the start in one flat array. Every node keeps
    the full height (y) of the tree's box.

    The node (level, col, row) - col along x, row along z - sits at index
    (4^level - 1) / 3 + row * 2^level + col. Child i of a node has the column
    bit (i & 1) and the row bit ((i >> 1) & 1): child 0 is the lower column
    and row, 1 the higher column, 2 the higher row, 3 both higher. The cells
    of one level tile the tree's box exactly, wherever the box lies.

    The layout alone (depth, box, leaf size) gives the box of any node, so
    users that need only a few nodes can keep it without the node array.
*/
#include "kernel/ktypes.h"
#include "mathlib/bbox3.h"
#include "util/kfixedarray.h"
#include "util/klist.h"

class kQuadTree
{
public:
    /// Deepest tree whose node count still fits an int index.
    static const int MaxDepth = 15;

    /// Where the nodes of a tree lie, without the nodes.
    class Layout
    {
    public:
        /// Depth 0, an empty box.
        Layout();
        /// Depth levels (1 .. MaxDepth) over box.
        Layout(uchar depth, const bbox3& box);

        int GetDepth() const;
        const bbox3& GetBoundingBox() const;
        /// Size of one leaf; y is the whole height of the box.
        const vector3& GetBaseNodeSize() const;
        /// The box of node (level, col, row), exactly as the tree's node has it.
        bbox3 GetNodeBox(int level, int col, int row) const;

    private:
        uchar depth;
        bbox3 box;
        vector3 baseNodeSize;
    };

    /// (4^depth - 1) / 3: the nodes of a tree of depth levels.
    static int CountNodes(int depth);

    class Node
    {
    public:
        Node();

        /// Sets this node up as (level, col, row) and recursively its
        /// children; each node is set up once.
        void Setup(kQuadTree* tree, uchar level, ushort col, ushort row);

        const bbox3& GetBoundingBox() const;
        /// -1 until the node is set up.
        int GetLevel() const;
        int GetColumn() const;
        int GetRow() const;
        /// Child 0..3, null in leaves.
        Node* GetChild(int i) const;
        /// Elements kept by users of the tree; the tree itself adds none.
        kList& GetElementList();

    private:
        Node* children[4];
        signed char level;
        ushort col;
        ushort row;
        bbox3 box;
        kList elementList;
    };

    /// Depth 0, an empty box, no nodes.
    kQuadTree();
    ~kQuadTree();
    kQuadTree(const kQuadTree&) = delete;
    kQuadTree& operator=(const kQuadTree&) = delete;

    /// Builds the whole tree of depth levels (1 .. MaxDepth) over box.
    void Initialize(uchar depth, const bbox3& box);
    /// Index of the node (level, col, row); asserts that it exists.
    int GetNodeIndex(int level, int col, int row) const;

    int GetDepth() const;
    const bbox3& GetBoundingBox() const;
    /// Size of one leaf; y is the whole height of the box.
    const vector3& GetBaseNodeSize() const;
    const Layout& GetLayout() const;
    int GetNumNodes() const;
    Node& GetNodeByIndex(int index);
    const Node& GetNodeByIndex(int index) const;
    /// The root, or null before Initialize.
    Node* GetRootNode();

private:
    Layout layout;
    kFixedArray<Node> nodeArray;
};

//------------------------------------------------------------------------------
inline const bbox3&
kQuadTree::Node::GetBoundingBox() const
{
    return this->box;
}

inline int
kQuadTree::Node::GetLevel() const
{
    return this->level;
}

inline int
kQuadTree::Node::GetColumn() const
{
    return this->col;
}

inline int
kQuadTree::Node::GetRow() const
{
    return this->row;
}

inline kQuadTree::Node*
kQuadTree::Node::GetChild(int i) const
{
    k_assert((i >= 0) && (i < 4));
    return this->children[i];
}

inline kList&
kQuadTree::Node::GetElementList()
{
    return this->elementList;
}

//------------------------------------------------------------------------------
inline int
kQuadTree::Layout::GetDepth() const
{
    return this->depth;
}

inline const bbox3&
kQuadTree::Layout::GetBoundingBox() const
{
    return this->box;
}

inline const vector3&
kQuadTree::Layout::GetBaseNodeSize() const
{
    return this->baseNodeSize;
}

//------------------------------------------------------------------------------
inline int
kQuadTree::GetDepth() const
{
    return this->layout.GetDepth();
}

inline const bbox3&
kQuadTree::GetBoundingBox() const
{
    return this->layout.GetBoundingBox();
}

inline const vector3&
kQuadTree::GetBaseNodeSize() const
{
    return this->layout.GetBaseNodeSize();
}

inline const kQuadTree::Layout&
kQuadTree::GetLayout() const
{
    return this->layout;
}

inline int
kQuadTree::GetNumNodes() const
{
    return this->nodeArray.Size();
}

inline kQuadTree::Node&
kQuadTree::GetNodeByIndex(int index)
{
    return this->nodeArray[index];
}

inline const kQuadTree::Node&
kQuadTree::GetNodeByIndex(int index) const
{
    return this->nodeArray[index];
}

inline kQuadTree::Node*
kQuadTree::GetRootNode()
{
    return this->nodeArray.Size() > 0 ? &this->nodeArray[0] : 0;
}

#endif
