/*
 * Maps assign-prefixed paths such as "home:data/x" to real paths and runs file and folder
 * operations on them. Assigns are kenv objects under /sys/share/assigns, each holding a path
 * string with one trailing "/". SetAssign writes them, GetAssign reads them, and ManglePath
 * expands them repeatedly until no assign prefix is left. The single instance registers itself in
 * Singleton on construction, which every Instance call relies on. It fills in home, bin, user and
 * temp only when the assign folder does not exist yet, and it also hands out kFile and kDirectory
 * objects and computes checksums.
 */
#include "kernel/kfileserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kdirectory.h"
#include "kernel/kenv.h"
#include "kernel/kfile.h"
#include "kernel/kfilenode.h"
#include "kernel/kkernelserver.h"
#include "kernel/kwin32wrapper.h"
#include "platform/os/osdir.h"
#include "platform/os/osfile.h"
#include "platform/os/osfolders.h"

#include <cctype>
#include <cstring>

namespace
{

const char* const AssignsPath = "/sys/share/assigns";
// GetAssign answers this text for any name it cannot resolve; since the text holds no colon,
// ManglePath stops expanding once it appears.
const char* const UnknownAssign = "<unknown_assign>";
/// Expansion steps before a chain of assigns counts as a cycle.
const int MaxAssignDepth = 32;

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kFileServer2");
    cl->SetInstanceSize(sizeof(kFileServer2));
    ks->AddClass("kroot", cl);
    kFileServer2::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kFileServer2);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

/// An assign name is a plain word: a separator or colon makes it a path.
bool IsAssignName(const kString& name)
{
    if (name.IsEmpty()) {
        return false;
    }
    for (int i = 0; i < name.Length(); i++) {
        if (IsSeparator(name[i]) || name[i] == ':') {
            return false;
        }
    }
    return true;
}

/// The folder above a path: up to and including the last "/", "\" or ":"
/// once a trailing separator is dropped; the path itself when there is none.
kString ParentOf(const kString& path)
{
    int end = path.Length();
    if (end > 0 && IsSeparator(path[end - 1])) {
        end--;
    }
    for (int i = end - 1; i >= 0; i--) {
        if (IsSeparator(path[i]) || path[i] == ':') {
            // Example: "C:/a/b/" gives "C:/a/", "C:/a" gives "C:/", "C:/" gives "C:", and "C:"
            // gives itself, which MakePath takes as the top.
            return path.ExtractRange(0, i + 1);
        }
    }
    return path;
}

bool SameTextIgnoringCase(const kString& a, const char* b)
{
    const char* s = a.Get();
    for (; *s && *b; s++, b++) {
        if (tolower(uchar(*s)) != tolower(uchar(*b))) {
            return false;
        }
    }
    // Both texts must end together, so a mere prefix match such as "win" against "win32" gives
    // false.
    return *s == *b;
}

const uint* CrcTable()
{
    static uint table[256];
    static bool built = false;
    if (!built) {
        for (uint i = 0; i < 256; i++) {
            // Each entry is its index shifted into the top eight bits and run through eight
            // shift-and-xor steps, most significant bit first; the table is built once, on the
            // first call.
            uint c = i << 24;
            for (int bit = 0; bit < 8; bit++) {
                c = (c & 0x80000000u) ? ((c << 1) ^ 0x04C11DB7u) : (c << 1);
            }
            table[i] = c;
        }
        built = true;
    }
    return table;
}

} // namespace

const kClassModule kFileServer2::Module = { "kfileserver2", InitClass, NewObject };
kFileServer2* kFileServer2::Singleton = nullptr;

kFileServer2::kFileServer2() :
    cycleReported(false)
{
    // The replacing server is created after the old one is gone.
    k_assert(0 == Singleton);
    Singleton = this;

    kKernelServer* ks = kKernelServer::Instance();
    kRoot* assigns = ks->Lookup(AssignsPath);
    if (assigns) {
        // An existing assign folder is reused with its assigns intact, so a replacing server keeps
        // them and does not reset the defaults.
        this->assignDir = assigns;
    } else {
        k_assert(!this->assignDir.IsValid());
        this->assignDir = ks->New("kroot", AssignsPath);
        this->InitDefaultAssigns();
    }
}

kFileServer2::~kFileServer2()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
    this->assignDir.Invalidate();
}

kFileServer2* kFileServer2::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
void kFileServer2::ProgramFolders(const kString& programPath, kString& outHome, kString& outBin)
{
    kString path = programPath;
    path.ConvertBackslashes();
    const char* fileName = strrchr(path.Get(), '/');
    // Example: "C:\g\app.exe" becomes "C:/g/app.exe" and gives bin "C:/g/"; a path with no "/" at
    // all gives "./".
    outBin = fileName ? path.ExtractRange(0, int(fileName - path.Get()) + 1) : kString("./");
    outHome = outBin;

    kString folder = outBin;
    folder.StripTrailingSlash();
    // When the program's folder has the name os::PlatformFolderName, ignoring case, home moves two
    // levels up. Example: for "C:/g/bin/P/app.exe", where P is that name, bin is "C:/g/bin/P/",
    // folder is cut to "C:/g/bin" and then "C:/g", and home becomes "C:/g/".
    if (SameTextIgnoringCase(folder.ExtractFileName(), os::PlatformFolderName)) {
        // The parent of the folder that contains the platform folder.
        for (int step = 0; step < 2 && !folder.IsEmpty(); step++) {
            const char* last = strrchr(folder.Get(), '/');
            if (last) {
                folder.TerminateAtIndex(int(last - folder.Get()));
            } else {
                folder.Delete();
            }
        }
        folder.Append("/");
        outHome = folder;
    }
}

void kFileServer2::InitDefaultAssigns()
{
    const kString programPath = os::ProgramPath().c_str();
    if (programPath.IsEmpty()) {
        kError("kFileServer2::InitHomeAssign(): GetModuleFileName() failed!\n");
    }
    kString home, bin;
    ProgramFolders(programPath, home, bin);
    this->SetAssign("home", home);
    this->SetAssign("bin", bin);

    kString user;
    const kWin32Wrapper* wrapper = kWin32Wrapper::Instance();
    // The first call asks for the documents folder to be created; only if that fails is the path
    // merely looked up, and a note is printed.
    if (!wrapper->GetFolderPath(kWin32Wrapper::Personal, true, user)) {
        // Without a writable home the folder is still named; files there fail later.
        wrapper->GetFolderPath(kWin32Wrapper::Personal, false, user);
        kPrintf("kFileServer2: could not create the documents folder '%s'\n", user.Get());
    }
    k_assert2(!user.IsEmpty(), "S_OK == hr");
    user.ConvertBackslashes();
    this->SetAssign("user", user);

    kString temp = os::TempFolder().c_str();
    const int numChars = temp.Length();
    k_assert(numChars > 0);
    temp.ConvertBackslashes();
    this->SetAssign("temp", temp);
}

bool kFileServer2::SetAssign(const kString& name, const kString& path)
{
    // Such a name could never be found by ManglePath.
    if (!IsAssignName(name)) {
        kPrintf("kFileServer2::SetAssign(): invalid assign name '%s'\n", name.Get());
        return false;
    }
    kString value = path;
    // Example: "C:/g" and "C:/g/" are both stored as "C:/g/", so ManglePath can append the rest of
    // a path directly.
    value.StripTrailingSlash();
    value.Append("/");

    kKernelServer* ks = kKernelServer::Instance();
    // The assign folder becomes the current folder so that New creates the kenv under it by its
    // plain name. PopCwd below runs on both outcomes, including the failure for a name that is not
    // a kenv.
    ks->PushCwd(this->assignDir.Get());
    kRoot* o = this->assignDir->Find(name.Get());
    if (!o) {
        o = ks->New("kenv", name.Get());
    }
    k_assert2(o, "env");
    // An object of another class under the same name is left untouched, and the call fails.
    const bool isEnv = o->IsA(ks->FindClass("kenv"));
    if (isEnv) {
        static_cast<kEnv*>(o)->SetS(value.Get());
    }
    ks->PopCwd();
    if (!isEnv) {
        kPrintf("kFileServer2::SetAssign(): '%s' is not an assign\n", name.Get());
        return false;
    }
    return true;
}

kString kFileServer2::GetAssign(const kString& name) const
{
    if (name.IsEmpty()) {
        return kString(UnknownAssign);
    }
    kRoot* o = this->assignDir->Find(name.Get());
    if (!o || !o->IsA(kKernelServer::Instance()->FindClass("kenv"))) {
        return kString(UnknownAssign);
    }
    const kEnv* env = static_cast<const kEnv*>(o);
    // A value that is not a string, or a null string, reads as unknown.
    if (env->GetType() != kArg::String || !env->GetS()) {
        return kString(UnknownAssign);
    }
    return kString(env->GetS());
}

kString kFileServer2::ManglePath(const kString& path) const
{
    kString result = path;
    for (int depth = 0;; depth++) {
        const int colon = result.FindCharIndex(':', 0);
        // None, or a drive letter: no assign name has fewer than two characters.
        if (colon < 2) {
            break;
        }
        const kString name = result.ExtractRange(0, colon);
        // A colon inside a folder name of a real path is not an assign.
        if (!IsAssignName(name)) {
            break;
        }
        const kString rest = result.ExtractRange(colon + 1, result.Length() - colon - 1);
        // After MaxAssignDepth expansions the prefix is replaced by the unknown-assign text and
        // the rest is kept. The message is printed only once per server, because cycleReported is
        // never reset.
        if (depth == MaxAssignDepth) {
            if (!this->cycleReported) {
                kPrintf("kFileServer2::ManglePath(): assigns in '%s' lead back to themselves\n",
                        path.Get());
                this->cycleReported = true;
            }
            result = kString(UnknownAssign) + rest;
            break;
        }
        // Example: with home stored as "C:/g/", "home:data/x.txt" becomes "C:/g/data/x.txt" in one
        // pass; the next pass finds the colon at index 1 and stops.
        result = this->GetAssign(name) + rest;
    }
    result.ConvertBackslashes();
    // The root folder keeps its only "/".
    if (result.Length() > 1 && result[result.Length() - 1] == '/') {
        // Example: "home:" expands to "C:/g/" and comes back as "C:/g".
        result.TerminateAtIndex(result.Length() - 1);
    }
    return result;
}

//------------------------------------------------------------------------------
bool kFileServer2::MakePath(const kString& path)
{
    kDirectory* dir = this->NewDirectoryObject();
    k_assert(dir);
    kString cur = this->ManglePath(path);
    kArray<kString> missing;
    bool found = false;
    // Walks upward, collecting every folder that does not open, until one does. If no ancestor
    // opens, nothing is created and false is returned.
    while (!cur.IsEmpty()) {
        if (dir->Open(cur.Get())) {
            dir->Close();
            found = true;
            break;
        }
        missing.Append(cur);
        const kString parent = ParentOf(cur);
        if (parent.Length() >= cur.Length()) {
            break;
        }
        cur = parent;
    }
    kDelete(dir);
    if (!found) {
        return false;
    }
    // Folders are created from the outermost inward, the reverse of the order they were collected,
    // so each parent exists before its child. The first failure returns false, and folders already
    // made are kept.
    for (int i = missing.Size() - 1; i >= 0; i--) {
        if (!os::MakeDirectory(missing[i].Get())) {
            return false;
        }
    }
    return true;
}

bool kFileServer2::CopyFile(const kString& from, const kString& to)
{
    const kString srcPath = this->ManglePath(from);
    const kString dstPath = this->ManglePath(to);
    // Opening the target would empty the source.
    if (srcPath == dstPath || os::IsSameFile(srcPath.Get(), dstPath.Get())) {
        kPrintf("kFileServer2::CopyFile(%s, %s): source and target are the same file!\n",
                from.Get(), to.Get());
        return false;
    }
    // An existing target is made writable first, so that a read-only file can be opened for
    // writing.
    if (this->FileExists(to)) {
        os::SetReadOnly(dstPath.Get(), false);
    }
    kFile* src = this->NewFileObject();
    // kFile::Open mangles the path itself, so the unmangled names are passed here.
    if (!src->Open(from.Get(), "rb")) {
        src->Release();
        kError("kFileServer2::CopyFile(%s, %s): could not open source file!", from.Get(), to.Get());
    }
    kFile* dst = this->NewFileObject();
    if (!dst->Open(to.Get(), "wb")) {
        src->Release();
        dst->Release();
        kError("kFileServer2::CopyFile(%s, %s): could not open target file!", from.Get(), to.Get());
    }
    const int bufSize = src->GetSize();
    // The whole file goes through one buffer of its size. At least one byte is allocated, so an
    // empty source still gets a buffer, reads 0 bytes and writes 0.
    char* buffer = kNewArray(char, bufSize > 0 ? bufSize : 1);
    const int bytesRead = src->Read(buffer, bufSize);
    int bytesWritten = 0;
    // Nothing is written unless the full size was read.
    if (bytesRead == bufSize) {
        bytesWritten = dst->Write(buffer, bufSize);
    }
    kDeleteArray(buffer);
    src->Close();
    dst->Close();
    src->Release();
    dst->Release();
    // A file that changed while copied or a full disk is reported, not fatal.
    if (bytesRead != bufSize || bytesWritten != bufSize) {
        kPrintf("kFileServer2::CopyFile(%s, %s): could not copy all %d bytes!\n",
                from.Get(), to.Get(), bufSize);
        return false;
    }
    return true;
}

bool kFileServer2::DeleteFile(const kString& path)
{
    return os::DeleteFile(this->ManglePath(path).Get());
}

bool kFileServer2::DeleteDirectory(const kString& path)
{
    return os::RemoveDirectory(this->ManglePath(path).Get());
}

uint kFileServer2::Crc(const void* data, int numBytes, uint crc)
{
    const uint* table = CrcTable();
    const uchar* bytes = static_cast<const uchar*>(data);
    for (int i = 0; i < numBytes; i++) {
        // Each byte is xored with the top byte of crc to pick a table entry, which is then xored
        // with crc shifted left by eight. Passing an earlier result in as crc continues the
        // checksum over further data.
        crc = table[(bytes[i] ^ (crc >> 24)) & 0xff] ^ (crc << 8);
    }
    return crc;
}

bool kFileServer2::Checksum(const kString& path, uint& outCrc)
{
    // outCrc stays 0 whenever false is returned.
    outCrc = 0;
    kFile* file = this->NewFileObject();
    k_assert(file);
    if (!file->Open(path.Get(), "rb")) {
        file->Release();
        return false;
    }
    const int numBytes = file->GetSize();
    char* buf = kNewArray(char, numBytes > 0 ? numBytes : 1);
    k_assert(buf);
    const int numRead = file->Read(buf, numBytes);
    // A file that shrank while being read has no defined checksum.
    const bool ok = (numRead == numBytes);
    if (ok) {
        outCrc = Crc(buf, numBytes);
    }
    kDeleteArray(buf);
    file->Close();
    file->Release();
    return ok;
}

void kFileServer2::SetFileReadOnly(const kString& path, bool readOnly)
{
    os::SetReadOnly(this->ManglePath(path).Get(), readOnly);
}

bool kFileServer2::IsFileReadOnly(const kString& path)
{
    bool readOnly = true;
    // A path whose flag cannot be read counts as read-only.
    if (!os::GetReadOnly(this->ManglePath(path).Get(), readOnly)) {
        return true;
    }
    return readOnly;
}

namespace
{

// Takes ownership of dir and deletes it on every path. An empty name, or a folder that does not
// open, yields an empty list, and only entries of exactly the given type are kept.
kArray<kString> ListEntries(kDirectory* dir, const kString& dirName, kDirectory::kEntryType type)
{
    kArray<kString> result;
    k_assert(dir);
    if (!dirName.IsEmpty() && dir->Open(dirName.Get())) {
        if (!dir->IsEmpty()) {
            do {
                if (dir->GetEntryType() == type) {
                    result.Append(kString(dir->GetEntryName()));
                }
            } while (dir->SetToNextEntry());
        }
        dir->Close();
    }
    kDelete(dir);
    return result;
}

} // namespace

kArray<kString> kFileServer2::ListFiles(const kString& dir)
{
    return ListEntries(this->NewDirectoryObject(), dir, kDirectory::FILE);
}

kArray<kString> kFileServer2::ListDirectories(const kString& dir)
{
    return ListEntries(this->NewDirectoryObject(), dir, kDirectory::DIRECTORY);
}

bool kFileServer2::FileExists(const kString& path)
{
    kFile* file = this->NewFileObject();
    // Exists mangles the name, so assign paths work here.
    const bool exists = file->Exists(path.Get());
    file->Release();
    return exists;
}

bool kFileServer2::DirectoryExists(const kString& path)
{
    // An empty path is rejected before any directory object is made.
    if (path.IsEmpty()) {
        return false;
    }
    kDirectory* dir = this->NewDirectoryObject();
    const bool exists = dir->Open(path.Get());
    if (exists) {
        dir->Close();
    }
    kDelete(dir);
    return exists;
}

kDirectory* kFileServer2::NewDirectoryObject()
{
    return kNew(kDirectory);
}

kFile* kFileServer2::NewFileObject()
{
    return kNew(kFile);
}

kFileNode* kFileServer2::CreateFileNode(const kString& name)
{
    // File nodes live under /sys/share/files/ by name; a name already in use is reported through
    // kError instead of being reused.
    kString path("/sys/share/files/");
    path.Append(name);
    kKernelServer* ks = kKernelServer::Instance();
    if (ks->Lookup(path.Get())) {
        kError("kFileServer2: file node '%s' exists!", name.Get());
    }
    return static_cast<kFileNode*>(ks->New("kfilenode", path.Get()));
}
