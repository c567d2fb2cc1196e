#ifndef TOLL_GRAPHICS_LIGHTENTITY_H
#define TOLL_GRAPHICS_LIGHTENTITY_H
//------------------------------------------------------------------------------
/**
    @class Graphics::LightEntity
    A light in a graphics level. Activation creates its own light node
    "lights/light<N>" in the graphics resource pool (N counts the light
    activations of the whole run) from the light description, and renders
    it like any resource. Point lights reach a sphere of their range,
    directional lights everything; spot lights are treated as point lights.
*/
#include "graphics/entity.h"
#include "gfx2/klight.h"
#include "kernel/kref.h"

namespace Graphics
{

class LightEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    LightEntity();

    Type GetType() const override;
    /// Makes the light node, then the base activation loads it.
    void OnActivate() override;
    /// The base deactivation, then the light node goes.
    void OnDeactivate() override;
    ClipStatus GetBoxClipStatus(const bbox3& box) override;

    /// Takes effect at the next activation.
    void SetLight(const kLight& l);
    const kLight& GetLight() const;

private:
    /// The description into the node: type, shadows, colours, range, box.
    void UpdateLightNode();

    static int LightCounter;

    kLight light;
    kRef<kRoot> refLightNode;
};

//------------------------------------------------------------------------------
inline void
LightEntity::SetLight(const kLight& l)
{
    this->light = l;
}

inline const kLight&
LightEntity::GetLight() const
{
    return this->light;
}

} // namespace Graphics

#endif
