#ifndef TOLL_GRAPHICS_ENTITY_H
#define TOLL_GRAPHICS_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::Entity
    The renderable part of a game entity: a scene resource (and optionally
    a second one drawn only for shadows), two render contexts that carry
    the per-instance data into the scene server, a transform, boxes, and
    this frame's links to the camera and to the lights that reach it.

    The graphics level activates an entity (loading its resources) and
    files it in the smallest cell of its cell tree that contains its box;
    SetTransform moves it between cells. Each frame the visibility pass
    links it, and the camera's Render attaches its render contexts.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "graphics/resource.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "scene/krendercontext.h"
#include "util/karray.h"
#include "variable/kvariable.h"

namespace Graphics
{

class Cell;

class Entity : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    enum Type
    {
        Shape = 0,
        Light = 1,
        Camera = 2,
        NumTypes = 3,
    };
    enum LinkType
    {
        CameraLink = 0,
        LightLink = 1,
        NumLinkTypes = 2,
    };
    /// What an observer's box test answers; Unknown starts the cell
    /// tree's recursion.
    enum ClipStatus
    {
        Unknown = 0,
        Inside = 1,
        Outside = 2,
        Clipped = 3,
    };

    Entity();
    /// Asserts that the entity is in no cell; deactivates an active one.
    virtual ~Entity();

    //--- virtual operations ---------------------------------------------------------
    virtual Type GetType() const;
    /// Loads the resources (not for cameras) and binds them to the render
    /// contexts.
    virtual void OnActivate();
    /// Clears the links, unbinds and unloads the resources.
    virtual void OnDeactivate();
    virtual void OnAttachToCell(Cell* c);
    /// Clears the cell and both kinds of links.
    virtual void OnRemoveFromCell();
    /// How a box lies against this entity's global box.
    virtual ClipStatus GetBoxClipStatus(const bbox3& box);
    virtual void OnRenderBefore();
    virtual void OnRenderAfter();
    /// Prepares the render contexts and attaches them to the scene server
    /// (asserts that the entity is visible).
    virtual void Render();
    /// Stores the matrix and moves the entity to the cell its box is in now.
    virtual void SetTransform(const matrix44& m);
    /// The transform and the scaled time into the render contexts.
    virtual void UpdateRenderContextVariables();

    //--- resources ----------------------------------------------------------------
    void SetResourceName(const kString& name);
    const kString& GetResourceName() const;
    void SetShadowResourceName(const kString& name);
    const kString& GetShadowResourceName() const;
    const Resource& GetResource() const;
    const Resource& GetShadowResource() const;

    //--- placement and boxes ------------------------------------------------------
    const matrix44& GetTransform() const;
    /// The box in world space, recomputed when the transform changed.
    const bbox3& GetBox();
    /// The global box stretched towards the shadows the linked lights
    /// cast; computed once per graphics frame.
    const bbox3& GetShadowBox();
    /// The box in the resource's own space; activation sets it from the
    /// resource's node.
    void SetLocalBox(const bbox3& box);
    const bbox3& GetLocalBox() const;

    //--- state ----------------------------------------------------------------------
    bool IsActive() const;
    void SetVisible(bool b);
    bool IsVisible() const;
    void SetTime(double t);
    double GetTime() const;
    void SetFrameTime(double t);
    double GetFrameTime() const;
    void SetTimeFactor(float f);
    float GetTimeFactor() const;

    //--- links ----------------------------------------------------------------------
    int GetNumLinks(LinkType type) const;
    Entity* GetLinkAt(LinkType type, int index) const;
    void AddLink(LinkType type, Entity* entity);
    void ClearLinks(LinkType type);
    /// Clears the links of that type of every entity that has any: what
    /// the cell tree's ClearLinks does for the entities of its subtree,
    /// without walking the cells.
    static void ClearLinksOfAll(LinkType type);
    /// How many entities hold links.
    static int GetNumLinkedEntities();

    Cell* GetCell() const;
    kRenderContext& GetRenderContext();
    kRenderContext& GetShadowRenderContext();

protected:
    /// Loads what is not loaded yet and binds it to its render context.
    void LoadResources();
    void UnloadResources();
    /// Moves the entity to the cell that now contains its box.
    void UpdateCell();
    void SetActive(bool b);
    /// Marks the global box for recomputation.
    void SetGlobalBoxDirty();
    /// The engine's box answer in this module's numbers.
    static ClipStatus ToClipStatus(bbox3::ClipStatus status);

    matrix44 transform;
    kRenderContext renderContext;
    kRenderContext shadowRenderContext;
    kVariable::Handle timeVarHandle;
    kVariable::Handle oneVarHandle;
    kVariable::Handle windVarHandle;
    double time;
    double frameTime;
    float timeFactor;

private:
    bool active;
    bool visible;
    bool globalBoxDirty;
    Cell* cell;
    Resource resource;
    Resource shadowResource;
    bbox3 localBox;
    bbox3 globalBox;
    bbox3 shadowBox;
    int shadowBoxFrame;
    kArray<Ptr<Entity>> linkArray[NumLinkTypes];
    /// The entity's place in LinkedEntities, -1 while it holds no link.
    int linkedIndex;

    /// Every entity holding links, so a frame can clear them without
    /// visiting the (mostly empty) cells.
    static kArray<Entity*> LinkedEntities;
};

//------------------------------------------------------------------------------
inline const kString&
Entity::GetResourceName() const
{
    return this->resource.GetName();
}

inline const kString&
Entity::GetShadowResourceName() const
{
    return this->shadowResource.GetName();
}

inline const Resource&
Entity::GetResource() const
{
    return this->resource;
}

inline const Resource&
Entity::GetShadowResource() const
{
    return this->shadowResource;
}

inline const matrix44&
Entity::GetTransform() const
{
    return this->transform;
}

inline const bbox3&
Entity::GetLocalBox() const
{
    return this->localBox;
}

inline bool
Entity::IsActive() const
{
    return this->active;
}

inline void
Entity::SetActive(bool b)
{
    this->active = b;
}

inline void
Entity::SetVisible(bool b)
{
    this->visible = b;
}

inline bool
Entity::IsVisible() const
{
    return this->visible;
}

inline void
Entity::SetTime(double t)
{
    this->time = t;
}

inline double
Entity::GetTime() const
{
    return this->time;
}

inline void
Entity::SetFrameTime(double t)
{
    this->frameTime = t;
}

inline double
Entity::GetFrameTime() const
{
    return this->frameTime;
}

inline void
Entity::SetTimeFactor(float f)
{
    this->timeFactor = f;
}

inline float
Entity::GetTimeFactor() const
{
    return this->timeFactor;
}

inline int
Entity::GetNumLinks(LinkType type) const
{
    return this->linkArray[type].Size();
}

inline Entity*
Entity::GetLinkAt(LinkType type, int index) const
{
    k_assert(this->linkArray[type][index] != 0);
    return this->linkArray[type][index].get();
}

inline Cell*
Entity::GetCell() const
{
    return this->cell;
}

inline kRenderContext&
Entity::GetRenderContext()
{
    return this->renderContext;
}

inline kRenderContext&
Entity::GetShadowRenderContext()
{
    return this->shadowRenderContext;
}

inline void
Entity::SetGlobalBoxDirty()
{
    this->globalBoxDirty = true;
}

} // namespace Graphics

#endif
