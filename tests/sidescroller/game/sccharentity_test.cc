// Side-scroller characters: their own clock, paused frames, and where
// their animation events go.
#include "scfixture.h"
#include "game/sccharanimeventhandler.h"
#include "game/sccharentity.h"
#include "game/scnpcentity.h"
#include "anim2/kanimeventtrack.h"
#include "character/kcharacter2.h"
#include "variable/kvariableserver.h"
#include "vfx/server.h"

#include <string>
#include <vector>

namespace
{

/// An enemy that counts its animation's start and stop events.
class CountingNpc : public Game::ScNpcEntity
{
public:
    void OnAnimStart() override { this->starts++; }
    void OnAnimStop() override { this->stops++; }

    int starts = 0;
    int stops = 0;
};

class ScCharTest : public ScFixture
{
protected:
    /// A crow character in the graphics level, owned by an enemy or not.
    Ptr<Graphics::ScCharEntity> Crow(Game::ScNpcEntity* owner = nullptr)
    {
        // Each crow is attached straight to the graphics level, and every test removes it at the
        // end.
        Ptr<Graphics::ScCharEntity> e(kNew(Graphics::ScCharEntity));
        e->SetResourceName("characters/kraehe");
        e->SetOwner(owner);
        Graphics::Server::Instance()->GetLevel()->AttachEntity(e);
        return e;
    }
    static float TimeVar(Graphics::ScCharEntity* e)
    {
        // This reads the "time" variable from the crow's render context, which is the value the
        // character is drawn with.
        const kVariable::Handle h = kVariableServer::Instance()->GetVariableHandleByName("time");
        return e->GetRenderContext().GetVariable(h)->GetFloat();
    }
    static kAnimEventTrack Track(const char* name)
    {
        kAnimEventTrack track;
        track.SetName(name);
        return track;
    }
};

} // namespace

TEST_F(ScCharTest, ClockRunsOnTheTimeFactorInRenderedFrames)
{
    Ptr<Graphics::ScCharEntity> e = this->Crow();
    e->SetTimeFactor(0.5f);
    e->SetFrameTime(0.02);
    for (int i = 0; i < 4; i++) {
        e->SetTime(100.0 + i);
        e->UpdateRenderContextVariables();
    }
    // Worked: 4 updates x 0.02 s x a factor of 0.5 = 0.04. The entity times of 100 to 103 do not
    // feed the clock.
    EXPECT_NEAR(0.04, e->GetClock(), 1e-9);
    EXPECT_NEAR(0.04f, TimeVar(e), 1e-6f) << "the character runs on its own clock";
    Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
}

TEST_F(ScCharTest, HeadlessFramesDriveVisibleCharacters)
{
    Ptr<Graphics::ScCharEntity> e = this->Crow();
    e->SetFrameTime(0.02);
    for (int i = 0; i < 10; i++) {
        Render();
    }
    // At the default factor the clock gains 0.02 per rendered frame: 10 x 0.02 = 0.2.
    EXPECT_NEAR(0.2, e->GetClock(), 1e-9);
    Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
}

TEST_F(ScCharTest, PausedApplicationStopsTheClockAndItsEvents)
{
    Ptr<CountingNpc> owner = kNew(CountingNpc);
    Ptr<Graphics::ScCharEntity> e = this->Crow(owner);
    // The crow's "shoot" fires "start" at 0.2 s and "stop" at 0.5 s.
    e->SetBaseAnimation("shoot", true);
    e->SetFrameTime(0.05);
    // The Null device draws no skin, whose animator would pick the state.
    e->GetCharacter()->SetActiveState(e->GetBaseAnimationIndex(), 0.0f, 0.0f);
    e->EvaluateCharacter();
    this->app.SetPaused(true);
    for (int i = 0; i < 100; i++) {
        Render();
    }
    // While paused, 100 renders neither advance the clock nor fire any event.
    EXPECT_EQ(0.0, e->GetClock());
    EXPECT_TRUE(this->server->sounds.empty());
    EXPECT_EQ(0, owner->starts);
    this->app.SetPaused(false);
    for (int i = 0; i < 20; i++) {
        Render();
    }
    // 20 renders x 0.05 = 1.0 s, which passes both the "start" at 0.2 and the "stop" at 0.5.
    EXPECT_NEAR(1.0, e->GetClock(), 1e-9);
    EXPECT_GE(owner->starts, 1);
    EXPECT_GE(owner->stops, 1);
    ASSERT_FALSE(this->server->sounds.empty());
    // "start" comes first because its 0.2 s mark is earlier than the 0.5 s of "stop".
    EXPECT_EQ("start", this->server->sounds[0]);
    EXPECT_EQ(size_t(owner->starts + owner->stops), this->server->sounds.size()) << "once per event";
    Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
}

TEST_F(ScCharTest, TheAnimationStepFiresEventsOnceWhetherDrawnOrNot)
{
    // One second of frames of 0.05 s: stepped by the owner's animation step
    // or not, drawn or not. The crow's "shoot" overlay fires "start" at
    // 0.2 s and "stop" at 0.5 s; only the step picks the state headless.
    const struct
    {
        bool stepped;
        bool drawn;
        bool paused;
        int starts;
        double clock;
    } cases[] = {
        { true, false, false, 1, 1.0 },
        { true, true, false, 1, 1.0 },
        { true, false, true, 0, 0.0 },
        { false, true, false, 0, 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepped) + std::to_string(c.drawn) + std::to_string(c.paused));
        Ptr<CountingNpc> owner = kNew(CountingNpc);
        Ptr<Graphics::ScCharEntity> e = this->Crow(owner);
        e->SetFrameTime(0.05);
        e->SetTime(0.0);
        e->SetOverlayAnimation("shoot");
        this->app.SetPaused(c.paused);
        this->server->sounds.clear();
        // Entity times step from 0.05 to 1.0, one second in all, covering both event marks.
        for (int i = 1; i <= 20; i++) {
            e->SetTime(0.05 * i);
            if (c.stepped) {
                e->UpdateAnimation();
            }
            if (c.drawn) {
                Render();
            }
        }
        // The pause flag is reset so that the next case and later tests run unpaused.
        this->app.SetPaused(false);
        EXPECT_NEAR(c.clock, e->GetClock(), 1e-9);
        EXPECT_EQ(c.starts, owner->starts);
        EXPECT_EQ(c.starts, owner->stops);
        // Each start or stop event adds one sound, so there are twice as many sounds as starts.
        EXPECT_EQ(size_t(2 * c.starts), this->server->sounds.size()) << "once per event";
        Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
    }
}

TEST_F(ScCharTest, AnOverlayThatRanOutGivesWayToTheBaseInTheAnimationStep)
{
    Ptr<Graphics::ScCharEntity> e = this->Crow();
    e->SetFrameTime(0.05);
    e->SetTime(0.0);
    const int base = e->GetBaseAnimationIndex();
    e->SetOverlayAnimation("shoot");
    const int shoot = e->GetOverlayAnimationIndex();
    ASSERT_NE(base, shoot);
    // The overlay plays while the entity time is within its duration and gives way to the base
    // state once the time has passed it.
    const double length = e->GetOverlayAnimationDuration();
    // entity time, state played afterwards
    const struct
    {
        double time;
        int state;
    } steps[] = {
        { 0.05, shoot },
        { length - 0.05, shoot },
        { length + 0.05, base },
    };
    for (const auto& s : steps) {
        e->SetTime(s.time);
        e->UpdateAnimation();
        EXPECT_EQ(s.state, e->GetCharacter()->GetActiveStateIndex()) << s.time;
    }
    Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
}

TEST_F(ScCharTest, EventsGoToCameraServerAndOwner)
{
    this->AddPlayerAndCamera();
    VFX::Server* vfx = VFX::Server::Instance();
    struct Case
    {
        const char* name;
        bool withOwner;
        std::vector<std::string> sounds;
        int shakes;
        int starts;
        int stops;
    };
    // "shake" adds one shake effect and no sound. "start" and "stop" are sounds that also call the
    // owner, and without an owner only the sound remains. "crows" is recorded twice over the two
    // handler calls.
    const Case cases[] = {
        { "shake", true, {}, 1, 0, 0 },
        { "start", true, { "start" }, 0, 1, 0 },
        { "stop", true, { "stop" }, 0, 0, 1 },
        { "start", false, { "start" }, 0, 0, 0 },
        { "crows", true, { "crows", "crows" }, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        Ptr<CountingNpc> owner = kNew(CountingNpc);
        Ptr<Graphics::ScCharEntity> e = this->Crow(c.withOwner ? owner.get() : nullptr);
        auto* handler = static_cast<Graphics::ScCharAnimEventHandler*>(e->GetAnimEventHandler());
        EXPECT_EQ(c.withOwner ? owner.get() : nullptr, handler->GetOwner()) << c.name;
        this->server->sounds.clear();
        const int shakes = vfx->GetNumShakeEffects();
        const kAnimEventTrack track = Track(c.name);
        // The same track goes to both the sound handler and the effect handler, so each case
        // checks their combined result.
        handler->HandleSoundEvent(track, vector3(0, 0, 0));
        handler->HandleEffectEvent(track, matrix44());
        EXPECT_EQ(c.sounds, this->server->sounds) << c.name;
        // The shake count is taken before the calls, and only the difference is checked.
        EXPECT_EQ(c.shakes, vfx->GetNumShakeEffects() - shakes) << c.name;
        EXPECT_EQ(c.starts, owner->starts) << c.name;
        EXPECT_EQ(c.stops, owner->stops) << c.name;
        Graphics::Server::Instance()->GetLevel()->RemoveEntity(e);
    }
}
