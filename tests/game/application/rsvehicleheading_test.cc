// The player's plane keeps its heading in flight, in each world: under
// "Get ready!" with no key held, while fire is held and after it is let
// go, the nose of the drawn plane (its skeleton's body joint in the
// world) points where it points while firing. Headless on the OpenGL back
// end; a contact sheet of the plane in the three phases stays in the build
// folder ("vehicleheading_world*.png").
#include "game/application/rsapp.h"
#include "game/game/rsplayerentity.h"
#include "game/game/rsserver.h"
#include "game/sccharentity.h"
#include "game/scsidescrollcamera.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "input/kinputevent.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "mathlib/kmath.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "common/ktestpng.h"
#include "common/ktestskip.h"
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
const double Step = 0.1;
/// Key code of the space bar (fire) on keyb0.
const int SpaceKey = 13;
/// How far the nose may stray from where it points while firing: the
/// bob of the flight loop and the shot's recoil, not a turn.
const float MaxDegrees = 6.0f;

/// A crop of the screen around the plane for the contact sheet.
const int TileW = 200;
const int TileH = 140;
const int TilesPerPhase = 5;

struct World
{
    const char* level;
    const char* picture;
};

std::ostream& operator<<(std::ostream& out, const World& w)
{
    return out << w.level;
}

/// One drawn frame of the plane.
struct Sample
{
    vector3 nose;
    std::vector<uint8_t> tile;
};

class RsVehicleHeading : public ::testing::TestWithParam<World>, protected RsAppTestEnv
{
protected:
    ~RsVehicleHeading() override
    {
        this->replay.Stop();
        if (this->app.IsOpen()) {
            this->app.Close();
        }
    }

    Game::RsPlayerEntity* Player() const
    {
        Game::RsServer* rules = Game::RsServer::Instance();
        if (!rules->HasPlayer() || !rules->GetPlayer()->IsA(Game::RsPlayerEntity::RTTI)) {
            return nullptr;
        }
        return static_cast<Game::RsPlayerEntity*>(rules->GetPlayer());
    }

    void Key(int type)
    {
        kInputReplay::Record r = { this->replay.GetFrame(), type, kInputEvent::Keyboard, SpaceKey,
                                   type == kInputEvent::KeyDown ? 1.0f : 0.0f, 0, 0, 0.0f, 0.0f };
        this->replay.AddRecord(r);
    }

    /// Runs frames with the plane kept flying (nothing hurts it, the tank
    /// stays full, so no crash or hit takes over its animation) and notes
    /// the nose of what each frame drew.
    void Fly(int frames, std::vector<Sample>& out)
    {
        for (int i = 0; i < frames; i++) {
            Game::RsPlayerEntity* plane = this->Player();
            ASSERT_NE(nullptr, plane);
            plane->SetImmortal(true);
            plane->AddFuel(plane->GetMaxFuel());
            this->app.RunFrame();
            ASSERT_EQ(std::string("Game"), this->app.GetCurrentState().Get());
            out.push_back(this->Look(i % std::max(1, frames / TilesPerPhase) == 0));
        }
    }

    /// The nose of the plane as drawn: the body joint of the character's
    /// skeleton, as the last frame evaluated it, turned by the character's
    /// transform; with a crop of the screen around the plane when asked.
    Sample Look(bool crop)
    {
        Sample s;
        Graphics::ScCharEntity* character = this->Player()->GetCharEntity();
        EXPECT_TRUE(character && character->GetCharacter());
        if (!character || !character->GetCharacter()) {
            return s;
        }
        const int root = character->GetJointIndexByName("root");
        EXPECT_EQ(0, root);
        const matrix44& body = character->GetJointMatrix(std::max(0, root));
        s.nose = character->GetTransform().TransformNormal(body.TransformNormal(vector3(0.0f, 0.0f, 1.0f)));
        s.nose.Normalize();
        if (crop) {
            auto* d3d9 = static_cast<kD3D9Server*>(kGfxServer2::Instance());
            const std::vector<uint8_t> pixels = kTestSaveBackBuffer(d3d9->GetD3D9Device(), dir / "frame.png");
            const vector2 at = this->OnScreen(this->Player()->GetTransform().GetTranslation());
            const int x0 = std::max(0, std::min(Width - TileW, int(at.x) - TileW / 2));
            const int y0 = std::max(0, std::min(Height - TileH, int(at.y) - TileH / 2));
            s.tile.resize(size_t(TileW) * TileH * 3);
            for (int y = 0; y < TileH && pixels.size() == size_t(Width) * Height * 4; y++) {
                for (int x = 0; x < TileW; x++) {
                    const uint8_t* p = &pixels[(size_t(y0 + y) * Width + size_t(x0 + x)) * 4];
                    std::copy(p, p + 3, &s.tile[(size_t(y) * TileW + size_t(x)) * 3]);
                }
            }
        }
        return s;
    }

    /// Where a point shows on the side-scroll camera's screen.
    vector2 OnScreen(const vector3& p) const
    {
        const Game::ScSidescrollCamera* camera = Game::RsServer::Instance()->GetCamera();
        return RsOnScreen(p, camera->GetTransform().GetTranslation(), camera->GetFov(), Width, Height);
    }

    RsRepoApp app;
    kInputReplay replay;
};

/// The phases' crops, a row each, as one picture.
void SaveSheet(const std::string& file, const std::vector<const std::vector<Sample>*>& phases)
{
    const int w = TileW * TilesPerPhase;
    const int h = TileH * int(phases.size());
    std::vector<uint8_t> sheet(size_t(w) * h * 3, 0);
    for (size_t row = 0; row < phases.size(); row++) {
        int column = 0;
        for (const Sample& s : *phases[row]) {
            if (s.tile.empty() || column >= TilesPerPhase) {
                continue;
            }
            for (int y = 0; y < TileH; y++) {
                std::copy(&s.tile[size_t(y) * TileW * 3], &s.tile[size_t(y + 1) * TileW * 3],
                          &sheet[((row * TileH + size_t(y)) * size_t(w) + size_t(column) * TileW) * 3]);
            }
            column++;
        }
    }
    EXPECT_NE(0, stbi_write_png(file.c_str(), w, h, 3, sheet.data(), w * 3)) << file;
}

} // namespace

TEST_P(RsVehicleHeading, ThePlaneKeepsItsHeadingWithNoKeyHeld)
{
    const World world = GetParam();
    // The first level starts as a new game does, from the main menu.
    const bool first = std::string(world.level) == "levels:scrollevel1_part1.xml";
    kCmdLineArgs args((std::string("-w 1024 -h 768") + (first ? "" : std::string(" -level ") + world.level)).c_str());
    ASSERT_TRUE(this->app.PreOpen(args));
    if (!this->app.Open()) {
        K_TEST_NO_GL();
    }
    this->replay.SetStep(Step);
    this->replay.Play(kInputServer::Instance());
    if (first) {
        ASSERT_TRUE(RsStepUntil(this->app, "MainMenu", 150)) << this->app.GetCurrentState().Get();
        this->app.StartNewGame();
    }
    ASSERT_TRUE(RsStepUntil(this->app, "Game", 20)) << this->app.GetCurrentState().Get();
    ASSERT_STREQ(world.level, this->app.GetStartLevel().Get());

    // Under "Get ready!", no key held; then fire held; then let go.
    std::vector<Sample> ready, firing, released;
    this->Fly(30, ready);
    this->Key(kInputEvent::KeyDown);
    this->Fly(20, firing);
    this->Key(kInputEvent::KeyUp);
    this->Fly(30, released);
    SaveSheet(std::string(world.picture) + ".png", { &ready, &firing, &released });
    ASSERT_FALSE(this->HasFatalFailure());

    // Where the nose points while firing, past the overlay's start.
    vector3 held(0.0f, 0.0f, 0.0f);
    for (size_t i = 3; i < firing.size(); i++) {
        held += firing[i].nose;
    }
    held.Normalize();
    struct
    {
        const char* name;
        const std::vector<Sample>* samples;
    } const phases[] = { { "under \"Get ready!\"", &ready }, { "while firing", &firing }, { "after fire", &released } };
    for (const auto& phase : phases) {
        float worst = 0.0f;
        size_t at = 0;
        for (size_t i = 0; i < phase.samples->size(); i++) {
            const float d = kRadToDeg(AngleBetween((*phase.samples)[i].nose, held));
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        EXPECT_LE(worst, MaxDegrees) << phase.name << ": frame " << at << " turns the nose away";
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, RsVehicleHeading,
                         ::testing::Values(World{ "levels:scrollevel1_part1.xml", "vehicleheading_world1" },
                                           World{ "levels:scrollevel2_part1.xml", "vehicleheading_world2" },
                                           World{ "levels:scrollevel3_part1.xml", "vehicleheading_world3" }));
