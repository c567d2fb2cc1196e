/*
 * Holds the single jukebox, which loads every row of the sound table after the header into one
 * kSound3 each and keeps those sounds together with parallel play and stop request flags. Open
 * must come before any lookup, since FindSound asserts that the jukebox is open. Play and Stop
 * only mark a sound's index, and Update carries out all marked stops and then all marked plays
 * through the audio server. IsPlaying asks the sound directly, and StopAll resets the audio
 * server. Close releases the sounds; the destructor calls it if the jukebox is still open.
 */
#include "game/audio/jukebox.h"
#include "audio3/kaudioserver3.h"
#include "xml/kxmlspreadsheet.h"
#include "xml/kxmltable.h"

#include <cstring>

TOLL_IMPLEMENT_RTTI(Jukebox, Foundation::RefCounted)

namespace
{
/// The text of a cell the table leaves empty.
const char* const UnsetCell = "<invalid>";
}

Jukebox* Jukebox::Singleton = 0;
const char* Jukebox::TableFileName = "data:tables/sound.xml";

//------------------------------------------------------------------------------
Jukebox::Jukebox() :
    isOpen(false)
{
    // Only one Jukebox may exist at a time, and Instance asserts that one does.
    k_assert2(0 == Singleton, "0 == Singleton");
    Singleton = this;
}

Jukebox::~Jukebox()
{
    // Destroying an open jukebox closes it first, which releases its sounds.
    if (this->isOpen) {
        this->Close();
    }
    Singleton = 0;
}

Jukebox*
Jukebox::Instance()
{
    k_assert2(0 != Singleton, "0 != Jukebox::Singleton");
    return Singleton;
}

bool
Jukebox::HasInstance()
{
    return 0 != Singleton;
}

//------------------------------------------------------------------------------
bool
Jukebox::Open()
{
    k_assert(!this->isOpen);
    if (!this->ParseSoundTable()) {
        return false;
    }
    this->isOpen = true;
    // The audio server is reset after loading so that nothing is playing when the table's sounds
    // become available.
    this->StopAll();
    return true;
}

void
Jukebox::Close()
{
    k_assert(this->isOpen);
    // Empty entries are skipped.
    for (int i = 0; i < this->sounds.Size(); i++) {
        if (this->sounds[i].IsValid()) {
            this->sounds[i]->Release();
        }
    }
    this->sounds.Delete();
    this->playRequests.Delete();
    this->stopRequests.Delete();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
bool
Jukebox::ParseSoundTable()
{
    kXmlSpreadSheet sheet;
    sheet.SetFilename(TableFileName);
    if (!sheet.Open()) {
        kError("Jukebox: failed to load '%s'", TableFileName);
        return false;
    }
    // Row 0 is the header, so a table needs at least two rows to hold any sound.
    if (sheet.NumTables() < 1 || sheet.TableAt(0)->NumRows() <= 1) {
        kError("Jukebox: '%s' holds no sound (numRows > 1)", TableFileName);
        return false;
    }
    const kXmlTable& table = *sheet.TableAt(0);
    // Table row r becomes index r - 1 in all three arrays, which always have the same size.
    const int n = table.NumRows() - 1;
    this->sounds.SetSize(n);
    this->playRequests.SetSize(n);
    this->stopRequests.SetSize(n);
    this->playRequests.Fill(false);
    this->stopRequests.Fill(false);
    kAudioServer3* audio = kAudioServer3::Instance();
    for (int row = 1; row <= n; row++) {
        kSound3* snd = audio->NewSound();
        k_assert(snd);
        const kString& name = table.Cell(row, "Name").AsString();
        snd->SetName(name.Get());
        const bool streamed = table.Cell(row, "Stream").AsBool();
        snd->SetAmbient(table.Cell(row, "Ambient").AsBool());
        snd->SetStreaming(streamed);
        snd->SetLooping(table.Cell(row, "Loop").AsBool());
        snd->SetPriority(table.Cell(row, "Pri").AsInt());
        // The table's volume is a percentage: 80 becomes 0.8.
        snd->SetVolume(table.Cell(row, "Volume").AsFloat() * 0.01f);
        snd->SetCategory(kAudioServer3::StringToCategory(table.Cell(row, "Category").AsString().Get()));
        snd->SetMinDist(table.Cell(row, "MinDist").AsFloat());
        snd->SetMaxDist(table.Cell(row, "MaxDist").AsFloat());
        // A streamed sound always gets one track; the Tracks column is read only for the others.
        snd->SetNumTracks(streamed ? 1 : table.Cell(row, "Tracks").AsInt());
        const kString& file = table.Cell(row, "File").AsString();
        // A missing file name fails the whole parse, so Open returns false.
        if (file.IsEmpty() || file == UnsetCell) {
            snd->Release();
            kError("Jukebox::ParseSoundTable(): sound '%s' has no filename!", name.Get());
            return false;
        }
        // The file name is taken under the sound: assign; for example, "x.wav" becomes
        // "sound:x.wav".
        kString path = "sound:";
        path.Append(file);
        snd->SetFilename(path);
        k_assert(!snd->IsValid());
        const bool loaded = snd->Load();
        k_assert2(loaded, path.Get());
        this->sounds[row - 1] = snd;
    }
    sheet.Close();
    return true;
}

//------------------------------------------------------------------------------
int
Jukebox::FindSound(const char* name) const
{
    k_assert(this->isOpen);
    k_assert(name);
    // The search is linear by name; when names repeat, the first row wins.
    for (int i = 0; i < this->sounds.Size(); i++) {
        if (0 == strcmp(this->sounds[i]->GetName(), name)) {
            return i;
        }
    }
    return -1;
}

/// Unknown names would index outside the request arrays: they are dropped,
/// with one log line per name.
int
Jukebox::FindRequested(const char* name)
{
    const int index = this->FindSound(name);
    // insert succeeds only the first time a name is seen, so a repeated unknown name is logged
    // just once.
    if (-1 == index && this->reportedNames.insert(name).second) {
        kPrintf("Jukebox: no sound '%s' in '%s', ignored\n", name, TableFileName);
    }
    return index;
}

void
Jukebox::Play(const char* name)
{
    k_assert(name);
    const int index = this->FindRequested(name);
    if (-1 != index) {
        // The request is only queued; nothing starts until Update.
        this->playRequests[index] = true;
    }
}

void
Jukebox::Stop(const char* name)
{
    k_assert(name);
    const int index = this->FindRequested(name);
    if (-1 != index) {
        this->stopRequests[index] = true;
    }
}

bool
Jukebox::IsPlaying(const char* name)
{
    k_assert(name);
    const int index = this->FindRequested(name);
    // This reads the sound's own state, so a Play queued since the last Update does not yet count
    // as playing.
    return -1 != index && this->sounds[index]->IsPlaying();
}

//------------------------------------------------------------------------------
void
Jukebox::Update()
{
    kAudioServer3* audio = kAudioServer3::Instance();
    // Stops are applied before plays, so a sound both stopped and played in one frame ends up
    // started.
    for (int i = 0; i < this->stopRequests.Size(); i++) {
        if (this->stopRequests[i]) {
            audio->StopSound(this->sounds[i].Get());
            this->stopRequests[i] = false;
        }
    }
    for (int i = 0; i < this->playRequests.Size(); i++) {
        if (this->playRequests[i]) {
            audio->StartSound(this->sounds[i].Get());
            this->playRequests[i] = false;
        }
    }
}

void
Jukebox::StopAll()
{
    // This resets the whole audio server, not just the jukebox's sounds, and leaves queued
    // requests in place to apply at the next Update.
    kAudioServer3::Instance()->Reset();
}

kSound3*
Jukebox::GetSound(int index) const
{
    // There is no range check here: the index must lie between 0 and the sound count minus 1.
    return this->sounds[index].Get();
}
