#ifndef K_CMDPROTONATIVE_H
#define K_CMDPROTONATIVE_H
//------------------------------------------------------------------------------
/**
    @class kCmdProtoNative
    A command prototype whose handler is a plain function of the object and
    the command. Handlers read their inputs with kCmd::In() and write their
    outputs with kCmd::Out(), both in prototype order.
*/
#include "kernel/kcmdproto.h"

/// A command handler; obj is the object the command runs on.
typedef void (*kCmdProc)(kRoot* obj, kCmd* cmd);

class kCmdProtoNative : public kCmdProto
{
public:
    kCmdProtoNative(const char* protoDef, kFourCC id, kCmdProc proc);
    /// Calls the handler; true.
    bool Dispatch(kRoot* obj, kCmd* cmd) override;

private:
    kCmdProc cmdProc;
};

#endif
