/*
 * Reads the PCM bytes of a RIFF WAVE file. Open opens the file, and ReadFormat takes the format
 * and data range from kReadRiffWave. Reset seeks to the first data byte and sets dataLeft to the
 * data size. Read then hands out bytes until dataLeft runs out, so reads never go past the data
 * chunk.
 */
#include "audio3/kwavfile.h"
#include "kriffwave.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

kWavFile::kWavFile() :
    file(nullptr),
    dataOffset(0),
    dataLeft(0),
    dataSize(0)
{
}

kWavFile::~kWavFile()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

bool kWavFile::Open(const char* fileName)
{
    k_assert(!this->IsOpen());
    k_assert(fileName && fileName[0]);
    this->fileName = fileName;
    this->file = kFileServer2::Instance()->NewFileObject();
    if (!this->file->Open(fileName, "rb")) {
        this->file->Release();
        this->file = nullptr;
        kError("kWavFile::Open(): failed to open file '%s'!", fileName);
    }
    if (!this->ReadFormat()) {
        this->file->Release();
        this->file = nullptr;
        kError("kWavFile::Open(): not a wav file (%s)!", fileName);
    }
    this->isOpen = true;
    // Places the file at the first data byte so the first Read returns samples.
    this->Reset();
    return true;
}

bool kWavFile::ReadFormat()
{
    k_assert(this->file);
    kRiffWaveLayout layout;
    if (kRiffWaveOk != kReadRiffWave(this->file, layout)) {
        return false;
    }
    // Logs a file that holds less data than its header claims; only the bytes it holds are read.
    if (layout.declaredDataSize > uint(layout.dataSize)) {
        kPrintf("kWavFile::ReadFormat(): '%s' holds %d of the %u data bytes it declares\n",
                this->fileName.Get(), layout.dataSize, layout.declaredDataSize);
    }
    this->format = layout.format;
    this->dataOffset = layout.dataOffset;
    this->dataSize = layout.dataSize;
    return true;
}

void kWavFile::Close()
{
    k_assert(this->IsOpen());
    k_assert(this->file);
    this->file->Release();
    this->file = nullptr;
    this->format = kWaveFormat();
    this->isOpen = false;
}

int kWavFile::Read(void* buffer, int bytesToRead)
{
    k_assert(this->IsOpen());
    k_assert(this->file);
    k_assert(buffer);
    k_assert(bytesToRead > 0);
    // Requests are cut to what is left: with 300 bytes left and 4096 asked, 300 are read.
    const int wanted = (bytesToRead < this->dataLeft) ? bytesToRead : this->dataLeft;
    if (wanted <= 0) {
        return 0;
    }
    const int got = this->file->Read(buffer, wanted);
    // A file that shrank under us ends the data where it ends.
    this->dataLeft = (got == wanted) ? this->dataLeft - got : 0;
    return (got > 0) ? got : 0;
}

bool kWavFile::Reset()
{
    k_assert(this->IsOpen());
    // Cleared first so that a failed seek leaves Read returning 0.
    this->dataLeft = 0;
    if (!this->file->Seek(this->dataOffset, kFile::START)) {
        return false;
    }
    this->dataLeft = this->dataSize;
    return true;
}

int kWavFile::GetSize() const
{
    k_assert(this->IsOpen());
    // The bytes the file holds, which may be fewer than the chunk declares.
    return this->dataSize;
}

const kWaveFormat& kWavFile::GetFormat() const
{
    return this->format;
}
