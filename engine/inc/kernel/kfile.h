#ifndef K_FILE_H
#define K_FILE_H
//------------------------------------------------------------------------------
/**
    @class kFile
    One open file. File objects come from the file server's NewFileObject,
    start closed and are freed through Release; every name given to Open or
    Exists passes through the file server's ManglePath, so assigns work.

    Open modes: "r" asks for reading, "w" for writing, other letters are
    ignored. Write access creates the file or empties it; without it the file
    must exist. A folder never opens as a file. Platform failures show only
    in the results; operations on a closed file are assertion failures.
*/
#include "kernel/ktypes.h"
#include "kernel/krefcounted.h"
#include "platform/os/osfile.h"

class kFile : public kRefCounted
{
public:
    /// Seek origins; other values are refused by disk files.
    enum kSeekType : int
    {
        CURRENT = 0,
        START = 1,
        END = 2,
    };

    kFile();

    /// True when the file can be opened for reading; the object stays closed.
    virtual bool Exists(const char* fileName) const;
    virtual bool Open(const char* fileName, const char* accessMode);
    virtual void Close();
    /// Bytes written.
    virtual int Write(const void* buffer, int numBytes);
    /// Bytes read; fewer at the end of the file, 0 beyond it.
    virtual int Read(void* buffer, int numBytes);
    virtual int Tell() const;
    /// False when the platform refuses; positions beyond the end are allowed.
    virtual bool Seek(int offset, kSeekType whence);
    /// True when the position is at or behind the end.
    virtual bool Eof() const;
    virtual int GetSize() const;
    /// 100-nanosecond steps since 1601, 0 when unknown.
    virtual uint64_t GetLastWriteTime() const;
    /// Copies the whole of another open file (from its start) to this one;
    /// returns the bytes appended.
    virtual int AppendFile(kFile* other);

    //--- helpers over the operations above -----------------------------------
    /// Writes the text as it is (no line end added).
    bool PutS(const char* buffer);
    /// Reads one line into buffer, without its "\n"; false when nothing is
    /// left or the line does not fit in numChars - 1 characters.
    bool GetS(char* buffer, int numChars);
    /// A little-endian 32-bit value; 0 when nothing could be read.
    int GetInt();
    /// A little-endian 16-bit value; 0 when nothing could be read.
    short GetShort();
    bool IsOpen() const;
    /// Lines read with GetS or written with PutS since Open.
    ushort GetLineNumber() const;

protected:
    /// Closes the file when it is still open.
    ~kFile() override;

    ushort lineNumber;
    bool isOpen;

private:
    os::FileHandle handle;
};

//------------------------------------------------------------------------------
inline bool kFile::IsOpen() const
{
    return this->isOpen;
}

inline ushort kFile::GetLineNumber() const
{
    return this->lineNumber;
}

#endif
