#ifndef K_PERSISTSERVER_H
#define K_PERSISTSERVER_H
//------------------------------------------------------------------------------
/**
    @class kPersistServer
    Loads objects from object files, writes objects with their subtrees as
    object files and clones objects in memory. Singleton at
    "/sys/servers/persist", created by the kernel server.

    An object file names, within its first 256 bytes, the script server that
    runs it ("$parser:<class>$") and the class of its top object
    ("$class:<class>$"). Loading creates the top object below the working
    object and lets that script server run the file on it; a file whose tags
    name no script server or no known class loads nothing.

    Saving and cloning run the same steps: BeginObject, the commands of the
    object's SaveCmds (GetCmd, fill the inputs, PutCmd), its children, then
    EndObject. In save mode the commands are written through the saver
    script server into a temporary file that replaces the target only when
    everything was written; in clone mode they run on the clone.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "util/kstack.h"

class kCmd;
class kFile;
class kFileServer2;
class kScriptServer;

class kPersistServer : public kRoot
{
public:
    enum class SaveMode
    {
        Save = 0,
        Clone = 1,
    };

    kPersistServer();
    ~kPersistServer() override;

    /// The server (asserts that it exists).
    static kPersistServer* Instance();

    //--- loading --------------------------------------------------------------
    /// Loads an object file below the working object; without a name the
    /// object is named after the file. Falls back to the file name +
    /// "/_main.k2". Null on failure.
    kRoot* LoadObject(const char* fileName, const char* objName);
    /// The value of a "$name:value$" tag in the first 256 bytes of a file.
    bool ReadTag(const char* fileName, const char* tagName, kString& outValue);

    //--- saving and cloning ---------------------------------------------------
    void SetSaveMode(SaveMode mode);
    SaveMode GetSaveMode() const;
    /// Commands below this level are not written (SaveCmds uses level 0).
    void SetSaveLevel(int level);
    int GetSaveLevel() const;
    /// Makes the script server of that class the saver.
    void SetSaverClass(const char* saverClass);
    /// The class of the saver script server.
    kString GetSaverClass();
    /// Starts writing (or cloning) one object.
    bool BeginObject(kRoot* obj, const char* name);
    /// Ends the object begun last; false when a top-level save failed.
    bool EndObject();
    /// A new command of that id of the object's class (fatal when the class
    /// has none).
    kCmd* GetCmd(kRoot* obj, kFourCC id);
    /// Writes or replays a command from GetCmd, then releases it.
    bool PutCmd(kCmd* cmd);
    bool PutCmd(int level, kCmd* cmd);
    /// The object that replayed commands run on (clone mode).
    kRoot* GetCloneTarget() const;

    /// The class module of kpersistserver.
    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    /// The script server of a class: "/sys/servers/script" when its class,
    /// else a child of this server (created on demand); null with a message
    /// when the class is no script server.
    kScriptServer* FindScriptServer(const char* className);
    /// One attempt at loading a file; null when it is not an object file or
    /// did not run.
    kRoot* LoadFromFile(const char* fileName, const char* objName);
    bool BeginSave(kRoot* obj, const char* name);
    bool BeginClone(kRoot* obj, const char* name);
    bool EndSave();
    bool EndClone();
    /// Moves the finished temporary file over the target, or removes it.
    bool FinishFile(bool written);

    static kPersistServer* Singleton;

    kAutoRef<kFileServer2> refFileServer;
    kAutoRef<kScriptServer> refSaver;
    kFile* file;
    kStack<kRoot*> objStack;
    SaveMode saveMode;
    kRoot* cloneTarget;
    kRoot* origCwd;
    int saveLevel;
    /// The file being saved and the temporary file it is written to.
    kString fileName;
    kString tempFileName;
    /// Set when a write of the current save failed.
    bool writeFailed;
};

#endif
