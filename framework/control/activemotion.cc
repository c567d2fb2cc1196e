/*
 * Turns motion messages into a desired velocity and look-at on the entity's physics character
 * entity. After the physics step it copies the physics pose back to the game entity through two
 * smoothers. OnFrame drains the message queue in arrival order, and most messages first cancel a
 * running goto. It then advances the goto path point by point with UpdateGoto, which steers
 * through Move. The fields gotoPath, pathIndex and moving hold the goto state. OnActivate seeds
 * the smoothers that OnMoveAfter steps, and both use the game server's time.
 */
#include "control/activemotion.h"
#include "game/entity.h"
#include "game/server.h"
#include "message/msgids.h"
#include "message/server.h"
#include "navigation/server.h"
#include "physics/charentity.h"
#include "gfx2/kgfxserver2.h"
#include "mathlib/polar2.h"

TOLL_IMPLEMENT_RTTI(Control::ActiveMotion, Control::Motion)

namespace Control
{

namespace
{

// The fixed time step given to both smoothers' Reset, together with the gains set in the
// constructor.
const float SmootherStep = 0.001f;

/// The heading of the matrix's z axis in the x-z plane.
float
HeadingOf(const matrix44& m)
{
    // The rho of polar2 taken on the matrix's third row serves as the yaw angle. OnMoveAfter turns
    // that yaw back into a rotation with RotateY.
    return polar2(vector3(m.m[2][0], m.m[2][1], m.m[2][2])).rho;
}

} // namespace

//------------------------------------------------------------------------------
ActiveMotion::ActiveMotion() :
    pathIndex(0),
    moving(true),
    speedLevel(Walk),
    headingGain(8.0f),
    positionGain(-25.0f)
{
}

//------------------------------------------------------------------------------
ActiveMotion::~ActiveMotion()
{
}

//------------------------------------------------------------------------------
/**
    The stop goes to the entity's own dispatcher, so that its other
    controllers (the graphics controller's idle animation) start from the
    stopped state too.
*/
void
ActiveMotion::OnActivate(Game::Entity* gameEntity)
{
    // The base class runs first so the entity is set before SendStop, whose SendToSelf asserts it.
    Motion::OnActivate(gameEntity);
    this->CancelGoto();
    this->SendStop();
    const double t = Game::Server::Instance()->GetTime();
    const matrix44& m = gameEntity->GetTransform();
    // Both smoothers start at the entity's current pose and time, so the first OnMoveAfter blends
    // from where the entity stands.
    this->positionSmoother.Reset(t, SmootherStep, this->positionGain, m.GetTranslation());
    this->headingSmoother.Reset(t, SmootherStep, this->headingGain, HeadingOf(m));
}

//------------------------------------------------------------------------------
void
ActiveMotion::OnDeactivate()
{
    // The desired velocity is zeroed before the base class lets go of the entity, so the character
    // does not keep walking. This goes through GetCharEntity, which asserts a physics character
    // entity.
    this->SetDesiredVelocity(vector3(0.0f, 0.0f, 0.0f));
    this->gotoPath = 0;
    Motion::OnDeactivate();
}

//------------------------------------------------------------------------------
void
ActiveMotion::OnFrame()
{
    k_assert(this->entity != 0);
    // Read once, so every message handled in this frame sees the same paused state.
    const bool paused = this->entity->IsPaused();
    // Messages are taken from the front and popped after handling. Every case, including unknown
    // ids, reaches PopMsg, so the loop always ends.
    while (this->GetNumMsgs() > 0) {
        Message::Msg* msg = this->GetMsgAt(0);
        switch (msg->GetId()) {
        case Message::MotionStop:
            this->CancelGoto();
            this->Stop();
            break;
        case Message::MotionSetTransform: {
            this->CancelGoto();
            matrix44 m;
            // Arguments 0 to 2 are the position and argument 3 is the yaw. RotateY comes before
            // Translate, the same order OnMoveAfter uses to build its matrix.
            m.RotateY(msg->GetFloat(3));
            m.Translate(vector3(msg->GetFloat(0), msg->GetFloat(1), msg->GetFloat(2)));
            // Sets the physics entity directly. The game entity's transform follows through
            // OnMoveAfter.
            this->GetCharEntity()->SetTransform(m);
            break;
        }
        case Message::MotionDirection:
            if (!paused) {
                this->CancelGoto();
                // The message carries only x and z, so y is 0 and the direction stays on the
                // ground plane.
                this->Move(vector3(msg->GetFloat(0), 0.0f, msg->GetFloat(1)));
            }
            break;
        case Message::MotionRotate:
            if (!paused) {
                // A rotate message only cancels a running goto; no rotation is applied here.
                this->CancelGoto();
            }
            break;
        case Message::MotionGoto:
            // Goto is accepted even while paused, but the check after the loop skips UpdateGoto
            // until the pause ends.
            this->CancelGoto();
            this->Goto(vector3(msg->GetFloat(0), msg->GetFloat(1), msg->GetFloat(2)));
            break;
        case Message::MotionTurn:
            if (!paused) {
                this->CancelGoto();
                this->Turn(vector3(msg->GetFloat(0), 0.0f, msg->GetFloat(1)));
            }
            break;
        case Message::MotionDirectionCameraRelative:
            if (!paused) {
                this->CancelGoto();
                this->MoveCameraRelative(vector3(msg->GetFloat(0), 0.0f, msg->GetFloat(1)));
            }
            break;
        case Message::MotionTurnCameraRelative:
            if (!paused) {
                this->CancelGoto();
                this->TurnCameraRelative(vector3(msg->GetFloat(0), 0.0f, msg->GetFloat(1)));
            }
            break;
        case Message::MotionJump:
            // Jump leaves a running goto in place, so a later UpdateGoto that calls Move
            // overwrites the upward velocity.
            this->Jump();
            break;
        case Message::MotionSetSpeed:
            // Only stores the level; the new speed takes effect at the next Move.
            this->SetSpeedLevel(msg->GetInt(0));
            break;
        default:
            break;
        }
        this->PopMsg();
    }
    // The path is advanced after the messages, so a goto received this frame starts at once.
    if (!paused && this->gotoPath.isvalid()) {
        this->UpdateGoto();
    }
}

//------------------------------------------------------------------------------
void
ActiveMotion::OnMoveAfter()
{
    k_assert(this->entity != 0);
    Physics::Entity* physicsEntity = this->entity->GetPhysicsEntity();
    // With no physics entity, or while it is locked, the game entity keeps its last transform and
    // velocity.
    if (!physicsEntity || physicsEntity->IsLocked()) {
        return;
    }
    const matrix44 m = physicsEntity->GetTransform();
    const vector3 v = physicsEntity->GetVelocity();
    // Both goals are set before Update with the same time t, so the smoothers step toward this
    // frame's physics pose.
    this->positionSmoother.SetGoal(m.GetTranslation());
    this->headingSmoother.SetGoal(HeadingOf(m));
    const double t = Game::Server::Instance()->GetTime();
    this->positionSmoother.Update(t);
    this->headingSmoother.Update(t);
    matrix44 smoothed;
    // Only yaw and position survive smoothing; any pitch or roll of the physics matrix is dropped.
    smoothed.RotateY(this->headingSmoother.GetState());
    smoothed.Translate(this->positionSmoother.GetState());
    this->entity->SetTransform(smoothed);
    // The velocity passes through without smoothing.
    this->entity->SetVelocity(v);
}

//------------------------------------------------------------------------------
void
ActiveMotion::RenderDebug()
{
    if (!this->gotoPath.isvalid()) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    gfx->BeginShapes();
    for (int i = 0; i < this->gotoPath->GetNumPoints(); i++) {
        matrix44 m;
        m.Scale(vector3(0.1f, 0.1f, 0.1f));
        // Each sphere is scaled to 0.1 and lifted 0.2 above its point.
        m.Translate(this->gotoPath->GetPointAt(i) + vector3(0.0f, 0.2f, 0.0f));
        // The point at pathIndex, the one UpdateGoto steers toward, is drawn red.
        const vector4 color = (i == this->pathIndex) ? vector4(1.0f, 0.0f, 0.0f, 0.6f)
                                                      : vector4(1.0f, 1.0f, 1.0f, 0.6f);
        gfx->DrawShape(kGfxServer2::Sphere, m, color);
    }
    gfx->EndShapes();
}

//------------------------------------------------------------------------------
/**
    A speed level outside the table (message 74 takes any int) stands still
    rather than read past the table.
*/
void
ActiveMotion::Move(const vector3& dir)
{
    vector3 v = dir;
    // Normalizing makes the speed independent of the input's length. For example, (3, 0, 4)
    // becomes (0.6, 0, 0.8) and is then scaled by the level's speed.
    v.Normalize();
    const bool known = this->speedLevel >= 0 && this->speedLevel < NumSpeedLevels;
    v = v * (known ? this->GetSpeed(this->speedLevel) : 0.0f);
    this->SetDesiredVelocity(v);
    // The look-at follows the velocity. At zero speed SetDesiredLookat leaves the heading
    // unchanged.
    this->SetDesiredLookat(v);
    this->moving = true;
}

void
ActiveMotion::MoveCameraRelative(const vector3& dir)
{
    this->Move(this->CameraRelative(dir));
}

void
ActiveMotion::Turn(const vector3& dir)
{
    // Turning stands the character still and drops the path but leaves moving unchanged.
    this->SetDesiredVelocity(vector3(0.0f, 0.0f, 0.0f));
    this->SetDesiredLookat(dir);
    this->gotoPath = 0;
}

void
ActiveMotion::TurnCameraRelative(const vector3& dir)
{
    this->Turn(this->CameraRelative(dir));
}

//------------------------------------------------------------------------------
void
ActiveMotion::SendToSelf(int msgId, int intArg)
{
    k_assert(this->entity != 0);
    Message::Dispatcher* dispatcher = this->entity->GetDispatcher();
    k_assert(dispatcher != 0);
    Message::Server* msgServer = Message::Server::Instance();
    Ptr<Message::Msg> msg = msgServer->GetMsgFactory()->Create(msgId);
    // Only MotionSetSpeed carries an argument; for any other id, intArg is ignored.
    if (Message::MotionSetSpeed == msgId) {
        msg->SetInt(0, intArg);
    }
    msgServer->SendMsg(dispatcher, msg);
}

void
ActiveMotion::SendStop()
{
    this->SendToSelf(Message::MotionStop, 0);
}

void
ActiveMotion::SendSetSpeed(int level)
{
    this->SendToSelf(Message::MotionSetSpeed, level);
}

//------------------------------------------------------------------------------
void
ActiveMotion::Stop()
{
    this->SetDesiredVelocity(vector3(0.0f, 0.0f, 0.0f));
    this->gotoPath = 0;
}

void
ActiveMotion::Jump()
{
    // A fixed upward desired velocity of one unit that replaces any horizontal motion rather than
    // adding to it.
    this->SetDesiredVelocity(vector3(0.0f, 1.0f, 0.0f));
}

void
ActiveMotion::SetSpeedLevel(int level)
{
    // Any int is stored; Move and the graphics controller check the range when they use it.
    this->speedLevel = level;
}

void
ActiveMotion::CancelGoto()
{
    // Clears the path and the moving flag but not the desired velocity. Callers that must halt
    // also call Stop, or Move.
    this->gotoPath = 0;
    this->moving = false;
}

void
ActiveMotion::Goto(const vector3& target)
{
    k_assert(this->entity != 0);
    const vector3 from = this->entity->GetTransform().GetTranslation();
    // The path starts at the entity's current position, and pathIndex restarts at its first point.
    this->gotoPath = Navigation::Server::Instance()->FindPath(from, target);
    this->pathIndex = 0;
    this->moving = true;
}

//------------------------------------------------------------------------------
void
ActiveMotion::UpdateGoto()
{
    k_assert(this->gotoPath.isvalid());
    k_assert(this->entity != 0);
    const vector3 pos = this->entity->GetTransform().GetTranslation();
    const vector3& w = this->gotoPath->GetPointAt(this->pathIndex);
    // Distance is measured in x and z only, so a difference in height does not keep a point from
    // counting as reached.
    const vector3 d(w.x - pos.x, 0.0f, w.z - pos.z);
    // A point within 0.2 counts as reached. At 0.15 from the last point, the goto ends with a
    // stop. At an earlier point, pathIndex advances and steering resumes next frame.
    if (d.Len() >= 0.2f) {
        this->Move(d);
    } else if (this->pathIndex == this->gotoPath->GetNumPoints() - 1) {
        this->CancelGoto();
        // Sent as a message so the entity's other controllers, such as the graphics controller's
        // idle animation, see the stop too.
        this->SendStop();
    } else {
        this->pathIndex++;
    }
}

//------------------------------------------------------------------------------
Physics::CharEntity*
ActiveMotion::GetCharEntity() const
{
    k_assert(this->entity != 0);
    Physics::Entity* physicsEntity = this->entity->GetPhysicsEntity();
    k_assert(physicsEntity && physicsEntity->IsA(Physics::CharEntity::RTTI));
    return static_cast<Physics::CharEntity*>(physicsEntity);
}

void
ActiveMotion::SetDesiredVelocity(const vector3& v)
{
    Physics::CharEntity* charEntity = this->GetCharEntity();
    charEntity->SetDesiredVelocity(v);
    // The velocity and its set flag are written together on every call.
    charEntity->SetDesiredVelocitySet(true);
}

void
ActiveMotion::SetDesiredLookat(const vector3& v)
{
    Physics::CharEntity* charEntity = this->GetCharEntity();
    // A zero vector has no direction to normalize, so the look-at keeps its previous value.
    if (v.Len() > 0.0f) {
        vector3 n = v;
        n.Normalize();
        charEntity->SetDesiredLookat(n);
    }
}

//------------------------------------------------------------------------------
Navigation::Path3D*
ActiveMotion::GetGotoPath() const
{
    return this->gotoPath.isvalid() ? this->gotoPath.get() : nullptr;
}

//------------------------------------------------------------------------------
vector3
ActiveMotion::CameraRelative(const vector3& dir) const
{
    // Until the graphics level has a current camera, the world's axes
    // stand in for the camera's.
    vector3 d = dir;
    // y is dropped before normalizing, so a tilted input gives a flat unit direction.
    d.y = 0.0f;
    d.Normalize();
    return d;
}

} // namespace Control
