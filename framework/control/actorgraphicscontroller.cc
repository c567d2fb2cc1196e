/*
 * Drives a character's graphics entity from the messages its entity receives. HandleMessages maps
 * motion messages to idle or move loops chosen by the ActiveMotion speed level. It also plays
 * named base or overlay animations and attaches or detaches graphics at joints. OnFrame handles
 * the messages, runs the base controller's frame, then places each attachment at its joint.
 * AttachGraphics adds each attachment to the graphics level and the attachments array together,
 * and RemoveAttachmentAt takes it out of both. curBaseAnim remembers the last logical base name,
 * so repeated requests do not restart an animation.
 */
#include "control/actorgraphicscontroller.h"
#include "control/activemotion.h"
#include "game/entity.h"
#include "game/server.h"
#include "graphics/charentity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/server.h"
#include "message/msgids.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Control::ActorGraphicsController, Control::GraphicsController)

namespace Control
{

namespace
{

// Indexed by the motion's speed level. PlayBySpeedLevel reads only indices 0 to 2.
const char* const IdleAnimations[3] = { "AnimSneakIdle", "AnimIdle", "AnimRunIdle" };
const char* const MoveAnimations[3] = { "AnimSneak", "AnimWalk", "AnimRun" };

Graphics::Level*
GraphicsLevel()
{
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert2(graphicsLevel, "graphicsLevel");
    return graphicsLevel;
}

} // namespace

//------------------------------------------------------------------------------
ActorGraphicsController::ActorGraphicsController() :
    attachments(0, 4)
{
}

//------------------------------------------------------------------------------
ActorGraphicsController::~ActorGraphicsController()
{
}

//------------------------------------------------------------------------------
bool
ActorGraphicsController::Accepts(Message::Msg* msg)
{
    k_assert(msg);
    const int id = msg->GetId();
    // Two of the terms are id ranges, so every id between their bounds is accepted.
    return id == Message::MotionStop || (id >= Message::MotionDirection && id <= Message::MotionTurnCameraRelative) ||
           id == Message::MotionJump || id == Message::MotionSetSpeed ||
           (id >= Message::BaseAnimation && id <= Message::DetachFromJoint);
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::OnActivate(Game::Entity* gameEntity)
{
    // Checked before the base class activates, since GetCharEntity and every animation call later
    // cast graphics entity 0 to a character entity.
    k_assert2(gameEntity->GetNumGraphicsEntities() > 0 && gameEntity->GetGraphicsEntityAt(0) &&
                  gameEntity->GetGraphicsEntityAt(0)->IsA(Graphics::CharEntity::RTTI),
              "gameEntity->GetGraphicsEntityAt(0) && "
              "gameEntity->GetGraphicsEntityAt(0)->IsA(Graphics::CharEntity::RTTI)");
    GraphicsController::OnActivate(gameEntity);
    // The idle loop comes from the motion's current speed level; without a motion controller
    // nothing plays.
    this->PlayIdleAnimation();
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::OnDeactivate()
{
    // Removed from the back, so erasing never shifts the entries still to be removed.
    while (this->attachments.Size() > 0) {
        this->RemoveAttachmentAt(this->attachments.Size() - 1);
    }
    GraphicsController::OnDeactivate();
}

//------------------------------------------------------------------------------
Graphics::CharEntity*
ActorGraphicsController::GetCharEntity() const
{
    Graphics::Entity* graphicsEntity = this->entity->GetGraphicsEntityAt(0);
    k_assert2(graphicsEntity && graphicsEntity->IsA(Graphics::CharEntity::RTTI),
              "graphicsEntity && graphicsEntity->IsA(Graphics::CharEntity::RTTI)");
    return static_cast<Graphics::CharEntity*>(graphicsEntity);
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::HandleMessages()
{
    // Messages are only read here, not popped, unlike ActiveMotion's queue loop.
    for (int i = 0; i < this->GetNumMsgs(); i++) {
        Message::Msg* msg = this->GetMsgAt(i);
        switch (msg->GetId()) {
            case Message::MotionStop:
            case Message::MotionTurn:
            case Message::MotionTurnCameraRelative:
                // Turns stand the character still, so they play the idle loop just as a stop does.
                this->PlayIdleAnimation();
                break;
            case Message::MotionDirection:
            case Message::MotionRotate:
            case Message::MotionGoto:
            case Message::MotionDirectionCameraRelative:
                // Goto plays the move loop at once, before any path point is followed.
                this->PlayMoveAnimation();
                break;
            case Message::MotionJump:
                // The jump restarts from its first frame; the other loops are set with fromStart
                // false.
                this->SetBaseAnimation("AnimJump", true);
                break;
            case Message::MotionSetSpeed: {
                Motion* motion = this->entity->GetMotionController();
                k_assert2(motion && motion->IsA(ActiveMotion::RTTI), "motionController->IsA(ActiveMotion::RTTI)");
                // The level is applied in both states: a moving character gets that level's move
                // loop, a standing one its idle loop.
                if (static_cast<ActiveMotion*>(motion)->IsMoving()) {
                    this->PlayMoveAnimation();
                } else {
                    this->PlayIdleAnimation();
                }
                break;
            }
            case Message::BaseAnimation:
                this->SetBaseAnimation(msg->GetString(0), msg->GetBool(1));
                break;
            case Message::OverlayAnimation:
                this->SetOverlayAnimation(msg->GetString(0));
                break;
            case Message::AttachToJoint:
                // Argument 0 is the joint, argument 1 the graphics resource, and the offset is the
                // identity.
                this->AttachGraphics(msg->GetString(0), msg->GetString(1), matrix44());
                break;
            case Message::DetachFromJoint:
                this->RemoveAttachments(msg->GetString(0));
                break;
            default:
                break;
        }
    }
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::OnFrame()
{
    k_assert(this->entity.isvalid());
    this->HandleMessages();
    GraphicsController::OnFrame();
    this->UpdateAttachments();
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::SetBaseAnimation(const kString& animName, bool fromStart)
{
    k_assert2(!animName.IsEmpty(), "animName");
    // A repeat of the same logical name is not restarted, even with fromStart set. A newly mapped
    // name also stops any overlay.
    if (animName != this->curBaseAnim) {
        const char* mapped = this->entity->GetResource(animName.Get());
        if (mapped) {
            Graphics::CharEntity* charEntity = this->GetCharEntity();
            charEntity->SetBaseAnimation(mapped, fromStart);
            charEntity->StopOverlayAnimation();
        }
    }
    // Stored even when the name is not mapped, so a later request for the same name is skipped
    // rather than retried.
    this->curBaseAnim = animName;
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::SetOverlayAnimation(const kString& animName)
{
    k_assert2(!animName.IsEmpty(), "animName");
    const char* mapped = this->entity->GetResource(animName.Get());
    if (mapped) {
        this->GetCharEntity()->SetOverlayAnimation(mapped);
    }
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::StopOverlayAnimation()
{
    this->GetCharEntity()->StopOverlayAnimation();
}

//------------------------------------------------------------------------------
int
ActorGraphicsController::SpeedLevel() const
{
    Motion* motion = this->entity->GetMotionController();
    if (!motion) {
        return -1;
    }
    k_assert2(motion->IsA(ActiveMotion::RTTI), "motionController->IsA(ActiveMotion::RTTI)");
    return static_cast<ActiveMotion*>(motion)->GetSpeedLevel();
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::PlayBySpeedLevel(const char* const names[3])
{
    const int level = this->SpeedLevel();
    // Levels outside 0 to 2, including the -1 returned without a motion controller, leave the
    // current animation playing.
    if (level >= 0 && level < 3) {
        this->SetBaseAnimation(names[level], false);
    }
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::PlayIdleAnimation()
{
    this->PlayBySpeedLevel(IdleAnimations);
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::PlayMoveAnimation()
{
    this->PlayBySpeedLevel(MoveAnimations);
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::AttachGraphics(const kString& jointName, const kString& gfxRsrcName,
                                        const matrix44& offset)
{
    k_assert2(!jointName.IsEmpty() && !gfxRsrcName.IsEmpty(), "jointName.IsValid() && gfxRsrcName.IsValid()");
    const int existing = this->FindAttachment(jointName);
    // The same resource already on this joint is kept, so it is not created again.
    if (-1 != existing && this->attachments[existing].entity->GetResourceName() == gfxRsrcName) {
        return;
    }
    // Anything else on the joint goes first, so this path leaves at most one attachment per joint.
    this->RemoveAttachments(jointName);
    Graphics::CharEntity* charEntity = this->GetCharEntity();
    k_assert2(charEntity && charEntity->IsA(Graphics::CharEntity::RTTI),
              "charEntity && charEntity->IsA(Graphics::CharEntity::RTTI)");
    const int jointIndex = charEntity->GetJointIndexByName(jointName);
    // A joint the skeleton does not have attaches nothing and reports nothing.
    if (-1 == jointIndex) {
        return;
    }
    JointAttachment attachment;
    attachment.jointIndex = jointIndex;
    attachment.entity = kNew(Graphics::Entity);
    attachment.entity->SetResourceName(gfxRsrcName);
    // Shown only once placed at the joint, never at the origin.
    attachment.entity->SetVisible(false);
    attachment.offset = offset;
    // Marks the attachment so UpdateAttachments copies the game time and frame time into it each
    // frame.
    attachment.updateTime = true;
    GraphicsLevel()->AttachEntity(attachment.entity);
    this->attachments.Append(attachment);
}

//------------------------------------------------------------------------------
int
ActorGraphicsController::FindAttachment(const kString& jointName) const
{
    k_assert2(!jointName.IsEmpty(), "jointName.IsValid()");
    // Joints are compared by index, so two names that resolve to the same joint find the same
    // attachment. An unknown name finds nothing.
    const int jointIndex = this->GetCharEntity()->GetJointIndexByName(jointName);
    if (-1 == jointIndex) {
        return -1;
    }
    for (int i = 0; i < this->attachments.Size(); i++) {
        if (this->attachments[i].jointIndex == jointIndex) {
            return i;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::RemoveAttachmentAt(int index)
{
    Graphics::Entity* attached = this->attachments[index].entity.get();
    // Only an entity placed in a cell is taken out of the level; the array entry is erased either
    // way.
    if (attached->GetCell()) {
        GraphicsLevel()->RemoveEntity(attached);
    }
    this->attachments.Erase(index);
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::RemoveAttachments(const kString& jointName)
{
    k_assert2(!jointName.IsEmpty(), "jointName.IsValid()");
    int index;
    // FindAttachment is asked again after each erase because the remaining indices shift.
    while (-1 != (index = this->FindAttachment(jointName))) {
        this->RemoveAttachmentAt(index);
    }
}

//------------------------------------------------------------------------------
void
ActorGraphicsController::UpdateAttachments()
{
    if (0 == this->attachments.Size()) {
        return;
    }
    Graphics::CharEntity* charEntity = this->GetCharEntity();
    // Evaluated before the joint matrices are read, so they match this frame's animation.
    if (charEntity->HasActiveAnimation()) {
        charEntity->EvaluateCharacter();
    }
    matrix44 turned;
    turned.RotateY(K_PI);
    Game::Server* gameServer = Game::Server::Instance();
    for (int i = 0; i < this->attachments.Size(); i++) {
        JointAttachment& a = this->attachments[i];
        // The product applies the offset in joint space first, then the joint matrix, a half turn
        // about y, and last the entity's world transform.
        const matrix44 m = a.offset * charEntity->GetJointMatrix(a.jointIndex) * turned * this->entity->GetTransform();
        a.entity->SetTransform(m);
        if (a.updateTime) {
            a.entity->SetTime(gameServer->GetTime());
            a.entity->SetFrameTime(gameServer->GetFrameTime());
        }
        // Shown only after its first placement, matching the hidden start set in AttachGraphics.
        if (!a.entity->IsVisible()) {
            a.entity->SetVisible(true);
        }
    }
}

//------------------------------------------------------------------------------
int
ActorGraphicsController::GetNumAttachments() const
{
    return this->attachments.Size();
}

Graphics::Entity*
ActorGraphicsController::GetAttachmentAt(int index) const
{
    return this->attachments[index].entity.get();
}

const kString&
ActorGraphicsController::GetCurBaseAnim() const
{
    return this->curBaseAnim;
}

} // namespace Control
