#ifndef K_KPKFILESERVER_H
#define K_KPKFILESERVER_H
//------------------------------------------------------------------------------
/**
    @class kKpkFileServer
    The file server that also serves the files and folders of mounted
    package archives through the ordinary file and directory objects.

    A loose file or folder on disk always wins; only when the disk has
    nothing under a name are the archives searched, in mount order, and the
    first archive that knows the path answers. An archive mounted from the
    folder that holds it stands for the sub-folder named like it (data.kpk
    answers below data/). Archives are read-only; mounting the same file
    again moves it to the end of the order.
*/
#include "kernel/kfileserver2.h"
#include "util/karray.h"

class kKpkFileWrapper;
class kKpkTocEntry;

class kKpkFileServer : public kFileServer2
{
public:
    kKpkFileServer();
    /// Unmounts every archive.
    ~kKpkFileServer() override;

    /// The archive server when it is the current file server, else null.
    static kKpkFileServer* Current();

    kDirectory* NewDirectoryObject() override;
    kFile* NewFileObject() override;
    /// Mounts an archive file under the folder that holds it.
    virtual bool Mount(const kString& path);
    /// Mounts every file "*.<extension>" of a folder; the number mounted.
    virtual int ParseDirectory(const kString& dirName, const kString& extension);
    /// Unmounts every archive whose absolute file name matches the pattern.
    virtual void Unmount(const kString& pattern);
    /// Packs rootPath/dirName into the archive kpkName.
    virtual bool BuildKpk(const kString& rootPath, const kString& dirName, const kString& kpkName,
                          bool noTopLevelName);

    /// Mounts an archive under a root path, replacing a mount of the same file.
    bool MountArchive(const kString& rootPath, const kString& absFilename);
    /// The entry of the first archive that knows an absolute mangled path.
    kKpkTocEntry* FindTocEntry(const char* path) const;
    /// The mounted archives, in mount order.
    int GetNumArchives() const;
    kKpkFileWrapper* GetArchive(int index) const;

    /// The class module of kkpkfileserver.
    static const kClassModule Module;
    /// The script commands of kkpkfileserver.
    static void InitCmds(kClass* cl);

private:
    /// Takes the archive at index out of the order and lets go of it.
    void RemoveArchive(int index);

    static kKpkFileServer* Current_;

    kArray<kKpkFileWrapper*> archives;
};

#endif
