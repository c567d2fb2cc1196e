#ifndef K_FILENODE_H
#define K_FILENODE_H
//------------------------------------------------------------------------------
/**
    @class kFileNode
    One file as a named object of the tree, so that scripts can write text
    files: "open", "puts", "close". Made by the file server's CreateFileNode
    at "/sys/share/files/" + name. The node holds its file object while open
    and closes it when it dies.
*/
#include "kernel/kroot.h"

class kFile;

class kFileNode : public kRoot
{
public:
    kFileNode();
    ~kFileNode() override;

    /// Opens a file through the current file server.
    bool Open(const char* filename, const char* accessMode);
    void Close();
    bool IsOpen() const;
    /// Writes the text without adding a line end.
    bool PutS(const char* buffer);

    /// The class module of kfilenode.
    static const kClassModule Module;
    /// The script commands of kfilenode.
    static void InitCmds(kClass* cl);

private:
    kFile* file;
};

#endif
