#ifndef K_CMDPROTO_H
#define K_CMDPROTO_H
//------------------------------------------------------------------------------
/**
    @class kCmdProto
    The prototype of one script command: its name, its four-character id and
    its argument types, parsed from a prototype string of the form
    outputs_name_inputs over the letters i f s b o l (and v for none), such
    as "v_setname_s". A command has at most 16 arguments in all.

    The prototype keeps one template command whose arguments are already
    typed; NewCmd hands it out and RelCmd takes it back, so calls that do not
    overlap allocate nothing. An overlapping (recursive) call gets a copy.
*/
#include "kernel/ktypes.h"
#include "util/khashnode.h"

class kCmd;
class kRoot;

class kCmdProto : public kHashNode
{
public:
    /// Most arguments (inputs and outputs together) one command can have.
    static const int MaxArgs = 16;
    /// Longest prototype string kept, including the terminator.
    static const int MaxProtoDef = 128;

    /// Parses the prototype string (asserts a well-formed one).
    kCmdProto(const char* protoDef, kFourCC id);
    virtual ~kCmdProto();
    /// Runs the command on an object.
    virtual bool Dispatch(kRoot* obj, kCmd* cmd) = 0;

    kCmdProto(const kCmdProto&) = delete;
    kCmdProto& operator=(const kCmdProto&) = delete;

    /// True for the argument letters b f i l o s v.
    static bool IsValidArg(char c);

    /// The template command when it is free, else a new copy of it.
    inline kCmd* NewCmd();
    /// Takes back a command from NewCmd.
    inline void RelCmd(kCmd* cmd);

    kFourCC GetId() const;
    /// The prototype string as declared (cut at 127 characters).
    const char* GetProtoDef() const;
    int GetNumInArgs() const;
    int GetNumOutArgs() const;
    int GetNumArgs() const;

private:
    kFourCC fourcc;
    uchar numInArgs;
    uchar numOutArgs;
    bool cmdLocked;
    kCmd* cmdTemplate;
    char protoDef[MaxProtoDef];
};

//------------------------------------------------------------------------------
inline kFourCC kCmdProto::GetId() const
{
    return this->fourcc;
}

inline const char* kCmdProto::GetProtoDef() const
{
    return this->protoDef;
}

inline int kCmdProto::GetNumInArgs() const
{
    return this->numInArgs;
}

inline int kCmdProto::GetNumOutArgs() const
{
    return this->numOutArgs;
}

inline int kCmdProto::GetNumArgs() const
{
    return this->numInArgs + this->numOutArgs;
}

// NewCmd and RelCmd are defined in kernel/kcmd.h, which every caller needs.

#endif
