/*
 * Builds commands tied to a prototype. The copy constructor copies each argument slot the
 * prototype declares, then rewinds both argument cursors.
 */
#include "kernel/kcmd.h"

kCmd::kCmd(kCmdProto* proto) :
    cmdProto(proto),
    outArgIndex(0),
    inArgIndex(0)
{
    k_assert(proto);
    this->Rewind();
}

kCmd::kCmd(const kCmd& rhs) :
    cmdProto(rhs.cmdProto),
    outArgIndex(0),
    inArgIndex(0)
{
    k_assert(this->cmdProto);
    const int numArgs = this->cmdProto->GetNumArgs();
    for (int i = 0; i < numArgs; i++) {
        this->args[i].Copy(rhs.args[i]);
    }
    this->Rewind();
}
