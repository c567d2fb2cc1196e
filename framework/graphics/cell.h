#ifndef TOLL_GRAPHICS_CELL_H
#define TOLL_GRAPHICS_CELL_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Cell
    One box of the graphics level's cell tree. A cell's children split its
    box; an entity lives in the smallest cell that contains its global box.
    Every cell counts the entities of each type in its subtree, so that the
    per-frame visibility recursion (UpdateLinks) skips subtrees without
    entities of the wanted type before any box test, and a cell found
    inside the observer hands that status to its subtree untested.

    Cells are owned by their parent, the root by the level. A tree grown
    from a quad-tree layout (CellTreeBuilder) has every cell of the layout,
    but makes a cell only when something first enters it or a caller asks
    for it, with the box, the debug colour and the place that a build of
    every cell gives it: the default tree has some 350,000 cells, most of
    which never hold anything. Entity pools too are made when first used.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "graphics/entity.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kquadtree.h"

namespace Graphics
{

class Level;

/// The counters of one frame's visibility pass.
struct VisibilityStats
{
    int shapesVisible = 0;
    int lightsVisible = 0;
    int shapesLit = 0;
    int cellsVisitedCamera = 0;
    int cellsVisitedLight = 0;
    int cellsOutsideCamera = 0;
    int cellsOutsideLight = 0;
    int cellsVisibleCamera = 0;
    int cellsVisibleLight = 0;

    void Reset() { *this = VisibilityStats(); }
};

class Cell : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// A cell with an empty box, no parent and no children; its debug
    /// colour draws three random numbers.
    Cell();
    /// The root of a tree with a cell for every node of the layout, each
    /// made when first needed. Its cells' debug colours are the draws that
    /// building them one by one, in build order, would have taken from the
    /// engine's generator; the generator is advanced past them now.
    static Cell* NewQuadTreeRoot(const kQuadTree::Layout& layout);
    /// Counts out and releases the entities of the whole subtree, children
    /// first, then the cells.
    virtual ~Cell();

    //--- virtual operations -------------------------------------------------------
    /// Forwarded to every child.
    virtual void OnAttachToLevel(Level* level);
    virtual void OnRemoveFromLevel();

    //--- tree -----------------------------------------------------------------------
    /// Asserts a cell.
    void SetParentCell(Cell* cell);
    Cell* GetParentCell() const;
    /// Allocates num empty child slots (asserts num > 0 and none yet).
    void BeginChildCells(int num);
    /// Fills a slot (asserts a cell and an empty slot) and becomes the
    /// child's parent.
    void SetChildCell(int index, Cell* cell);
    /// Asserts that every slot is filled.
    void EndChildCells();
    int GetNumChildCells() const;
    /// Makes a child of a quad-tree layout that is not made yet.
    Cell* GetChildCellAt(int index);

    void SetBox(const bbox3& b);
    const bbox3& GetBox() const;
    /// Identity with the translation of the box's centre.
    matrix44 GetTransform() const;
    const vector4& GetDebugColour() const;

    //--- entities -------------------------------------------------------------------
    /// Puts the entity into this cell (asserts one that is in no cell).
    void AttachEntity(Entity* entity);
    /// Takes an entity of this cell out (asserted).
    void RemoveEntity(Entity* entity);
    /// Attaches the entity to its containment cell, searched from here.
    void InsertEntity(Entity* entity);
    /// The smallest cell, searched up and then down from here, that
    /// contains the entity's global box; the root when none does.
    Cell* FindEntityContainmentCell(Entity* entity);
    /// Entities of a type in this cell and below.
    int GetNumEntitiesInHierarchy(int type) const;
    int GetNumEntitiesInHierarchyAllTypes() const;
    /// Entities of a type held by this cell itself.
    int GetNumEntities(int type) const;
    Entity* GetEntityAt(int type, int index) const;

    //--- per frame ------------------------------------------------------------------
    /// Links the observer both ways with every visible entity of the type
    /// not outside it, and counts the pass.
    void UpdateLinks(Entity* observer, Entity::Type entityType, Entity::LinkType linkType,
                     VisibilityStats& stats);
    /// Clears the links of that type of every entity in the subtree.
    void ClearLinks(Entity::LinkType linkType);
    /// Boxes of the subtree's shape entities, in their cell's colour.
    void RenderDebug();

private:
    struct Pools
    {
        kArray<Ptr<Entity>> entities[Entity::NumTypes];
    };

    /// What the cells grown from one quad-tree layout share: where they lie
    /// and the generator state that the build's colour draws start from.
    /// Owned by the root.
    struct QuadTree
    {
        kQuadTree::Layout layout;
        uint colourSeed;
    };

    /// A quad-tree node's cell: colour and box from the tree.
    Cell(const QuadTree* tree, int level, int col, int row, int buildIndex);
    /// Child slot i's box; the child need not be made.
    bbox3 GetChildBox(int index) const;
    /// The child at a slot, made when the layout has it and it is not made
    /// yet.
    Cell* MakeChildCell(int index);
    /// The child at a slot when it is made, else null.
    Cell* GetMadeChild(int index) const;
    /// The first child, in slot order, that contains box; null for none.
    Cell* FindChildContaining(const bbox3& box);

    void UpdateNumEntitiesInHierarchy(int type, int delta);
    void RecurseUpdateLinks(Entity* observer, Entity::Type entityType, Entity::LinkType linkType,
                            Entity::ClipStatus clipStatus, VisibilityStats& stats);
    /// Links one entity of a clipped cell when it is not outside; true
    /// when it did.
    bool LinkClippedEntity(Entity* observer, Entity* entity, Entity::Type entityType,
                           Entity::LinkType linkType);
    /// Counts this cell's own entities out of the tree and lets them go.
    void ReleaseEntities();

    Cell* parentCell;
    /// Slots for numChildCells children; allocated when the first is set.
    Ptr<Cell>* childCells;
    int numChildCells;
    /// The layout this cell is a node of, or null when its children are
    /// set by hand.
    const QuadTree* quadTree;
    /// Build order position and node of a quad-tree layout's cell.
    int buildIndex;
    ushort col;
    ushort row;
    uchar level;
    /// This cell's index among its parent's children.
    uchar childIndex;
    /// Per type, one bit for each child whose subtree holds such entities,
    /// so the recursion touches no empty child (at most 8 children).
    uchar occupiedChildren[Entity::NumTypes];
    bbox3 box;
    vector4 debugColour;
    int numEntitiesInHierarchyAllTypes;
    int numEntitiesInHierarchy[Entity::NumTypes];
    Pools* pools;
};

//------------------------------------------------------------------------------
inline Cell*
Cell::GetParentCell() const
{
    return this->parentCell;
}

inline int
Cell::GetNumChildCells() const
{
    return this->numChildCells;
}

inline Cell*
Cell::GetChildCellAt(int index)
{
    k_assert((index >= 0) && (index < this->numChildCells));
    Cell* child = this->MakeChildCell(index);
    k_assert(child != 0);
    return child;
}

inline Cell*
Cell::GetMadeChild(int index) const
{
    return (this->childCells && this->childCells[index].isvalid()) ? this->childCells[index].get() : 0;
}

inline void
Cell::SetBox(const bbox3& b)
{
    this->box = b;
}

inline const bbox3&
Cell::GetBox() const
{
    return this->box;
}

inline const vector4&
Cell::GetDebugColour() const
{
    return this->debugColour;
}

inline int
Cell::GetNumEntitiesInHierarchy(int type) const
{
    k_assert((type >= 0) && (type < Entity::NumTypes));
    return this->numEntitiesInHierarchy[type];
}

inline int
Cell::GetNumEntitiesInHierarchyAllTypes() const
{
    return this->numEntitiesInHierarchyAllTypes;
}

inline int
Cell::GetNumEntities(int type) const
{
    k_assert((type >= 0) && (type < Entity::NumTypes));
    return this->pools ? this->pools->entities[type].Size() : 0;
}

inline Entity*
Cell::GetEntityAt(int type, int index) const
{
    k_assert(this->pools && this->pools->entities[type][index] != 0);
    return this->pools->entities[type][index].get();
}

} // namespace Graphics

#endif
