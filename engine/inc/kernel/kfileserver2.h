#ifndef K_FILESERVER2_H
#define K_FILESERVER2_H
//------------------------------------------------------------------------------
/**
    @class kFileServer2
    The file server: the engine's one entry to the file system. Singleton at
    "/sys/servers/file2", created by the kernel server and replaceable by a
    subclass through kKernelServer::ReplaceFileServer; the replacement keeps
    every assign.

    Assigns are named folder aliases ("home:data/x"). Each is a kenv object
    below "/sys/share/assigns" holding a folder path that ends in "/".
    ManglePath expands them (repeatedly, so an assign may start with another
    one) and turns "\" into "/". A colon at index 0 or 1 is no assign, nor is
    a prefix that holds a separator. Every operation here and every Open of a
    file or directory object accepts assigns.

    File objects come from NewFileObject and are freed through Release;
    directory objects come from NewDirectoryObject and are deleted. Asking
    operations report failure by their result and print nothing.
*/
#include "kernel/kroot.h"
#include "kernel/kref.h"
#include "util/karray.h"
#include "util/kstring.h"

class kFile;
class kDirectory;
class kFileNode;

class kFileServer2 : public kRoot
{
public:
    kFileServer2();
    ~kFileServer2() override;

    /// The server (asserts that it exists).
    static kFileServer2* Instance();

    //--- assigns --------------------------------------------------------------
    /// Sets an assign to a folder path; the stored path ends in one "/".
    bool SetAssign(const kString& name, const kString& path);
    /// The folder of an assign, or "<unknown_assign>".
    kString GetAssign(const kString& name) const;
    /// The path with every assign expanded, "\" turned into "/" and one
    /// trailing "/" dropped.
    kString ManglePath(const kString& path) const;

    //--- whole files and folders ----------------------------------------------
    /// Creates every missing folder of a path; false when none of its
    /// folders exists or one cannot be made.
    virtual bool MakePath(const kString& path);
    /// Copies a file; an existing target is replaced. Copying a file onto
    /// itself is refused.
    virtual bool CopyFile(const kString& from, const kString& to);
    virtual bool DeleteFile(const kString& path);
    /// Removes an empty folder.
    virtual bool DeleteDirectory(const kString& path);
    /// The MSB-first CRC-32 (polynomial 0x04C11DB7, start 0, no final xor) of
    /// a whole file; false (crc 0) when it does not open.
    virtual bool Checksum(const kString& path, uint& outCrc);
    virtual void SetFileReadOnly(const kString& path, bool readOnly);
    /// True also when the path cannot be examined.
    virtual bool IsFileReadOnly(const kString& path);
    /// The full names of the plain files in a folder.
    virtual kArray<kString> ListFiles(const kString& dir);
    /// The full names of the sub-folders of a folder.
    virtual kArray<kString> ListDirectories(const kString& dir);
    virtual bool FileExists(const kString& path);
    virtual bool DirectoryExists(const kString& path);
    /// A new closed directory object, deleted by the caller.
    virtual kDirectory* NewDirectoryObject();
    /// A new closed file object, freed by the caller through Release.
    virtual kFile* NewFileObject();
    /// A script-visible file node at "/sys/share/files/" + name; an existing
    /// node there is a fatal error.
    virtual kFileNode* CreateFileNode(const kString& name);

    //--- helpers --------------------------------------------------------------
    /// The CRC of a block of bytes, as Checksum computes it over a file.
    static uint Crc(const void* data, int numBytes, uint crc = 0);
    /// The home and bin folders of a program file (each ending in "/"): bin
    /// holds the program; home is bin, or two levels above the program file
    /// when bin is named like the platform folder.
    static void ProgramFolders(const kString& programPath, kString& outHome, kString& outBin);

    /// The class module of kfileserver2.
    static const kClassModule Module;
    /// The script commands of kfileserver2.
    static void InitCmds(kClass* cl);

private:
    /// Sets home, bin, user and temp.
    void InitDefaultAssigns();

    static kFileServer2* Singleton;

    kRef<kRoot> assignDir;
    /// A cycle of assigns is reported once.
    mutable bool cycleReported;
};

#endif
