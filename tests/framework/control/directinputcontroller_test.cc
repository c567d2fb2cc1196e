/*
 * Tests a direct input controller by giving it to an entity that accepts both camera and input
 * focus. Each test sends it move, viewer and focus messages through the control fixture, runs
 * frames, and checks the entity's transform and focus afterwards. The fixture constructor adds the
 * flyer to the level, focuses it and runs one frame before any test sends a message. The cases
 * share one flyer in turn, so each case resets the transform, the enable flags and the fake
 * buttons itself.
 */
#include "controlfixture.h"
#include "control/directinputcontroller.h"
#include "message/msgids.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

namespace
{

/// A free camera flown by a direct input controller.
class Flyer : public Game::Entity
{
public:
    // The controller is made here and kept in fly so tests can reach it; CreateInputController
    // only hands that same object to the entity.
    Flyer() { this->fly = kNew(Control::DirectInputController); }
    bool CanControlCamera() const override { return true; }
    bool CanHandleInput() const override { return true; }
    void CreateInputController() override { this->SetInputController(this->fly); }

    Ptr<Control::DirectInputController> fly;
};

class DirectInputTest : public ControlFixture
{
protected:
    DirectInputTest()
    {
        this->flyer = kNew(Flyer);
        Level()->AddEntity(this->flyer);
        this->gameServer->SetFocusEntity(this->flyer);
        Frame();
    }

    Ptr<Flyer> flyer;
};

TEST_F(DirectInputTest, MovesAlongItsOwnAxesAndTurns)
{
    matrix44 turned;
    turned.RotateY(K_PI * 0.5f); // its x axis is the world's -z
    // Each case gives the expected pose after one 0.1 s frame. The numbers imply 5 units per
    // second (0.5 in 0.1 s), doubled to 10 with shift, and 0.1 radians per unit of viewer value:
    // ViewerRight 2 minus ViewerLeft 0.5 gives 1.5 x 0.1 = 0.15. After a quarter turn about y,
    // moving left along the flyer's own -x goes to world +z, giving (0, 0, 0.5).
    struct Case
    {
        const char* what;
        matrix44 start;
        std::vector<std::pair<int, float>> msgs;
        bool shift, rotation, translation;
        vector3 position;
        float heading; // rotation about y since the start
    } cases[] = {
        {"forward", matrix44(), {{Message::MoveForward, 0}}, false, true, true, vector3(0, 0, -0.5f), 0},
        {"forward with shift", matrix44(), {{Message::MoveForward, 0}}, true, true, true, vector3(0, 0, -1), 0},
        {"back and right", matrix44(), {{Message::MoveBackward, 0}, {Message::MoveRight, 0}}, false, true, true,
         vector3(0.5f, 0, 0.5f), 0},
        {"left when turned", turned, {{Message::MoveLeft, 0}}, false, true, true, vector3(0, 0, 0.5f), 0},
        {"turn only", matrix44(), {{Message::ViewerRight, 2}, {Message::ViewerLeft, 0.5f}}, false, true, true,
         vector3(0, 0, 0), 0.15f},
        {"turn with translation off", matrix44(), {{Message::ViewerRight, 1}, {Message::MoveForward, 0}}, false,
         true, false, vector3(0, 0, 0), 0.1f},
        {"move with rotation off", matrix44(), {{Message::ViewerRight, 1}, {Message::MoveForward, 0}}, false, false,
         true, vector3(0, 0, -0.5f), 0},
    };
    for (const Case& c : cases) {
        flyer->SetTransform(c.start);
        flyer->fly->SetRotationEnabled(c.rotation);
        flyer->fly->SetTranslationEnabled(c.translation);
        // Buttons are cleared on every pass so a shift held in one case cannot carry into the
        // next.
        input->buttons.clear();
        if (c.shift) {
            input->buttons.insert("shiftPressed");
        }
        for (const auto& m : c.msgs) {
            Send(flyer, m.first, {m.second});
        }
        Frame(0.1);
        EXPECT_TRUE(Near(flyer->GetTransform().GetTranslation(), c.position, 1e-4f)) << c.what;
        // The expected matrix is the start rotated by the heading about y, with the expected
        // translation, so rotation and position are checked together.
        matrix44 expected = c.start;
        expected.Rotate(vector3(0, 1, 0), c.heading);
        expected.SetTranslation(c.position);
        EXPECT_TRUE(Near(flyer->GetTransform(), expected, 1e-4f)) << c.what;
        // The controller is expected to have no messages left after the frame, so every message
        // sent is used within that one frame.
        EXPECT_EQ(0, flyer->fly->GetNumMsgs());
    }
}

TEST_F(DirectInputTest, ViewerUpAndDownPitchAboutItsOwnX)
{
    // Down 3 and up 1 net to 2 units of pitch, and over 0.1 s that gives the 0.2 radians about x
    // checked below.
    Send(flyer, Message::ViewerDown, {3});
    Send(flyer, Message::ViewerUp, {1});
    Frame(0.1);
    matrix44 expected;
    expected.RotateX(0.2f);
    EXPECT_TRUE(Near(flyer->GetTransform(), expected, 1e-4f));
}

TEST_F(DirectInputTest, BothDisabledOrNoMoveLeavesTheTransform)
{
    matrix44 start;
    start.Translate(vector3(1, 2, 3));
    flyer->SetTransform(start);
    flyer->fly->SetRotationEnabled(false);
    flyer->fly->SetTranslationEnabled(false);
    // With both flags off, neither a move nor a turn may change the transform, including its
    // translation (1, 2, 3).
    Send(flyer, Message::MoveForward, {0});
    Send(flyer, Message::ViewerLeft, {1});
    Frame(0.1);
    EXPECT_TRUE(Near(flyer->GetTransform(), start));
}

TEST_F(DirectInputTest, CycleFocusGoesToTheNextEntityOrWithCtrlTheNextCamera)
{
    // CameraOnly overrides only CanControlCamera, and the test expects input focus to pass over it
    // to other.
    class CameraOnly : public Game::Entity
    {
    public:
        bool CanControlCamera() const override { return true; }
    };
    Ptr<CameraOnly> camera = kNew(CameraOnly);
    Ptr<Flyer> other = kNew(Flyer);
    Level()->AddEntity(camera);
    Level()->AddEntity(other);

    Send(flyer, Message::CycleFocus);
    Send(flyer, Message::CycleFocus); // once per frame
    // Two frames run before the checks; of the two CycleFocus messages sent in one frame, only one
    // is expected to act, so focus lands on other, the next entity after the flyer.
    Frame();
    Frame();
    EXPECT_TRUE(other->HasInputFocus());
    EXPECT_TRUE(other->HasCameraFocus());

    // With ctrl held, the cycle moves only the camera focus: from other it wraps round to the
    // flyer, while other keeps input focus.
    input->buttons = {"ctrlPressed"};
    Send(other, Message::CycleFocus);
    Frame();
    Frame();
    EXPECT_TRUE(flyer->HasCameraFocus());
    EXPECT_TRUE(other->HasInputFocus());
}

} // namespace
