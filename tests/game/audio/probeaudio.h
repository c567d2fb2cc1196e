/*
 * Stands in for a sound device in the jukebox tests by registering a probe sound class and a probe
 * audio server with the test kernel. The fixture creates the resource server, then the probe audio
 * server, and points the file assigns. Every sound the server asks for is made by the resource
 * server under the probe class. Each start or stop goes through the server, which appends "start
 * NAME" or "stop NAME" to one shared log before flipping the sound's flag. UseTable writes a sound
 * table into the temporary folder and repoints "data:" at it, so the next Jukebox::Open reads that
 * table.
 */
#ifndef RS_TEST_AUDIO_PROBEAUDIO_H
#define RS_TEST_AUDIO_PROBEAUDIO_H
//------------------------------------------------------------------------------
/**
    The jukebox's world without a sound device: an engine audio server
    whose sounds load without data, play when started and write down every
    start and stop by name, "data:" and "tables:" at the repository's
    generated tables (or a table a test writes) and "appdata:" in a
    temporary folder, so that the rules server can open on them too.
*/
#include "audio3/kaudio3classes.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace probeaudio
{

/// Every start and stop the server was asked for, as "start NAME".
inline std::vector<std::string>& Log()
{
    // One log for every test in the process; it outlives each fixture, which is why the fixture
    // clears it when it is constructed.
    static std::vector<std::string> log;
    return log;
}

class ProbeSound : public kSound3
{
public:
    void Start() override { this->playing = true; }
    void Stop() override { this->playing = false; }
    void Update() override {}
    bool IsPlaying() override { return this->playing; }
    // Loading only marks the sound valid and reads no file, so table rows may name files that do
    // not exist.
    bool LoadResource() override
    {
        this->SetState(Valid);
        return true;
    }
    void UnloadResource() override { this->SetState(Unloaded); }
    // Unloads on destruction only while still loaded, so a sound already unloaded is not unloaded
    // a second time.
    ~ProbeSound() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }

    bool playing = false;
    static const kClassModule Module;
};

class ProbeAudioServer : public kAudioServer3
{
public:
    // Sounds come from the resource server under the probe class name, so that server must exist
    // before the first sound is made; the fixture creates it first.
    kSound3* NewSound() override
    {
        return static_cast<kSound3*>(
            kResourceServer::Instance()->NewResource("rsprobesound", nullptr, kResource::SoundInstance));
    }
    void StartSound(kSound3* sound) override
    {
        // The log line is written before the sound's state changes, so every request is recorded,
        // even a start of a sound that already plays.
        Log().push_back(std::string("start ") + sound->GetName());
        sound->Start();
    }
    void StopSound(kSound3* sound) override
    {
        Log().push_back(std::string("stop ") + sound->GetName());
        sound->Stop();
    }
    static const kClassModule Module;
};

template<class T>
kRoot* NewProbe()
{
    return kNew(T);
}

// Registers the probe sound as a subclass of "ksound3" with its own instance size; returning true
// lets the module count as set up.
inline bool InitSound(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("ProbeSound");
    cl->SetInstanceSize(sizeof(ProbeSound));
    ks->AddClass("ksound3", cl);
    return true;
}

inline bool InitServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("ProbeAudioServer");
    cl->SetInstanceSize(sizeof(ProbeAudioServer));
    ks->AddClass("kaudioserver3", cl);
    return true;
}

// Each module joins a class name to its init function and to a factory for the matching probe
// type.
inline const kClassModule ProbeSound::Module = { "rsprobesound", InitSound, NewProbe<ProbeSound> };
inline const kClassModule ProbeAudioServer::Module = { "rsprobeaudioserver", InitServer, NewProbe<ProbeAudioServer> };

} // namespace probeaudio

class ProbeAudioFixture : public ::testing::Test
{
protected:
    ProbeAudioFixture()
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kResourceClasses);
        kAddModules(this->kernel.Get(), kAudio3Classes);
        // The probe modules come after the engine's audio classes, whose base classes they derive
        // from.
        this->kernel->AddModule(probeaudio::ProbeSound::Module);
        this->kernel->AddModule(probeaudio::ProbeAudioServer::Module);
        // Resource server first, then the probe audio server at the path the game's own server
        // uses.
        this->resourceServer = this->kernel->New("kresourceserver", "/sys/servers/resource");
        this->audio = this->kernel->New("rsprobeaudioserver", "/sys/servers/audio");
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
        fs->SetAssign("tables", KESTREL_SOURCE_DIR "/data/tables/");
        // "appdata:" lives in this test's temporary folder.
        fs->SetAssign("appdata", (this->dir.Path() + "/appdata/").c_str());
        probeaudio::Log().clear();
    }
    ~ProbeAudioFixture() override
    {
        // Released in the reverse order of their creation.
        this->audio->Release();
        this->resourceServer->Release();
    }

    /// "data:tables/sound.xml" becomes a table of these rows (name, stream,
    /// tracks); the files need not exist.
    void UseTable(const std::vector<std::vector<std::string>>& rows)
    {
        kSpreadsheetWriter w;
        w.Sheet("sound").Row({ "Name", "File", "Ambient", "Stream", "Loop", "Pri", "Volume", "Category", "MinDist",
                               "MaxDist", "Tracks" });
        for (const auto& r : rows) {
            // r[0] is the name, r[1] the Stream value, r[2] the Tracks count and an optional r[3]
            // the file; every other column gets a fixed value, Volume among them at 50.
            w.Row({ r[0], r.size() > 3 ? r[3] : "fx/" + r[0] + ".wav", "false", r[1], "false", "0", "50",
                    "effect", "1", "100", r[2] });
        }
        // Writing a placeholder first makes the tables folder exist for Save.
        this->dir.Write("data/tables/.keep", "");
        EXPECT_TRUE(w.Save((this->dir / "data/tables/sound.xml").c_str()));
        // Only "data:" moves to the temporary folder; "tables:" still points at the repository.
        kFileServer2::Instance()->SetAssign("data", (this->dir.Path() + "/data/").c_str());
    }

    static const std::vector<std::string>& Log() { return probeaudio::Log(); }
    static void ClearLog() { probeaudio::Log().clear(); }

    kTestKernel kernel;
    kTestTempDir dir;
    kRoot* resourceServer;
    kRoot* audio;
};

#endif
