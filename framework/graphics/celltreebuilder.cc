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
    this->Initialize(uchar(depth), box);
    this->numCellsCreated = 0;
    level->SetRootCell(this->BuildCell(0, 0, 0));
}

//------------------------------------------------------------------------------
Cell*
CellTreeBuilder::BuildCell(int level, int col, int row)
{
    Cell* cell = kNew(Cell);
    this->numCellsCreated++;
    const Node& node = this->GetNodeByIndex(this->GetNodeIndex(level, col, row));
    cell->SetBox(node.GetBoundingBox());
    if (level + 1 < this->GetDepth()) {
        cell->BeginChildCells(4);
        for (int i = 0; i < 4; i++) {
            cell->SetChildCell(i, this->BuildCell(level + 1, 2 * col + (i & 1), 2 * row + ((i >> 1) & 1)));
        }
        cell->EndChildCells();
    }
    return cell;
}

} // namespace Graphics
