#ifndef TOLL_GRAPHICS_CELLTREEBUILDER_H
#define TOLL_GRAPHICS_CELLTREEBUILDER_H
//------------------------------------------------------------------------------
/**
    @class Graphics::CellTreeBuilder
    Builds a level's cell tree from a quad tree over a box: every quad-tree
    node is one cell, its four children in the quad tree's child order, down
    to the leaves, so depth d gives (4^d - 1) / 3 cells. The tree keeps the
    quad tree's layout and makes each cell when it is first needed (see
    Graphics::Cell), so a deep tree costs only the cells that are used.
*/
#include "mathlib/bbox3.h"

namespace Graphics
{

class Level;

class CellTreeBuilder
{
public:
    CellTreeBuilder();

    /// Builds the tree of depth levels over box and makes it the level's
    /// root cell.
    void BuildCellTree(Level* level, int depth, const bbox3& box);
    /// Cells of the tree of the last build.
    int GetNumCellsCreated() const;

private:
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
