/*
 * Writes a file under a temporary sibling name and renames it into place. Open resolves the name,
 * creates its folder and opens "<path>.tmp"; Write appends to it; Commit closes it and renames it.
 * Discard, run by the destructor, deletes the temporary file only when Commit was never reached.
 */
#include "tools/content/kcontentfile.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/os/osfile.h"

kContentFile::kContentFile() :
    file(nullptr)
{
}

kContentFile::~kContentFile()
{
    this->Discard();
}

bool kContentFile::Open(const kString& fileName)
{
    k_assert(!this->file);
    kFileServer2* fs = kFileServer2::Instance();
    this->path = fs->ManglePath(fileName);
    this->tempPath = this->path;
    this->tempPath.Append(".tmp");
    const kString dir = this->path.ExtractDirName();
    if (!dir.IsEmpty() && !fs->MakePath(dir)) {
        kPrintf("kContentFile: cannot create the folder of '%s'\n", this->path.Get());
        return false;
    }
    this->file = fs->NewFileObject();
    if (!this->file->Open(this->tempPath.Get(), "w")) {
        kPrintf("kContentFile: cannot write '%s'\n", this->tempPath.Get());
        // The object is released and cleared on failure, so the destructor does not close or
        // delete a temporary file that was never opened.
        this->file->Release();
        this->file = nullptr;
        return false;
    }
    return true;
}

bool kContentFile::Write(const void* data, int numBytes)
{
    k_assert(this->file);
    if (this->file->Write(data, numBytes) != numBytes) {
        kPrintf("kContentFile: writing '%s' failed\n", this->tempPath.Get());
        return false;
    }
    return true;
}

bool kContentFile::Commit()
{
    k_assert(this->file);
    this->file->Close();
    this->file->Release();
    this->file = nullptr;
    // file is already null here, so the destructor will not touch the temporary file even if the
    // rename fails; it is deleted here instead.
    if (!os::RenameFile(this->tempPath.Get(), this->path.Get())) {
        kPrintf("kContentFile: cannot put '%s' in place\n", this->path.Get());
        os::DeleteFile(this->tempPath.Get());
        return false;
    }
    return true;
}

void kContentFile::Discard()
{
    if (this->file) {
        this->file->Close();
        this->file->Release();
        this->file = nullptr;
        os::DeleteFile(this->tempPath.Get());
    }
}
