/*
 * Tests audio entities bound to the wave bank resource "shot". Attaching an entity to the audio
 * server activates it with a sound of its own that copies the first variant's file and takes the
 * row's priority, track count and volume, and the entity's transform and velocity. Further tests
 * cover volume scaling, stopping and removal between frames, and a silent device on which the
 * entity reports playing only within the frame of Start. The game tests write an NPC table whose
 * Audio column names "shot" and check that adding an entity to a level attaches its audio entity
 * and removing it detaches that entity.
 */
#include "audiofixture.h"
#include "audio/entity.h"
#include "audio/waveresource.h"
#include "db/server.h"
#include "game/entity.h"
#include "game/level.h"
#include "game/server.h"
#include "content/kdbtablewriter.h"

#include <gtest/gtest.h>

namespace
{

using audiofixture::Row;

/// "shot" at volume 80 with priority 3 and 4 tracks.
Row ShotRow()
{
    // Volume "80" in the table becomes a sound volume of 0.8.
    Row shot("shot", "shot.wav");
    shot.volume = "80";
    shot.pri = "3";
    shot.tracks = "4";
    return shot;
}

/// An attached audio entity of the wave "shot" (on a loopback or silent
/// device).
template<class BASE>
class EntityFixture : public BASE
{
protected:
    EntityFixture()
    {
        this->Wav("shot.wav");
        this->OpenWith({ShotRow()});
        this->entity = kNew(Audio::Entity);
        this->entity->SetResourceName("shot");
    }
    ~EntityFixture() override
    {
        // The derived destructor runs before AudioFixture's, so the entity is removed while the
        // server is still open.
        if (this->entity->IsActive()) {
            this->server->RemoveEntity(this->entity);
        }
    }

    Ptr<Audio::Entity> entity;
};

using AudioEntityTest = EntityFixture<AudioFixture>;
using SilentAudioEntityTest = EntityFixture<SilentAudioTest>;

TEST_F(AudioEntityTest, ActivationMakesAnOwnSoundLikeTheFirstVariant)
{
    // The translation (1, 2, 3) sits in row 3 of the matrix, so m[3][2] holds z = 3.
    matrix44 m;
    m.Translate(vector3(1.0f, 2.0f, 3.0f));
    this->entity->SetTransform(m);
    this->entity->SetVelocity(vector3(0.0f, 1.0f, 0.0f));
    this->server->AttachEntity(this->entity);
    EXPECT_TRUE(this->entity->IsActive());
    kSound3* sound = this->entity->GetSound();
    kSound3* variant = this->server->GetWaveBank()->FindResource("shot")->GetVariantAt(0);
    ASSERT_NE(nullptr, sound);
    // The entity's sound is a separate object from the bank's variant, sharing only its file.
    EXPECT_NE(variant, sound);
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_EQ(variant->GetFilename(), sound->GetFilename());
    EXPECT_EQ(3, sound->GetPriority());
    EXPECT_EQ(4, sound->GetNumTracks());
    EXPECT_FLOAT_EQ(0.8f, sound->GetVolume());
    EXPECT_FLOAT_EQ(3.0f, sound->GetTransform().m[3][2]);
    EXPECT_EQ(vector3(0.0f, 1.0f, 0.0f), sound->GetVelocity());

    // Translate moves m further along x, from 1 to 11, and the sound picks this up at SetTransform
    // without a frame.
    m.Translate(vector3(10.0f, 0.0f, 0.0f));
    this->entity->SetTransform(m);
    EXPECT_FLOAT_EQ(11.0f, sound->GetTransform().m[3][0]);
}

TEST_F(AudioEntityTest, VolumeScalesTheWaveVolumeWheneverTheSoundGetsIt)
{
    this->server->AttachEntity(this->entity);
    kSound3* sound = this->entity->GetSound();
    // The entity volume scales the wave volume: 0.5 × 0.8 = 0.4, which the sound keeps after Start
    // and once it is playing.
    this->entity->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(0.4f, sound->GetVolume());
    this->Frame(1.0, [&] { this->entity->Start(); });
    EXPECT_FLOAT_EQ(0.4f, sound->GetVolume());
    this->Frame(2.0);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(0.4f, sound->GetVolume());
}

TEST_F(AudioEntityTest, RemovingAPlayingEntityBetweenFramesStopsIt)
{
    this->server->AttachEntity(this->entity);
    // Start runs between BeginScene and EndScene, as the game state calls it.
    this->Frame(1.0, [&] { this->entity->Start(); });
    ASSERT_TRUE(this->entity->IsPlaying());
    // Stop reaches the sound at once, without waiting for a frame.
    this->entity->Stop();
    EXPECT_FALSE(this->entity->GetSound()->IsPlaying());

    // Started in frame 2, then removed between frames: removal drops the sound, deactivates the
    // entity and leaves the server with no entities.
    this->Frame(2.0, [&] { this->entity->Start(); });
    this->server->RemoveEntity(this->entity);
    EXPECT_FALSE(this->entity->IsActive());
    EXPECT_EQ(nullptr, this->entity->GetSound());
    EXPECT_FALSE(this->entity->IsPlaying());
    EXPECT_EQ(0, this->server->GetNumEntities());
}

TEST_F(SilentAudioEntityTest, IsPlayingHoldsInTheFrameOfStart)
{
    // A silent device never starts the sound, as a slow one starts it late.
    this->server->AttachEntity(this->entity);
    this->Frame(1.0, [&] {
        // The entity reports playing as soon as Start is called although the device never starts
        // the sound; after EndScene it no longer does.
        EXPECT_FALSE(this->entity->IsPlaying());
        this->entity->Start();
        EXPECT_TRUE(this->entity->IsPlaying());
        EXPECT_FALSE(this->entity->GetSound()->IsPlaying());
    });
    EXPECT_FALSE(this->entity->IsPlaying());
}

//------------------------------------------------------------------------------
/// A game entity with an audio entity of its own.
class SoundingEntity : public Game::Entity
{
public:
    // Overriding CreateAudioEntity is what gives a game entity an audio entity; the plain
    // Game::Entity in the last test gets none.
    void CreateAudioEntity() override { this->SetAudioEntity(kNew(Audio::Entity)); }
};

class GameEntityAudioTest : public AudioFixture
{
protected:
    GameEntityAudioTest()
    {
        this->Wav("shot.wav");
        this->OpenWith({ShotRow()});
        // "data:" points at the temporary folder, so the database "db" is read from tables/db.xml
        // there.
        kFileServer2::Instance()->SetAssign("data", this->dir.Path().c_str());
        this->dir.MakeDir("tables");
        kSpreadsheetWriter db;
        // Crow's Audio column names "shot", the same name as the wave bank row.
        kDbTableWriter::Table(db, "NPC", {{"Id", "string"}, {"Audio", "string"}});
        db.Row({"Crow", "shot"});
        EXPECT_TRUE(db.Save(this->dir / "tables/db.xml"));
        this->dbServer.Create();
        this->dbServer->Open();
        this->dbServer->OpenDatabase("db");
        this->gameServer.Create();
        this->gameServer->Open();
        this->level = this->gameServer->CreateLevel();
        this->gameServer->SetCurrentLevel(this->level);
    }
    ~GameEntityAudioTest() override
    {
        // Teardown runs in reverse of setup: the game server closes before the database it reads
        // from.
        this->gameServer->Close();
        this->level = 0;
        this->gameServer = 0;
        this->dbServer->Close();
        this->dbServer = 0;
    }

    Ptr<Db::Server> dbServer;
    Ptr<Game::Server> gameServer;
    Ptr<Game::Level> level;
};

TEST_F(GameEntityAudioTest, AttachedEntityGetsTheSoundOfItsRow)
{
    Ptr<SoundingEntity> e = kNew(SoundingEntity);
    // The database location lets the entity read its Audio column, which becomes the audio
    // entity's resource name.
    e->SetDbLocation("db:NPC:Crow");
    matrix44 m;
    m.Translate(vector3(4.0f, 5.0f, 6.0f));
    e->SetTransform(m);
    this->level->AddEntity(e);
    Ptr<Audio::Entity> audio = e->GetAudioEntity();
    ASSERT_TRUE(audio.isvalid());
    EXPECT_EQ(1, this->server->GetNumEntities());
    EXPECT_TRUE(audio->IsActive());
    EXPECT_STREQ("shot", audio->GetResourceName().Get());
    ASSERT_NE(nullptr, audio->GetSound());
    // The entity's y of 5 reaches the sound's transform at m[3][1] as soon as the entity is added.
    EXPECT_FLOAT_EQ(5.0f, audio->GetSound()->GetTransform().m[3][1]);

    // Removing the entity from the level detaches its audio entity and takes it off the server.
    this->level->RemoveEntity(e);
    EXPECT_EQ(nullptr, e->GetAudioEntity());
    EXPECT_FALSE(audio->IsActive());
    EXPECT_EQ(0, this->server->GetNumEntities());
}

TEST_F(GameEntityAudioTest, EntityWithoutAudioEntityLeavesTheServerAlone)
{
    Ptr<Game::Entity> e = kNew(Game::Entity);
    e->SetDbLocation("db:NPC:Crow");
    this->level->AddEntity(e);
    EXPECT_EQ(nullptr, e->GetAudioEntity());
    EXPECT_EQ(0, this->server->GetNumEntities());
    this->level->RemoveEntity(e);
}

} // namespace
