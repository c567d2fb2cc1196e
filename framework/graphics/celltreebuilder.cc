/*
 * Builds a level's quad-tree cell hierarchy over a box, records its cell count and installs the
 * tree's root cell in the level.
 */
#include "graphics/celltreebuilder.h"
#include "graphics/cell.h"
#include "graphics/level.h"

namespace Graphics
{

//------------------------------------------------------------------------------
CellTreeBuilder::CellTreeBuilder() :
    numCellsCreated(0)
{
}

//------------------------------------------------------------------------------
void
CellTreeBuilder::BuildCellTree(Level* level, int depth, const bbox3& box)
{
    k_assert(level);
    // The count is taken from the depth alone, before any cell exists.
    this->numCellsCreated = kQuadTree::CountNodes(depth);
    level->SetRootCell(Cell::NewQuadTreeRoot(kQuadTree::Layout(uchar(depth), box)));
}

} // namespace Graphics
