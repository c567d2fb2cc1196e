// The first generated level seen through the game started from its menu,
// headless on the OpenGL back end, a few frames past the load fade. Its
// screenshots stay in the build folder ("levelview*.png").
#include "game/application/rsapp.h"
#include "game/entity.h"
#include "game/level.h"
#include "game/lightentity.h"
#include "game/scsidescrollcamera.h"
#include "game/scsimpleentity.h"
#include "game/server.h"
#include "graphics/cameraentity.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/lightentity.h"
#include "graphics/server.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "mathlib/kmath.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "rsapptestenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const int Width = 1024;
const int Height = 768;

/// Pixels of a screen band (rows y0..y1) that are not black.
int LitPixels(const std::vector<uint8_t>& pixels, int y0, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = 0; x < Width; x += 4) {
            const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
            if (int(p[0]) + int(p[1]) + int(p[2]) > 24) {
                lit++;
            }
        }
    }
    return lit;
}

/// Pixels of a screen band that are more green than blue: hills and
/// fields, not sky.
int GreenPixels(const std::vector<uint8_t>& pixels, int y0, int y1)
{
    int green = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = 0; x < Width; x += 4) {
            const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
            if (p[1] > p[2] + 8) {
                green++;
            }
        }
    }
    return green;
}

/// Expects the scenery in the lower half and, in the first world,
/// between the hills and the ground's far edge (rows 560 to 640 as the
/// side-scroll camera sees it) hills rather than sky.
void ExpectScenery(const std::vector<uint8_t>& pixels, bool meadow)
{
    ASSERT_EQ(size_t(Width) * Height * 4, pixels.size());
    EXPECT_GT(LitPixels(pixels, Height / 2, Height), Width / 4 * Height / 2 * 9 / 10)
        << "the level's lower half is black";
    if (meadow) {
        EXPECT_GT(GreenPixels(pixels, 560, 640), Width / 4 * 80 * 8 / 10)
            << "sky shows between the hills and the ground";
    }
}

/// The level's entities of a class.
template<class TYPE>
std::vector<TYPE*> EntitiesOf(const Foundation::Rtti& rtti)
{
    std::vector<TYPE*> found;
    Game::Level* level = Game::Server::Instance()->GetCurrentLevel();
    for (int i = 0; level && i < level->GetNumEntities(); i++) {
        if (level->GetEntityAt(i)->IsA(rtti)) {
            found.push_back(static_cast<TYPE*>(level->GetEntityAt(i)));
        }
    }
    return found;
}

class RsLevelView : public ::testing::Test, protected RsAppTestEnv
{
protected:
    ~RsLevelView() override
    {
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    /// Opens, runs through the intro to the main menu and starts a new
    /// game: the first level, up to its "Game" state.
    void OpenLevel()
    {
        kCmdLineArgs args("");
        ASSERT_TRUE(this->app.PreOpen(args));
        ASSERT_TRUE(this->app.Open());
        RsLockSteps(0.1);
        ASSERT_TRUE(this->StepUntil("MainMenu", 150));
        this->app.StartNewGame();
        ASSERT_TRUE(this->StepUntil("Game", 20));
        ASSERT_STREQ("levels:scrollevel1_part1.xml", this->app.GetStartLevel().Get());
    }

    /// Opens straight into a later level, up to its "Game" state.
    void OpenLevel(const char* level)
    {
        kCmdLineArgs args((std::string("-level ") + level).c_str());
        ASSERT_TRUE(this->app.PreOpen(args));
        ASSERT_TRUE(this->app.Open());
        RsLockSteps(0.1);
        ASSERT_TRUE(this->StepUntil("Game", 20));
    }

    /// Stands in, from the test, for the framework pieces the first test
    /// finds missing (scenery graphics, the level's light, the camera
    /// following its entity), runs ten frames and saves the picture.
    std::vector<uint8_t> StandInShot(const char* name)
    {
        Graphics::Level* graphics = Graphics::Server::Instance()->GetLevel();
        std::vector<Ptr<Graphics::Entity>> added;
        for (Game::Entity* e : EntitiesOf<Game::Entity>(Game::ScSimpleEntity::RTTI)) {
            // The resource is the locator's row, "db:Simple:levels/w1_ground".
            const std::string loc = e->GetDbLocation().Get();
            Ptr<Graphics::Entity> g(kNew(Graphics::Entity));
            g->SetResourceName(loc.substr(loc.rfind(':') + 1).c_str());
            g->SetTransform(e->GetTransform());
            graphics->AttachEntity(g.get());
            added.push_back(g);
        }
        for (Game::LightEntity* e : EntitiesOf<Game::LightEntity>(Game::LightEntity::RTTI)) {
            Ptr<Graphics::LightEntity> g(kNew(Graphics::LightEntity));
            g->SetLight(e->GetLight());
            g->SetTransform(e->GetTransform());
            graphics->AttachEntity(g.get());
            added.push_back(g.get());
        }
        EXPECT_FALSE(added.empty());
        const auto cameras = EntitiesOf<Game::ScSidescrollCamera>(Game::ScSidescrollCamera::RTTI);
        EXPECT_EQ(1u, cameras.size());
        for (int i = 0; i < 10 && !cameras.empty(); i++) {
            Graphics::CameraEntity* camera = graphics->GetCamera();
            camera->SetTransform(cameras[0]->GetTransform());
            camera->GetCamera().SetAngleOfView(kDegToRad(cameras[0]->GetFov()));
            camera->UpdateProjection();
            camera->SetLocalBox(camera->GetViewBox());
            this->app.RunFrame();
        }
        const std::vector<uint8_t> pixels = this->Shot(name);
        for (const Ptr<Graphics::Entity>& g : added) {
            graphics->RemoveEntity(g.get());
        }
        return pixels;
    }

    bool StepUntil(const char* state, int limit)
    {
        for (int i = 0; i < limit && this->app.GetCurrentState() != state; i++) {
            this->app.RunFrame();
        }
        return this->app.GetCurrentState() == state;
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; i++) {
            this->app.RunFrame();
        }
    }

    /// The back buffer, saved as that file of the build folder.
    std::vector<uint8_t> Shot(const char* name) const
    {
        auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
        return kTestSaveBackBuffer(d3d9->GetD3D9Device(), name);
    }

    RsRepoApp app;
};

} // namespace

/// The scenery (ground and hills fill the lower half of the screen), its
/// light and the side-scroll camera's view reach the picture.
TEST_F(RsLevelView, TheFirstLevelShowsItsLitSceneryThroughTheSideScrollCamera)
{
    this->OpenLevel();
    this->Steps(10);
    const std::vector<uint8_t> pixels = this->Shot("levelview.png");

    const auto scenery = EntitiesOf<Game::Entity>(Game::ScSimpleEntity::RTTI);
    ASSERT_FALSE(scenery.empty());
    int withGraphics = 0;
    for (const Game::Entity* e : scenery) {
        withGraphics += e->GetNumGraphicsEntities() > 0 ? 1 : 0;
    }
    EXPECT_EQ(int(scenery.size()), withGraphics) << "scenery entities without graphics";

    const auto cameras = EntitiesOf<Game::ScSidescrollCamera>(Game::ScSidescrollCamera::RTTI);
    ASSERT_EQ(1u, cameras.size());
    const vector3 eye = cameras[0]->GetTransform().GetTranslation();
    const vector3 seen =
        Graphics::Server::Instance()->GetLevel()->GetCamera()->GetTransform().GetTranslation();
    EXPECT_LT((eye - seen).Len(), 0.01f) << "the graphics camera is not at the side-scroll camera";
    ExpectScenery(pixels, true);
}

// With stand-ins for the missing framework pieces, what is left to draw
// the levels (the art, the object scripts, the light modes and the render
// path) shows each world.
TEST_F(RsLevelView, TheFirstWorldsArtLitAndSeenFromItsCameraDraws)
{
    this->OpenLevel();
    ExpectScenery(this->StandInShot("levelview_standin.png"), true);
}

TEST_F(RsLevelView, TheSecondWorldsArtDraws)
{
    this->OpenLevel("levels:scrollevel2_part1.xml");
    ExpectScenery(this->StandInShot("levelview_standin_world2.png"), false);
}

TEST_F(RsLevelView, TheThirdWorldsArtDraws)
{
    this->OpenLevel("levels:scrollevel3_part1.xml");
    ExpectScenery(this->StandInShot("levelview_standin_world3.png"), false);
}
