#ifndef K_CMD_H
#define K_CMD_H
//------------------------------------------------------------------------------
/**
    @class kCmd
    One call of a script command: its prototype and 16 argument slots, the
    outputs first (slots 0 to numOut - 1), then the inputs. The caller writes
    the inputs with In() in prototype order, dispatches the command on an
    object (kRoot::Dispatch, which rewinds), and reads the outputs with Out().
    Handlers read their inputs with In() and write their outputs with Out().
*/
#include "kernel/ktypes.h"
#include "kernel/karg.h"
#include "kernel/kcmdproto.h"

class kCmd
{
public:
    /// Void arguments, positions rewound.
    explicit kCmd(kCmdProto* proto);
    /// Same prototype, deep copies of the arguments in use.
    kCmd(const kCmd& rhs);

    kCmd& operator=(const kCmd&) = delete;

    /// The next input argument.
    kArg* In();
    /// The next output argument.
    kArg* Out();
    /// Puts both positions back to the first output and the first input.
    void Rewind();

    kCmdProto* GetProto() const;
    kFourCC GetId() const;
    int GetNumInArgs() const;
    int GetNumOutArgs() const;

private:
    friend class kCmdProto;

    /// The argument at a slot, for typing the template.
    kArg& Slot(int index);

    kCmdProto* cmdProto;
    uchar outArgIndex;
    uchar inArgIndex;
    kArg args[kCmdProto::MaxArgs];
};

//------------------------------------------------------------------------------
inline kArg* kCmd::In()
{
    k_assert(this->inArgIndex < this->cmdProto->GetNumArgs());
    return &this->args[this->inArgIndex++];
}

inline kArg* kCmd::Out()
{
    k_assert(this->outArgIndex < this->GetNumOutArgs());
    return &this->args[this->outArgIndex++];
}

inline void kCmd::Rewind()
{
    this->outArgIndex = 0;
    this->inArgIndex = uchar(this->cmdProto->GetNumOutArgs());
}

inline kCmdProto* kCmd::GetProto() const
{
    return this->cmdProto;
}

inline kFourCC kCmd::GetId() const
{
    return this->cmdProto->GetId();
}

inline int kCmd::GetNumInArgs() const
{
    return this->cmdProto->GetNumInArgs();
}

inline int kCmd::GetNumOutArgs() const
{
    return this->cmdProto->GetNumOutArgs();
}

inline kArg& kCmd::Slot(int index)
{
    k_assert((index >= 0) && (index < kCmdProto::MaxArgs));
    return this->args[index];
}

//------------------------------------------------------------------------------
inline kCmd* kCmdProto::NewCmd()
{
    if (!this->cmdLocked) {
        this->cmdLocked = true;
        this->cmdTemplate->Rewind();
        return this->cmdTemplate;
    }
    return kNew(kCmd)(*this->cmdTemplate);
}

inline void kCmdProto::RelCmd(kCmd* cmd)
{
    k_assert(cmd);
    if (cmd == this->cmdTemplate) {
        k_assert(this->cmdLocked);
        this->cmdLocked = false;
    } else {
        kDelete(cmd);
    }
}

#endif
