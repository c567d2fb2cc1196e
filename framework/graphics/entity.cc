/*
 * Holds a scene resource and an optional shadow resource, each rendered through its own render
 * context, placed by a transform, with a cached world box and camera and light link lists.
 * Activation loads resources except for cameras; deactivation drops links and unloads them.
 * SetTransform moves the entity to whichever cell now contains it. Render loads lazily, fills the
 * contexts' variables, light links and box, and attaches them to the scene server. A static list
 * of linked entities lets ClearLinksOfAll drop one link type everywhere.
 */
#include "graphics/entity.h"
#include "graphics/cell.h"
#include "graphics/lightentity.h"
#include "graphics/server.h"
#include "scene/ksceneserver.h"
#include "scene/ktransformnode.h"
#include "kernel/kkernelserver.h"
#include "variable/kvariableserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::Entity, Foundation::RefCounted)

namespace Graphics
{

// Each entity with at least one camera or light link sits here at the slot given by its
// linkedIndex; -1 there means not listed.
kArray<Entity*> Entity::LinkedEntities(0, 256);

//------------------------------------------------------------------------------
Entity::Entity() :
    time(0.0),
    frameTime(0.0),
    timeFactor(1.0f),
    active(false),
    visible(true),
    globalBoxDirty(true),
    cell(0),
    shadowBoxFrame(-1),
    linkedIndex(-1)
{
    // Both contexts get time, one and wind, so later code can write time into either without
    // checking that the variable exists.
    kVariableServer* vars = kVariableServer::Instance();
    this->timeVarHandle = vars->GetVariableHandleByName("time");
    this->oneVarHandle = vars->GetVariableHandleByName("one");
    this->windVarHandle = vars->GetVariableHandleByName("wind");
    for (kRenderContext* context : { &this->renderContext, &this->shadowRenderContext }) {
        context->AddVariable(kVariable(this->timeVarHandle, 0.0f));
        context->AddVariable(kVariable(this->oneVarHandle, 1.0f));
        context->AddVariable(kVariable(this->windVarHandle, vector4(1.0f, 0.0f, 0.0f, 0.5f)));
    }
    for (int i = 0; i < NumLinkTypes; i++) {
        this->linkArray[i].SetFlags(kArray<Ptr<Entity>>::DoubleGrowSize);
    }
}

//------------------------------------------------------------------------------
Entity::~Entity()
{
    k_assert(this->cell == 0);
    if (this->active) {
        // From the destructor this virtual call reaches Entity's own OnDeactivate only, so
        // subclasses deactivate in their own destructors.
        this->OnDeactivate();
    }
    // Links are cleared even for inactive entities; clearing the last link takes the entity out of
    // the static list, which the assert checks.
    this->ClearLinks(CameraLink);
    this->ClearLinks(LightLink);
    k_assert(-1 == this->linkedIndex);
}

//------------------------------------------------------------------------------
Entity::Type
Entity::GetType() const
{
    // The type decides whether OnActivate loads resources and which box Render uses.
    return Shape;
}

//------------------------------------------------------------------------------
void
Entity::SetResourceName(const kString& name)
{
    this->resource.SetName(name);
}

void
Entity::SetShadowResourceName(const kString& name)
{
    this->shadowResource.SetName(name);
}

//------------------------------------------------------------------------------
void
Entity::SetLocalBox(const bbox3& box)
{
    this->localBox = box;
    this->globalBoxDirty = true;
}

//------------------------------------------------------------------------------
void
Entity::OnActivate()
{
    k_assert(!this->active);
    // Resources must be unloaded at activation; they load here or lazily in Render.
    k_assert(!this->resource.IsLoaded());
    k_assert(!this->shadowResource.IsLoaded());
    if (this->GetType() != Camera) {
        this->LoadResources();
    }
    this->active = true;
}

//------------------------------------------------------------------------------
void
Entity::OnDeactivate()
{
    k_assert(this->active);
    // Links are dropped before unloading, which takes the entity out of the static list if it had
    // any.
    this->ClearLinks(CameraLink);
    this->ClearLinks(LightLink);
    this->UnloadResources();
    this->active = false;
}

//------------------------------------------------------------------------------
void
Entity::LoadResources()
{
    // Each resource loads only once, so the call from every Render costs nothing after the first.
    if (!this->resource.IsLoaded()) {
        this->resource.Load();
        kSceneNode* node = this->resource.GetNode();
        k_assert(node);
        this->renderContext.SetRootNode(node);
        node->RenderContextCreated(&this->renderContext);
        // The resource's box replaces any box from SetLocalBox, and the world box goes stale.
        this->localBox = node->GetLocalBox();
        this->globalBoxDirty = true;
    }
    // A shadow resource loads only when a name was set; its node's box is not used.
    if (!this->shadowResource.GetName().IsEmpty() && !this->shadowResource.IsLoaded()) {
        this->shadowResource.Load();
        kSceneNode* node = this->shadowResource.GetNode();
        k_assert(node);
        this->shadowRenderContext.SetRootNode(node);
        node->RenderContextCreated(&this->shadowRenderContext);
    }
}

//------------------------------------------------------------------------------
void
Entity::UnloadResources()
{
    if (this->resource.IsLoaded()) {
        // The node hears of the context's end while its resource is still loaded.
        this->resource.GetNode()->RenderContextDestroyed(&this->renderContext);
        this->resource.Unload();
    }
    if (this->shadowResource.IsLoaded()) {
        this->shadowResource.GetNode()->RenderContextDestroyed(&this->shadowRenderContext);
        this->shadowResource.Unload();
    }
}

//------------------------------------------------------------------------------
void
Entity::OnAttachToCell(Cell* c)
{
    k_assert(c);
    k_assert(this->cell == 0);
    this->cell = c;
}

//------------------------------------------------------------------------------
void
Entity::OnRemoveFromCell()
{
    k_assert(this->cell != 0);
    this->cell = 0;
    // Leaving a cell drops every camera and light link.
    this->ClearLinks(CameraLink);
    this->ClearLinks(LightLink);
}

//------------------------------------------------------------------------------
void
Entity::SetTransform(const matrix44& m)
{
    this->transform = m;
    this->globalBoxDirty = true;
    this->UpdateCell();
}

//------------------------------------------------------------------------------
void
Entity::UpdateCell()
{
    if (!this->cell) {
        return;
    }
    // The current cell answers with the cell that should hold the entity now, possibly itself.
    Cell* newCell = this->cell->FindEntityContainmentCell(this);
    k_assert(newCell);
    if (newCell != this->cell) {
        // The old cell's pool may hold the last reference.
        const Ptr<Entity> hold(this);
        // Removing before attaching keeps the entity in one cell at a time, as OnAttachToCell
        // asserts.
        this->cell->RemoveEntity(this);
        newCell->AttachEntity(this);
    }
}

//------------------------------------------------------------------------------
/**
    A resource node's own transform places the box within the file; the
    entity's transform places the file in the world.
*/
const bbox3&
Entity::GetBox()
{
    // Recomputed only after SetTransform, SetLocalBox or a resource load marks it stale.
    if (this->globalBoxDirty) {
        this->globalBoxDirty = false;
        this->globalBox = this->localBox;
        matrix44 m = this->transform;
        kSceneNode* node = this->resource.GetNode();
        // A loaded resource whose root node is a transform node adds its own transform, composed
        // as node transform times entity transform.
        if (!this->resource.GetName().IsEmpty() && node &&
            node->IsA(kKernelServer::Instance()->FindClass("ktransformnode"))) {
            m = static_cast<kTransformNode*>(node)->GetTransform() * this->transform;
        }
        this->globalBox.Transform(m);
    }
    return this->globalBox;
}

//------------------------------------------------------------------------------
const bbox3&
Entity::GetShadowBox()
{
    // Cached per frame counter: later calls in the same frame return the first result even if
    // lights moved.
    const int frame = Server::Instance()->GetFrameCount();
    if (this->shadowBoxFrame == frame) {
        return this->shadowBox;
    }
    this->shadowBoxFrame = frame;
    this->shadowBox = this->GetBox();
    // The box's height sets how far a directional shadow reaches.
    const float height = this->shadowBox.Size().y;
    const int numLights = this->GetNumLinks(LightLink);
    for (int i = 0; i < numLights; i++) {
        Entity* link = this->GetLinkAt(LightLink, i);
        k_assert(link->IsA(LightEntity::RTTI));
        const kLight& light = static_cast<LightEntity*>(link)->GetLight();
        if (!light.GetCastShadows()) {
            continue;
        }
        const matrix44& lightTransform = light.GetTransform();
        switch (light.GetType()) {
        case kLight::Directional: {
            // The third row of the light transform serves as the direction; with d = (0, 0, 1) and
            // height 2, both corners are moved 2 along -z and added to the box.
            vector3 d(lightTransform.m[2][0], lightTransform.m[2][1], lightTransform.m[2][2]);
            d.Normalize();
            // A copy keeps both corners offset from the unextended box.
            const bbox3 box = this->shadowBox;
            this->shadowBox.Extend(box.vmin - d * height);
            this->shadowBox.Extend(box.vmax - d * height);
            break;
        }
        case kLight::Point:
        case kLight::Spot: {
            // Spot lights are treated as point lights everywhere.
            vector3 d = this->transform.GetTranslation() - lightTransform.GetTranslation();
            d.Normalize();
            // The box grows to the point at the light's range on the line from the light through
            // the entity's origin.
            this->shadowBox.Extend(lightTransform.GetTranslation() + d * light.GetRange());
            break;
        }
        }
    }
    return this->shadowBox;
}

//------------------------------------------------------------------------------
Entity::ClipStatus
Entity::ToClipStatus(bbox3::ClipStatus status)
{
    // Any status other than Inside or Clipped counts as Outside.
    switch (status) {
    case bbox3::Inside:
        return Inside;
    case bbox3::Clipped:
        return Clipped;
    case bbox3::Outside:
        break;
    }
    return Outside;
}

//------------------------------------------------------------------------------
Entity::ClipStatus
Entity::GetBoxClipStatus(const bbox3& box)
{
    return ToClipStatus(this->GetBox().GetClipStatus(box));
}

//------------------------------------------------------------------------------
void
Entity::OnRenderBefore()
{
}

// Both render hooks are empty here; CharEntity overrides OnRenderBefore.
void
Entity::OnRenderAfter()
{
}

//------------------------------------------------------------------------------
void
Entity::UpdateRenderContextVariables()
{
    this->renderContext.SetTransform(this->transform);
    this->shadowRenderContext.SetTransform(this->transform);
    // The main context gets scaled time so animation follows the time factor; the shadow context
    // gets unscaled time.
    this->renderContext.GetVariable(this->timeVarHandle)->SetFloat(float(this->time * this->timeFactor));
    if (this->shadowResource.IsLoaded()) {
        this->shadowRenderContext.GetVariable(this->timeVarHandle)->SetFloat(float(this->time));
    }
}

//------------------------------------------------------------------------------
void
Entity::Render()
{
    k_assert(this->IsVisible());
    // Loads on the first render if activation did not.
    this->LoadResources();
    this->UpdateRenderContextVariables();
    // The frame id uses the same counter that keys the shadow-box cache.
    this->renderContext.SetFrameId(Server::Instance()->GetFrameCount());

    const bool hasShadow = this->shadowResource.IsLoaded();
    // Light links are rebuilt on every Render, so the contexts see only the current light links.
    this->renderContext.ClearLinks();
    if (hasShadow) {
        this->shadowRenderContext.ClearLinks();
    }
    const int numLights = this->GetNumLinks(LightLink);
    for (int i = 0; i < numLights; i++) {
        kRenderContext& lightContext = this->GetLinkAt(LightLink, i)->GetRenderContext();
        this->renderContext.AddLink(&lightContext);
        if (hasShadow) {
            this->shadowRenderContext.AddLink(&lightContext);
        }
    }

    // Lights use their plain box, all other types the box stretched by shadows; both contexts get
    // the same box.
    const bbox3& box = (this->GetType() == Light) ? this->GetBox() : this->GetShadowBox();
    this->renderContext.SetGlobalBox(box);
    this->shadowRenderContext.SetGlobalBox(box);

    kSceneServer* scene = kSceneServer::Instance();
    scene->Attach(&this->renderContext);
    if (hasShadow) {
        scene->Attach(&this->shadowRenderContext);
    }
}

//------------------------------------------------------------------------------
void
Entity::AddLink(LinkType type, Entity* entity)
{
    k_assert(entity);
    // The first link of either type enters the entity into the static list.
    if (-1 == this->linkedIndex) {
        this->linkedIndex = LinkedEntities.Size();
        LinkedEntities.Append(this);
    }
    // Each call appends, so the same entity can be linked twice.
    this->linkArray[type].Append(Ptr<Entity>(entity));
}

//------------------------------------------------------------------------------
void
Entity::ClearLinks(LinkType type)
{
    this->linkArray[type].Clear();
    // The entity leaves the static list only when both link types are empty.
    if (-1 != this->linkedIndex && 0 == this->linkArray[CameraLink].Size() && 0 == this->linkArray[LightLink].Size()) {
        // Swap-remove: the last entry takes this one's place.
        Entity* last = LinkedEntities.Back();
        // Removing slot 1 of [A, B, C] puts C at slot 1 and leaves [A, C]; a last entry is written
        // over itself and then erased.
        LinkedEntities[this->linkedIndex] = last;
        last->linkedIndex = this->linkedIndex;
        LinkedEntities.Erase(LinkedEntities.Size() - 1);
        this->linkedIndex = -1;
    }
}

//------------------------------------------------------------------------------
/**
    From the back: clearing an entity's last links swaps the last entry,
    already done, into its place.
*/
void
Entity::ClearLinksOfAll(LinkType type)
{
    for (int i = LinkedEntities.Size() - 1; i >= 0; i--) {
        if (i < LinkedEntities.Size()) {
            // Entities still holding the other link type stay listed.
            LinkedEntities[i]->ClearLinks(type);
        }
    }
}

int
Entity::GetNumLinkedEntities()
{
    return LinkedEntities.Size();
}

} // namespace Graphics
