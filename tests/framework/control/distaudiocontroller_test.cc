/*
 * Tests a distance audio controller in two layers: first the static Volume function on its own,
 * then a looping speaker entity inside an audio fixture whose game server runs one game frame
 * inside each audio frame. The listener is an entity given camera focus. Step moves it along x, so
 * its distance to the speaker, which stays at the origin, sets the volume. The cases check when
 * the sound starts and stops, its volume, that the audio entity follows the game entity, the
 * radius assertion, and that the "Audio" entity type builds its controller from attributes and
 * lets it go on removal.
 */
#include "framework/audio/audiofixture.h"
#include "audio/entity.h"
#include "control/distaudiocontroller.h"
#include "db/entity.h"
#include "game/audioplayerentity.h"
#include "game/entity.h"
#include "game/level.h"
#include "game/server.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Control::DistAudioController;

TEST(DistAudioVolume, FadesBetweenTheRadiiAndStartsSilentSoundsOnlyInside)
{
    // Each case gives the listener distance d, the two radii, the fade-in flag and whether the
    // sound is already playing, with the expected volume. Between the radii the volume falls
    // linearly: d 5.5 with radii 1 and 10 gives (10 - 5.5) / (10 - 1) = 0.5.
    struct Case
    {
        float d, inner, outer;
        bool fadeIn, playing;
        float volume;
    } cases[] = {
        {0.5f, 1, 10, true, false, 1.0f},
        {1.0f, 1, 10, true, false, 1.0f},
        {5.5f, 1, 10, true, false, 0.5f},
        {10.0f, 1, 10, true, true, 0.0f},
        {20.0f, 1, 10, true, true, 0.0f},
        // without fade-in a silent sound waits for the inner radius
        {5.5f, 1, 10, false, false, 0.0f},
        {0.9f, 1, 10, false, false, 1.0f},
        // once playing it fades like the others
        {5.5f, 1, 10, false, true, 0.5f},
        // equal radii: full inside, silent outside, never NaN
        {2.0f, 3, 3, true, false, 1.0f},
        {3.0f, 3, 3, true, true, 1.0f},
        {3.5f, 3, 3, true, true, 0.0f},
        {3.5f, 3, 3, false, false, 0.0f},
        {0.0f, 0, 0, true, false, 1.0f},
    };
    for (const Case& c : cases) {
        const float v = DistAudioController::Volume(c.d, c.inner, c.outer, c.fadeIn, c.playing);
        // Equal radii would make the linear fade divide zero by zero, so every result is also
        // checked not to be NaN.
        EXPECT_FALSE(std::isnan(v));
        EXPECT_NEAR(c.volume, v, 1e-5f) << "d " << c.d << " radii " << c.inner << "-" << c.outer << " fade "
                                         << c.fadeIn << " playing " << c.playing;
    }
}

/// A looping sound with a distance controller.
class Speaker : public Game::Entity
{
public:
    // Radii 2 and 6 mean a listener at x 4 hears (6 - 4) / (6 - 2) = 0.5 of full volume. The
    // "Audio" attribute names the looping "hum" row the fixture opens, and it needs a database
    // entity to hold it.
    Speaker(bool fadeIn)
    {
        this->control = kNew(DistAudioController);
        this->control->SetInnerRadius(2.0f);
        this->control->SetOuterRadius(6.0f);
        this->control->SetFadeIn(fadeIn);
        this->SetDbEntity(kNew(Db::Entity));
        kVariant hum;
        hum.SetString("hum");
        this->SetAttr("Audio", hum);
    }
    // CreateAudioController hands over the controller kept in control, so the test reads the same
    // object the entity drives.
    void CreateAudioEntity() override { this->SetAudioEntity(kNew(Audio::Entity)); }
    void CreateAudioController() override { this->SetAudioController(this->control); }

    Ptr<DistAudioController> control;
};

class Listener : public Game::Entity
{
public:
    bool CanControlCamera() const override { return true; }
    bool CanHandleInput() const override { return true; }
};

class DistAudioTest : public AudioFixture
{
protected:
    // The wave file and its looping row are set up before the game server opens. The listener is
    // added to the current level but not focused, so tests call SetFocusEntity themselves.
    DistAudioTest()
    {
        this->Wav("hum.wav");
        audiofixture::Row hum("hum", "hum.wav");
        hum.loop = "yes";
        this->OpenWith({hum});
        this->gameServer.Create();
        this->gameServer->Open();
        this->gameServer->SetCurrentLevel(this->gameServer->CreateLevel());
        this->listener = kNew(Listener);
        this->gameServer->GetCurrentLevel()->AddEntity(this->listener);
    }
    // The game server is closed and released here, which runs before the audio fixture's own
    // teardown.
    ~DistAudioTest() override
    {
        this->gameServer->Close();
        this->gameServer = 0;
    }

    /// One game frame inside an audio frame, the listener at x.
    void Step(float x)
    {
        matrix44 m;
        m.Translate(vector3(x, 0, 0));
        this->listener->SetTransform(m);
        // Each step advances time by 0.05 from a start of 1.0, and the game server is given that
        // same time before its frame.
        this->time += 0.05;
        this->Frame(this->time, [this] {
            this->gameServer->SetTime(this->time);
            this->gameServer->OnFrame();
        });
    }

    double time = 1.0;
    Ptr<Game::Server> gameServer;
    Ptr<Listener> listener;
};

TEST_F(DistAudioTest, SoundStartsFadesAndStopsAsTheListenerMoves)
{
    // Without fade-in, the path 8, 4, 5, 1, 4, 7, 4 runs as follows. It stays silent at 4 and 5
    // because the sound has not started. It starts at full volume at 1, inside the inner radius,
    // and fades to 0.5 back at 4. It stops at 7, beyond the outer radius, and stays silent at the
    // final 4 until it is inside again.
    struct Case
    {
        bool fadeIn;
        std::vector<float> path;
        std::vector<float> volumes;
    } cases[] = {
        {true, {8, 4, 1, 4, 7}, {0, 0.5f, 1, 0.5f, 0}},
        // without fade-in: silent between the radii until it was inside
        {false, {8, 4, 5, 1, 4, 7, 4}, {0, 0, 0, 1, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        Ptr<Speaker> speaker = kNew(Speaker(c.fadeIn));
        this->gameServer->GetCurrentLevel()->AddEntity(speaker);
        this->gameServer->SetFocusEntity(this->listener);
        for (size_t i = 0; i < c.path.size(); i++) {
            Step(c.path[i]);
            // A volume above zero means both the controller and the audio entity must be playing;
            // a zero volume means both have stopped.
            const bool audible = c.volumes[i] > 0.0f;
            EXPECT_EQ(audible, speaker->control->IsPlaying()) << c.fadeIn << " step " << i;
            EXPECT_EQ(audible, speaker->GetAudioEntity()->IsPlaying()) << c.fadeIn << " step " << i;
            EXPECT_NEAR(c.volumes[i], speaker->GetAudioEntity()->GetVolume(), 1e-4f) << c.fadeIn << " step " << i;
        }
        this->gameServer->GetCurrentLevel()->RemoveEntity(speaker);
        // Once the speaker is removed, the audio fixture's server is expected to hold no entities,
        // so each case starts from none.
        EXPECT_EQ(0, this->server->GetNumEntities());
    }
}

TEST_F(DistAudioTest, AudioFollowsTheEntityAndWithoutListenerNothingStarts)
{
    Ptr<Speaker> speaker = kNew(Speaker(true));
    this->gameServer->GetCurrentLevel()->AddEntity(speaker);
    matrix44 m;
    m.Translate(vector3(0, 3, 0));
    speaker->SetTransform(m);
    // Without SetFocusEntity there is no listener, so nothing starts. The audio entity's transform
    // is still expected to follow the speaker's y of 3, read from the translation row of the
    // matrix.
    Step(0); // no camera focus yet
    EXPECT_FALSE(speaker->control->IsPlaying());
    EXPECT_FLOAT_EQ(3.0f, speaker->GetAudioEntity()->GetTransform().m[3][1]);
    this->gameServer->GetCurrentLevel()->RemoveEntity(speaker);
}

TEST_F(DistAudioTest, InnerRadiusAboveOuterIsAnAssertion)
{
    Ptr<Speaker> speaker = kNew(Speaker(true));
    // Inner 7 now exceeds the outer 6 set in the constructor, so the first frame is expected to
    // fail the radius assertion.
    speaker->control->SetInnerRadius(7.0f);
    this->gameServer->GetCurrentLevel()->AddEntity(speaker);
    EXPECT_DEATH(Step(0), "innerRadius <= this->outerRadius");
    this->gameServer->GetCurrentLevel()->RemoveEntity(speaker);
}

TEST_F(DistAudioTest, AudioEntityTypeTakesItsRadiiFromItsAttributesAndStopsOnRemoval)
{
    // The "Audio" entity type is expected to be an AudioPlayerEntity with no graphics controller.
    // Its controller takes inner radius, outer radius and fade-in from the attributes set below.
    Ptr<Game::Entity> player = this->gameServer->CreateEntity("Audio");
    ASSERT_TRUE(player->IsA(Game::AudioPlayerEntity::RTTI));
    player->SetDbEntity(kNew(Db::Entity));
    kVariant v;
    v.SetString("hum");
    player->SetAttr("Audio", v);
    v.SetFloat(1.0f);
    player->SetAttr("AudioInnerRadius", v);
    v.SetFloat(3.0f);
    player->SetAttr("AudioOuterRadius", v);
    v.SetBool(false);
    player->SetAttr("AudioFadein", v);
    this->gameServer->GetCurrentLevel()->AddEntity(player);
    this->gameServer->SetFocusEntity(this->listener);

    ASSERT_NE(nullptr, player->GetAudioController());
    // Held here, so it can be asked after the entity let it go.
    Ptr<DistAudioController> dist = static_cast<DistAudioController*>(player->GetAudioController());
    ASSERT_TRUE(dist->IsA(DistAudioController::RTTI));
    EXPECT_EQ(1.0f, dist->GetInnerRadius());
    EXPECT_EQ(3.0f, dist->GetOuterRadius());
    EXPECT_FALSE(dist->GetFadeIn());
    EXPECT_EQ(nullptr, player->GetGraphicsController());

    // With fade-in off, distance 2 lies between radii 1 and 3, so the sound waits; at 0.5 it is
    // inside the inner radius and starts.
    Step(2); // between the radii, not yet started
    EXPECT_FALSE(dist->IsPlaying());
    Step(0.5f);
    Ptr<Audio::Entity> audio = player->GetAudioEntity();
    EXPECT_TRUE(audio->IsPlaying());

    // Removal is expected to stop and deactivate the audio entity, detach the controller from the
    // entity in both directions, and leave the audio server empty.
    this->gameServer->GetCurrentLevel()->RemoveEntity(player);
    EXPECT_FALSE(audio->IsPlaying());
    EXPECT_FALSE(audio->IsActive());
    EXPECT_EQ(nullptr, player->GetAudioController());
    EXPECT_EQ(nullptr, dist->GetEntity());
    EXPECT_EQ(0, this->server->GetNumEntities());
}

} // namespace
