/*
 * Turns a light description into a light scene node that the entity renders like any resource, and
 * answers the box tests of the visibility pass. Activation creates a uniquely named node in the
 * resource pool, writes the description into it and names the entity's resource after it, so the
 * base activation's resource load finds this node in the pool. Deactivation unloads the resource
 * first and drops the node after. GetBoxClipStatus decides which shapes a light reaches when the
 * level links lights to shapes.
 */
#include "graphics/lightentity.h"
#include "graphics/resource.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "scene/kabstractshadernode.h"

TOLL_IMPLEMENT_RTTI(Graphics::LightEntity, Graphics::Entity)

namespace Graphics
{

// Never reset, so each activation in the run gets a node name not used before.
int LightEntity::LightCounter = 0;

namespace
{

/// Runs one of the light node's own script commands, the interface its
/// class is defined by.
kCmd* BeginCommand(kRoot* node, const char* name, kCmdProto*& outProto)
{
    // The command is looked up by name on the node's class and asserted to exist; NewCmd supplies
    // the object that carries its arguments.
    outProto = node->GetClass()->FindCmdByName(name);
    k_assert2(outProto, name);
    return outProto->NewCmd();
}

void EndCommand(kRoot* node, kCmdProto* proto, kCmd* cmd)
{
    node->Dispatch(cmd);
    // The command goes back to its prototype after dispatch.
    proto->RelCmd(cmd);
}

} // namespace

//------------------------------------------------------------------------------
LightEntity::LightEntity()
{
}

//------------------------------------------------------------------------------
Entity::Type
LightEntity::GetType() const
{
    return Light;
}

//------------------------------------------------------------------------------
void
LightEntity::OnActivate()
{
    k_assert(!this->IsActive());
    k_assert(!this->GetResource().IsLoaded());
    k_assert(!this->refLightNode.IsValid());
    kString name;
    name.Format("lights/light%d", LightCounter++);
    kKernelServer* kernel = kKernelServer::Instance();
    // The node is created with the pool as working directory, so its name is a path under the
    // pool.
    kernel->PushCwd(Resource::GetPool());
    this->refLightNode = kernel->New("klightnode", name.Get());
    kernel->PopCwd();
    this->UpdateLightNode();
    // The render context's shadow flag follows the description's and is set before the base
    // activation binds the context.
    this->renderContext.SetFlag(kRenderContext::CastShadows, this->light.GetCastShadows());
    this->SetResourceName(name);
    Entity::OnActivate();
}

//------------------------------------------------------------------------------
void
LightEntity::UpdateLightNode()
{
    kRoot* node = this->refLightNode.Get();
    kCmdProto* proto = 0;
    kCmd* cmd = BeginCommand(node, "settype", proto);
    cmd->In()->SetS(kLight::TypeToString(this->light.GetType()));
    EndCommand(node, proto, cmd);
    cmd = BeginCommand(node, "setcastshadows", proto);
    cmd->In()->SetB(this->light.GetCastShadows());
    EndCommand(node, proto, cmd);

    // The colours, range and box go through the shader node interface rather than script commands.
    kAbstractShaderNode* shaderNode = static_cast<kAbstractShaderNode*>(node);
    shaderNode->SetVector(kShaderState::LightDiffuse, this->light.GetDiffuse());
    shaderNode->SetVector(kShaderState::LightSpecular, this->light.GetSpecular());
    shaderNode->SetVector(kShaderState::LightAmbient, this->light.GetAmbient());
    // Directional lights get a fixed range of 100000 in place of their own, used for both the
    // node's box and its range parameter.
    const float range = (kLight::Directional == this->light.GetType()) ? 100000.0f : this->light.GetRange();
    shaderNode->SetLocalBox(bbox3(vector3(0.0f, 0.0f, 0.0f), vector3(range, range, range)));
    shaderNode->SetFloat(kShaderState::LightRange, range);
}

//------------------------------------------------------------------------------
void
LightEntity::OnDeactivate()
{
    k_assert(this->refLightNode.IsValid());
    // The base deactivation releases the resource's references first, so the node stays alive
    // while the render context is unbound.
    Entity::OnDeactivate();
    this->refLightNode->Release();
    this->refLightNode.Invalidate();
}

//------------------------------------------------------------------------------
/**
    Spot lights are tested as the point lights they are drawn as.
*/
Entity::ClipStatus
LightEntity::GetBoxClipStatus(const bbox3& box)
{
    const kLight::Type type = this->light.GetType();
    if (kLight::Directional == type) {
        // A directional light reaches every box.
        return Inside;
    }
    if (kLight::Point != type && kLight::Spot != type) {
        kError("LightEntity::GetBoxClipStatus() Invalid light type!");
    }
    const vector3 c = this->light.GetTransform().GetTranslation();
    const float r = this->light.GetRange();
    // Inside means the cube of half side r around the light's centre strictly contains the box;
    // with centre (0,0,0) and r 5, a box from (1,1,1) to (2,2,2) is Inside.
    if ((c.x - r < box.vmin.x) && (c.x + r > box.vmax.x) && (c.y - r < box.vmin.y) &&
        (c.y + r > box.vmax.y) && (c.z - r < box.vmin.z) && (c.z + r > box.vmax.z)) {
        return Inside;
    }
    // Otherwise d2 sums the squared distances from the centre to the box on each axis: with r 5, a
    // box from (4,0,0) to (6,1,1) gives 16, at most 25, so Clipped; one from (4,4,4) to (6,6,6)
    // gives 48, so Outside.
    float d2 = 0.0f;
    const float cs[3] = { c.x, c.y, c.z };
    const float mins[3] = { box.vmin.x, box.vmin.y, box.vmin.z };
    const float maxs[3] = { box.vmax.x, box.vmax.y, box.vmax.z };
    for (int i = 0; i < 3; i++) {
        const float v = cs[i] < mins[i] ? mins[i] - cs[i] : (cs[i] > maxs[i] ? cs[i] - maxs[i] : 0.0f);
        d2 += v * v;
    }
    return (d2 <= r * r) ? Clipped : Outside;
}

} // namespace Graphics
