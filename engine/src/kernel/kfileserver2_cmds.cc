// The script commands of kfileserver2.
#include "kernel/kfileserver2.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kfilenode.h"

namespace
{

kFileServer2* Self(kRoot* o)
{
    return static_cast<kFileServer2*>(o);
}

/// A string argument; a missing one reads as empty.
kString StrArg(kCmd* cmd)
{
    return kString(cmd->In()->GetS());
}

// Arguments are read from In in signature order, name first and then path. The success flag of
// SetAssign is dropped, since the signature returns nothing.
void n_setassign(kRoot* o, kCmd* cmd)
{
    const kString name = StrArg(cmd);
    const kString path = StrArg(cmd);
    Self(o)->SetAssign(name, path);
}

void n_getassign(kRoot* o, kCmd* cmd)
{
    // A name that cannot be resolved answers the "<unknown_assign>" text from GetAssign.
    cmd->Out()->SetS(Self(o)->GetAssign(StrArg(cmd)).Get());
}

void n_manglepath(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->ManglePath(StrArg(cmd)).Get());
}

void n_fileexists(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->FileExists(StrArg(cmd)));
}

void n_createfilenode(kRoot* o, kCmd* cmd)
{
    // The new node is handed back to the script as an object; a name already in use is reported
    // through kError inside CreateFileNode.
    cmd->Out()->SetO(Self(o)->CreateFileNode(StrArg(cmd)));
}

void n_copyfile(kRoot* o, kCmd* cmd)
{
    // The source is read first and then the target, matching the two string arguments of
    // "b_copyfile_ss".
    const kString from = StrArg(cmd);
    const kString to = StrArg(cmd);
    cmd->Out()->SetB(Self(o)->CopyFile(from, to));
}

void n_deletefile(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->DeleteFile(StrArg(cmd)));
}

} // namespace

void kFileServer2::InitCmds(kClass* cl)
{
    // Each signature lists what the handler writes to Out before the name, and what it reads from
    // In after it.
    cl->BeginCmds();
    cl->AddCmd("v_setassign_ss", K_FOURCC('S', 'A', 'S', 'S'), n_setassign);
    cl->AddCmd("s_getassign_s", K_FOURCC('G', 'A', 'S', 'S'), n_getassign);
    cl->AddCmd("s_manglepath_s", K_FOURCC('M', 'N', 'G', 'P'), n_manglepath);
    cl->AddCmd("b_fileexists_s", K_FOURCC('F', 'L', 'E', 'X'), n_fileexists);
    cl->AddCmd("o_createfilenode_s", K_FOURCC('C', 'F', 'L', 'N'), n_createfilenode);
    cl->AddCmd("b_copyfile_ss", K_FOURCC('C', 'P', 'F', 'L'), n_copyfile);
    cl->AddCmd("b_deletefile_s", K_FOURCC('D', 'L', 'F', 'L'), n_deletefile);
    cl->EndCmds();
}
