#ifndef K_CONTENTFILE_H
#define K_CONTENTFILE_H
//------------------------------------------------------------------------------
/**
    @class kContentFile
    A file that a generator writes. The bytes go to "<name>.tmp" beside it,
    and only Commit puts them under the real name, so a generator that fails
    or is stopped half-way never leaves a broken file that a build would take
    for finished. Missing folders of the name are created; an uncommitted
    file is removed when the object goes away. Names may hold assigns.
    Failures print a line naming the file.
*/
#include "util/kstring.h"

class kFile;

class kContentFile
{
public:
    kContentFile();
    /// Removes the temporary file when it was not committed.
    ~kContentFile();

    kContentFile(const kContentFile&) = delete;
    kContentFile& operator=(const kContentFile&) = delete;

    /// Starts writing the file.
    bool Open(const kString& fileName);
    /// Appends bytes; false when the disk refuses them.
    bool Write(const void* data, int numBytes);
    /// Closes the file and puts it in place of the old one.
    bool Commit();

private:
    /// Closes and deletes the temporary file.
    void Discard();

    kFile* file;
    kString path;
    kString tempPath;
};

#endif
