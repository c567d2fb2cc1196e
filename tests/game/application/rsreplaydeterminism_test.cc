// A generated level played twice in one process on the input replay device
// at fixed frame times, on the OpenGL back end: after the same frames every
// entity's transform and times, every animation's offset and the drawn
// frame must be the same, bit for bit, however long each run took.
#include "game/application/rsapp.h"
#include "game/entity.h"
#include "game/game/rsserver.h"
#include "game/level.h"
#include "graphics/charentity.h"
#include "graphics/entity.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kgfxserver2.h"
#include "input/kinputevent.h"
#include "input/kinputreplay.h"
#include "input/kinputserver.h"
#include "platform/os/osclock.h"
#include "util/kcmdlineargs.h"

#include "common/ktestbackbuffer.h"
#include "tests/game/application/rsapptestenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const double Step = 0.02;
const int Width = 320;
const int Height = 240;

/// Key codes of keyb0.
const int RightKey = 42;
const int DownKey = 57;
const int UpKey = 61;
const int SpaceKey = 13;

/// What a run leaves: a line per entity and the drawn frame.
struct Outcome
{
    std::string state;
    std::vector<uint8_t> pixels;
};

/// How the wall clock runs during a play, to show that it does not matter.
struct Pace
{
    const char* name;
    /// Real seconds added to the clock per read (0: the system's clock).
    double secondsPerRead;
};

double fakeNow = 0.0;
double fakeStep = 0.0;

double FakeClock()
{
    fakeNow += fakeStep;
    return fakeNow;
}

/// Flies right and fires, climbing and diving by turns.
void FillReplay(kInputReplay& replay, int frames)
{
    replay.SetStep(Step);
    replay.SetSeed(52);
    auto key = [&replay](int frame, int type, int code) {
        kInputReplay::Record r = { frame, type, kInputEvent::Keyboard, code, type == kInputEvent::KeyDown ? 1.0f : 0.0f,
                                   0, 0, 0.0f, 0.0f };
        replay.AddRecord(r);
    };
    key(0, kInputEvent::KeyDown, RightKey);
    key(0, kInputEvent::KeyDown, SpaceKey);
    for (int frame = 30; frame + 20 < frames; frame += 60) {
        const int code = (frame / 60) % 2 ? DownKey : UpKey;
        key(frame, kInputEvent::KeyDown, code);
        key(frame + 20, kInputEvent::KeyUp, code);
    }
}

std::string Hex(double v)
{
    char buffer[40];
    snprintf(buffer, sizeof(buffer), "%a", v);
    return buffer;
}

void Put(std::ostringstream& out, const matrix44& m)
{
    const float* f = &m.m[0][0];
    for (int i = 0; i < 16; i++) {
        out << ' ' << Hex(f[i]);
    }
}

/// Every entity of the current level: where it is, its clock, and the
/// clocks and animation offsets of what it draws.
std::string Describe(const Game::Level& level)
{
    std::ostringstream out;
    for (int i = 0; i < level.GetNumEntities(); i++) {
        Game::Entity* e = level.GetEntityAt(i);
        out << i << ' ' << e->GetDbLocation().Get() << " t=" << Hex(e->GetEntityTime());
        Put(out, e->GetTransform());
        for (int g = 0; g < e->GetNumGraphicsEntities(); g++) {
            Graphics::Entity* ge = e->GetGraphicsEntityAt(g);
            out << " | g" << g << " t=" << Hex(ge->GetTime()) << " dt=" << Hex(ge->GetFrameTime());
            Put(out, ge->GetTransform());
            if (ge->IsA(Graphics::CharEntity::RTTI)) {
                const Graphics::CharEntity* c = static_cast<Graphics::CharEntity*>(ge);
                out << " anim=" << c->GetBaseAnimationIndex() << " offset=" << Hex(c->GetBaseAnimationTimeOffset());
            }
        }
        out << '\n';
    }
    return out.str();
}

class RsReplayDeterminism : public ::testing::Test, protected RsAppTestEnv
{
protected:
    RsReplayDeterminism() :
        home("HOME", (dir / "home").c_str())
    {
    }

    ~RsReplayDeterminism() override
    {
        os::SetClockSource(nullptr);
    }

    /// Opens the game on a level, starts the replay before the level loads
    /// (a replay started later inherits frames of wall-clock length) and
    /// plays frames.
    Outcome Play(const Pace& pace, int frames)
    {
        Outcome outcome;
        fakeNow = 1000.0;
        fakeStep = pace.secondsPerRead;
        os::SetClockSource(pace.secondsPerRead > 0.0 ? FakeClock : nullptr);
        RsRepoApp app;
        kCmdLineArgs args("-w 320 -h 240 -level levels:scrollevel3_part4.xml");
        EXPECT_TRUE(app.PreOpen(args) && app.Open());
        if (!app.IsOpen()) {
            return outcome;
        }
        kInputReplay replay;
        FillReplay(replay, frames);
        replay.Play(kInputServer::Instance());
        int inGame = 0;
        for (int i = 0; i < frames; i++) {
            app.RunFrame();
            inGame += app.GetCurrentState() == "Game";
        }
        EXPECT_GT(inGame, frames / 2) << "the level did not start";
        const Game::Level* level = Game::RsServer::Instance()->GetCurrentLevel();
        EXPECT_NE(nullptr, level);
        if (level) {
            outcome.state = "app " + Hex(app.GetTime()) + "\n" + Describe(*level);
        }
        gfx::Device* device = static_cast<kD3D9Server*>(kGfxServer2::Instance())->GetD3D9Device();
        const char* keep = getenv("RS_SHOTS");
        outcome.pixels = kTestSaveBackBuffer(device, (keep ? std::string(keep) : dir.Path()) + "/" + pace.name + ".png");
        replay.Stop();
        app.Close();
        os::SetClockSource(nullptr);
        return outcome;
    }

    kTestScopedEnv home;
};

/// The first differing line of two descriptions, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    while (true) {
        const bool ga = bool(std::getline(ia, la));
        const bool gb = bool(std::getline(ib, lb));
        if (!ga && !gb) {
            return "";
        }
        if (!ga || !gb || la != lb) {
            return "first run:  " + la + "\nsecond run: " + lb;
        }
    }
}

TEST_F(RsReplayDeterminism, TwoRunsOfOneReplayEndInTheSameWorldAndFrame)
{
    // The wall clock's pace differs between the runs: a fast and a slow
    // machine, and the system's own clock.
    const Pace paces[][2] = {
        { { "fast", 0.0001 }, { "slow", 0.05 } },
        { { "system1", 0.0 }, { "system2", 0.0 } },
    };
    const int frames = 300;
    for (const auto& pair : paces) {
        SCOPED_TRACE(std::string(pair[0].name) + " / " + pair[1].name);
        const Outcome first = this->Play(pair[0], frames);
        const Outcome second = this->Play(pair[1], frames);
        ASSERT_FALSE(first.state.empty());
        EXPECT_EQ("", FirstDifference(first.state, second.state));
        ASSERT_EQ(first.pixels.size(), second.pixels.size());
        size_t differing = 0;
        int left = Width, right = -1, top = Height, bottom = -1;
        for (size_t p = 0; p + 3 < first.pixels.size(); p += 4) {
            if (0 != memcmp(&first.pixels[p], &second.pixels[p], 4)) {
                differing++;
                const int x = int(p / 4) % Width, y = int(p / 4) / Width;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(0u, differing) << "pixels differ in x " << left << ".." << right << ", y " << top << ".."
                                 << bottom << " (RS_SHOTS=<dir> keeps the frames)";
    }
}

} // namespace
