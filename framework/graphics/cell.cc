#include "graphics/cell.h"
#include "gfx2/kgfxserver2.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Graphics::Cell, Foundation::RefCounted)

namespace Graphics
{

namespace
{

bool IsCameraPass(Entity::LinkType linkType)
{
    return Entity::CameraLink == linkType;
}

} // namespace

//------------------------------------------------------------------------------
Cell::Cell() :
    parentCell(0),
    childCells(0),
    numChildCells(0),
    childIndex(0),
    numEntitiesInHierarchyAllTypes(0),
    pools(0)
{
    for (int i = 0; i < Entity::NumTypes; i++) {
        this->numEntitiesInHierarchy[i] = 0;
        this->occupiedChildren[i] = 0;
    }
    const float blue = k_rand();
    const float green = k_rand();
    const float red = k_rand();
    this->debugColour.Set(red, green, blue, 0.3f);
}

//------------------------------------------------------------------------------
/**
    The children go first: a parent's counts include its children's
    entities, so it is empty only once they have let theirs go.
*/
Cell::~Cell()
{
    for (int i = 0; i < this->numChildCells; i++) {
        this->childCells[i] = 0;
    }
    this->ReleaseEntities();
    k_assert(0 == this->numEntitiesInHierarchyAllTypes);
    kDeleteArray(this->childCells);
    kDelete(this->pools);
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
Cell::OnAttachToLevel(Level* level)
{
    for (int i = 0; i < this->numChildCells; i++) {
        this->childCells[i]->OnAttachToLevel(level);
    }
}

void
Cell::OnRemoveFromLevel()
{
    for (int i = 0; i < this->numChildCells; i++) {
        this->childCells[i]->OnRemoveFromLevel();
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
    entity->OnAttachToCell(this);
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
    while (!c->box.Contains(entityBox) && c->parentCell) {
        c = c->parentCell;
    }
    bool descended = true;
    while (descended) {
        descended = false;
        for (int i = 0; i < c->numChildCells; i++) {
            Cell* child = c->childCells[i].get();
            if (child->box.Contains(entityBox)) {
                c = child;
                descended = true;
                break;
            }
        }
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
    if (0 == this->GetNumEntitiesInHierarchy(entityType)) {
        return;
    }
    const bool cameraPass = IsCameraPass(linkType);
    (cameraPass ? stats.cellsVisitedCamera : stats.cellsVisitedLight)++;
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
        if (Entity::Light == entityType) {
            stats.lightsVisible++;
        } else if (Entity::LightLink == linkType) {
            stats.shapesLit++;
        } else {
            stats.shapesVisible++;
        }
    }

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
        this->childCells[i]->ClearLinks(linkType);
    }
}

//------------------------------------------------------------------------------
void
Cell::RenderDebug()
{
    if (0 == this->numEntitiesInHierarchy[Entity::Shape]) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    const int num = this->GetNumEntities(Entity::Shape);
    for (int i = 0; i < num; i++) {
        const bbox3& shadowBox = this->pools->entities[Entity::Shape][i]->GetShadowBox();
        gfx->DrawShape(kGfxServer2::Box, shadowBox.ToMatrix44(), this->debugColour);
    }
    for (int i = 0; i < this->numChildCells; i++) {
        this->childCells[i]->RenderDebug();
    }
}

} // namespace Graphics
