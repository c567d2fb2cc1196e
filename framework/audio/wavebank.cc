/*
 * Builds the bank of named waves from the first worksheet of a sound table. Open reads each data
 * row into a WaveResource that holds the row's volume and one loaded engine sound per file column
 * given, and CreateVariant makes and loads each sound from the row's settings. Lookups by name run
 * linearly over the waves in table order. A name given twice is reported as an error naming the
 * file.
 */
#include "audio/wavebank.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmltable.h"

TOLL_IMPLEMENT_RTTI(Audio::WaveBank, Foundation::RefCounted)

namespace Audio
{

namespace
{
/// The variant columns after "File"; each is optional.
const char* const ExtraFileColumns[] = { "File2", "File3", "File4" };
/// The text of a cell that holds no data.
const char* const NoData = "<invalid>";
}

//------------------------------------------------------------------------------
WaveBank::WaveBank() :
    resources(128, 128)
{
}

//------------------------------------------------------------------------------
WaveBank::~WaveBank()
{
}

//------------------------------------------------------------------------------
void
WaveBank::SetFilename(const kString& name)
{
    if (name.IsEmpty()) {
        kError("Audio::WaveBank::SetFilename(): got no filename!");
    }
    this->filename = name;
}

//------------------------------------------------------------------------------
bool
WaveBank::Open()
{
    k_assert(!this->filename.IsEmpty());
    this->spreadSheet.SetFilename(this->filename);
    if (!this->spreadSheet.Open()) {
        kError("Audio::WaveBank::Open(): failed to load '%s'", this->filename.Get());
    }
    // Row 0 holds the titles, so the first worksheet must have at least one row; waves start at
    // row 1.
    if (this->spreadSheet.NumTables() < 1 || this->spreadSheet.TableAt(0)->NumRows() < 1) {
        kError("Audio::WaveBank::Open(): '%s' has no title row", this->filename.Get());
    }
    const kXmlTable& table = *this->spreadSheet.TableAt(0);
    // A table with only the title row needs no "File" column and yields an empty bank.
    if (table.NumRows() > 1 && !table.HasColumn("File")) {
        kError("Audio::WaveBank::Open(): '%s' has no column 'File'", this->filename.Get());
    }
    for (int row = 1; row < table.NumRows(); row++) {
        Ptr<WaveResource> wave = kNew(WaveResource);
        wave->SetName(table.Cell(row, "Name").AsString());
        // This check runs before AddResource, whose own assertion would catch the duplicate
        // without naming the file.
        if (this->FindResource(wave->GetName())) {
            kError("Audio::WaveBank::Open(): '%s' names the wave '%s' twice", this->filename.Get(),
                   wave->GetName().Get());
        }
        // "File" is always read; an extra column adds a variant only when the column exists and
        // its cell's text is not the no-data text.
        wave->AddVariant(this->CreateVariant(table, row, "File"));
        for (const char* column : ExtraFileColumns) {
            if (table.HasColumn(column) && table.Cell(row, column).AsString() != NoData) {
                wave->AddVariant(this->CreateVariant(table, row, column));
            }
        }
        // The table gives per cent, so 75 becomes a volume of 0.75.
        wave->SetVolume(table.Cell(row, "Volume").AsFloat() * 0.01f);
        this->AddResource(wave);
    }
    return true;
}

//------------------------------------------------------------------------------
kSound3*
WaveBank::CreateVariant(const kXmlTable& table, int row, const char* fileColumn) const
{
    const kString& name = table.Cell(row, "Name").AsString();
    kString file = "sound:";
    // A cell "door.wav" becomes "sound:door.wav", which the file server resolves through its
    // assigns.
    file.Append(table.Cell(row, fileColumn).AsString());
    // The existence check comes before the load, so a missing file is reported apart from one that
    // fails to load.
    if (!kFileServer2::Instance()->FileExists(file)) {
        kError("Audio::WaveBank::Open(): '%s': the file '%s' of wave '%s' does not exist", this->filename.Get(),
               file.Get(), name.Get());
    }
    kSound3* sound = kAudioServer3::Instance()->NewSound();
    k_assert(sound);
    sound->SetName(name.Get());
    sound->SetFilename(file);
    sound->SetAmbient(table.Cell(row, "Ambient").AsBool());
    sound->SetStreaming(table.Cell(row, "Stream").AsBool());
    sound->SetLooping(table.Cell(row, "Loop").AsBool());
    sound->SetPriority(table.Cell(row, "Pri").AsInt());
    sound->SetCategory(kAudioServer3::StringToCategory(table.Cell(row, "Category").AsString().Get()));
    sound->SetNumTracks(table.Cell(row, "Tracks").AsInt());
    sound->SetMinDist(table.Cell(row, "MinDist").AsFloat());
    sound->SetMaxDist(table.Cell(row, "MaxDist").AsFloat());
    // Every variant is loaded here, when the bank opens, rather than when it first plays.
    if (!sound->Load()) {
        kError("Audio::WaveBank::Open(): '%s': the file '%s' of wave '%s' does not load", this->filename.Get(),
               file.Get(), name.Get());
    }
    return sound;
}

//------------------------------------------------------------------------------
void
WaveBank::CloseTable()
{
    // A table that is already closed is left alone, so a second call does nothing.
    if (this->spreadSheet.IsOpen()) {
        this->spreadSheet.Close();
    }
}

//------------------------------------------------------------------------------
WaveResource*
WaveBank::FindResource(const kString& name) const
{
    for (int i = 0; i < this->resources.Size(); i++) {
        // The names are compared exactly and the first match wins; AddResource keeps names unique.
        if (this->resources[i]->GetName() == name) {
            return this->resources[i].get();
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
void
WaveBank::AddResource(WaveResource* wave)
{
    k_assert(wave);
    // With duplicate names, FindResource would only ever return the first.
    k_assert(!this->FindResource(wave->GetName()));
    this->resources.Append(Ptr<WaveResource>(wave));
}

} // namespace Audio
