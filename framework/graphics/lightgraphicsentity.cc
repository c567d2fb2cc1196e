/*
 * Wraps a LightEntity for the UI light interface: Activate makes and activates a fresh entity,
 * Render feeds it the times and renders it, and Deactivate deactivates and drops it.
 */
#include "graphics/lightgraphicsentity.h"

TOLL_IMPLEMENT_RTTI(Graphics::LightGraphicsEntity, UI::LightGraphics)

namespace Graphics
{

//------------------------------------------------------------------------------
LightGraphicsEntity::LightGraphicsEntity()
{
}

//------------------------------------------------------------------------------
LightGraphicsEntity::~LightGraphicsEntity()
{
    if (this->entity.isvalid()) {
        // A light still active at destruction is deactivated first, so its light node and resource
        // are released.
        this->Deactivate();
    }
}

//------------------------------------------------------------------------------
UI::LightGraphics*
LightGraphicsEntity::Create()
{
    return kNew(LightGraphicsEntity);
}

//------------------------------------------------------------------------------
void
LightGraphicsEntity::Activate(const kLight& light, const matrix44& transform)
{
    k_assert(!this->entity.isvalid());
    this->entity = kNew(LightEntity);
    // Transform and light description are set before OnActivate, which writes the description into
    // the new light node.
    this->entity->SetTransform(transform);
    this->entity->SetLight(light);
    this->entity->OnActivate();
}

//------------------------------------------------------------------------------
void
LightGraphicsEntity::Render(double time, double frameTime)
{
    k_assert(this->entity.isvalid());
    this->entity->SetTime(time);
    this->entity->SetFrameTime(frameTime);
    this->entity->Render();
}

//------------------------------------------------------------------------------
void
LightGraphicsEntity::Deactivate()
{
    k_assert(this->entity.isvalid());
    this->entity->OnDeactivate();
    // Dropping the pointer lets a later Activate pass its assert again.
    this->entity = 0;
}

} // namespace Graphics
