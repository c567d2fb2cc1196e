/*
 * Tests the audio server through AudioFixture: each test writes wav files and a sound table of
 * Rows, opens it with OpenWith, and runs frames with Frame, optionally calling the server inside
 * the frame. The checks cover how table columns become wave resources and their variants, how
 * sound effects and play-sound messages set volume and position, and what Close releases. Further
 * tests check that a server with no sound table or no device stays silent without failing. Broken
 * tables and misuse of the server are expected to be fatal, with the messages matched as regular
 * expressions.
 */
#include "audiofixture.h"
#include "audio/entity.h"
#include "audio/waveresource.h"
#include "content/ksoundlist.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using audiofixture::Row;
using AudioServerTest = AudioFixture;

/// The waves most tests play: "shot" with the variants of "File" and
/// "File3" at volume 50, and "music", streamed and looping.
std::vector<Row> StandardRows()
{
    // Every value is written as table text: shot fills "File" and "File3" but leaves "File2"
    // empty, and it has no category; music fills "File2" and sets the category "music".
    Row shot("shot", "shot.wav");
    shot.file3 = "shot3.wav";
    shot.volume = "50";
    shot.pri = "3";
    shot.tracks = "4";
    shot.minDist = "2";
    shot.maxDist = "80";
    Row music("music", "music.wav");
    music.file2 = "music2.wav";
    music.ambient = music.stream = music.loop = "yes";
    music.category = "music";
    return {shot, music};
}

// The four wav files named by StandardRows are written before any test opens a table, so every
// variant can load.
class AudioBankTest : public AudioFixture
{
protected:
    AudioBankTest()
    {
        for (const char* f : {"shot.wav", "shot3.wav", "music.wav", "music2.wav"}) {
            this->Wav(f);
        }
    }
};

TEST_F(AudioBankTest, WavesGetTheirVariantsAndSettings)
{
    this->OpenWith(StandardRows());
    Audio::WaveBank* bank = this->server->GetWaveBank();
    ASSERT_EQ(2, bank->GetNumResources());
    // Lookup by name is case-sensitive, so "Shot" finds nothing even though "shot" exists.
    EXPECT_EQ(nullptr, bank->FindResource("Shot"));

    Audio::WaveResource* shot = bank->FindResource("shot");
    ASSERT_NE(nullptr, shot);
    // A table volume of 50 reads back as 0.5.
    EXPECT_FLOAT_EQ(0.5f, shot->GetVolume());
    // "File2" is empty: the second variant is "File3".
    ASSERT_EQ(2, shot->GetNumVariants());
    // Each variant's filename gets the "sound:" assign in front of the file named in the table.
    EXPECT_STREQ("sound:shot.wav", shot->GetVariantAt(0)->GetFilename().Get());
    EXPECT_STREQ("sound:shot3.wav", shot->GetVariantAt(1)->GetFilename().Get());
    for (int i = 0; i < 2; i++) {
        kSound3* v = shot->GetVariantAt(i);
        EXPECT_TRUE(v->IsLoaded());
        EXPECT_STREQ("shot", v->GetName());
        EXPECT_FALSE(v->GetAmbient());
        EXPECT_FALSE(v->GetStreaming());
        EXPECT_FALSE(v->GetLooping());
        EXPECT_EQ(3, v->GetPriority());
        EXPECT_EQ(4, v->GetNumTracks());
        // shot names no category, and the test expects Effect for it.
        EXPECT_EQ(kAudioServer3::Effect, v->GetCategory());
        EXPECT_FLOAT_EQ(2.0f, v->GetMinDist());
        EXPECT_FLOAT_EQ(80.0f, v->GetMaxDist());
    }

    Audio::WaveResource* music = bank->FindResource("music");
    ASSERT_NE(nullptr, music);
    ASSERT_EQ(2, music->GetNumVariants());
    // Variant 0 comes from "File" and variant 1 from "File2".
    EXPECT_STREQ("sound:music2.wav", music->GetVariantAt(1)->GetFilename().Get());
    EXPECT_TRUE(music->GetVariantAt(0)->GetAmbient());
    EXPECT_TRUE(music->GetVariantAt(0)->GetStreaming());
    EXPECT_TRUE(music->GetVariantAt(0)->GetLooping());
    EXPECT_EQ(kAudioServer3::Music, music->GetVariantAt(0)->GetCategory());
}

TEST_F(AudioBankTest, TitleRowAloneGivesAnEmptyBank)
{
    // With no rows, the table written holds only its title row.
    this->OpenWith({});
    EXPECT_EQ(0, this->server->GetWaveBank()->GetNumResources());
}

TEST_F(AudioBankTest, SoundEffectPlaysAtWaveVolumeTimesItsOwnAtThePosition)
{
    Row hit("hit", "shot.wav");
    hit.volume = "50";
    this->OpenWith({hit});
    kSound3* sound = this->server->GetWaveBank()->FindResource("hit")->GetVariantAt(0);
    this->Frame(1.0, [&] {
        this->server->PlaySoundEffect("hit", vector3(1.0f, 2.0f, 3.0f), vector3(0.0f, 0.0f, -4.0f), 0.4f);
        // A name that is not in the bank is passed too, and the test expects the frame to finish
        // without failing.
        this->server->PlaySoundEffect("nosuchwave", vector3(), vector3(), 1.0f);
    });
    EXPECT_TRUE(sound->IsPlaying());
    // The volume 0.2 is the wave volume 0.5 times the 0.4 passed to the call.
    EXPECT_FLOAT_EQ(0.2f, sound->GetVolume());
    const matrix44& m = sound->GetTransform();
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), vector3(m.m[3][0], m.m[3][1], m.m[3][2]));
    // Only the translation row and the first diagonal entry are checked: the position goes into
    // row 3 and the x axis stays unit length.
    EXPECT_FLOAT_EQ(1.0f, m.m[0][0]);
    EXPECT_EQ(vector3(0.0f, 0.0f, -4.0f), sound->GetVelocity());
}

TEST_F(AudioBankTest, EachVariantIsPicked)
{
    this->OpenWith(StandardRows());
    Audio::WaveResource* shot = this->server->GetWaveBank()->FindResource("shot");
    // A fixed seed makes the random variant choice repeat from run to run.
    kSeedRand(7);
    int picked[2] = {0, 0};
    const int plays = 60;
    for (int i = 1; i <= plays; i++) {
        // Each play puts the sound at x = i, so the variant whose transform holds x == i after the
        // frame is the one picked in that frame.
        this->Frame(double(i), [&] { this->server->PlaySoundEffect("shot", vector3(float(i), 0.0f, 0.0f), vector3(), 1.0f); });
        for (int v = 0; v < 2; v++) {
            if (shot->GetVariantAt(v)->GetTransform().m[3][0] == float(i)) {
                picked[v]++;
            }
        }
    }
    EXPECT_EQ(plays, picked[0] + picked[1]);
    // With 60 plays, each variant must be picked more than 15 times.
    EXPECT_GT(picked[0], plays / 4);
    EXPECT_GT(picked[1], plays / 4);
}

TEST_F(AudioBankTest, PlaySoundMessagesPlayAndEveryMessageIsDrained)
{
    this->OpenWith(StandardRows());
    Audio::WaveResource* shot = this->server->GetWaveBank()->FindResource("shot");
    // More messages than one pool holds: only draining lets later frames
    // have messages at all.
    for (int frame = 0; frame < 3; frame++) {
        // Each frame queues one valid play message, one for an unknown wave, and 128 unrelated
        // MoveForward messages.
        this->BroadcastPlaySound("shot", vector3(5.0f, 0.0f, 0.0f), 0.5f);
        this->BroadcastPlaySound("nosuchwave", vector3(), 1.0f);
        for (int i = 0; i < 128; i++) {
            Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(Message::MoveForward);
            msg->SetFloat(0, 1.0f);
            this->msgServer->Broadcast(msg);
        }
        this->Frame(double(frame));
    }
    int playing = 0;
    for (int v = 0; v < 2; v++) {
        kSound3* s = shot->GetVariantAt(v);
        if (s->IsPlaying()) {
            playing++;
            // The volume 0.25 is the wave volume 0.5 times the 0.5 carried by the message.
            EXPECT_FLOAT_EQ(0.25f, s->GetVolume());
            EXPECT_FLOAT_EQ(5.0f, s->GetTransform().m[3][0]);
        }
    }
    // Which variant played is random, so the test only requires at least one to be playing.
    EXPECT_GE(playing, 1);
}

TEST_F(AudioBankTest, CloseRemovesTheEntitiesAndDropsTheBank)
{
    this->OpenWith(StandardRows());
    Ptr<Audio::Entity> a = kNew(Audio::Entity);
    Ptr<Audio::Entity> b = kNew(Audio::Entity);
    a->SetResourceName("shot");
    b->SetResourceName("music");
    this->server->AttachEntity(a);
    this->server->AttachEntity(b);
    EXPECT_EQ(2, this->server->GetNumEntities());
    // Only b is started, so only b has a sound that Close must take away.
    this->Frame(1.0, [&] { b->Start(); });
    kSound3* bSound = b->GetSound();
    ASSERT_NE(nullptr, bSound);
    this->server->Close();
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(nullptr, b->GetSound());
    EXPECT_EQ(0, this->server->GetNumEntities());
    EXPECT_EQ(nullptr, this->server->GetWaveBank());
    EXPECT_FALSE(this->engineServer->IsOpen());
}

TEST_F(AudioServerTest, GamesSoundTableOpens)
{
    // The application reads the table the data generator writes, over the
    // sounds the build generates.
    kFileServer2::Instance()->SetAssign("sound", KESTREL_SOURCE_DIR "/export/sound/");
    // The assign above points "sound:" at the exported sound files before the table is read.
    ASSERT_TRUE(this->server->Open());
    Ptr<Audio::WaveBank> bank = kNew(Audio::WaveBank);
    bank->SetFilename(KESTREL_SOURCE_DIR "/data/tables/sound.xml");
    ASSERT_TRUE(bank->Open());
    // CloseTable runs after Open, and the resources are still expected afterwards.
    bank->CloseTable();
    // Every entry of kSoundList must appear in the table with exactly one variant, and its stream,
    // loop and category settings must match the entry.
    ASSERT_EQ(kSoundListSize, bank->GetNumResources());
    for (int i = 0; i < kSoundListSize; i++) {
        const kSoundListEntry& entry = kSoundList[i];
        Audio::WaveResource* wave = bank->FindResource(entry.name);
        ASSERT_NE(nullptr, wave) << entry.name;
        ASSERT_EQ(1, wave->GetNumVariants()) << entry.name;
        kSound3* sound = wave->GetVariantAt(0);
        EXPECT_TRUE(sound->IsLoaded()) << entry.name;
        EXPECT_EQ(entry.streamed, sound->GetStreaming()) << entry.name;
        EXPECT_EQ(entry.looping, sound->GetLooping()) << entry.name;
        EXPECT_EQ(kAudioServer3::StringToCategory(entry.category), sound->GetCategory()) << entry.name;
        EXPECT_GT(wave->GetVolume(), 0.0f) << entry.name;
    }
}

//------------------------------------------------------------------------------
TEST_F(AudioServerTest, WithoutSoundTableNothingPlaysAndNothingStops)
{
    // The server is opened without a sound table: CreateSound returns null and logs that the wave
    // stays silent.
    ASSERT_TRUE(this->server->Open());
    EXPECT_EQ(nullptr, this->server->CreateSound("shot"));
    EXPECT_TRUE(this->kernel.log.Contains("no sound table, 'shot' stays silent"));

    Ptr<Audio::Entity> e = kNew(Audio::Entity);
    e->SetResourceName("shot");
    this->server->AttachEntity(e);
    EXPECT_EQ(nullptr, e->GetSound());
    // Every way of playing, through a message, an effect call or the entity's own methods, is
    // expected to do nothing.
    this->BroadcastPlaySound("shot", vector3(), 1.0f);
    this->Frame(1.0, [&] {
        this->server->PlaySoundEffect("shot", vector3(), vector3(), 1.0f);
        e->Start();
        e->SetVolume(0.5f);
        e->Stop();
    });
    EXPECT_FALSE(e->IsPlaying());
    this->server->RemoveEntity(e);
    EXPECT_FALSE(e->IsActive());
}

TEST_F(SilentAudioTest, ServerWithoutDeviceRunsSilent)
{
    this->Wav("shot.wav");
    // The server and the engine server still report open with no device, but nothing plays.
    this->OpenWith({Row("shot", "shot.wav")});
    EXPECT_TRUE(this->server->IsOpen());
    EXPECT_TRUE(this->engineServer->IsOpen());
    this->BroadcastPlaySound("shot", vector3(), 1.0f);
    this->Frame(1.0, [&] { this->server->PlaySoundEffect("shot", vector3(), vector3(), 1.0f); });
    EXPECT_FALSE(this->server->GetWaveBank()->FindResource("shot")->GetVariantAt(0)->IsPlaying());
}

//------------------------------------------------------------------------------
using AudioServerDeathTest = AudioFixture;

TEST_F(AudioServerDeathTest, BrokenTablesAreFatalNamingTheFile)
{
    this->Wav("shot.wav");
    // A file with a wav-like header but a body that is not valid wav data.
    this->dir.Write("broken.wav", "RIFF....WAVEjunk");
    const Row good("shot", "shot.wav");
    const Row missing("shot", "nosuch.wav");
    const Row broken("shot", "broken.wav");
    Row missingVariant = good;
    missingVariant.file3 = "nosuch3.wav";
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        const char* message;
    };
    // The messages are regular expressions for EXPECT_DEATH, which is why the parentheses are
    // escaped.
    const Case cases[] = {
        {"missing file", {missing}, "sound.xml': the file 'sound:nosuch.wav' of wave 'shot' does not exist"},
        {"missing variant", {missingVariant}, "the file 'sound:nosuch3.wav' of wave 'shot' does not exist"},
        {"broken file", {broken}, "not a wav file \\(sound:broken.wav\\)"},
        {"name given twice", {good, good}, "sound.xml' names the wave 'shot' twice"},
    };
    ASSERT_TRUE(this->server->Open());
    for (const Case& c : cases) {
        // SoundTable writes each case's rows to a table file and returns its path, and each case
        // gets a fresh bank.
        const std::string path = this->SoundTable(c.rows);
        Ptr<Audio::WaveBank> bank = kNew(Audio::WaveBank);
        bank->SetFilename(path.c_str());
        EXPECT_DEATH(bank->Open(), c.message) << c.what;
    }

    // A sheet without a "File" column is fatal, and the message names the table file.
    kSpreadsheetWriter noFile;
    noFile.Sheet("Sounds").Row({"Name", "Volume"}).Row({"shot", "100"});
    ASSERT_TRUE(noFile.Save(this->dir / "nofile.xml"));
    Ptr<Audio::WaveBank> bank = kNew(Audio::WaveBank);
    bank->SetFilename((this->dir / "nofile.xml").c_str());
    EXPECT_DEATH(bank->Open(), "nofile.xml' has no column 'File'");
    // An empty filename is rejected as soon as SetFilename is called, before Open.
    EXPECT_DEATH(bank->SetFilename(""), "Audio::WaveBank::SetFilename\\(\\): got no filename!");
}

TEST_F(AudioServerDeathTest, MisuseIsFatal)
{
    // The fixture has already made the server, so a second construction fails the singleton
    // assertion.
    EXPECT_DEATH(kNew(Audio::Server), "0 == Singleton");
    ASSERT_TRUE(this->server->Open());
    EXPECT_DEATH(this->server->Open(), "!this->isOpen");
    Ptr<Audio::Entity> stranger = kNew(Audio::Entity);
    // Removing an entity that was never attached fails the assertion that looks it up.
    EXPECT_DEATH(this->server->RemoveEntity(stranger), "iter");
    EXPECT_DEATH(this->server->AttachEntity(nullptr), "e");
    Ptr<Audio::Entity> unnamed = kNew(Audio::Entity);
    // An entity must have a resource name before it is attached.
    EXPECT_DEATH(this->server->AttachEntity(unnamed), "resourceName");
}

} // namespace
