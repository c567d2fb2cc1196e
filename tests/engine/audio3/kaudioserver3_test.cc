/*
 * Tests the base server kAudioServer3 using probe classes registered under the names of the real
 * ones. kProbeAudioServer exposes the per-category changed-volume flags, and kProbeSound logs
 * Start, Stop and Update calls instead of playing. The fixture adds both modules, creates the
 * server at /sys/servers/audio and drives its script commands through Call. The tests cover master
 * volumes and category names, Reset and UpdateAllSounds, the Open/BeginScene/EndScene order, and
 * that only one server may exist.
 */
#include "audiotestkit.h"
#include "audio3/kaudioserver3.h"
#include "audio3/klistener3.h"
#include "audio3/ksound3.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

#include <string>

using namespace audiotest;

namespace
{

/// An audio server that shows its changed-volume flags.
class kProbeAudioServer : public kAudioServer3
{
public:
    // Reads the protected flag set when category c's master volume changes.
    bool IsVolumeDirty(int c) const { return this->volumeDirty[c]; }
    // Clears every flag, so a test can see which ones a later change sets.
    void ClearDirty() { this->volumeDirty.Fill(false); }
    static const kClassModule Module;
};

/// A sound that plays when told to and writes down what is done to it.
class kProbeSound : public kSound3
{
public:
    // Nothing is played; the field playing stands in for the playback state that IsPlaying
    // reports.
    void Start() override { this->log += "start "; this->playing = true; }
    void Stop() override { this->log += "stop "; this->playing = false; }
    void Update() override { this->log += "update "; }
    bool IsPlaying() override { return this->playing; }
    /// Loads without data.
    bool LoadResource() override { this->SetState(Valid); return true; }
    void UnloadResource() override { this->SetState(Unloaded); }
    // Unloads here, where UnloadResource still dispatches to the probe's override.
    ~kProbeSound() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }

    bool playing = false;
    std::string log;
    static const kClassModule Module;
};

// Init function of the probe server's module: sets its proper name and instance size and adds the
// class to the kernel under the name "kaudioserver3".
bool InitServer(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kProbeAudioServer");
    cl->SetInstanceSize(sizeof(kProbeAudioServer));
    ks->AddClass("kaudioserver3", cl);
    return true;
}

// Likewise for the probe sound, added under "ksound3".
bool InitSound(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kProbeSound");
    cl->SetInstanceSize(sizeof(kProbeSound));
    ks->AddClass("ksound3", cl);
    return true;
}

// Create function for a kClassModule: makes an instance of T with kNew.
template<class T>
kRoot* NewProbe()
{
    return kNew(T);
}

// Each module pairs a module name with the init and create functions above.
const kClassModule kProbeAudioServer::Module = { "kprobeaudioserver", InitServer, NewProbe<kProbeAudioServer> };
const kClassModule kProbeSound::Module = { "kprobesound", InitSound, NewProbe<kProbeSound> };

class kAudioServer3Test : public kAudioFixture
{
protected:
    kAudioServer3Test()
    {
        this->kernel->AddModule(kProbeAudioServer::Module);
        this->kernel->AddModule(kProbeSound::Module);
        // The cast holds because the "kprobeaudioserver" module creates instances through
        // NewProbe<kProbeAudioServer>.
        this->server = static_cast<kProbeAudioServer*>(this->kernel->New("kprobeaudioserver", "/sys/servers/audio"));
    }
    ~kAudioServer3Test() override
    {
        this->server->Release();
    }

    kProbeSound* NewSound()
    {
        return static_cast<kProbeSound*>(this->rs->NewResource("kprobesound", nullptr, kResource::SoundInstance));
    }

    /// Runs a script command on the server; the float result when it has one.
    float Call(const char* name, const char* category = nullptr, float value = 0.0f)
    {
        // Looks the command up by its script name; a missing name fails the test and returns -1.
        kCmdProto* proto = this->server->GetClass()->FindCmdByName(name);
        EXPECT_TRUE(proto) << name;
        if (!proto) {
            return -1.0f;
        }
        kCmd* cmd = proto->NewCmd();
        if (category) {
            cmd->In()->SetS(category);
        }
        // Only setmastervolume takes a float after the category, and only getmastervolume's float
        // result is read, before RelCmd returns the command.
        if (std::string("setmastervolume") == name) {
            cmd->In()->SetF(value);
        }
        this->server->Dispatch(cmd);
        const float result = (std::string("getmastervolume") == name) ? cmd->Out()->GetF() : 0.0f;
        proto->RelCmd(cmd);
        return result;
    }

    kProbeAudioServer* server;
};

} // namespace

TEST_F(kAudioServer3Test, MasterVolumesPerCategory)
{
    // A new server starts every category at 1 with its flag set.
    for (int c = 0; c < kAudioServer3::NumCategorys; c++) {
        EXPECT_EQ(1.0f, this->server->GetMasterVolume(c));
        EXPECT_TRUE(this->server->IsVolumeDirty(c));
    }
    this->server->ClearDirty();
    // Set through the script command, only music changes and only its flag is set again.
    this->Call("setmastervolume", "music", 0.5f);
    EXPECT_EQ(0.5f, this->Call("getmastervolume", "music"));
    const char* others[] = { "effect", "speech", "ambient" };
    for (const char* other : others) {
        EXPECT_EQ(1.0f, this->Call("getmastervolume", other)) << other;
    }
    EXPECT_TRUE(this->server->IsVolumeDirty(kAudioServer3::Music));
    EXPECT_FALSE(this->server->IsVolumeDirty(kAudioServer3::Effect));

    kClass* cl = this->server->GetClass();
    // The same commands are reached by four-character id, and their proto strings list return
    // type, name and argument types: v none, s string, f float.
    EXPECT_STREQ("v_setmastervolume_sf", cl->FindCmdById(K_FOURCC('S', 'M', 'S', 'V'))->GetProtoDef());
    EXPECT_STREQ("f_getmastervolume_s", cl->FindCmdById(K_FOURCC('G', 'M', 'S', 'V'))->GetProtoDef());
    EXPECT_STREQ("v_reset_v", cl->FindCmdById(K_FOURCC('R', 'S', 'E', 'T'))->GetProtoDef());
}

TEST_F(kAudioServer3Test, CategoryNames)
{
    EXPECT_EQ(kAudioServer3::Effect, kAudioServer3::StringToCategory("effect"));
    EXPECT_EQ(kAudioServer3::Music, kAudioServer3::StringToCategory("music"));
    EXPECT_EQ(kAudioServer3::Speech, kAudioServer3::StringToCategory("speech"));
    EXPECT_EQ(kAudioServer3::Ambient, kAudioServer3::StringToCategory("ambient"));
    // Category names match case-sensitively, so "Music" is fatal.
    EXPECT_DEATH(kAudioServer3::StringToCategory("Music"), "kAudioServer3: Invalid category string 'Music'.");
    EXPECT_DEATH(this->Call("setmastervolume", "noise", 0.5f), "Invalid category string 'noise'");
    // Indices outside the category range, here 4 and -1, are fatal.
    EXPECT_DEATH(this->server->SetMasterVolume(4, 1.0f), "");
    EXPECT_DEATH(this->server->GetMasterVolume(-1), "");
}

TEST_F(kAudioServer3Test, ResetStopsOnlyPlayingSounds)
{
    kProbeSound* a = this->NewSound();
    kProbeSound* b = this->NewSound();
    ASSERT_TRUE(a->Load());
    ASSERT_TRUE(b->Load());
    a->playing = true;
    // Reset calls Stop only on sounds whose IsPlaying is true and leaves them loaded.
    this->Call("reset");
    EXPECT_EQ("stop ", a->log);
    EXPECT_EQ("", b->log);
    EXPECT_TRUE(a->IsLoaded());

    b->playing = true;
    // UpdateAllSounds updates only playing sounds, so a, stopped by Reset, is skipped.
    this->server->UpdateAllSounds();
    EXPECT_EQ("stop ", a->log);
    EXPECT_EQ("update ", b->log);
    a->Release();
    b->Release();
}

TEST_F(kAudioServer3Test, SceneProtocol)
{
    kProbeSound* s = this->NewSound();
    kListener3 listener;
    // BeginScene before Open is fatal, as are StartSound and UpdateListener outside a scene.
    EXPECT_DEATH(this->server->BeginScene(1.0), "");
    EXPECT_TRUE(this->server->Open());
    EXPECT_DEATH(this->server->StartSound(s), "");
    EXPECT_DEATH(this->server->UpdateListener(listener), "");
    EXPECT_TRUE(this->server->BeginScene(2.5));
    EXPECT_EQ(2.5, this->server->GetTime());
    EXPECT_TRUE(this->server->InBeginScene());
    // Scenes do not nest: a second BeginScene is fatal, and so is starting a null sound.
    EXPECT_DEATH(this->server->BeginScene(3.0), "");
    EXPECT_DEATH(this->server->StartSound(nullptr), "");
    this->server->StartSound(s);
    this->server->UpdateSound(s);
    this->server->StopSound(s);
    this->server->UpdateListener(listener);
    // The base plays nothing itself.
    EXPECT_EQ("", s->log);
    // The base server makes neither sounds nor sound resources.
    EXPECT_EQ(nullptr, this->server->NewSound());
    EXPECT_EQ(nullptr, this->server->NewSoundResource("x.wav"));
    this->server->EndScene();
    EXPECT_FALSE(this->server->InBeginScene());
    // EndScene outside a scene is fatal.
    EXPECT_DEATH(this->server->EndScene(), "");
    this->server->Close();
    EXPECT_FALSE(this->server->IsOpen());
    // After Close the server is still the registered instance.
    EXPECT_EQ(this->server, kAudioServer3::Instance());
    s->Release();
}

TEST_F(kAudioServer3Test, OnlyOneServer)
{
    // A second audio server is fatal while one exists.
    EXPECT_DEATH(this->kernel->New("kaudioserver3", "/sys/servers/audio2"), "");
}
