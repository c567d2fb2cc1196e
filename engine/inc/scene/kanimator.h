#ifndef K_ANIMATOR_H
#define K_ANIMATOR_H
//------------------------------------------------------------------------------
/**
    @class kAnimator
    A scene node that changes another node while it renders: a node runs its
    animators of one type (kSceneNode::InvokeAnimators) from the hook that
    uses what they write. The base animates nothing.

    Every animator reads its time from a variable of the render context,
    its channel ("time" unless set), and keeps the handle of the channel's
    offset variable (the channel name followed by "Offset"). Key-based
    animators treat times past their last key by the loop type.

    Script class "kanimator".
*/
#include "scene/kanimlooptype.h"
#include "scene/kscenenode.h"
#include "variable/kvariable.h"

class kAnimator : public kSceneNode
{
public:
    enum Type
    {
        InvalidType = 0,
        /// Run by RenderTransform.
        Transform = 1,
        /// Run by a material node's RenderShader.
        Shader = 2,
        /// Run by a blend shape node's RenderGeometry.
        BlendShape = 3,
    };

    /// Channel "time", offset "timeOffset", Loop.
    kAnimator();
    bool SaveCmds(kPersistServer* ps) override;

    virtual Type GetAnimatorType() const;
    /// Writes the animated values into sceneNode for one render context.
    virtual void Animate(kSceneNode* sceneNode, kRenderContext* renderContext);

    /// Reads time from the variable name and its offset from name + "Offset"
    /// (both declared when unknown).
    void SetChannel(const char* name);
    /// The channel's variable name, or null.
    const char* GetChannel() const;
    kVariable::Handle GetChannelVarHandle() const;
    kVariable::Handle GetChannelOffsetVarHandle() const;
    void SetLoopType(kAnimLoopType::Type t);
    kAnimLoopType::Type GetLoopType() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

protected:
    /// The float value of the channel variable in the context (asserts it).
    float GetChannelTime(const kRenderContext* renderContext) const;

    kAnimLoopType::Type loopType;
    kVariable::Handle channelVarHandle;
    kVariable::Handle channelOffsetVarHandle;
};

//------------------------------------------------------------------------------
inline kVariable::Handle kAnimator::GetChannelVarHandle() const
{
    return this->channelVarHandle;
}

inline kVariable::Handle kAnimator::GetChannelOffsetVarHandle() const
{
    return this->channelOffsetVarHandle;
}

inline void kAnimator::SetLoopType(kAnimLoopType::Type t)
{
    this->loopType = t;
}

inline kAnimLoopType::Type kAnimator::GetLoopType() const
{
    return this->loopType;
}

#endif
