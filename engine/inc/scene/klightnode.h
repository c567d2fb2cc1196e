#ifndef K_LIGHTNODE_H
#define K_LIGHTNODE_H
//------------------------------------------------------------------------------
/**
    @class kLightNode
    Puts a light into the scene. The scene server collects light nodes and
    asks them to hand their light to the graphics server (ApplyLight) and to
    the current shader (RenderLight) while shapes are drawn and shadows are
    cast. Type and shadow flag are the node's own; range and colours are the
    node's shader parameters LightRange, LightDiffuse, LightSpecular and
    LightAmbient, and a parameter never set keeps the light's default.

    Script class "klightnode".
*/
#include "gfx2/klight.h"
#include "scene/kabstractshadernode.h"

class kLightNode : public kAbstractShaderNode
{
public:
    kLightNode();

    bool SaveCmds(kPersistServer* ps) override;
    bool HasLight() const override;
    const kLight* GetSceneLight() const override;
    /// Fills the light from the transform, the parameters and the shadow
    /// channel, adds it to the graphics server and returns it.
    const kLight& ApplyLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                             const matrix44& lightTransform,
                             const vector4& shadowLightIndex) override;
    /// Sets the Light transform and, when the current shader uses it,
    /// ModelLightPos: the light's direction (directional) or position in
    /// model space. Without a current shader only the transform is set.
    const kLight& RenderLight(kSceneServer* sceneServer, kRenderContext* renderContext,
                              const matrix44& lightTransform) override;

    void SetType(kLight::Type t);
    kLight::Type GetType() const;
    void SetCastShadows(bool b);
    bool GetCastShadows() const;
    const kLight& GetLight() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    kLight light;
};

//------------------------------------------------------------------------------
inline void kLightNode::SetType(kLight::Type t)
{
    this->light.SetType(t);
}

inline kLight::Type kLightNode::GetType() const
{
    return this->light.GetType();
}

inline void kLightNode::SetCastShadows(bool b)
{
    this->light.SetCastShadows(b);
}

inline bool kLightNode::GetCastShadows() const
{
    return this->light.GetCastShadows();
}

inline const kLight& kLightNode::GetLight() const
{
    return this->light;
}

#endif
