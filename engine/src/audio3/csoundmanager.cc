/*
 * Builds playable sounds from audio files on the manager's device. Create opens a reader chosen by
 * extension, checks that the file's wave format maps to plain PCM the layer supports, decodes a
 * file of unknown size into memory, then makes one buffer plus extra or duplicated buffers for the
 * other tracks and hands them all to a CSound, which fills the first and then drops the file.
 * CreateStream instead makes a single ring buffer of numChunks segments and hands the still open
 * file to a CStreamingSound for its later refills. On each failure path the reader is closed and
 * deleted, along with any buffers already made.
 */
#include "csoundmanager.h"
#include "csound.h"
#include "cstreamingsound.h"
#include "kmemaudiofile.h"
#include "audio3/koggfile.h"
#include "audio3/kwavfile.h"

#include <cctype>
#include <cstring>

namespace
{

/// The smallest static buffer.
const int MinStaticBytes = 150;

/// The layer's format of a wave format record; false when the record
/// holds no plain PCM.
bool ToLayerFormat(const kWaveFormat& wf, snd::Format& outFormat)
{
    // pcm starts true only for the plain tag; an extensible record with fewer than 22 extra bytes
    // keeps it false.
    bool pcm = (kWaveFormat::Pcm == wf.formatTag);
    // An extensible record names its sample format by a GUID whose first
    // field is the plain tag.
    if (kWaveFormat::Extensible == wf.formatTag && wf.GetExtraSize() >= 22) {
        const kArray<uchar>& x = wf.extraBytes;
        // The tag is read little-endian from extra bytes 6 to 9; the size check of at least 22
        // keeps index 9 in range.
        const uint subTag = uint(x[6]) | (uint(x[7]) << 8) | (uint(x[8]) << 16) | (uint(x[9]) << 24);
        pcm = (uint(kWaveFormat::Pcm) == subTag);
    }
    // The fields are written even when false is returned; callers read outFormat only on true.
    outFormat.channels = wf.channels;
    outFormat.samplesPerSec = int(wf.samplesPerSec);
    outFormat.bitsPerSample = wf.bitsPerSample;
    // The layer reads whole frames of channels x bits.
    const bool alignOk = (wf.blockAlign == wf.channels * (wf.bitsPerSample / 8));
    // Example: 2 channels at 16 bits pass only with a blockAlign of 4, and 1 channel at 8 bits
    // only with 1.
    return pcm && alignOk;
}

/// Opens the reader of a file; null (the reader deleted) when it fails.
kAudioFile* OpenAudioFile(const char* fileName)
{
    // An unknown extension ends in kError inside NewAudioFile, so only a failed Open reaches the
    // null return.
    kAudioFile* file = CSoundManager::NewAudioFile(fileName);
    // A reader whose Open failed is not open, so it is deleted without Close; the kAudioFile
    // destructor asserts a closed file.
    if (!file->Open(fileName)) {
        kDelete(file);
        return nullptr;
    }
    return file;
}

// Close runs only on an open reader, because Close asserts an open file and the destructor asserts
// a closed one.
void CloseAndDelete(kAudioFile* file)
{
    if (file->IsOpen()) {
        file->Close();
    }
    kDelete(file);
}

} // namespace

CSoundManager::CSoundManager() :
    device(nullptr)
{
}

CSoundManager::~CSoundManager()
{
    delete this->device;
}

// Deleting first keeps at most one device alive, and clearing the pointer keeps it off the deleted
// device while the factory runs.
snd::Result CSoundManager::OpenDevice()
{
    delete this->device;
    this->device = nullptr;
    return snd::Device::Open(this->device);
}

snd::Device* CSoundManager::GetDevice() const
{
    return this->device;
}

snd::Result CSoundManager::GetListener(snd::Listener*& outListener)
{
    // Without a device the listener is null and the result is NotInitialized.
    outListener = this->device ? this->device->GetListener() : nullptr;
    return this->device ? snd::Ok : snd::NotInitialized;
}

kAudioFile* CSoundManager::NewAudioFile(const char* fileName)
{
    // The extension runs from the last dot and is lowercased, so "a.WAV" gives ".wav"; with no
    // dot, or an extension of 8 or more characters with its dot, ext stays empty and nothing
    // matches.
    const char* dot = strrchr(fileName, '.');
    char ext[8] = { 0 };
    if (dot && strlen(dot) < sizeof(ext)) {
        for (int i = 0; dot[i]; i++) {
            ext[i] = char(tolower(uchar(dot[i])));
        }
    }
    if (0 == strcmp(ext, ".wav")) {
        return kNew(kWavFile);
    }
    if (0 == strcmp(ext, ".ogg")) {
        return kNew(kOggFile);
    }
    kError("Audio file format not supported: %s\n", fileName);
}

//------------------------------------------------------------------------------
snd::Result CSoundManager::Create(CSound*& outSound, const char* fileName, uint32_t flags, int numBuffers)
{
    // Cleared first, so every failure leaves the caller holding null.
    outSound = nullptr;
    if (!this->device) {
        return snd::NotInitialized;
    }
    if (!fileName || numBuffers < 1) {
        return snd::InvalidArg;
    }
    kAudioFile* file = OpenAudioFile(fileName);
    if (!file) {
        return snd::Fail;
    }
    snd::Format format;
    // Both the mapping to a plain PCM format and the layer's own support are needed.
    if (!ToLayerFormat(file->GetFormat(), format) || !snd::IsFormatSupported(format)) {
        kPrintf("CSoundManager::Create(): '%s' is in no format that can be played\n", fileName);
        CloseAndDelete(file);
        return snd::BadFormat;
    }
    // A file that cannot tell its decoded size is decoded whole, so the
    // buffer holds all of it.
    if (0 == file->GetSize()) {
        // The memory file decodes everything from the still open reader before that reader is
        // closed and deleted and file is replaced.
        kMemAudioFile* whole = kNew(kMemAudioFile);
        whole->DecodeWhole(file);
        CloseAndDelete(file);
        whole->Open(fileName);
        file = whole;
    }
    // Example: a 100-byte file still gets a 150-byte buffer, and FillBuffer repeats the data or
    // pads it with silence.
    const int size = (file->GetSize() > MinStaticBytes) ? file->GetSize() : MinStaticBytes;

    snd::BufferDesc desc;
    desc.caps = flags;
    desc.bytes = size;
    desc.format = format;
    // Every slot is nulled so the cleanup loop can delete all of them, made or not.
    snd::Buffer** buffers = kNewArray(snd::Buffer*, numBuffers);
    for (int i = 0; i < numBuffers; i++) {
        buffers[i] = nullptr;
    }
    // If the first buffer fails, only the array and the reader need freeing.
    snd::Result result = this->device->CreateBuffer(desc, buffers[0]);
    if (snd::Ok != result) {
        kMessage("CSoundManager::Create(): cannot make a buffer for '%s' (%s); "
                 "a stereo sound cannot be played as a 3D sound\n",
                 fileName, snd::ResultName(result));
        kDeleteArray(buffers);
        CloseAndDelete(file);
        return result;
    }
    // With CapsCtrlFx each track gets a buffer of its own, else a duplicate of buffers[0]; the
    // loop stops at the first failure.
    for (int i = 1; i < numBuffers && snd::Ok == result; i++) {
        if (flags & snd::CapsCtrlFx) {
            result = this->device->CreateBuffer(desc, buffers[i]);
            if (snd::Ok != result) {
                kPrintf("CSoundManager::Create(): CreateSoundBuffer (%s)\n", snd::ResultName(result));
            }
        } else {
            result = this->device->DuplicateBuffer(buffers[0], buffers[i]);
            if (snd::Ok != result) {
                kPrintf("CSoundManager::Create(): DuplicateSoundBuffer (%s)\n", snd::ResultName(result));
            }
        }
    }
    if (snd::Ok != result) {
        for (int i = 0; i < numBuffers; i++) {
            delete buffers[i];
        }
        kDeleteArray(buffers);
        CloseAndDelete(file);
        return result;
    }
    // The CSound constructor fills buffers[0] from the file, after which a static sound no longer
    // needs the reader.
    outSound = kNew(CSound)(buffers, size, numBuffers, file, flags);
    outSound->DropFile();
    return snd::Ok;
}

// Example: 4 chunks of 32768 bytes give a 131072-byte ring. Unlike Create, this runs no
// IsFormatSupported check, and the reader stays open for the stream's refills.
snd::Result CSoundManager::CreateStream(CStreamingSound*& outStreamingSound, const char* fileName, uint32_t flags,
                                        int numChunks, int chunkSize)
{
    k_assert(this->device);
    k_assert(fileName);
    outStreamingSound = nullptr;
    kAudioFile* file = OpenAudioFile(fileName);
    if (!file) {
        return snd::Fail;
    }
    snd::BufferDesc desc;
    desc.caps = flags;
    desc.bytes = numChunks * chunkSize;
    desc.segmentBytes = chunkSize;
    snd::Buffer* buffer = nullptr;
    // BadFormat is the starting value, so an unmappable format takes the failure path without
    // asking for a buffer.
    snd::Result result = snd::BadFormat;
    if (ToLayerFormat(file->GetFormat(), desc.format)) {
        result = this->device->CreateBuffer(desc, buffer);
    }
    if (snd::Ok != result) {
        kPrintf("CSoundManager::CreateStream(): cannot make a buffer for '%s' (%s)\n", fileName,
                snd::ResultName(result));
        CloseAndDelete(file);
        kError("CreateSoundBuffer");
    }
    outStreamingSound = kNew(CStreamingSound)(buffer, desc.bytes, file, chunkSize, flags);
    return snd::Ok;
}
