/*
 * Wraps an operating system file handle for reading and writing, first expanding each path through
 * kFileServer2::ManglePath so that assign prefixes work. Open must succeed before any other method
 * except Exists: those methods assert IsOpen, and Close restores the closed state the constructor
 * sets up. lineNumber restarts at zero on Open and counts the lines passed through PutS and GetS.
 * GetS reads ahead in chunks and then seeks back to just behind the line, so it shares one file
 * position with Read. GetInt and GetShort assemble little-endian values.
 */
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <cstring>

namespace
{

/// The access bits of a mode text: "r"/"R" read, "w"/"W" write.
int AccessOf(const char* accessMode)
{
    // Any other character, such as "b" or "+", adds nothing, so "rb" gives read access only and an
    // empty mode gives no access at all.
    int access = os::AccessNone;
    for (const char* c = accessMode; *c; c++) {
        if (*c == 'r' || *c == 'R') {
            access |= os::AccessRead;
        } else if (*c == 'w' || *c == 'W') {
            access |= os::AccessWrite;
        }
    }
    return access;
}

} // namespace

kFile::kFile() :
    lineNumber(0),
    isOpen(false),
    handle(os::InvalidFileHandle)
{
}

kFile::~kFile()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

bool kFile::Exists(const char* fileName) const
{
    k_assert(fileName != 0);
    const kString path = kFileServer2::Instance()->ManglePath(fileName);
    // Existence is tested by opening for reading, so a file that exists but cannot be read counts
    // as missing.
    const os::FileHandle h = os::OpenFile(path.Get(), os::AccessRead);
    if (h == os::InvalidFileHandle) {
        return false;
    }
    os::CloseFile(h);
    return true;
}

bool kFile::Open(const char* fileName, const char* accessMode)
{
    k_assert(!this->IsOpen());
    k_assert(fileName);
    k_assert(accessMode);
    const kString path = kFileServer2::Instance()->ManglePath(fileName);
    this->lineNumber = 0;
    this->handle = os::OpenFile(path.Get(), AccessOf(accessMode));
    if (this->handle == os::InvalidFileHandle) {
        return false;
    }
    this->isOpen = true;
    return true;
}

void kFile::Close()
{
    k_assert(this->IsOpen());
    os::CloseFile(this->handle);
    this->handle = os::InvalidFileHandle;
    this->isOpen = false;
}

int kFile::Write(const void* buffer, int numBytes)
{
    k_assert(this->IsOpen());
    return os::WriteFile(this->handle, buffer, numBytes);
}

int kFile::Read(void* buffer, int numBytes)
{
    k_assert(this->IsOpen());
    return os::ReadFile(this->handle, buffer, numBytes);
}

int kFile::Tell() const
{
    k_assert(this->IsOpen());
    return int(os::TellFile(this->handle));
}

bool kFile::Seek(int offset, kSeekType whence)
{
    k_assert(this->IsOpen());
    switch (whence) {
        case CURRENT: return os::SeekFile(this->handle, offset, os::SeekCurrent);
        case START:   return os::SeekFile(this->handle, offset, os::SeekStart);
        case END:     return os::SeekFile(this->handle, offset, os::SeekEnd);
    }
    // A whence outside the three listed values seeks nothing and answers false.
    return false;
}

bool kFile::Eof() const
{
    k_assert(this->IsOpen());
    // At or behind the end: a seek past the end must not leave read loops
    // running for ever.
    return os::FileEof(this->handle);
}

int kFile::GetSize() const
{
    k_assert(this->IsOpen());
    const int64_t size = os::FileSize(this->handle);
    // Sizes above the largest int are clamped, so any file of 2147483648 bytes or more reports
    // 2147483647.
    return size > 0x7fffffff ? 0x7fffffff : int(size);
}

uint64_t kFile::GetLastWriteTime() const
{
    k_assert(this->IsOpen());
    return os::FileWriteTime(this->handle);
}

int kFile::AppendFile(kFile* other)
{
    k_assert(other);
    // other must already be open, since GetSize asserts it. The read starts at other's current
    // position and goes through one buffer of the full size. An empty source appends nothing and
    // returns 0.
    const int numBytes = other->GetSize();
    if (numBytes <= 0) {
        return 0;
    }
    char* buffer = kNewArray(char, numBytes);
    k_assert(buffer);
    const int numBytesRead = other->Read(buffer, numBytes);
    // A short count is a full disk or a file that changed under us: report
    // it instead of ending the program.
    int numBytesWritten = 0;
    if (numBytesRead > 0) {
        numBytesWritten = this->Write(buffer, numBytesRead);
    }
    kDeleteArray(buffer);
    if (numBytesRead != numBytes || numBytesWritten != numBytesRead) {
        kPrintf("kFile::AppendFile(): only %d of %d bytes could be appended!\n",
                numBytesWritten, numBytes);
    }
    return numBytesWritten;
}

bool kFile::PutS(const char* buffer)
{
    k_assert(this->IsOpen());
    k_assert(buffer);
    const int len = int(strlen(buffer));
    // A short write fails without counting a line; the text is written as given, with no newline
    // added.
    if (this->Write(buffer, len) != len) {
        return false;
    }
    this->lineNumber++;
    return true;
}

bool kFile::GetS(char* buffer, int numChars)
{
    k_assert(this->IsOpen());
    k_assert(buffer);
    k_assert(numChars > 0);
    // start is where the line begins; the chunked reads below may run past the line's end, so the
    // position is set again from start once the line is found.
    const int start = this->Tell();
    // One past the last byte read so far; a zero there marks the end of the data.
    int dataEnd = 0;
    int lastRead = -1;
    int i;
    buffer[0] = 0;
    for (i = 0; i < numChars - 1; i++) {
        // Reads happen only when i reaches a multiple of 64, each one filling the next part of
        // buffer with at most 64 bytes and never beyond numChars - 1, so the chunks follow each
        // other without gaps.
        if (0 == (i % 64)) {
            int chunk = numChars - 1 - i;
            if (chunk > 64) {
                chunk = 64;
            }
            lastRead = this->Read(buffer + i, chunk);
            if (lastRead < 0) {
                lastRead = 0;
            }
            buffer[i + lastRead] = 0;
            dataEnd = i + lastRead;
            if (0 == lastRead) {
                if (0 == i) {
                    return false;
                }
                break;
            }
        }
        if (buffer[i] == '\n' || buffer[i] == 0) {
            break;
        }
    }
    if (i < numChars - 1) {
        buffer[i] = 0;
        // A line ended by the data stops right behind its last character.
        const int next = (i == dataEnd) ? start + i : start + i + 1;
        this->Seek(next, START);
        this->lineNumber++;
        return true;
    }
    // This is reached when no line end fits in the buffer: the text is cut to numChars - 1
    // characters and false is returned. The position stays behind the last chunk read, so the next
    // call continues with the rest of the line.
    buffer[numChars - 1] = 0;
    this->lineNumber++;
    return false;
}

int kFile::GetInt()
{
    uchar b[4] = { 0, 0, 0, 0 };
    // A failed or empty read gives 0. A read of 1 to 3 bytes leaves the missing high bytes at
    // zero, because b starts zeroed.
    if (this->Read(b, 4) <= 0) {
        return 0;
    }
    // Example: the bytes 01 02 00 00 assemble to 0x00000201, that is 513.
    return int(uint(b[0]) | (uint(b[1]) << 8) | (uint(b[2]) << 16) | (uint(b[3]) << 24));
}

short kFile::GetShort()
{
    uchar b[2] = { 0, 0 };
    if (this->Read(b, 2) <= 0) {
        return 0;
    }
    return short(ushort(uint(b[0]) | (uint(b[1]) << 8)));
}
