// The jukebox: requests applied by Update, stops first; the sound table's
// rows as engine sounds; unknown names; and the generated table on the
// audio server the game runs with.
#include "game/audio/jukebox.h"
#include "foundation/ptr.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmlspreadsheet.h"
#include "xml/kxmltable.h"
#include "game/audio/probeaudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Each test starts from a jukebox opened on a three-row table, the probe log emptied after Open so
// that it holds only the starts and stops the test itself asks for.
class JukeboxTest : public ProbeAudioFixture
{
protected:
    JukeboxTest()
    {
        // Rows are name, stream, tracks: "a" asks for two tracks, "b" for one, and "music" streams
        // while asking for four.
        this->UseTable({ { "a", "false", "2" }, { "b", "false", "1" }, { "music", "true", "4" } });
        this->box = kNew(Jukebox);
        EXPECT_TRUE(this->box->Open());
        this->ClearLog();
    }

    // Held by Ptr; setting it to 0 drops the last reference and runs the destructor, which the
    // close test relies on.
    Ptr<Jukebox> box;
};

} // namespace

TEST_F(JukeboxTest, EveryRowBecomesALoadedSoundAndAStreamGetsOneTrack)
{
    // Sounds keep row order, so "a" is 0 and "music" 2; FindSound matches case exactly, so "Music"
    // gives -1.
    ASSERT_EQ(3, this->box->GetNumSounds());
    EXPECT_EQ(0, this->box->FindSound("a"));
    EXPECT_EQ(2, this->box->FindSound("music"));
    EXPECT_EQ(-1, this->box->FindSound("Music"));
    kSound3* a = this->box->GetSound(0);
    EXPECT_TRUE(a->IsValid());
    // The file is UseTable's default "fx/" + name + ".wav" under the "sound:" assign; the Volume
    // column's 50 reads as 0.5.
    EXPECT_STREQ("sound:fx/a.wav", a->GetFilename().Get());
    EXPECT_FLOAT_EQ(0.5f, a->GetVolume());
    EXPECT_EQ(2, a->GetNumTracks());
    kSound3* music = this->box->GetSound(2);
    EXPECT_TRUE(music->GetStreaming());
    // A streaming row gets one track although its Tracks column says 4, while the plain row "a"
    // keeps its 2.
    EXPECT_EQ(1, music->GetNumTracks());
    // Opening the jukebox also makes it the singleton.
    EXPECT_EQ(&*this->box, Jukebox::Instance());
}

TEST_F(JukeboxTest, RequestsWaitForUpdateWhichStopsBeforeItStarts)
{
    // Play and Stop in one frame: the stop goes first, the sound plays.
    this->box->Play("a");
    // Play and Stop only queue requests: IsPlaying and the server's log stay unchanged until
    // Update.
    this->box->Stop("a");
    EXPECT_FALSE(this->box->IsPlaying("a"));
    EXPECT_TRUE(this->Log().empty());
    this->box->Update();
    // Update applies the stop before the start, so a Stop in the same frame cannot cancel the
    // Play.
    EXPECT_EQ((Strings{ "stop a", "start a" }), this->Log());
    EXPECT_TRUE(this->box->IsPlaying("a"));

    // Two plays in a frame start once; IsPlaying tells the state before.
    this->ClearLog();
    this->box->Play("b");
    // Duplicate plays within one frame reach the server as one start.
    this->box->Play("b");
    EXPECT_FALSE(this->box->IsPlaying("b"));
    this->box->Update();
    EXPECT_EQ((Strings{ "start b" }), this->Log());

    // Requests are spent by the update that applied them.
    this->ClearLog();
    this->box->Update();
    EXPECT_TRUE(this->Log().empty());

    // Stopping "a" leaves "b" playing: requests act on their own name only.
    this->box->Stop("a");
    this->box->Update();
    EXPECT_FALSE(this->box->IsPlaying("a"));
    EXPECT_TRUE(this->box->IsPlaying("b"));
}

TEST_F(JukeboxTest, StopAllSilencesEverySoundAndKeepsPendingRequests)
{
    this->box->Play("a");
    this->box->Update();
    this->box->Play("b");
    // StopAll acts at once on playing sounds, while the queued Play of "b" still waits and starts
    // at the next Update.
    this->box->StopAll();
    EXPECT_FALSE(this->box->IsPlaying("a"));
    this->box->Update();
    EXPECT_TRUE(this->box->IsPlaying("b"));
}

TEST_F(JukeboxTest, AnUnknownNameIsIgnoredWithOneLogLine)
{
    this->kernel.log.Clear();
    // Six requests for one unknown name over three frames; with find and rfind below this shows
    // the warning is written once only.
    for (int i = 0; i < 3; i++) {
        this->box->Play("nosuch");
        this->box->Stop("nosuch");
        EXPECT_FALSE(this->box->IsPlaying("nosuch"));
    }
    this->box->Play("a");
    this->box->Update();
    // The unknown requests reach the server as nothing: only the start of "a" is logged.
    EXPECT_EQ((Strings{ "start a" }), this->Log());
    const std::string& text = this->kernel.log.GetText();
    const std::string line = "Jukebox: no sound 'nosuch'";
    ASSERT_NE(std::string::npos, text.find(line));
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(JukeboxTest, CloseReleasesTheSoundsAndTheDestructorCloses)
{
    this->box->Close();
    EXPECT_FALSE(this->box->IsOpen());
    // Close releases every sound, and a second Open loads all three rows again.
    EXPECT_EQ(0, this->box->GetNumSounds());
    EXPECT_TRUE(this->box->Open());
    EXPECT_EQ(3, this->box->GetNumSounds());
    this->box = 0;
    EXPECT_FALSE(Jukebox::HasInstance());
}

using JukeboxDeathTest = ProbeAudioFixture;

TEST_F(JukeboxDeathTest, BrokenTablesAndASecondJukeboxAreFatal)
{
    Ptr<Jukebox> box = kNew(Jukebox);
    // Constructing a second jukebox while one exists trips the singleton assertion.
    EXPECT_DEATH(kNew(Jukebox), "0 == Singleton");
    // The fourth value replaces the default file name with an empty one.
    this->UseTable({ { "a", "false", "1", "" } });
    EXPECT_DEATH(box->Open(), "sound 'a' has no filename!");
    this->UseTable({});
    // An empty table still has its header row, so numRows is 1 and the check wants more than one
    // row.
    EXPECT_DEATH(box->Open(), "numRows > 1");
    // With "data:" at a folder without tables, the table file itself is missing.
    kFileServer2::Instance()->SetAssign("data", (this->dir.Path() + "/nothing/").c_str());
    EXPECT_DEATH(box->Open(), "failed to open file '.*/nothing/tables/sound.xml'");
}

//------------------------------------------------------------------------------
// The generated table with its generated sounds on the game's own audio
// server and the sound device the machine has (OpenAL Soft's null device
// here).
TEST(JukeboxGeneratedTable, OpensWithEveryRowLoaded)
{
    // Runs the game's own sound server from its package instead of the probe fixture.
    kTestKernel kernel;
    kernel.log.Mute();
    kAddModules(kernel.Get(), kResourceClasses);
    kAddModules(kernel.Get(), kAudio3Classes);
    kDSoundPackage(kernel.Get());
    kRoot* rs = kernel->New("kresourceserver", "/sys/servers/resource");
    kAudioServer3* audio = static_cast<kAudioServer3*>(kernel->New("kdsoundserver3", "/sys/servers/audio"));
    kFileServer2* fs = kFileServer2::Instance();
    fs->SetAssign("data", KESTREL_SOURCE_DIR "/data/");
    fs->SetAssign("sound", KESTREL_SOURCE_DIR "/export/sound/");
    ASSERT_TRUE(audio->Open());

    kXmlSpreadSheet sheet;
    sheet.SetFilename(Jukebox::TableFileName);
    ASSERT_TRUE(sheet.Open());
    // The first row is the header, so the sound count is the row count minus 1.
    const int rows = sheet.TableAt(0)->NumRows() - 1;
    sheet.Close();
    {
        Ptr<Jukebox> box = kNew(Jukebox);
        ASSERT_TRUE(box->Open());
        ASSERT_EQ(rows, box->GetNumSounds());
        for (int i = 0; i < box->GetNumSounds(); i++) {
            EXPECT_TRUE(box->GetSound(i)->IsValid()) << box->GetSound(i)->GetName();
        }
        // The play happens inside a scene of the real server.
        audio->BeginScene(0.0);
        box->Play("button_select");
        box->Update();
        EXPECT_TRUE(box->IsPlaying("button_select"));
        box->StopAll();
        EXPECT_FALSE(box->IsPlaying("button_select"));
        audio->EndScene();
    }
    audio->Close();
    audio->Release();
    rs->Release();
}
