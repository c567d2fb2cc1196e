#ifndef TOLL_CONTROL_ACTORGRAPHICSCONTROLLER_H
#define TOLL_CONTROL_ACTORGRAPHICSCONTROLLER_H
//------------------------------------------------------------------------------
/**
    @class Control::ActorGraphicsController
    The graphics controller of a character: it chooses the character's base
    animation from the motion messages and the active motion's speed level,
    plays base and overlay animations asked for by message, and keeps
    graphics entities attached to skeleton joints. Logical animation names
    ("AnimIdle", "AnimWalk" ...) go through the entity's resource set; a
    name the set does not map is not played.
*/
#include "control/graphicscontroller.h"
#include "foundation/ptr.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Graphics
{
class CharEntity;
class Entity;
}

namespace Control
{

class ActorGraphicsController : public GraphicsController
{
public:
    TOLL_DECLARE_RTTI

    ActorGraphicsController();
    virtual ~ActorGraphicsController();

    /// True for 64, 66 to 71, 73, 74 and 144 to 147.
    bool Accepts(Message::Msg* msg) override;
    /// Asserts a character graphics entity, then starts the idle loop.
    void OnActivate(Game::Entity* gameEntity) override;
    /// The attached entities leave the graphics level.
    void OnDeactivate() override;
    /// The messages, the transforms, then the attachments.
    void OnFrame() override;

    virtual void SetBaseAnimation(const kString& animName, bool fromStart);
    virtual void SetOverlayAnimation(const kString& animName);
    virtual void StopOverlayAnimation();
    /// The idle loop of the active motion's speed level.
    virtual void PlayIdleAnimation();
    /// The move loop of the active motion's speed level.
    virtual void PlayMoveAnimation();

    /// A graphics entity of the resource that follows the joint; the same
    /// resource on the same joint is kept, another one replaces it.
    void AttachGraphics(const kString& jointName, const kString& gfxRsrcName, const matrix44& offset);
    void RemoveAttachments(const kString& jointName);
    /// The index of the first attachment on the joint, or -1.
    int FindAttachment(const kString& jointName) const;
    int GetNumAttachments() const;
    Graphics::Entity* GetAttachmentAt(int index) const;
    const kString& GetCurBaseAnim() const;

private:
    struct JointAttachment
    {
        int jointIndex;
        Ptr<Graphics::Entity> entity;
        matrix44 offset;
        bool updateTime;
    };

    Graphics::CharEntity* GetCharEntity() const;
    /// The speed level of the active motion, or -1 without a motion controller.
    int SpeedLevel() const;
    void PlayBySpeedLevel(const char* const names[3]);
    void HandleMessages();
    void UpdateAttachments();
    void RemoveAttachmentAt(int index);

    kString curBaseAnim;
    kArray<JointAttachment> attachments;
};

} // namespace Control

#endif
