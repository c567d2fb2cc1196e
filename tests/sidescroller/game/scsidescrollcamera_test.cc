// The side-scroll camera: depth offset steps, the speed it measures, the
// scroll direction and stopping its path.
#include "scfixture.h"
#include "game/scsidescrollcamera.h"

#include <cmath>

namespace
{

class ScCameraTest : public ScFixture
{
protected:
    // This is valid only after AddPlayerAndCamera or once a camera has been created.
    Game::ScSidescrollCamera* Camera() const { return this->server->GetCamera(); }
};

TEST_F(ScCameraTest, DepthOffsetKeepsTenthsTowardZero)
{
    this->AddPlayerAndCamera();
    const struct
    {
        float value;
        float stored;
    } cases[] = { { 0.27f, 0.2f }, { -0.27f, -0.2f }, { 0.09f, 0.0f }, { 1.0f, 1.0f }, { -3.55f, -3.5f } };
    for (const auto& c : cases) {
        this->Camera()->SetDepthOffset(c.value);
        EXPECT_NEAR(c.stored, this->Camera()->GetDepthOffset(), 1e-6f) << c.value;
    }
}

TEST_F(ScCameraTest, DepthOffsetMovesTheCameraInXAfterEachMove)
{
    this->AddPlayerAndCamera();
    this->Camera()->SetDepthOffset(2.0f);
    // After a move, x is the camera's -100 plus the 2.0 offset, giving -98.
    this->Camera()->OnMoveAfter();
    EXPECT_FLOAT_EQ(-98.0f, this->Camera()->GetTransform().GetTranslation().x);
}

TEST_F(ScCameraTest, SpeedIsDistancePerStandardFrame)
{
    this->AddPlayerAndCamera();
    Game::ScSidescrollCamera* camera = this->Camera();
    // A new camera reports a speed of 0.6 before any update.
    EXPECT_FLOAT_EQ(0.6f, camera->GetSpeed());
    const double std = camera->GetStdFrametime();
    const struct
    {
        double frameTime;
        float moved;
        float speed;
    } cases[] = {
        { 2.0 * std, 2.0f, 1.0f },
        { std, 3.0f, 3.0f },
        { 0.5 * std, 1.0f, 2.0f },
        // A frame of no time keeps the last speed.
        { 0.0, 5.0f, 2.0f },
    };
    // z accumulates, so each case's move is measured from the previous case's position.
    float z = 0.0f;
    for (const auto& c : cases) {
        z += c.moved;
        camera->SetTransform(At(-100.0f, 0.0f, z));
        this->server->SetFrameTime(c.frameTime);
        camera->UpdateSpeed();
        EXPECT_NEAR(c.speed, camera->GetSpeed(), 1e-4f) << c.frameTime;
        // The server reports the camera's own measured speed.
        EXPECT_FLOAT_EQ(camera->GetSpeed(), this->server->GetCameraSpeed());
    }
}

TEST_F(ScCameraTest, ScrollDirectionOfACameraLookingAlongX)
{
    this->AddPlayerAndCamera();
    // As the levels place it: turned -90 degrees about y, looking along +x.
    matrix44 m;
    m.RotateY(-float(M_PI) / 2.0f);
    m.SetTranslation(vector3(-80.0f, 0.0f, 0.0f));
    this->Camera()->SetTransform(m);
    vector3 d;
    this->Camera()->GetScrollDirection(d);
    // Its z axis (-1, 0, 0) turned about -y by 90 radians. Bullets fly
    // against the direction, so -0.894 sends them forward, to +z.
    EXPECT_NEAR(-std::cos(90.0f), d.x, 1e-5f);
    EXPECT_NEAR(0.0f, d.y, 1e-5f);
    EXPECT_NEAR(-std::sin(90.0f), d.z, 1e-5f);
    EXPECT_NEAR(-0.894f, d.z, 1e-3f);
}

TEST_F(ScCameraTest, TheLevelCameraScrollsAlongItsPathFromTheStartUntilStopped)
{
    this->Frame(0.0);
    Game::Entity* camera = this->server->CreateEntity("SideScrollCamera");
    camera->SetDbLocation("db:SideScrollCamera:Default SideScrollCamera");
    // The camera needs its database entity before SetAttr can store the animation path.
    camera->CreateDbEntity();
    kVariant anim;
    anim.SetString("anims:levels/scrollevel1_part1/camera_001.kanim2");
    camera->SetAttr("anim", anim);
    this->level->AddEntity(camera);
    ASSERT_NE(nullptr, camera->GetMotionController());
    // Unlike the framework's camera, it does not wait for "animPlay".
    EXPECT_FALSE(camera->IsPaused());
    double t = 0.0;
    // Camera and input focus are only checked after the first frame has run.
    this->Frame(t += 1.0 / 60.0);
    EXPECT_TRUE(camera->HasCameraFocus());
    EXPECT_TRUE(camera->HasInputFocus());
    const float start = camera->GetTransform().GetTranslation().z;
    for (int i = 0; i < 120; i++) {
        this->Frame(t += 1.0 / 60.0);
    }
    const float scrolled = camera->GetTransform().GetTranslation().z;
    EXPECT_GT(scrolled, start + 1.0f);
    EXPECT_GT(this->server->GetCameraSpeed(), 0.0f);
    // Once stopped, 60 further frames leave z exactly where scrolling ended.
    this->Camera()->StopScrolling();
    for (int i = 0; i < 60; i++) {
        this->Frame(t += 1.0 / 60.0);
    }
    EXPECT_FLOAT_EQ(scrolled, camera->GetTransform().GetTranslation().z);
}

} // namespace
