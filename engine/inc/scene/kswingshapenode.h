#ifndef K_SWINGSHAPENODE_H
#define K_SWINGSHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kSwingShapeNode
    A shape node for plants that sway in the wind: it hands the vertex
    shader a rotation (Swing) about the horizontal axis across the wind,
    swinging with time between 30% and 100% of the swing angle, plus the
    wind and the node's box. The phase includes the instance's position, so
    neighbouring plants sway out of step. The render context must hold the
    "time" (float) and "wind" (four floats) variables.

    Script class "kswingshapenode". Angles are degrees in the script
    commands and radians inside.
*/
#include "scene/kshapenode.h"
#include "variable/kvariable.h"

class kSwingShapeNode : public kShapeNode
{
public:
    kSwingShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// The shape's resources, then the handles of "time" and "wind".
    bool LoadResources() override;
    void UnloadResources() override;
    /// The material's shader, then the box parameters.
    bool ApplyShader(kSceneServer* sceneServer) override;
    /// The material's parameters, then Swing and Wind.
    bool RenderShader(kSceneServer* sceneServer, kRenderContext* renderContext) override;
    /// UsageStatic | UsageVertexShaderNeed.
    int GetMeshUsage() const override;

    /// Degrees.
    void SetSwingAngle(float degrees);
    float GetSwingAngle() const;
    /// Seconds per swing.
    void SetSwingTime(float seconds);
    float GetSwingTime() const;

    /// The angle of the swing (radians) at a model position and time.
    float ComputeAngle(const vector3& position, float time) const;
    /// The turn by angle about the axis across the wind that leans a row
    /// vector's top (+y) towards the wind's direction; a zero wind gives a
    /// zero axis, whose matrix only scales by cos (angle).
    static matrix44 ComputeSwingMatrix(const vector4& wind, float angle);

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    kVariable::Handle timeVarHandle;
    kVariable::Handle windVarHandle;
    float swingAngle;
    float swingTime;
};

//------------------------------------------------------------------------------
inline void kSwingShapeNode::SetSwingTime(float seconds)
{
    this->swingTime = seconds;
}

inline float kSwingShapeNode::GetSwingTime() const
{
    return this->swingTime;
}

#endif
