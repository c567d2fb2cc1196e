#ifndef K_TCLSERVER_H
#define K_TCLSERVER_H
//------------------------------------------------------------------------------
/**
    @class kTclServer
    The Tcl script server, normally at "/sys/servers/script". It owns one Tcl
    interpreter, adds the engine's commands for the object tree (new, delete,
    sel, psel, get, exists, dir, exit, puts) and routes every command word
    that Tcl does not know to the engine's script commands: ".cmd args" runs
    on the working object, "path.cmd args" on the object at a path.

    Engine texts are Latin-1 and Tcl's are UTF-8: every text is converted at
    the boundary. Object script files written here are Tcl text: a three-line
    header with the parser and class tags, one ".cmd args" line per command,
    "new"/"sel" blocks for children (indented by TABs) and a two-line
    trailer. Names and texts are quoted so that loading a file never runs
    anything but its own commands.
*/
#include "kernel/kscriptserver.h"

struct Tcl_Interp;
struct Tcl_Obj;
struct Tcl_Encoding_;

class kTclServer : public kScriptServer
{
public:
    kTclServer();
    ~kTclServer() override;

    //--- running --------------------------------------------------------------
    /// Evaluates script text at global level.
    bool Run(const char* str, kString& outResult) override;
    /// Evaluates a script file read through the file server; a missing file
    /// is fatal.
    bool RunScript(const char* fileName, kString& outResult) override;
    /// The working object's full name and "> ".
    kString Prompt() override;

    //--- writing object script files ------------------------------------------
    kFile* WriteBegin(const char* fileName, kRoot* obj) override;
    bool WriteBeginNewObject(kFile* file, kRoot* obj, kRoot* owner) override;
    bool WriteBeginNewObjectCmd(kFile* file, kRoot* obj, kRoot* owner, kCmd* cmd) override;
    bool WriteBeginSelObject(kFile* file, kRoot* obj, kRoot* owner) override;
    bool WriteCmd(kFile* file, kCmd* cmd) override;
    bool WriteEndObject(kFile* file, kRoot* obj, kRoot* owner) override;
    /// True only when every object begun was ended.
    bool WriteEnd(kFile* file) override;

    //--- the Tcl boundary -----------------------------------------------------
    Tcl_Interp* GetInterp() const;
    /// A new Tcl string object from a Latin-1 text.
    Tcl_Obj* NewTclString(const char* latin1) const;
    /// The Latin-1 text of a Tcl object.
    void GetLatin1(Tcl_Obj* obj, kString& outText) const;
    /// The Latin-1 text of a Tcl object: Tcl's own text when it is plain
    /// ASCII, else a converted copy kept in scratch.
    const char* GetLatin1Text(Tcl_Obj* obj, kString& scratch) const;
    /// True while words that name engine commands may still become Tcl
    /// commands of their own (a bounded number per interpreter).
    bool ReserveWordCommand();
    /// Sets the interpreter's result to a Latin-1 text.
    void SetResult(const char* latin1) const;
    /// The interpreter's result as Latin-1 text.
    void GetResult(kString& outText) const;

    /// The class module of ktclserver.
    static const kClassModule Module;

private:
    /// Evaluates Latin-1 script text; the Tcl result code.
    int Eval(const char* latin1, int length);
    /// Appends the TABs of the current level.
    void AppendIndent(kString& line) const;
    /// Writes one "sel path" line at the current level.
    bool WriteSelLine(kFile* file, const kRoot* from, const kRoot* to) const;

    /// Most words made into Tcl commands of their own.
    static const int MaxWordCommands = 1024;

    Tcl_Interp* interp;
    Tcl_Encoding_* latin1;
    int indentLevel;
    int numWordCommands;
};

//------------------------------------------------------------------------------
inline Tcl_Interp* kTclServer::GetInterp() const
{
    return this->interp;
}

#endif
