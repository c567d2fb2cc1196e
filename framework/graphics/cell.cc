/*
 * Keeps the graphics level's cell tree: quad-tree cells are made lazily, each with the box, build
 * index and debug colour a full in-order build would give it. AttachEntity and RemoveEntity keep
 * each cell's per-type pool and subtree counts, which UpdateNumEntitiesInHierarchy passes up to
 * the root along with per-child occupancy bits. Each frame RecurseUpdateLinks uses those counts
 * and bits to skip empty subtrees, passes an Inside status down untested, and links the observer
 * and entities both ways. LinkClippedEntity decides shadow versus shape visibility for shapes in
 * partly visible cells. NewQuadTreeRoot moves the engine generator past all cells' colour draws
 * when it is called, not when the cells are made.
 */
#include "graphics/cell.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/krandstate.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Graphics::Cell, Foundation::RefCounted)

namespace Graphics
{

namespace
{

// Camera-link passes count into the camera statistics and test shapes by their shadow box; any
// other link type counts as a light pass.
bool IsCameraPass(Entity::LinkType linkType)
{
    return Entity::CameraLink == linkType;
}

} // namespace

//------------------------------------------------------------------------------
Cell::Cell() :
    Cell(0, 0, 0, 0, 0)
{
}

// Level, column and row are narrowed to uchar and ushort, so they must fit those fields; without a
// tree the box stays empty and no child slots are set.
Cell::Cell(const QuadTree* tree, int nodeLevel, int nodeCol, int nodeRow, int index) :
    parentCell(0),
    childCells(0),
    numChildCells(0),
    quadTree(tree),
    buildIndex(index),
    col(ushort(nodeCol)),
    row(ushort(nodeRow)),
    level(uchar(nodeLevel)),
    childIndex(0),
    numEntitiesInHierarchyAllTypes(0),
    pools(0)
{
    for (int i = 0; i < Entity::NumTypes; i++) {
        this->numEntitiesInHierarchy[i] = 0;
        this->occupiedChildren[i] = 0;
    }
    if (!tree) {
        const float blue = k_rand();
        const float green = k_rand();
        const float red = k_rand();
        this->debugColour.Set(red, green, blue, 0.3f);
        return;
    }
    // The draws this cell would have taken, had every cell been built in
    // order.
    uint state = tree->colourSeed;
    // Each cell takes three draws, so the cell with build index 5 starts 15 draws after the seed,
    // in blue, green, red order as in the branch above.
    kSkipRand(state, 3u * uint(index));
    const float blue = kRandUnitFrom(state);
    const float green = kRandUnitFrom(state);
    const float red = kRandUnitFrom(state);
    this->debugColour.Set(red, green, blue, 0.3f);
    this->box = tree->layout.GetNodeBox(nodeLevel, nodeCol, nodeRow);
    // Cells above the layout's last level get four slots, but the slot array waits for the first
    // child made; with depth 3, levels 0 and 1 get four slots and level 2 none.
    this->numChildCells = (nodeLevel + 1 < tree->layout.GetDepth()) ? 4 : 0;
}

//------------------------------------------------------------------------------
Cell*
Cell::NewQuadTreeRoot(const kQuadTree::Layout& layout)
{
    // The shared tree record is deleted by the cell with build index 0, which is the root made
    // below.
    QuadTree* tree = kNew(QuadTree);
    tree->layout = layout;
    tree->colourSeed = kGetRandState();
    // Advances the engine generator past three draws for every node now, so later random use does
    // not depend on which cells ever get made.
    uint after = tree->colourSeed;
    kSkipRand(after, 3u * uint(kQuadTree::CountNodes(layout.GetDepth())));
    kSeedRand(after);
    return kNew(Cell)(tree, 0, 0, 0, 0);
}

//------------------------------------------------------------------------------
/**
    The children go first: a parent's counts include its children's
    entities, so it is empty only once they have let theirs go.
*/
Cell::~Cell()
{
    // Dropping the child references first lets a released child count its entities out of this
    // cell's counts while this cell is still its parent.
    for (int i = 0; i < this->numChildCells && this->childCells; i++) {
        this->childCells[i] = 0;
    }
    this->ReleaseEntities();
    k_assert(0 == this->numEntitiesInHierarchyAllTypes);
    kDeleteArray(this->childCells);
    kDelete(this->pools);
    // Only the root of a quad-tree layout owns the tree record; hand-built cells have none.
    if (this->quadTree && 0 == this->buildIndex) {
        kDelete(this->quadTree);
    }
}

//------------------------------------------------------------------------------
void
Cell::ReleaseEntities()
{
    if (!this->pools) {
        return;
    }
    for (int type = 0; type < Entity::NumTypes; type++) {
        kArray<Ptr<Entity>>& pool = this->pools->entities[type];
        // Taking from the back makes each erase remove the last element; the local reference keeps
        // the entity alive through OnRemoveFromCell and the erase.
        while (pool.Size() > 0) {
            const Ptr<Entity> entity = pool.Back();
            this->UpdateNumEntitiesInHierarchy(type, -1);
            entity->OnRemoveFromCell();
            pool.Erase(pool.Size() - 1);
        }
    }
}

//------------------------------------------------------------------------------
void
Cell::OnAttachToLevel(Level* graphicsLevel)
{
    for (int i = 0; i < this->numChildCells; i++) {
        if (Cell* child = this->GetMadeChild(i)) {
            child->OnAttachToLevel(graphicsLevel);
        }
    }
}

void
Cell::OnRemoveFromLevel()
{
    for (int i = 0; i < this->numChildCells; i++) {
        if (Cell* child = this->GetMadeChild(i)) {
            child->OnRemoveFromLevel();
        }
    }
}

//------------------------------------------------------------------------------
void
Cell::SetParentCell(Cell* cell)
{
    k_assert(0 != cell);
    this->parentCell = cell;
}

//------------------------------------------------------------------------------
void
Cell::BeginChildCells(int num)
{
    // A quad-tree cell above the last level already has its slot count, so this suits only cells
    // whose children are set by hand.
    k_assert(num > 0);
    k_assert(num <= 8);
    k_assert(0 == this->numChildCells);
    this->childCells = kNewArray(Ptr<Cell>, num);
    this->numChildCells = num;
}

void
Cell::SetChildCell(int index, Cell* cell)
{
    k_assert(cell);
    k_assert((index >= 0) && (index < this->numChildCells));
    k_assert(this->childCells[index] == 0);
    this->childCells[index] = cell;
    cell->SetParentCell(this);
    // The child index is the child's bit in the parent's occupiedChildren masks.
    cell->childIndex = uchar(index);
}

void
Cell::EndChildCells()
{
    for (int i = 0; i < this->numChildCells; i++) {
        k_assert(this->childCells[i] != 0);
    }
}

//------------------------------------------------------------------------------
bbox3
Cell::GetChildBox(int index) const
{
    if (const Cell* child = this->GetMadeChild(index)) {
        return child->box;
    }
    // The slot's low bit picks the column and its second bit the row in the doubled grid: slot 3
    // of the cell at col 2, row 1 is col 5, row 3.
    k_assert(this->quadTree);
    return this->quadTree->layout.GetNodeBox(this->level + 1, 2 * this->col + (index & 1),
                                             2 * this->row + ((index >> 1) & 1));
}

Cell*
Cell::MakeChildCell(int index)
{
    k_assert((index >= 0) && (index < this->numChildCells));
    if (Cell* child = this->GetMadeChild(index)) {
        return child;
    }
    // A hand-built cell cannot make children, so an empty slot stays empty.
    if (!this->quadTree) {
        return 0;
    }
    if (!this->childCells) {
        this->childCells = kNewArray(Ptr<Cell>, this->numChildCells);
    }
    // Build order is depth first: child i follows the subtrees of the
    // children before it.
    const int childLevel = this->level + 1;
    // Child i of a cell with build index b gets b + 1 + i * s, where s counts a subtree's nodes at
    // the child's level; child 0 directly follows its parent, child 1 follows child 0's whole
    // subtree.
    const int subtreeCells = kQuadTree::CountNodes(this->quadTree->layout.GetDepth() - childLevel);
    Cell* child = kNew(Cell)(this->quadTree, childLevel, 2 * this->col + (index & 1),
                             2 * this->row + ((index >> 1) & 1), this->buildIndex + 1 + index * subtreeCells);
    this->SetChildCell(index, child);
    return child;
}

Cell*
Cell::FindChildContaining(const bbox3& b)
{
    // The first slot whose box contains b wins, so a box on an edge that two slots contain goes to
    // the lower slot; only that child is made.
    for (int i = 0; i < this->numChildCells; i++) {
        if (this->GetChildBox(i).Contains(b)) {
            return this->MakeChildCell(i);
        }
    }
    return 0;
}

//------------------------------------------------------------------------------
matrix44
Cell::GetTransform() const
{
    matrix44 m;
    m.SetTranslation(this->box.Center());
    return m;
}

//------------------------------------------------------------------------------
void
Cell::UpdateNumEntitiesInHierarchy(int type, int delta)
{
    k_assert((type >= 0) && (type < Entity::NumTypes));
    // Both counts change on every cell up to the root; each cell then sets or clears its bit in
    // its parent's mask for the type from its new count.
    for (Cell* c = this; c; c = c->parentCell) {
        c->numEntitiesInHierarchyAllTypes += delta;
        c->numEntitiesInHierarchy[type] += delta;
        k_assert(c->numEntitiesInHierarchyAllTypes >= 0);
        if (c->parentCell) {
            const uchar bit = uchar(1u << c->childIndex);
            uchar& occupied = c->parentCell->occupiedChildren[type];
            occupied = uchar((c->numEntitiesInHierarchy[type] > 0) ? (occupied | bit) : (occupied & ~bit));
        }
    }
}

//------------------------------------------------------------------------------
void
Cell::AttachEntity(Entity* entity)
{
    k_assert(entity);
    k_assert(entity->GetCell() == 0);
    // The entity learns its cell before it enters the pool and the counts.
    entity->OnAttachToCell(this);
    // Pools are made on the first attach and grow by doubling.
    if (!this->pools) {
        this->pools = kNew(Pools);
        for (int i = 0; i < Entity::NumTypes; i++) {
            this->pools->entities[i].SetFlags(kArray<Ptr<Entity>>::DoubleGrowSize);
        }
    }
    const int type = entity->GetType();
    this->pools->entities[type].Append(Ptr<Entity>(entity));
    this->UpdateNumEntitiesInHierarchy(type, +1);
}

//------------------------------------------------------------------------------
void
Cell::RemoveEntity(Entity* entity)
{
    k_assert(entity);
    k_assert(entity->GetCell() == this);
    // The pool may hold the last reference.
    const Ptr<Entity> hold(entity);
    entity->OnRemoveFromCell();
    const int type = entity->GetType();
    kArray<Ptr<Entity>>& pool = this->pools->entities[type];
    Ptr<Entity>* iter = pool.Find(hold);
    k_assert(0 != iter);
    // The counts drop before the erase while the local reference still holds the entity.
    this->UpdateNumEntitiesInHierarchy(type, -1);
    pool.Erase(int(iter - pool.Begin()));
}

//------------------------------------------------------------------------------
void
Cell::InsertEntity(Entity* entity)
{
    Cell* cell = this->FindEntityContainmentCell(entity);
    k_assert(cell);
    cell->AttachEntity(entity);
}

//------------------------------------------------------------------------------
Cell*
Cell::FindEntityContainmentCell(Entity* entity)
{
    const bbox3& entityBox = entity->GetBox();
    Cell* c = this;
    // Climbs until a cell contains the box or the root is reached, then descends while a child
    // contains it; a box larger than the root stays at the root.
    while (!c->box.Contains(entityBox) && c->parentCell) {
        c = c->parentCell;
    }
    while (Cell* child = c->FindChildContaining(entityBox)) {
        c = child;
    }
    return c;
}

//------------------------------------------------------------------------------
void
Cell::UpdateLinks(Entity* observer, Entity::Type entityType, Entity::LinkType linkType,
                  VisibilityStats& stats)
{
    this->RecurseUpdateLinks(observer, entityType, linkType, Entity::Unknown, stats);
}

//------------------------------------------------------------------------------
void
Cell::RecurseUpdateLinks(Entity* observer, Entity::Type entityType, Entity::LinkType linkType,
                         Entity::ClipStatus clipStatus, VisibilityStats& stats)
{
    k_assert(observer);
    // An empty subtree is skipped before any box test or statistic.
    if (0 == this->GetNumEntitiesInHierarchy(entityType)) {
        return;
    }
    const bool cameraPass = IsCameraPass(linkType);
    (cameraPass ? stats.cellsVisitedCamera : stats.cellsVisitedLight)++;
    // Inside is inherited untested; Unknown and Clipped are retested at each cell, since part of a
    // clipped cell may be wholly inside or outside.
    if (Entity::Unknown == clipStatus || Entity::Clipped == clipStatus) {
        clipStatus = observer->GetBoxClipStatus(this->box);
    }
    if (Entity::Outside == clipStatus) {
        (cameraPass ? stats.cellsOutsideCamera : stats.cellsOutsideLight)++;
        return;
    }
    (cameraPass ? stats.cellsVisibleCamera : stats.cellsVisibleLight)++;

    const int num = this->GetNumEntities(entityType);
    for (int i = 0; i < num; i++) {
        Entity* entity = this->pools->entities[entityType][i].get();
        if (!entity->IsVisible()) {
            continue;
        }
        // A cell wholly inside makes both the shape and its shadow visible in both render
        // contexts.
        if (Entity::Inside == clipStatus) {
            observer->AddLink(linkType, entity);
            entity->AddLink(linkType, observer);
            const int bothFlags = kRenderContext::ShadowVisible | kRenderContext::ShapeVisible;
            entity->GetRenderContext().SetFlag(bothFlags, true);
            entity->GetShadowRenderContext().SetFlag(bothFlags, true);
        } else {
            if (!this->LinkClippedEntity(observer, entity, entityType, linkType)) {
                continue;
            }
        }
        // Lights count as visible lights; shapes in a light pass count as lit, others as visible.
        if (Entity::Light == entityType) {
            stats.lightsVisible++;
        } else if (Entity::LightLink == linkType) {
            stats.shapesLit++;
        } else {
            stats.shapesVisible++;
        }
    }

    // Visits only children whose bit is set, lowest first: for mask 0b1010, child 1 then child 3,
    // as clearing the lowest bit empties the mask.
    for (uint occupied = this->occupiedChildren[entityType]; occupied; occupied &= occupied - 1u) {
        const int i = __builtin_ctz(occupied);
        this->childCells[i]->RecurseUpdateLinks(observer, entityType, linkType, clipStatus, stats);
    }
}

//------------------------------------------------------------------------------
/**
    In the camera's shape pass a shape is tested by its shadow box, so a
    shape out of view whose shadow reaches into it still casts it, with
    only its shadow drawn.
*/
bool
Cell::LinkClippedEntity(Entity* observer, Entity* entity, Entity::Type entityType,
                        Entity::LinkType linkType)
{
    // In the camera's shape pass the link decision rests on the shadow box; other passes use the
    // entity's box.
    const bool shadowTest = IsCameraPass(linkType) && Entity::Shape == entityType;
    const bbox3& testBox = shadowTest ? entity->GetShadowBox() : entity->GetBox();
    if (Entity::Outside == observer->GetBoxClipStatus(testBox)) {
        return false;
    }
    observer->AddLink(linkType, entity);
    entity->AddLink(linkType, observer);
    if (shadowTest) {
        // Without a shadow the two boxes are one and the answer is known.
        const bbox3& box = entity->GetBox();
        // The boxes are compared exactly, with zero tolerance.
        const bool sameBox = box.vmin.IsEqual(testBox.vmin, 0.0f) && box.vmax.IsEqual(testBox.vmax, 0.0f);
        const bool shapeVisible = sameBox || Entity::Outside != observer->GetBoxClipStatus(box);
        for (kRenderContext* context : { &entity->GetRenderContext(), &entity->GetShadowRenderContext() }) {
            context->SetFlag(kRenderContext::ShadowVisible, true);
            context->SetFlag(kRenderContext::ShapeVisible, shapeVisible);
        }
    }
    return true;
}

//------------------------------------------------------------------------------
void
Cell::ClearLinks(Entity::LinkType linkType)
{
    // A subtree without entities holds no links to clear.
    if (0 == this->numEntitiesInHierarchyAllTypes) {
        return;
    }
    if (this->pools) {
        for (int type = 0; type < Entity::NumTypes; type++) {
            kArray<Ptr<Entity>>& pool = this->pools->entities[type];
            for (int i = 0; i < pool.Size(); i++) {
                pool[i]->ClearLinks(linkType);
            }
        }
    }
    for (int i = 0; i < this->numChildCells; i++) {
        if (Cell* child = this->GetMadeChild(i)) {
            child->ClearLinks(linkType);
        }
    }
}

//------------------------------------------------------------------------------
void
Cell::RenderDebug()
{
    // Only subtrees holding shapes are drawn or descended into.
    if (0 == this->numEntitiesInHierarchy[Entity::Shape]) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    const int num = this->GetNumEntities(Entity::Shape);
    for (int i = 0; i < num; i++) {
        const bbox3& shadowBox = this->pools->entities[Entity::Shape][i]->GetShadowBox();
        // Each shape's shadow box is drawn in this cell's translucent colour.
        gfx->DrawShape(kGfxServer2::Box, shadowBox.ToMatrix44(), this->debugColour);
    }
    for (int i = 0; i < this->numChildCells; i++) {
        if (Cell* child = this->GetMadeChild(i)) {
            child->RenderDebug();
        }
    }
}

} // namespace Graphics
