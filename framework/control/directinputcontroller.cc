/*
 * Flies the entity like a free camera from input messages. OnFrame drains the queue, summing the
 * move messages into offsets scaled by frame time and the viewer messages' values into heading and
 * pitch amounts. It then applies them to the entity's transform in a single update. A focus-cycle
 * message hands the input focus, or with Ctrl the camera focus, to the next entity after the move.
 */
#include "control/directinputcontroller.h"
#include "game/entity.h"
#include "game/server.h"
#include "input/server.h"
#include "message/msgids.h"

TOLL_IMPLEMENT_RTTI(Control::DirectInputController, Control::InputController)

namespace Control
{

namespace
{

// Row of m as a vector; rows 0 and 2 serve as the entity's own x and z axes.
vector3
Axis(const matrix44& m, int row)
{
    return vector3(m.m[row][0], m.m[row][1], m.m[row][2]);
}

} // namespace

//------------------------------------------------------------------------------
DirectInputController::DirectInputController() :
    rotationEnabled(true),
    translationEnabled(true)
{
}

//------------------------------------------------------------------------------
DirectInputController::~DirectInputController()
{
}

//------------------------------------------------------------------------------
void
DirectInputController::OnFrame()
{
    k_assert(this->GetEntity() != 0);
    Game::Server* gameServer = Game::Server::Instance();
    const float ft = float(gameServer->GetFrameTime());
    Input::Server* input = Input::Server::Instance();

    float x = 0.0f, z = 0.0f, h = 0.0f, v = 0.0f;
    bool moved = false;
    bool cycleFocus = false;
    bool cycleCamera = false;
    while (this->GetNumMsgs() > 0) {
        Message::Msg* msg = this->GetMsgAt(0);
        switch (msg->GetId()) {
        case Message::MoveForward:
            // Forward is negative z. At a 0.02 s frame each message adds -0.1, which is 5 units
            // per second; several messages in one frame add up.
            z -= ft * 5.0f;
            moved = true;
            break;
        case Message::MoveBackward:
            z += ft * 5.0f;
            moved = true;
            break;
        case Message::MoveLeft:
            x -= ft * 5.0f;
            moved = true;
            break;
        case Message::MoveRight:
            x += ft * 5.0f;
            moved = true;
            break;
        case Message::ViewerUp:
            // Viewer amounts come from the message's first float, not from the frame time.
            v -= msg->GetFloat(0);
            moved = true;
            break;
        case Message::ViewerDown:
            v += msg->GetFloat(0);
            moved = true;
            break;
        case Message::ViewerLeft:
            h -= msg->GetFloat(0);
            moved = true;
            break;
        case Message::ViewerRight:
            h += msg->GetFloat(0);
            moved = true;
            break;
        case Message::CycleFocus:
            cycleFocus = true;
            // Ctrl is read when the message is handled; if several arrive, the last one decides.
            cycleCamera = input->GetButton("ctrlPressed");
            break;
        default:
            break;
        }
        // Each message is popped after handling, so the loop always ends with an empty queue.
        this->PopMsg();
    }

    if (moved && (this->rotationEnabled || this->translationEnabled)) {
        matrix44 m = this->entity->GetTransform();
        vector3 p = m.GetTranslation();
        if (this->rotationEnabled) {
            // Clearing the translation first makes the rotations turn the entity about its own
            // position; p puts it back below.
            m.SetTranslation(vector3(0.0f, 0.0f, 0.0f));
            // Heading turns about the world y axis, then pitch about the entity's x axis after
            // that turn, both scaled by 0.1.
            m.Rotate(vector3(0.0f, 1.0f, 0.0f), h * 0.1f);
            m.Rotate(Axis(m, 0), v * 0.1f);
        }
        if (this->translationEnabled) {
            if (input->GetButton("shiftPressed")) {
                x *= 2.0f;
                z *= 2.0f;
            }
            // The axes are read after rotation, so movement follows the new facing. Example: x =
            // 0.1 with Shift becomes 0.2 along row 0.
            p += Axis(m, 0) * x + Axis(m, 2) * z;
        }
        m.SetTranslation(p);
        this->entity->SetTransform(m);
    }
    if (cycleFocus) {
        if (cycleCamera) {
            gameServer->FocusNextCameraEntity();
        } else {
            gameServer->FocusNextEntity();
        }
    }
}

} // namespace Control
