// The time-offset animation motion controller against the framework's.
#include "scfixture.h"
#include "game/scanimmotioncontroller.h"

namespace
{

// Both kinds of follower play this camera path, so their positions can be compared point for
// point.
const char* const Path = "anims:levels/scrollevel1_part1/camera_001.kanim2";

/// An entity that follows the level camera's path with an offset.
class PathFollower : public Game::Entity
{
public:
    explicit PathFollower(double offset, bool framework = false) : offset(offset), framework(framework) {}

    void CreateMotionController() override
    {
        // With the framework flag, the follower uses the plain AnimMotionController with no
        // offset, as a reference.
        if (this->framework) {
            Control::AnimMotionController* controller = kNew(Control::AnimMotionController);
            controller->SetAnimName(Path);
            this->SetMotionController(controller);
            return;
        }
        Control::ScAnimMotionController* controller = kNew(Control::ScAnimMotionController);
        controller->SetAnimName(Path);
        // The offset shifts the time at which the path is sampled.
        controller->SetTimeOffset(this->offset);
        this->SetMotionController(controller);
    }

private:
    double offset;
    bool framework;
};

using ScAnimMotionTest = ScFixture;

} // namespace

// With an offset of 2 s, the follower at time 1 stands where the plain one stands at time 3. With
// offset 0 it matches the framework controller exactly.
TEST_F(ScAnimMotionTest, OffsetRunsAheadOnThePath)
{
    this->server->SetTime(0.0);
    Ptr<PathFollower> ahead = kNew(PathFollower(2.0));
    Ptr<PathFollower> plain = kNew(PathFollower(0.0));
    Ptr<PathFollower> framework = kNew(PathFollower(0.0, true));
    this->level->AddEntity(ahead);
    this->level->AddEntity(plain);
    this->level->AddEntity(framework);
    ASSERT_TRUE(ahead->GetMotionController()->IsA(Control::ScAnimMotionController::RTTI));

    this->Frame(1.0);
    const vector3 aheadAt1 = ahead->GetTransform().GetTranslation();
    const vector3 plainAt1 = plain->GetTransform().GetTranslation();
    EXPECT_TRUE(plainAt1.IsEqual(framework->GetTransform().GetTranslation(), 0.0f));
    this->Frame(3.0);
    EXPECT_TRUE(aheadAt1.IsEqual(plain->GetTransform().GetTranslation(), 1e-4f));
    // This check guards the comparison above: if the path stood still, positions at different
    // times would match trivially.
    EXPECT_FALSE(aheadAt1.IsEqual(plainAt1, 1e-3f)) << "the path moves";
}

TEST_F(ScAnimMotionTest, PausedEntityStaysPut)
{
    this->server->SetTime(0.0);
    Ptr<PathFollower> follower = kNew(PathFollower(2.0));
    this->level->AddEntity(follower);
    this->Frame(1.0);
    const vector3 at = follower->GetTransform().GetTranslation();
    // Stop on the controller freezes the follower; the next frame leaves it exactly where it was.
    static_cast<Control::AnimMotionController*>(follower->GetMotionController())->Stop();
    this->Frame(2.0);
    EXPECT_TRUE(at.IsEqual(follower->GetTransform().GetTranslation(), 0.0f));
}
