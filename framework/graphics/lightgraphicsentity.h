#ifndef TOLL_GRAPHICS_LIGHTGRAPHICSENTITY_H
#define TOLL_GRAPHICS_LIGHTGRAPHICSENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::LightGraphicsEntity
    The UI server's light as a graphics light entity, activated outside any
    level and rendered straight into the scene. The graphics server
    installs it as the UI light's factory while it is open.
*/
#include "graphics/lightentity.h"
#include "ui/lightgraphics.h"

namespace Graphics
{

class LightGraphicsEntity : public UI::LightGraphics
{
public:
    TOLL_DECLARE_RTTI

    LightGraphicsEntity();
    ~LightGraphicsEntity() override;
    /// The factory.
    static UI::LightGraphics* Create();

    void Activate(const kLight& light, const matrix44& transform) override;
    void Render(double time, double frameTime) override;
    void Deactivate() override;

    /// Null unless active.
    LightEntity* GetEntity() const;

private:
    Ptr<LightEntity> entity;
};

//------------------------------------------------------------------------------
inline LightEntity*
LightGraphicsEntity::GetEntity() const
{
    return this->entity.isvalid() ? this->entity.get() : nullptr;
}

} // namespace Graphics

#endif
