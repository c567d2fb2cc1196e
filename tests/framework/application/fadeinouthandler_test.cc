/*
 * Tests the fade handler, which shows a picture on a screen quad, fades it in, runs its work once,
 * fades it out and then answers the next state. It also tests the load-level fade, whose work
 * loads the start level. FadeProbe counts OnFadeInDone calls and can be held busy. FadeTest
 * registers it as "Fade" with "Next" as the following state, and FramesInState steps
 * HandlerFixture::Frame until the state changes. Alphas recovers the grey diffuse colour that the
 * fade sets on each frame from the recording graphics server, so fade curves are checked as lists
 * of numbers.
 */
#include "handlerfixture.h"
#include "application/fadeinouthandler.h"
#include "application/loadlevelhandler.h"
#include "game/lightentity.h"
#include "physics/level.h"
#include "resource/kresourceserver.h"
#include "content/klevelwriter.h"
#include "common/ktestmath.h"

#include <algorithm>
#include <cmath>

namespace
{

/// A fade whose work is counted and that can be kept busy.
class FadeProbe : public Application::FadeInOutHandler
{
public:
    void OnFadeInDone() override
    {
        // Counts how often the work after the fade-in runs; the tests expect exactly one run.
        this->work++;
    }
    bool IsBusy() const override
    {
        return this->busy;
    }
    kMesh2* GetQuad() const
    {
        // Null once the handler has let go of its mesh, as it does on leaving.
        return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
    }

    int work = 0;
    bool busy = false;
};

class FadeTest : public HandlerFixture
{
protected:
    FadeTest()
    {
        Ptr<FadeProbe> probe = kNew(FadeProbe);
        this->fade = this->Add(probe.get(), "Fade");
        this->fade->SetTexture("textures:start.dds");
        this->fade->SetNextState("Next");
        this->Add(kNew(Application::StateHandler), "Next");
    }

    /// Frames until the state changes (at most limit); their number.
    int FramesInState(int limit)
    {
        // Returns the 1-based number of the frame that changed the state, or limit + 1 when none
        // did; ABusyFadeHoldsThePicture expects 101 for a limit of 100.
        for (int n = 1; n <= limit; n++) {
            if (this->Frame() != "Fade") {
                return n;
            }
        }
        return limit + 1;
    }

    FadeProbe* fade = nullptr;
};

} // namespace

TEST_F(FadeTest, EnterMakesTheQuadAndShowsThePictureAtItsPixelSize)
{
    // The 512 × 192 picture on the fixture's 1024 × 768 display gives the projection scale of 0.5
    // by 0.25 checked below.
    kTestTexture::SetFileSize("textures:start.dds", 512, 192);
    this->app.SetState("Fade");
    kMesh2* mesh = this->fade->GetQuad();
    ASSERT_EQ(4, mesh->GetNumVertices());
    ASSERT_EQ(6, mesh->GetNumIndices());
    ASSERT_EQ(5, mesh->GetVertexWidth());
    // Five floats per vertex: a corner at z 0.5, then two coordinates running from 0 to 1 around
    // the quad.
    const float corners[] = { -1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, 1, -1, 0.5f, 1, 1, -1, -1, 0.5f, 0, 1 };
    EXPECT_TRUE(std::equal(corners, corners + 20, mesh->LockVertices()));
    mesh->UnlockVertices();
    // Two triangles, 0-2-1 and 0-3-2, cover the quad from its four corners.
    const ushort triangles[] = { 0, 2, 1, 0, 3, 2 };
    EXPECT_TRUE(std::equal(triangles, triangles + 6, mesh->LockIndices()));
    mesh->UnlockIndices();

    kHandlerShader* shader = static_cast<kHandlerShader*>(kResourceServer::Instance()->FindResource(
        "shaders:gui.fx", kResource::Shader));
    ASSERT_NE(nullptr, shader);
    EXPECT_TRUE(shader->IsLoaded());
    matrix44 scale;
    scale.Scale(vector3(0.5f, 0.25f, 1.0f));
    EXPECT_TRUE(Near(shader->matrices[kShaderState::Model], matrix44()));
    EXPECT_TRUE(Near(shader->matrices[kShaderState::View], matrix44()));
    // Model and view are identity, so the model-view-projection matrix equals the pixel-size scale
    // alone.
    EXPECT_TRUE(Near(shader->matrices[kShaderState::Projection], scale));
    EXPECT_TRUE(Near(shader->matrices[kShaderState::ModelViewProjection], scale));
    EXPECT_EQ(1, gfx->Count("DiffMap0 textures:start.dds"));

    // Each frame clears, fades and draws the quad.
    this->Frame();
    // The entry records the vertex count 4 and index count 6 of the quad draw, as logged by
    // kHandlerGfxServer::DrawIndexed.
    EXPECT_EQ(1, gfx->Count("drawindexed 4 6"));
    EXPECT_EQ(1u, this->Alphas().size());

    // Leaving lets go of all three.
    this->app.SetState("Next");
    EXPECT_EQ(nullptr, gfx->GetShader());
    EXPECT_EQ(nullptr, kResourceServer::Instance()->FindResource("shaders:gui.fx", kResource::Shader));
    EXPECT_EQ(nullptr, kResourceServer::Instance()->FindResource("textures:start.dds", kResource::Texture));
    EXPECT_EQ(nullptr, this->fade->GetQuad());
}

TEST_F(FadeTest, FadesInWorksFadesOutAndMovesOn)
{
    this->fade->SetFadeInTime(0.5);
    this->fade->SetFadeOutTime(0.25);
    this->app.SetState("Fade");
    // At 0.05 s a frame: 0.5 s in is 10 frames, 0.25 s out is 5 frames, plus the frame that moves
    // on makes 16, with one frame of slack.
    const int frames = this->FramesInState(100);
    EXPECT_EQ("Next", std::string(this->app.GetCurrentState().Get()));
    EXPECT_EQ(1, this->fade->work);
    // 0.5 s in and 0.25 s out at 0.05 s a frame, and the frame that moves on.
    EXPECT_NEAR(16, frames, 1);

    const std::vector<float> a = this->Alphas();
    ASSERT_FALSE(a.empty());
    const auto peak = std::max_element(a.begin(), a.end());
    // Alphas rise to exactly 1 and fall back, and the first and last stay below 0.25.
    EXPECT_FLOAT_EQ(1.0f, *peak);
    EXPECT_LT(a.front(), 0.25f);
    EXPECT_TRUE(std::is_sorted(a.begin(), peak));
    EXPECT_TRUE(std::is_sorted(a.rbegin(), std::make_reverse_iterator(peak)));
    EXPECT_LT(a.back(), 0.25f);
}

TEST_F(FadeTest, WithoutFadeTimesTheWorkRunsInTheFirstFrameAndTheNextStateFollows)
{
    this->fade->SetFadeInTime(0.0);
    this->fade->SetFadeOutTime(0.0);
    this->app.SetState("Fade");
    // With zero fade times, the first frame already runs the work but stays in Fade; the second
    // moves on without repeating the work.
    EXPECT_EQ("Fade", this->Frame());
    EXPECT_EQ(1, this->fade->work);
    EXPECT_EQ("Next", this->Frame());
    EXPECT_EQ(1, this->fade->work);
    for (float a : this->Alphas()) {
        // Even with zero fade times, each recorded alpha stays within 0 to 1.
        EXPECT_TRUE(a >= 0.0f && a <= 1.0f) << a;
    }
}

TEST_F(FadeTest, ABusyFadeHoldsThePicture)
{
    this->fade->SetFadeInTime(0.1);
    this->fade->busy = true;
    this->app.SetState("Fade");
    // While busy, the fade never leaves within 100 frames but runs the work once and holds the
    // picture at full alpha.
    EXPECT_EQ(101, this->FramesInState(100));
    EXPECT_EQ(1, this->fade->work);
    EXPECT_FLOAT_EQ(1.0f, this->Alphas().back());
    this->fade->busy = false;
    // Once no longer busy, the fade-out finishes and the state moves on within 20 frames.
    EXPECT_GT(20, this->FramesInState(20));
    EXPECT_EQ("Next", std::string(this->app.GetCurrentState().Get()));
}

TEST_F(FadeTest, AScriptQuitEndsIt)
{
    this->app.SetState("Fade");
    // A quit requested by the script ends the fade at once with Exit.
    this->tcl->SetQuitRequested(true);
    EXPECT_EQ("Exit", this->Frame());
}

TEST_F(FadeTest, AClosedWindowEndsIt)
{
    this->app.SetState("Fade");
    // kHandlerGfxServer::Trigger then returns false, which the handler answers with Exit.
    this->handlerGfx->windowOpen = false;
    EXPECT_EQ("Exit", this->Frame());
}

TEST_F(FadeTest, InputReachesOnlyTheGui)
{
    this->app.SetState("Fade");
    // The fixture maps w to moveForward, yet no message reaches the port and no input event is
    // left after the frame.
    this->Tap("w");
    this->Frame();
    EXPECT_TRUE(this->Messages().empty());
    EXPECT_EQ(nullptr, this->input->FirstEvent());
}

//------------------------------------------------------------------------------
using FadeDeathTest = FadeTest;

TEST_F(FadeDeathTest, APictureOrShaderThatDoesNotLoadIsFatal)
{
    // Each failed load must abort with a message naming the path; an empty texture path fails an
    // assertion mentioning texPath.
    this->fade->SetTexture("textures:missing.dds");
    EXPECT_DEATH(this->app.SetState("Fade"), "FadeInOutHandler: could not load texture 'textures:missing.dds'");
    this->fade->SetTexture("textures:start.dds");
    // noShader makes kHandlerGfxServer::NewShader return null.
    this->handlerGfx->noShader = true;
    EXPECT_DEATH(this->app.SetState("Fade"), "FadeInOutHandler: could not load shader 'shaders:gui.fx'");
    this->fade->SetTexture("");
    EXPECT_DEATH(this->app.SetState("Fade"), "texPath");
}

//------------------------------------------------------------------------------
TEST_F(HandlerFixture, TheLoadLevelFadeLoadsTheStartLevelAndGoesOn)
{
    kLevelWriter level;
    kLevelWriter::Light sun;
    sun.name = "sun";
    // One light and one way-point group; the light becomes the level's only entity, and the group
    // is checked through navigation.
    level.AddLight(sun);
    level.AddWayPointGroup("path");
    this->dir.MakeDir("export/levels");
    ASSERT_TRUE(level.Save(this->dir / "export/levels/start.xml"));

    Ptr<Application::LoadLevelHandler> loadLevel = kNew(Application::LoadLevelHandler);
    this->Add(loadLevel.get(), "LoadLevel");
    loadLevel->SetTexture("textures:start.dds");
    loadLevel->SetNextState("Game");
    loadLevel->SetFadeInTime(0.0);
    loadLevel->SetFadeOutTime(0.0);
    this->Add(kNew(Application::StateHandler), "Game");
    this->app.SetStartLevel("levels:start.xml");
    // With no physics level present, the load must create one; the next test checks that an
    // existing one is kept.
    this->physics->SetLevel(nullptr);

    this->app.SetState("LoadLevel");
    const double before = this->app.GetTime();
    // With zero fade times, the first frame does the loading and stays in LoadLevel; the second
    // answers Game.
    EXPECT_EQ("LoadLevel", this->Frame());
    Game::Level* loaded = this->game->GetCurrentLevel();
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(1, loaded->GetNumEntities());
    EXPECT_TRUE(loaded->GetEntityAt(0)->IsA(Game::LightEntity::RTTI));
    EXPECT_NE(nullptr, this->navigation->FindWayPointList("path"));
    EXPECT_NE(nullptr, this->physics->GetLevel());
    // The frame and the loading each took a step of the clock.
    EXPECT_NEAR(before + 0.1, this->app.GetTime(), 1e-9);
    EXPECT_EQ("Game", this->Frame());
}

TEST_F(HandlerFixture, TheLoadLevelFadeKeepsAPhysicsLevelThatExists)
{
    this->dir.MakeDir("export/levels");
    ASSERT_TRUE(kLevelWriter().Save(this->dir / "export/levels/empty.xml"));
    Ptr<Application::LoadLevelHandler> loadLevel = kNew(Application::LoadLevelHandler);
    this->Add(loadLevel.get(), "LoadLevel");
    loadLevel->SetTexture("textures:start.dds");
    loadLevel->SetFadeInTime(0.0);
    this->app.SetStartLevel("levels:empty.xml");
    Physics::Level* physicsLevel = this->physics->GetLevel();
    ASSERT_NE(nullptr, physicsLevel);
    this->app.SetState("LoadLevel");
    this->Frame();
    // The physics level that existed before loading is still the same object afterwards, and the
    // empty level file yields no entities.
    EXPECT_EQ(physicsLevel, this->physics->GetLevel());
    EXPECT_EQ(0, this->game->GetCurrentLevel()->GetNumEntities());
}
