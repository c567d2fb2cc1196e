#ifndef TOLL_TEST_AUDIO_AUDIOFIXTURE_H
#define TOLL_TEST_AUDIO_AUDIOFIXTURE_H
//------------------------------------------------------------------------------
/**
    The audio layer tests' world: a kernel with the resource server and the
    engine audio server on a loopback device (or on none, for the silent
    path), "sound:" and "proj:" in a temporary folder, an open message
    server and a closed framework audio server. SoundTable writes a sound
    table of the standard columns; Frame runs one audio frame as the game
    state does.
*/
#include "audio/server.h"
#include "audio3/kaudio3classes.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "foundation/ptr.h"
#include "kernel/kfileserver2.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/server.h"
#include "platform/sound/snddevice.h"
#include "resource/kresourceclasses.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"
#include "content/kwavwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace audiofixture
{

inline snd::Result Loopback(snd::Device*& outDevice)
{
    return snd::Device::OpenLoopback(22050, outDevice);
}

inline snd::Result NoDevice(snd::Device*& outDevice)
{
    outDevice = nullptr;
    return snd::NoDevice;
}

/// The columns of a sound table row, in the order of SoundTable.
struct Row
{
    Row(const std::string& n, const std::string& f) : name(n), file(f) {}

    std::string name;
    std::string file;
    std::string file2;
    std::string file3;
    std::string volume = "100";
    std::string ambient = "no";
    std::string stream = "no";
    std::string loop = "no";
    std::string pri = "0";
    std::string category = "effect";
    std::string tracks = "1";
    std::string minDist = "1";
    std::string maxDist = "100";
};

} // namespace audiofixture

class AudioFixture : public ::testing::Test
{
protected:
    explicit AudioFixture(snd::Device::Factory device = audiofixture::Loopback)
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kResourceClasses);
        kAddModules(this->kernel.Get(), kAudio3Classes);
        kDSoundPackage(this->kernel.Get());
        this->resourceServer = this->kernel->New("kresourceserver", "/sys/servers/resource");
        snd::Device::SetFactory(device);
        this->engineServer = static_cast<kAudioServer3*>(this->kernel->New("kdsoundserver3", "/sys/servers/audio"));
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("sound", (this->dir.Path() + "/").c_str());
        fs->SetAssign("proj", (this->dir.Path() + "/").c_str());
        this->msgServer.Create();
        this->msgServer->Open(kNew(Message::MsgFactory));
        this->server.Create();
    }
    ~AudioFixture() override
    {
        if (this->server->IsOpen()) {
            this->server->Close();
        }
        this->server = 0;
        this->msgServer->Close();
        this->msgServer = 0;
        this->engineServer->Release();
        this->resourceServer->Release();
        snd::Device::SetFactory(nullptr);
    }

    /// A short mono tone below "sound:".
    void Wav(const std::string& name)
    {
        std::vector<float> samples(2205);
        for (size_t i = 0; i < samples.size(); i++) {
            samples[i] = (i % 20 < 10) ? 0.25f : -0.25f;
        }
        ASSERT_TRUE(kWavWriter::Write((this->dir / name).c_str(), samples.data(), int(samples.size()), 1, 22050));
    }
    /// Writes "sound.xml" with the columns Name, File, File2, File3,
    /// Volume, Ambient, Stream, Loop, Pri, Category, Tracks, MinDist,
    /// MaxDist; returns its path.
    std::string SoundTable(const std::vector<audiofixture::Row>& rows)
    {
        kSpreadsheetWriter w;
        w.Sheet("Sounds").Row({"Name", "File", "File2", "File3", "Volume", "Ambient", "Stream", "Loop", "Pri",
                               "Category", "Tracks", "MinDist", "MaxDist"});
        for (const audiofixture::Row& r : rows) {
            w.Row({r.name, r.file, r.file2, r.file3, r.volume, r.ambient, r.stream, r.loop, r.pri, r.category,
                   r.tracks, r.minDist, r.maxDist});
        }
        const std::string path = this->dir / "sound.xml";
        EXPECT_TRUE(w.Save(path));
        return path;
    }
    /// Opens the server with a bank of the rows.
    void OpenWith(const std::vector<audiofixture::Row>& rows)
    {
        ASSERT_TRUE(this->server->Open());
        Ptr<Audio::WaveBank> bank = kNew(Audio::WaveBank);
        bank->SetFilename(this->SoundTable(rows).c_str());
        ASSERT_TRUE(bank->Open());
        bank->CloseTable();
        this->server->SetWaveBank(bank);
    }
    /// One audio frame at a time; game runs between begin and end.
    void Frame(double time, const std::function<void()>& game = nullptr)
    {
        this->server->SetTime(time);
        this->server->BeginScene();
        if (game) {
            game();
        }
        this->server->EndScene();
    }
    /// Broadcasts a play-sound message.
    void BroadcastPlaySound(const char* name, const vector3& pos, float volume)
    {
        Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(Message::PlaySound);
        msg->SetString(0, name);
        msg->SetFloat(1, pos.x);
        msg->SetFloat(2, pos.y);
        msg->SetFloat(3, pos.z);
        for (int i = 4; i < 7; i++) {
            msg->SetFloat(i, 0.0f);
        }
        msg->SetFloat(7, volume);
        msg->SetInt(8, 0);
        this->msgServer->Broadcast(msg);
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kRoot* resourceServer;
    kAudioServer3* engineServer;
    Ptr<Message::Server> msgServer;
    Ptr<Audio::Server> server;
};

/// The fixture on a machine without a sound device.
class SilentAudioTest : public AudioFixture
{
protected:
    SilentAudioTest() : AudioFixture(audiofixture::NoDevice) {}
};

#endif
