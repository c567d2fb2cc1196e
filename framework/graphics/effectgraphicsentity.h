#ifndef TOLL_GRAPHICS_EFFECTGRAPHICSENTITY_H
#define TOLL_GRAPHICS_EFFECTGRAPHICSENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::EffectGraphicsEntity
    The picture of a visual effect: a graphics entity of the effect's
    resource in the current graphics level, taken out of that same level
    when the effect ends. The graphics server installs it as the effects'
    factory while it is open.
*/
#include "graphics/entity.h"
#include "vfx/effectgraphics.h"

namespace Graphics
{

class Level;

class EffectGraphicsEntity : public VFX::EffectGraphics
{
public:
    TOLL_DECLARE_RTTI

    EffectGraphicsEntity();
    ~EffectGraphicsEntity() override;
    /// The factory.
    static VFX::EffectGraphics* Create();

    void Attach(const kString& resourceName, const matrix44& transform) override;
    void Update(double animTime, const matrix44& transform) override;
    void Remove() override;

    /// Null until attached.
    Entity* GetEntity() const;

private:
    Ptr<Entity> entity;
    Ptr<Level> level;
};

//------------------------------------------------------------------------------
inline Entity*
EffectGraphicsEntity::GetEntity() const
{
    return this->entity.isvalid() ? this->entity.get() : nullptr;
}

} // namespace Graphics

#endif
