#ifndef TOLL_GRAPHICS_CELLTREEBUILDER_H
#define TOLL_GRAPHICS_CELLTREEBUILDER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::CellTreeBuilder
    Builds a level's cell tree from a quad tree over a box: every quad-tree
    node becomes one cell, its four children in the quad tree's child
    order, down to the leaves, so depth d gives (4^d - 1) / 3 cells.
*/
#include "mathlib/bbox3.h"
#include "util/kquadtree.h"

namespace Graphics
{

class Cell;
class Level;

class CellTreeBuilder : public kQuadTree
{
public:
    CellTreeBuilder();

    /// Builds the tree of depth levels over box and makes it the level's
    /// root cell.
    void BuildCellTree(Level* level, int depth, const bbox3& box);
    /// Cells made by the last build.
    int GetNumCellsCreated() const;

private:
    Cell* BuildCell(int level, int col, int row);

    int numCellsCreated;
};

//------------------------------------------------------------------------------
inline int
CellTreeBuilder::GetNumCellsCreated() const
{
    return this->numCellsCreated;
}

} // namespace Graphics

#endif
