#ifndef K_BINSCRIPTSERVER_H
#define K_BINSCRIPTSERVER_H
//------------------------------------------------------------------------------
/**
    @class kBinScriptServer
    The binary script server: writes objects as KOB0 object files and runs
    them again. It runs no script text. A KOB0 file holds a magic, a header
    string with the parser and class tags, and blocks: "_new" creates and
    selects a child, "_sel" selects an object by path, any other code runs
    the command of that id on the selected object. Numbers are
    little-endian, strings a 16-bit length and their bytes.

    A file is checked whole before anything in it runs: a truncated or
    broken file runs nothing. A block that cannot be carried out (an unknown
    class, a "_sel" to a missing object, arguments that do not fit their
    block) ends the run with false; commands the class does not have are
    skipped.
*/
#include "kernel/kscriptserver.h"
#include "kernel/kautoref.h"

class kFileServer2;

class kBinScriptServer : public kScriptServer
{
public:
    kBinScriptServer();
    ~kBinScriptServer() override;

    /// Runs a KOB0 file on the working object; outResult stays empty.
    bool RunScript(const char* fileName, kString& outResult) override;

    kFile* WriteBegin(const char* fileName, kRoot* obj) override;
    bool WriteBeginNewObject(kFile* file, kRoot* obj, kRoot* owner) override;
    bool WriteBeginNewObjectCmd(kFile* file, kRoot* obj, kRoot* owner, kCmd* cmd) override;
    bool WriteBeginSelObject(kFile* file, kRoot* obj, kRoot* owner) override;
    /// False when the arguments are too long for a block.
    bool WriteCmd(kFile* file, kCmd* cmd) override;
    bool WriteEndObject(kFile* file, kRoot* obj, kRoot* owner) override;
    bool WriteEnd(kFile* file) override;

    /// The class module of kbinscriptserver.
    static const kClassModule Module;

private:
    kAutoRef<kFileServer2> refFileServer;
};

#endif
