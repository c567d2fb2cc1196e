/*
 * A file server that mounts kpk archives and answers path lookups from their tables of contents.
 * Each mounted archive is a kKpkFileWrapper held by one reference in the archives array, and
 * FindTocEntry asks them in mount order with the first match winning. The constructor makes the
 * newest server the one Current returns, which kKpkFile and kKpkDirectory use to reach the
 * archives. The destructor clears it only if it is still this one. One script command mounts every
 * archive with a given extension in a folder.
 */
#include "file/kkpkfileserver.h"
#include "file/kkpkdirectory.h"
#include "file/kkpkfile.h"
#include "file/kkpkfilewrapper.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "tools/kkpkbuilder.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kKpkFileServer");
    cl->SetInstanceSize(sizeof(kKpkFileServer));
    ks->AddClass("kfileserver2", cl);
    kKpkFileServer::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kKpkFileServer);
}

// Script handler: reads a folder and an extension and writes back how many archives were mounted,
// or 0 without mounting anything when either string is empty.
void n_parsedirectory(kRoot* o, kCmd* cmd)
{
    const kString dirName(cmd->In()->GetS());
    const kString extension(cmd->In()->GetS());
    int num = 0;
    if (dirName.IsEmpty() || extension.IsEmpty()) {
        kPrintf("kKpkFileServer::ParseDirectory(): folder and extension must not be empty\n");
    } else {
        num = static_cast<kKpkFileServer*>(o)->ParseDirectory(dirName, extension);
    }
    cmd->Out()->SetI(num);
}

} // namespace

const kClassModule kKpkFileServer::Module = { "kkpkfileserver", InitClass, NewObject };
kKpkFileServer* kKpkFileServer::Current_ = nullptr;

void kKpkFileServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // The signature string declares an int result and two string arguments, matching what
    // n_parsedirectory reads and writes.
    cl->AddCmd("i_parsedirectory_ss", K_FOURCC('P', 'R', 'S', 'D'), n_parsedirectory);
    cl->EndCmds();
}

kKpkFileServer::kKpkFileServer()
{
    Current_ = this;
}

kKpkFileServer::~kKpkFileServer()
{
    // Removes from the end so the remaining indices stay valid.
    while (this->archives.Size() > 0) {
        this->RemoveArchive(this->archives.Size() - 1);
    }
    if (Current_ == this) {
        Current_ = nullptr;
    }
}

kKpkFileServer* kKpkFileServer::Current()
{
    return Current_;
}

kDirectory* kKpkFileServer::NewDirectoryObject()
{
    return kNew(kKpkDirectory);
}

kFile* kKpkFileServer::NewFileObject()
{
    return kNew(kKpkFile);
}

void kKpkFileServer::RemoveArchive(int index)
{
    kKpkFileWrapper* wrapper = this->archives[index];
    // Erased before the release so the array never holds a released wrapper.
    this->archives.Erase(index);
    wrapper->Release();
}

bool kKpkFileServer::Mount(const kString& path)
{
    k_assert(!path.IsEmpty());
    if (!this->FileExists(path)) {
        return false;
    }
    const kString absFilename = this->ManglePath(path);
    // The table of contents drops the trailing "/" itself ("/" becomes "").
    const kString rootPath = absFilename.ExtractDirName();
    // The archive's own folder becomes the root its table-of-contents paths hang from.
    return this->MountArchive(rootPath, absFilename);
}

int kKpkFileServer::ParseDirectory(const kString& dirName, const kString& extension)
{
    k_assert(!dirName.IsEmpty());
    k_assert(!extension.IsEmpty());
    const kString path = this->ManglePath(dirName);
    kDirectory* dir = this->NewDirectoryObject();
    if (path.IsEmpty() || !dir->Open(path.Get())) {
        kDelete(dir);
        kPrintf("kKpkFileServer::ParseDirectory(): could not open dir '%s'\n", path.Get());
        return 0;
    }
    // Collect first: mounting changes what the folder object reports.
    kArray<kString> found;
    if (!dir->IsEmpty()) {
        do {
            if (dir->GetEntryType() == kDirectory::FILE) {
                const kString name(dir->GetEntryName());
                const char* ext = name.GetExtension();
                if (ext && kString(ext) == extension) {
                    found.Append(name);
                }
            }
        } while (dir->SetToNextEntry());
    }
    dir->Close();
    kDelete(dir);
    int numMounted = 0;
    for (int i = 0; i < found.Size(); i++) {
        kPrintf("*** Reading kpk file '%s'\n", found[i].Get());
        // Each archive mounts with the parsed folder as its root; failures are skipped and not
        // counted.
        if (this->MountArchive(path, found[i])) {
            numMounted++;
        }
    }
    return numMounted;
}

void kKpkFileServer::Unmount(const kString& pattern)
{
    for (int i = this->archives.Size() - 1; i >= 0; i--) {
        if (kStrMatch(this->archives[i]->GetFileName().Get(), pattern.Get())) {
            this->RemoveArchive(i);
        }
    }
}

bool kKpkFileServer::BuildKpk(const kString& rootPath, const kString& dirName,
                              const kString& kpkName, bool noTopLevelName)
{
    kKpkBuilder builder;
    return builder.Pack(rootPath, dirName, kpkName, noTopLevelName);
}

bool kKpkFileServer::MountArchive(const kString& rootPath, const kString& absFilename)
{
    k_assert(!rootPath.IsEmpty());
    k_assert(!absFilename.IsEmpty());
    // Mounting a file that is already mounted replaces the old copy, and the new wrapper goes to
    // the end, so it is searched after every earlier archive.
    for (int i = this->archives.Size() - 1; i >= 0; i--) {
        if (this->archives[i]->GetFileName() == absFilename) {
            this->RemoveArchive(i);
        }
    }
    kKpkFileWrapper* fileWrapper = kNew(kKpkFileWrapper);
    k_assert(fileWrapper);
    if (!fileWrapper->Open(this, rootPath.Get(), absFilename.Get())) {
        // A wrapper that fails to open is released at once and never enters the list.
        fileWrapper->Release();
        return false;
    }
    this->archives.Append(fileWrapper);
    return true;
}

kKpkTocEntry* kKpkFileServer::FindTocEntry(const char* path) const
{
    k_assert(path);
    for (int i = 0; i < this->archives.Size(); i++) {
        kKpkTocEntry* entry = this->archives[i]->GetToc().FindEntry(path);
        if (entry) {
            return entry;
        }
    }
    return nullptr;
}

int kKpkFileServer::GetNumArchives() const
{
    return this->archives.Size();
}

kKpkFileWrapper* kKpkFileServer::GetArchive(int index) const
{
    return this->archives[index];
}
