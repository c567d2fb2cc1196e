/*
 * Holds a fully decoded copy of another audio file. DecodeWhole reads the source to its end into a
 * growing buffer and copies its format. Open, Read and Reset then serve bytes from that buffer
 * through readPos, as if it were a file.
 */
#include "kmemaudiofile.h"

#include <cstring>

namespace
{

const int DecodeBytes = 65536;

} // namespace

kMemAudioFile::kMemAudioFile() :
    readPos(0)
{
}

kMemAudioFile::~kMemAudioFile()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

void kMemAudioFile::DecodeWhole(kAudioFile* source)
{
    k_assert(source && source->IsOpen());
    this->format = source->GetFormat();
    this->data.Reset();
    char* chunk = kNewArray(char, DecodeBytes);
    int size = 0;
    for (;;) {
        const int got = source->Read(chunk, DecodeBytes);
        if (got <= 0) {
            break;
        }
        // Capacity doubles until the new chunk fits: with 65536 bytes held and 65536 more read, it
        // goes to 131072.
        if (size + got > this->data.Capacity()) {
            int capacity = this->data.Capacity();
            while (capacity < size + got) {
                capacity *= 2;
            }
            this->data.Resize(capacity);
        }
        // Copies the chunk into bytes size through size + got - 1 of the buffer.
        this->data.Set(chunk, size, size + got - 1);
        size += got;
    }
    kDeleteArray(chunk);
}

bool kMemAudioFile::Open(const char* fileName)
{
    kAudioFile::Open(fileName);
    this->readPos = 0;
    return true;
}

int kMemAudioFile::Read(void* buffer, int bytesToRead)
{
    k_assert(this->IsOpen());
    k_assert(buffer && bytesToRead > 0);
    const int left = this->data.Size() - this->readPos;
    // Reads stop at the end of the data. With 10000 bytes held, readPos at 9000 and 4096 asked,
    // 1000 bytes are copied; once at the end, 0 is returned.
    const int n = (bytesToRead < left) ? bytesToRead : left;
    if (n > 0) {
        memcpy(buffer, this->data.Data() + this->readPos, size_t(n));
        this->readPos += n;
    }
    return (n > 0) ? n : 0;
}

bool kMemAudioFile::Reset()
{
    k_assert(this->IsOpen());
    this->readPos = 0;
    return true;
}

int kMemAudioFile::GetSize() const
{
    k_assert(this->IsOpen());
    return this->data.Size();
}

const kWaveFormat& kMemAudioFile::GetFormat() const
{
    return this->format;
}
