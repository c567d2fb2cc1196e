/*
 * Shows a visual effect as a plain graphics entity. Attach creates the entity and attaches it to
 * the server's current level; Update feeds it animation time and transform; Remove takes it out of
 * the level remembered at Attach. The destructor removes an entity that is still attached.
 */
#include "graphics/effectgraphicsentity.h"
#include "graphics/level.h"
#include "graphics/server.h"

TOLL_IMPLEMENT_RTTI(Graphics::EffectGraphicsEntity, VFX::EffectGraphics)

namespace Graphics
{

//------------------------------------------------------------------------------
EffectGraphicsEntity::EffectGraphicsEntity()
{
}

//------------------------------------------------------------------------------
EffectGraphicsEntity::~EffectGraphicsEntity()
{
    if (this->entity.isvalid()) {
        this->Remove();
    }
}

//------------------------------------------------------------------------------
VFX::EffectGraphics*
EffectGraphicsEntity::Create()
{
    return kNew(EffectGraphicsEntity);
}

//------------------------------------------------------------------------------
void
EffectGraphicsEntity::Attach(const kString& resourceName, const matrix44& transform)
{
    k_assert(!this->entity.isvalid());
    this->entity = kNew(Entity);
    this->entity->SetResourceName(resourceName);
    this->entity->SetTransform(transform);
    // Time starts at zero until Update supplies the effect's animation time.
    this->entity->SetTime(0.0);
    Level* current = Server::Instance()->GetLevel();
    k_assert2(current, "graphicsLevel");
    // The level is kept so Remove detaches from this level even if the server's current level
    // changes later.
    this->level = current;
    current->AttachEntity(this->entity);
}

//------------------------------------------------------------------------------
void
EffectGraphicsEntity::Update(double animTime, const matrix44& transform)
{
    k_assert(this->entity.isvalid());
    this->entity->SetTime(animTime);
    this->entity->SetTransform(transform);
}

//------------------------------------------------------------------------------
void
EffectGraphicsEntity::Remove()
{
    k_assert(this->entity.isvalid());
    this->level->RemoveEntity(this->entity);
    // With entity reset, the destructor skips a second removal.
    this->entity = 0;
    this->level = 0;
}

} // namespace Graphics
