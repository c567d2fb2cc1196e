// The first generated level seen through the game started from its menu,
// headless on the OpenGL back end, a few frames past the load fade. Its
// screenshots stay in the build folder ("levelview*.png").
#include "game/application/rsapp.h"
#include "game/game/rsnpcentity.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsserver.h"
#include "game/entity.h"
#include "game/level.h"
#include "game/lightentity.h"
#include "game/scbulletentity.h"
#include "game/scnpcentity.h"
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
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "mathlib/kmath.h"
#include "util/kcmdlineargs.h"
#include "vfx/effect.h"

#include "common/ktestbackbuffer.h"
#include "rsapptestenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

/// Where a point at x in front of the camera shows on the screen of the
/// side-scroll camera at its translation.
vector2 OnScreen(const vector3& p, const vector3& camera, float fov)
{
    return RsOnScreen(p, camera, fov, Width, Height);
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
        ASSERT_TRUE(RsStepUntil(this->app, "MainMenu", 150));
        this->app.StartNewGame();
        ASSERT_TRUE(RsStepUntil(this->app, "Game", 20));
        ASSERT_STREQ("levels:scrollevel1_part1.xml", this->app.GetStartLevel().Get());
    }

    /// Opens straight into a later level, up to its "Game" state.
    void OpenLevel(const char* level)
    {
        kCmdLineArgs args((std::string("-level ") + level).c_str());
        ASSERT_TRUE(this->app.PreOpen(args));
        ASSERT_TRUE(this->app.Open());
        RsLockSteps(0.1);
        ASSERT_TRUE(RsStepUntil(this->app, "Game", 20));
    }

    /// The level a few seconds in, past "Get ready!", with nothing that
    /// shoots.
    void OpenQuiet(const char* level)
    {
        this->OpenLevel(level);
        RsSteps(this->app, 40);
        std::vector<Ptr<Game::Entity>> enemies;
        for (Game::Entity* e : EntitiesOf<Game::Entity>(Game::ScNpcEntity::RTTI)) {
            enemies.push_back(e);
        }
        for (const Ptr<Game::Entity>& e : enemies) {
            Game::RsServer::Instance()->GetCurrentLevel()->RemoveEntity(e);
        }
    }

    /// Takes the props (trees, mills, chimneys) away, which stand between
    /// the plane and the backdrop and move.
    void ClearProps()
    {
        std::vector<Ptr<Game::Entity>> props;
        for (Game::Entity* e : EntitiesOf<Game::Entity>(Game::ScSimpleEntity::RTTI)) {
            const float x = e->GetTransform().GetTranslation().x;
            if (x > 5.0f && x < 100.0f) {
                props.push_back(e);
            }
        }
        ASSERT_FALSE(props.empty());
        for (const Ptr<Game::Entity>& e : props) {
            Game::RsServer::Instance()->GetCurrentLevel()->RemoveEntity(e);
        }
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

    /// Runs the level at half-second frames, the plane kept flying, until
    /// the camera has held its arena for the seconds given.
    void PlayIntoArena(double seconds)
    {
        kKernelServer::Instance()->GetTimeServer()->LockDeltaT(0.5);
        Game::RsServer* rules = Game::RsServer::Instance();
        float lastZ = -1.0f;
        double held = 0.0;
        for (int i = 0; i < 1000 && held < seconds && this->app.GetCurrentState() == "Game"; i++) {
            if (rules->HasPlayer() && rules->GetPlayer()->IsA(Game::RsPlayerEntity::RTTI)) {
                auto* plane = static_cast<Game::RsPlayerEntity*>(rules->GetPlayer());
                plane->SetHitpoints(plane->GetMaxHitpointsValue());
                // Filled up whatever the frame's factor (0 on a first frame).
                plane->AddFuel(plane->GetMaxFuel());
            }
            this->app.RunFrame();
            const float z = rules->GetCamera()->GetTransform().GetTranslation().z;
            held = (std::fabs(z - lastZ) < 0.01f) ? held + 0.5 : 0.0;
            lastZ = z;
        }
        ASSERT_GE(held, seconds) << "the camera never held its arena";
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
    RsSteps(this->app, 10);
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

namespace
{

/// How much the picture changes across column x (from x - 1 to x + 1),
/// over rows y0 to y1: a mean colour difference, 0 to 765.
double ColumnStep(const std::vector<uint8_t>& pixels, int x, int y0, int y1)
{
    long sum = 0;
    for (int y = y0; y < y1; y++) {
        const uint8_t* a = &pixels[(size_t(y) * Width + size_t(x - 1)) * 4];
        const uint8_t* b = &pixels[(size_t(y) * Width + size_t(x + 1)) * 4];
        sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
    return double(sum) / double(y1 - y0);
}

} // namespace

/// The bosses of the last part fight side by side, apart.
TEST_F(RsLevelView, TheLastPartsBossesFightApart)
{
    this->OpenLevel("levels:scrollevel3_part5.xml");
    this->PlayIntoArena(34.0);
    RsSteps(this->app, 1);
    ExpectScenery(this->Shot("levelview_bosses_world3.png"), false);
    // What is drawn of them: their graphics' boxes in the world.
    std::vector<bbox3> bosses;
    for (Game::RsNpcEntity* npc : EntitiesOf<Game::RsNpcEntity>(Game::RsNpcEntity::RTTI)) {
        if (npc->IsBoss() && npc->IsOnScreen()) {
            bosses.push_back(npc->GetGraphicsEntityAt(0)->GetBox());
        }
    }
    ASSERT_EQ(3u, bosses.size());
    for (size_t a = 0; a < bosses.size(); a++) {
        for (size_t b = a + 1; b < bosses.size(); b++) {
            const bool apart = bosses[a].vmax.y <= bosses[b].vmin.y || bosses[b].vmax.y <= bosses[a].vmin.y ||
                               bosses[a].vmax.z <= bosses[b].vmin.z || bosses[b].vmax.z <= bosses[a].vmin.z;
            EXPECT_TRUE(apart) << "bosses " << a << " and " << b << " overlap";
        }
    }
}


/// The repair kit that waits in the first boss arena, held on screen all
/// fight, reads as one: its red cross shows against the sky.
TEST_F(RsLevelView, TheArenasRepairKitShowsItsCross)
{
    this->OpenLevel("levels:scrollevel1_part6.xml");
    this->PlayIntoArena(10.0);
    RsSteps(this->app, 1);
    const std::vector<uint8_t> pixels = this->Shot("levelview_arena_world1.png");
    std::vector<Game::Entity*> kits;
    for (Game::Entity* e : EntitiesOf<Game::Entity>(Game::Entity::RTTI)) {
        if (std::string("db:Items:Health Item") == e->GetDbLocation().Get()) {
            kits.push_back(e);
        }
    }
    ASSERT_EQ(1u, kits.size());
    const Game::ScSidescrollCamera* camera = Game::RsServer::Instance()->GetCamera();
    const vector2 at = OnScreen(kits[0]->GetTransform().GetTranslation(), camera->GetTransform().GetTranslation(),
                                camera->GetFov());
    ASSERT_TRUE(at.x > 20 && at.x < Width - 20 && at.y > 20 && at.y < Height - 20) << "off screen";
    int red = 0;
    for (int y = int(at.y) - 20; y < int(at.y) + 20; y++) {
        for (int x = int(at.x) - 20; x < int(at.x) + 20; x++) {
            const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
            red += p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
        }
    }
    EXPECT_GE(red, 20) << "no red cross at " << at.x << ", " << at.y;
}

namespace
{

/// Each look of the shots fired at the plane, by a bullet row that has it.
const char* const EnemyShots[] = { "LeichtesMG", "SchweresMG", "GeschuetzRocket", "Bombe",
                                   "Laserhandwaffe", "Elektrozapper", "Feuerball" };
/// Heights the shots are seen at: against the sky, the backdrop, low over
/// the ground.
const float ShotHeights[] = { 18.0f, -6.0f, -21.0f };

/// How far a pixel's colour moved between two pictures of the back
/// buffer (0 to 765).
int ChangeAt(const std::vector<uint8_t>& without, const std::vector<uint8_t>& with, int x, int y)
{
    const size_t i = (size_t(y) * Width + size_t(x)) * 4;
    return std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
           std::abs(with[i + 2] - without[i + 2]);
}

/// A pixel whose colour moved by more than this was changed by what was
/// added to the picture, not by the noise of its filtering.
const int Changed = 48;

/// What a shot changed of the picture near where it shows.
struct Footprint
{
    int pixels = 0;
    int width = 0;
    int height = 0;
    /// The mean colour change (0 to 765) over those pixels.
    float contrast = 0.0f;
    /// Their mean saturation (0 to 1) in the picture with the shot: fire,
    /// not a pale haze.
    float saturation = 0.0f;
    /// Those of them white-hot or yellow (red and green both bright).
    int hot = 0;
};

Footprint FootprintNear(const std::vector<uint8_t>& without, const std::vector<uint8_t>& with, const vector2& at,
                        int reach = 44)
{
    int x0 = Width, x1 = -1, y0 = Height, y1 = -1;
    long change = 0;
    double saturation = 0.0;
    Footprint f;
    for (int y = std::max(0, int(at.y) - reach); y < std::min(Height, int(at.y) + reach); y++) {
        for (int x = std::max(0, int(at.x) - reach); x < std::min(Width, int(at.x) + reach); x++) {
            const int d = ChangeAt(without, with, x, y);
            if (d > Changed) {
                const size_t i = (size_t(y) * Width + size_t(x)) * 4;
                f.pixels++;
                f.hot += with[i] >= 220 && with[i + 1] >= 170;
                change += d;
                const int hi = std::max({ with[i], with[i + 1], with[i + 2] });
                const int lo = std::min({ with[i], with[i + 1], with[i + 2] });
                saturation += hi > 0 ? double(hi - lo) / double(hi) : 0.0;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (f.pixels > 0) {
        f.width = x1 - x0 + 1;
        f.height = y1 - y0 + 1;
        f.contrast = float(change) / float(f.pixels);
        f.saturation = float(saturation / double(f.pixels));
    }
    return f;
}

struct World
{
    const char* level;
    /// The pictures "<name>.png", and "<name>_none.png" without the shots.
    const char* picture;
};

std::ostream& operator<<(std::ostream& out, const World& w)
{
    return out << w.level;
}

class RsShotView : public RsLevelView, public ::testing::WithParamInterface<World>
{
protected:
    /// Holds the game's clock (and so the picture) still.
    static void Hold() { kKernelServer::Instance()->GetTimeServer()->LockDeltaT(1e-6); }

    /// Takes the plane out of the picture: its turning propeller is no
    /// part of the blasts drawn near it.
    static void HidePlane()
    {
        Game::RsServer* rules = Game::RsServer::Instance();
        ASSERT_TRUE(rules->HasPlayer());
        Game::Entity* plane = rules->GetPlayer();
        for (int i = 0; i < plane->GetNumGraphicsEntities(); i++) {
            plane->GetGraphicsEntityAt(i)->SetVisible(false);
        }
    }

    /// The level with nothing moving in it but the blasts to come: the
    /// windmills' sails, the plane and the camera are out of the way.
    Game::ScSidescrollCamera* OpenForBlasts(const World& world)
    {
        this->OpenQuiet(world.level);
        this->ClearProps();
        HidePlane();
        Game::ScSidescrollCamera* camera = Game::RsServer::Instance()->GetCamera();
        camera->StopScrolling();
        return camera;
    }

    /// The picture, held still, once the last round's blasts have died away.
    std::vector<uint8_t> ShotBeforeBlasts(const std::string& picture)
    {
        kKernelServer::Instance()->GetTimeServer()->LockDeltaT(0.5);
        RsSteps(this->app, 8);
        Hold();
        RsSteps(this->app, 2);
        return this->Shot(picture.c_str());
    }

    /// The picture, held still, a tenth of a second after the blasts began.
    std::vector<uint8_t> ShotOfBlasts(const std::string& picture)
    {
        kKernelServer::Instance()->GetTimeServer()->LockDeltaT(1.0 / 60.0);
        RsSteps(this->app, 6);
        Hold();
        RsSteps(this->app, 1);
        return this->Shot(picture.c_str());
    }
};

} // namespace

/// At 1024 x 768 every kind of shot aimed at the plane shows large and
/// stands out from each world's sky, backdrop and ground: the picture with
/// the shots, held still, against the same picture without them.
TEST_P(RsShotView, EveryShotAtThePlaneStandsOut)
{
    const World world = GetParam();
    this->OpenQuiet(world.level);
    Game::RsServer* rules = Game::RsServer::Instance();
    Hold();
    RsSteps(this->app, 2);
    const std::vector<uint8_t> without = this->Shot((std::string(world.picture) + "_none.png").c_str());

    const Game::ScSidescrollCamera* camera = rules->GetCamera();
    const vector3 eye = camera->GetTransform().GetTranslation();
    std::vector<Ptr<Game::ScBulletEntity>> shots;
    std::vector<std::string> names;
    for (size_t row = 0; row < std::size(ShotHeights); row++) {
        for (size_t i = 0; i < std::size(EnemyShots); i++) {
            Game::ScBulletEntity* bullet = rules->NewBullet();
            bullet->SetDbLocation((std::string("db:Bullet:") + EnemyShots[i]).c_str());
            matrix44 m;
            m.SetTranslation(vector3(0.0f, ShotHeights[row], eye.z - 36.0f + 12.0f * float(i)));
            bullet->SetTransform(m);
            bullet->SetDirection(vector3(0.0f, 0.0f, -1.0f));
            bullet->SetTargetKind("PC");
            bullet->SetSpeed(0.0f);
            bullet->SetEffectLifeTime(100.0f);
            shots.push_back(bullet);
            names.push_back(std::string(EnemyShots[i]) + " at height " + std::to_string(int(ShotHeights[row])));
        }
    }
    RsSteps(this->app, 2);
    const std::vector<uint8_t> with = this->Shot((std::string(world.picture) + ".png").c_str());
    for (size_t i = 0; i < shots.size(); i++) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(shots[i]->IsActive() && !shots[i]->IsMarkedForRemoval()) << "the shot hit something";
        const Footprint f =
            FootprintNear(without, with, OnScreen(shots[i]->GetTransform().GetTranslation(), eye, camera->GetFov()));
        // A shot spans twenty pixels or more, at least twelve across, and
        // changes what is behind it clearly.
        EXPECT_GE(std::max(f.width, f.height), 20);
        EXPECT_GE(std::min(f.width, f.height), 12);
        EXPECT_GE(f.pixels, 180);
        EXPECT_GE(f.contrast, 150.0f);
    }
}

namespace
{

/// Every blast of the effect table (what enemies, bosses, mines, bombs and
/// heavy hits leave) and the pixels it covers at least.
const struct
{
    const char* effect;
    int minPixels;
} Blasts[] = {
    { "Default Explosion", 1200 }, { "Rocket Explo", 1200 },   { "Mine Explosion", 1200 },
    { "Gatling Explo", 1200 },     { "Launcher Explo", 1200 }, { "Mega3 Explo", 3000 },
    { "Bomb Explo", 3000 },        { "Bomb Explo 2", 3000 },   { "Explosion", 3000 },
    { "Fat Impact", 200 },         { "Mega1 Impact", 200 },    { "Feuerball Impact", 400 },
    { "Feuerstrahl Impact", 400 },
};
/// Heights the blasts are seen at: against the sky, the backdrop, on the
/// ground; four abreast, far enough apart for their footprints.
const float BlastHeights[] = { 16.0f, -7.0f, -26.0f };
const int BlastsAbreast = 4;

} // namespace

/// A tenth of a second in, every blast shows as fire against each world's
/// sky, backdrop and ground: large, strongly coloured, not a pale haze,
/// with a white-hot core.
TEST_P(RsShotView, EveryBlastShowsAsFire)
{
    const World world = GetParam();
    // The windmills' sails and the plane's propeller turn: what they change
    // near a blast is no fire.
    Game::ScSidescrollCamera* camera = this->OpenForBlasts(world);
    Game::RsServer* rules = Game::RsServer::Instance();
    for (size_t first = 0; first < std::size(Blasts); first += BlastsAbreast) {
        const std::string picture = std::string(world.picture) + "_blasts" + std::to_string(first / BlastsAbreast);
        const std::vector<uint8_t> without = this->ShotBeforeBlasts(picture + "_none.png");
        const vector3 eye = camera->GetTransform().GetTranslation();
        std::vector<std::pair<size_t, vector3>> placed;
        for (size_t i = first; i < std::min(first + BlastsAbreast, std::size(Blasts)); i++) {
            for (float height : BlastHeights) {
                matrix44 m;
                m.SetTranslation(vector3(0.0f, height, eye.z - 33.0f + 22.0f * float(i - first)));
                ASSERT_NE(nullptr, rules->CreateEffect(Blasts[i].effect, m)) << Blasts[i].effect;
                placed.push_back({ i, m.GetTranslation() });
            }
        }
        const std::vector<uint8_t> with = this->ShotOfBlasts(picture + ".png");
        for (const auto& [i, at] : placed) {
            SCOPED_TRACE(std::string(Blasts[i].effect) + " at height " + std::to_string(int(at.y)));
            const Footprint f = FootprintNear(without, with, OnScreen(at, eye, camera->GetFov()), 110);
            EXPECT_GE(f.pixels, Blasts[i].minPixels);
            EXPECT_GE(f.saturation, 0.55f);
            // Fire shows less against the citadel's orange smog than elsewhere.
            EXPECT_GE(f.contrast, 120.0f);
            EXPECT_GE(f.hot, f.pixels / 20) << "no hot core";
        }
    }
}

namespace
{

/// The edges of what a blast changed near where it shows. The ground
/// cutting a blast's particles leaves its lower edge straight and sharp
/// along the line where each cut quad meets the ground: a run of
/// neighbouring columns whose lowest changed pixel lies in one row and
/// changed strongly; a blast's own edge is round and fades out.
struct BlastEdges
{
    int longestCut = 0;
    int row = -1;
    int column = -1;
    /// The highest and the lowest changed pixels' rows.
    int highest = -1;
    int lowest = -1;
};

BlastEdges EdgesNear(const std::vector<uint8_t>& without, const std::vector<uint8_t>& with, const vector2& at,
                     int reach)
{
    BlastEdges edges;
    edges.highest = Height;
    // Each column's lowest changed row, -1 for none, or -2 when it fades out.
    std::vector<int> lowest;
    const int x0 = std::max(0, int(at.x) - reach), x1 = std::min(Width, int(at.x) + reach);
    for (int x = x0; x < x1; x++) {
        int bottom = -1;
        for (int y = std::max(0, int(at.y) - reach); y < std::min(Height, int(at.y) + reach); y++) {
            if (ChangeAt(without, with, x, y) > Changed) {
                bottom = y;
                edges.highest = std::min(edges.highest, y);
                edges.lowest = std::max(edges.lowest, y);
            }
        }
        lowest.push_back(bottom >= 0 && ChangeAt(without, with, x, bottom) < 120 ? -2 : bottom);
    }
    for (size_t i = 0; i < lowest.size();) {
        size_t j = i;
        while (j < lowest.size() && lowest[j] == lowest[i]) {
            j++;
        }
        if (lowest[i] >= 0 && int(j - i) > edges.longestCut) {
            edges.longestCut = int(j - i);
            edges.row = lowest[i];
            edges.column = x0 + int(i);
        }
        i = j;
    }
    return edges;
}

} // namespace

/// Every blast made on the ground shows whole above it: the ground slices
/// none of its particles along a straight line, nor hides its lower part.
/// The same blast made in the air keeps its place.
TEST_P(RsShotView, EveryBlastOnTheGroundShowsWholeAboveIt)
{
    const World world = GetParam();
    Game::ScSidescrollCamera* camera = this->OpenForBlasts(world);
    Game::RsServer* rules = Game::RsServer::Instance();
    const float ground = -28.0f, sky = 16.0f;
    for (size_t first = 0; first < std::size(Blasts); first += BlastsAbreast) {
        const std::string picture = std::string(world.picture) + "_ground" + std::to_string(first / BlastsAbreast);
        const std::vector<uint8_t> without = this->ShotBeforeBlasts(picture + "_none.png");
        const vector3 eye = camera->GetTransform().GetTranslation();
        // Each kind on the ground and in the sky.
        std::vector<std::pair<size_t, Ptr<VFX::Effect>>> placed;
        for (size_t i = first; i < std::min(first + BlastsAbreast, std::size(Blasts)); i++) {
            for (float height : { ground, sky }) {
                matrix44 m;
                m.SetTranslation(vector3(0.0f, height, eye.z - 33.0f + 22.0f * float(i - first)));
                VFX::Effect* effect = rules->CreateEffect(Blasts[i].effect, m);
                ASSERT_NE(nullptr, effect) << Blasts[i].effect;
                placed.push_back({ i, effect });
            }
        }
        const std::vector<uint8_t> with = this->ShotOfBlasts(picture + ".png");
        for (size_t k = 0; k < placed.size(); k += 2) {
            SCOPED_TRACE(Blasts[placed[k].first].effect);
            const vector3 onGround = placed[k].second->GetTransform().GetTranslation();
            const vector3 inSky = placed[k + 1].second->GetTransform().GetTranslation();
            EXPECT_EQ(sky, inSky.y) << "a blast in the air moved";
            EXPECT_GE(onGround.y, ground);
            EXPECT_LE(onGround.y, ground + 10.0f) << "the blast left the ground";
            const vector2 at = OnScreen(onGround, eye, camera->GetFov());
            const BlastEdges e = EdgesNear(without, with, at, 110);
            // The ground cuts a particle along ten pixels or more; a
            // blast's own lower edge is sharp for no more than eight.
            EXPECT_LT(e.longestCut, 10) << "cut straight along row " << e.row << " from column " << e.column;
            // Whole, it reaches about as far below its middle as above;
            // half sunk, a quarter as far or less.
            EXPECT_GE(float(e.lowest) - at.y, 0.4f * (at.y - float(e.highest))) << "its lower part is hidden";
        }
    }
}

/// Two blasts of each kind made in one frame side by side in the sky, a
/// whole number of pixels apart, differ as real blasts do: what one changes
/// of the picture is not what the other changes beside it.
TEST_P(RsShotView, BlastsOfOneKindMadeTogetherDiffer)
{
    const World world = GetParam();
    Game::ScSidescrollCamera* camera = this->OpenForBlasts(world);
    Game::RsServer* rules = Game::RsServer::Instance();
    const vector3 eye = camera->GetTransform().GetTranslation();
    // World units per pixel at the blasts' depth, across and down alike.
    const float unit = std::tan(kDegToRad(camera->GetFov()) * 0.5f) * (0.0f - eye.x) / (Height * 0.5f);
    const int apart = 220;
    for (size_t i = 0; i < std::size(Blasts); i++) {
        SCOPED_TRACE(Blasts[i].effect);
        const std::vector<uint8_t> without = this->ShotBeforeBlasts(std::string(world.picture) + "_pair_none.png");
        vector2 at[2];
        for (int k = 0; k < 2; k++) {
            matrix44 m;
            m.SetTranslation(vector3(0.0f, 12.0f, eye.z + unit * float(apart) * (float(k) - 0.5f)));
            ASSERT_NE(nullptr, rules->CreateEffect(Blasts[i].effect, m));
            at[k] = OnScreen(m.GetTranslation(), eye, camera->GetFov());
        }
        const std::vector<uint8_t> with =
            this->ShotOfBlasts(std::string(world.picture) + "_pair" + std::to_string(i) + ".png");
        // The colour each changed, the second moved onto the first, over
        // the pixels either changed.
        long apartChange = 0, change = 0;
        const int reach = apart / 2;
        const int dx = int(std::lround(at[1].x - at[0].x));
        ASSERT_EQ(apart, dx);
        for (int y = std::max(0, int(at[0].y) - reach); y < std::min(Height, int(at[0].y) + reach); y++) {
            for (int x = std::max(0, int(at[0].x) - reach); x < int(at[0].x) + reach && x + dx < Width; x++) {
                int d[2][3];
                bool changed = false;
                for (int k = 0; k < 2; k++) {
                    const size_t p = (size_t(y) * Width + size_t(x + k * dx)) * 4;
                    for (int c = 0; c < 3; c++) {
                        d[k][c] = int(with[p + c]) - int(without[p + c]);
                    }
                    changed = changed || ChangeAt(without, with, x + k * dx, y) > Changed;
                }
                for (int c = 0; changed && c < 3; c++) {
                    apartChange += std::abs(d[0][c] - d[1][c]);
                    change += std::abs(d[0][c]) + std::abs(d[1][c]);
                }
            }
        }
        ASSERT_GT(change, 0) << "no blast shows";
        // Copies differ by what lies behind them, a fifth of their change
        // or less; blasts of their own by more than a third.
        EXPECT_GT(2.0 * double(apartChange) / double(change), 0.27) << "the two blasts are alike";
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, RsShotView,
                         ::testing::Values(World{ "levels:scrollevel1_part2.xml", "levelview_shots_world1" },
                                           World{ "levels:scrollevel2_part1.xml", "levelview_shots_world2" },
                                           World{ "levels:scrollevel3_part1.xml", "levelview_shots_world3" }));

namespace
{

struct Backdrop
{
    const char* level;
    const char* resource;
    const char* picture;
};

std::ostream& operator<<(std::ostream& out, const Backdrop& b)
{
    return out << b.resource;
}

class RsBackdropView : public RsLevelView, public ::testing::WithParamInterface<Backdrop>
{
};

} // namespace

/// The backdrop runs on where two of its panels meet, with the camera held
/// over the joint: no panel's edge shows as a step, neither a gap nor two
/// panels laid over each other.
TEST_P(RsBackdropView, TheBackdropRunsOnAcrossTheJointOfTwoPanels)
{
    const Backdrop backdrop = GetParam();
    this->OpenLevel(backdrop.level);
    // Past "Get ready!".
    RsSteps(this->app, 40);
    std::vector<bbox3> panels;
    for (Game::Entity* e : EntitiesOf<Game::Entity>(Game::ScSimpleEntity::RTTI)) {
        if (std::string("db:Simple:") + backdrop.resource == e->GetDbLocation().Get()) {
            panels.push_back(e->GetGraphicsEntityAt(0)->GetBox());
        }
    }
    ASSERT_GE(panels.size(), 3u);
    std::sort(panels.begin(), panels.end(), [](const bbox3& a, const bbox3& b) { return a.vmin.z < b.vmin.z; });
    Game::ScSidescrollCamera* camera = Game::RsServer::Instance()->GetCamera();
    camera->StopScrolling();
    matrix44 m = camera->GetTransform();
    const vector3 eye(m.GetTranslation().x, m.GetTranslation().y, 0.5f * (panels[1].vmax.z + panels[2].vmin.z));
    m.SetTranslation(eye);
    camera->SetTransform(m);
    // The plane catches up with the camera.
    RsSteps(this->app, 30);
    const std::vector<uint8_t> pixels = this->Shot(backdrop.picture);
    ExpectScenery(pixels, false);
    EXPECT_NEAR(panels[1].vmax.z, panels[2].vmin.z, 0.01f) << "the panels do not join";

    // The ridges' band, above the ground; the edges as the near ridges
    // (the panels' front) show them.
    const int y0 = 250, y1 = 630;
    std::vector<double> steps;
    for (int x = 1; x + 1 < Width; x++) {
        steps.push_back(ColumnStep(pixels, x, y0, y1));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const double typical = steps[steps.size() / 2];
    int edges = 0;
    for (const bbox3& panel : panels) {
        for (float z : { panel.vmin.z, panel.vmax.z }) {
            const int x = int(OnScreen(vector3(panel.vmin.x, 0.0f, z), eye, camera->GetFov()).x);
            if (x < 2 || x > Width - 3) {
                continue;
            }
            edges++;
            for (int c = x - 1; c <= x + 1; c++) {
                EXPECT_LE(ColumnStep(pixels, c, y0, y1), 4.0 * typical + 4.0) << "a step at column " << c;
            }
        }
    }
    EXPECT_GE(edges, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, RsBackdropView,
    ::testing::Values(Backdrop{ "levels:scrollevel1_part2.xml", "levels/w1_hills", "levelview_hills_joint.png" },
                      Backdrop{ "levels:scrollevel2_part1.xml", "levels/w2_mountains", "levelview_mountains_joint.png" },
                      Backdrop{ "levels:scrollevel3_part1.xml", "levels/w3_factory", "levelview_factory_joint.png" }));

namespace
{

/// The mean of red, green and blue (0 to 255) at a pixel.
int Grey(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * Width + size_t(x)) * 4];
    return (int(p[0]) + int(p[1]) + int(p[2])) / 3;
}

} // namespace

/// The meadows' near hills read as scenery, not as a tiling pattern: across
/// the screen no pattern of columns repeats, no straight dark line runs
/// down them, and no rows are stretched into vertical bands.
TEST_F(RsLevelView, TheMeadowsNearHillsShowNoTilingPattern)
{
    this->OpenQuiet("levels:scrollevel1_part2.xml");
    this->ClearProps();
    RsSteps(this->app, 2);
    const std::vector<uint8_t> pixels = this->Shot("levelview_hills.png");
    ASSERT_EQ(size_t(Width) * Height * 4, pixels.size());
    // The near hills from below their ridge down to the ground's far edge.
    const int y0 = 500, y1 = 636;

    // Each column's mean against its neighbourhood's: the same pattern
    // every few columns correlates with itself shifted by its period.
    std::vector<double> column(Width, 0.0);
    for (int x = 0; x < Width; x++) {
        for (int y = y0; y < y1; y++) {
            column[size_t(x)] += Grey(pixels, x, y);
        }
    }
    std::vector<double> detail(Width, 0.0);
    double energy = 0.0;
    for (int x = 12; x + 12 < Width; x++) {
        double around = 0.0;
        for (int d = -12; d <= 12; d++) {
            around += column[size_t(x + d)];
        }
        detail[size_t(x)] = column[size_t(x)] - around / 25.0;
        energy += detail[size_t(x)] * detail[size_t(x)];
    }
    ASSERT_GT(energy, 0.0);
    double repeat = 0.0;
    int period = 0;
    for (int shift = 16; shift <= Width / 2; shift++) {
        double sum = 0.0;
        for (int x = 12; x + shift + 12 < Width; x++) {
            sum += detail[size_t(x)] * detail[size_t(x + shift)];
        }
        if (sum / energy > repeat) {
            repeat = sum / energy;
            period = shift;
        }
    }
    EXPECT_LT(repeat, 0.3) << "the columns repeat every " << period << " pixels";

    // A dark line: a run of pixels down a column, each darker than the
    // columns a few pixels to either side.
    int longest = 0, at = 0;
    for (int x = 6; x + 6 < Width; x++) {
        int run = 0;
        for (int y = y0; y < y1; y++) {
            const int sides = (Grey(pixels, x - 5, y) + Grey(pixels, x - 4, y) + Grey(pixels, x + 4, y) +
                               Grey(pixels, x + 5, y)) / 4;
            run = Grey(pixels, x, y) + 10 < sides ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                at = x;
            }
        }
    }
    EXPECT_LT(longest, 40) << "a dark line runs down column " << at;

    // Stretched rows change across the screen but not down it.
    long down = 0, across = 0;
    for (int y = y0; y + 2 < y1; y++) {
        for (int x = 0; x + 2 < Width; x++) {
            down += std::abs(Grey(pixels, x, y) - Grey(pixels, x, y + 2));
            across += std::abs(Grey(pixels, x, y) - Grey(pixels, x + 2, y));
        }
    }
    EXPECT_GT(down, across / 2) << "the hills are drawn in vertical bands";
}
