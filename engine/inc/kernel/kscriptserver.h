#ifndef K_SCRIPTSERVER_H
#define K_SCRIPTSERVER_H
//------------------------------------------------------------------------------
/**
    @class kScriptServer
    The interface of the engine's script languages: running script text and
    script files, writing objects out as object script files for the
    persistence server, a per-frame quit check and a prompt. The base runs
    nothing and writes nothing. Several script servers may exist at once (the
    one at "/sys/servers/script" and loaders below the persistence server).

    With failOnError set (the default) every script error is fatal; callers
    that run one interactive command clear it around the call.
*/
#include "kernel/kroot.h"
#include "util/kstring.h"

class kFile;

class kScriptServer : public kRoot
{
public:
    kScriptServer();
    ~kScriptServer() override;

    //--- running --------------------------------------------------------------
    /// Runs script text; outResult is the script's result text.
    virtual bool Run(const char* str, kString& outResult);
    /// Runs a script file; outResult is the script's result text.
    virtual bool RunScript(const char* fileName, kString& outResult);

    //--- writing object script files ------------------------------------------
    /// Opens a file for the object and writes the header; null on failure.
    virtual kFile* WriteBegin(const char* fileName, kRoot* obj);
    /// Starts a child object that the file creates.
    virtual bool WriteBeginNewObject(kFile* file, kRoot* obj, kRoot* owner);
    /// Starts a child object that a constructor command creates.
    virtual bool WriteBeginNewObjectCmd(kFile* file, kRoot* obj, kRoot* owner, kCmd* cmd);
    /// Starts a child object that exists already.
    virtual bool WriteBeginSelObject(kFile* file, kRoot* obj, kRoot* owner);
    /// Writes one command with its input arguments.
    virtual bool WriteCmd(kFile* file, kCmd* cmd);
    /// Ends a child object and goes back to its owner.
    virtual bool WriteEndObject(kFile* file, kRoot* obj, kRoot* owner);
    /// Writes the trailer and closes and releases the file.
    virtual bool WriteEnd(kFile* file);

    //--- frame ----------------------------------------------------------------
    /// False exactly once after a quit was requested, true otherwise.
    virtual bool Trigger();
    /// The prompt for interactive input.
    virtual kString Prompt();

    void SetFailOnError(bool b);
    bool GetFailOnError() const;
    void SetQuitRequested(bool b);
    bool GetQuitRequested() const;

    /// The class module of kscriptserver.
    static const kClassModule Module;

protected:
    bool quitRequested;
    bool failOnError;
};

//------------------------------------------------------------------------------
inline void kScriptServer::SetFailOnError(bool b)
{
    this->failOnError = b;
}

inline bool kScriptServer::GetFailOnError() const
{
    return this->failOnError;
}

inline void kScriptServer::SetQuitRequested(bool b)
{
    this->quitRequested = b;
}

inline bool kScriptServer::GetQuitRequested() const
{
    return this->quitRequested;
}

#endif
