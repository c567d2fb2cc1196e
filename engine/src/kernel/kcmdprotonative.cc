/*
 * A prototype whose dispatch calls its stored function with the object and command, and always
 * returns true.
 */
#include "kernel/kcmdprotonative.h"

kCmdProtoNative::kCmdProtoNative(const char* def, kFourCC id, kCmdProc proc) :
    kCmdProto(def, id),
    cmdProc(proc)
{
}

bool kCmdProtoNative::Dispatch(kRoot* obj, kCmd* cmd)
{
    k_assert(this->cmdProc);
    this->cmdProc(obj, cmd);
    return true;
}
