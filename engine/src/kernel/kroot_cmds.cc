// The script commands of kroot.
#include "kernel/kroot.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"

namespace
{

void n_getrefcount(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetI(self->GetRefCount());
}

void n_getclass(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetS(self->GetClass()->GetName());
}

/// The class a script names, or null (also for a null name).
kClass* FindNamedClass(const char* name)
{
    // Passing a null name never reaches the kernel's FindClass.
    return name ? kKernelServer::Instance()->FindClass(name) : nullptr;
}

void n_isa(kRoot* self, kCmd* cmd)
{
    const kClass* cl = FindNamedClass(cmd->In()->GetS());
    // An unknown class name yields false instead of an error.
    cmd->Out()->SetB(cl && self->IsA(cl));
}

void n_isinstanceof(kRoot* self, kCmd* cmd)
{
    const kClass* cl = FindNamedClass(cmd->In()->GetS());
    cmd->Out()->SetB(cl && self->IsInstanceOf(cl));
}

void n_getcmds(kRoot* self, kCmd* cmd)
{
    // The class's own commands first, then each ancestor's.
    int num = 0;
    // Commands are counted first so the array can be allocated at its exact size. With no
    // commands, a null list of length 0 is returned.
    for (const kClass* cl = self->GetClass(); cl; cl = cl->GetSuperClass()) {
        if (cl->GetCmdList()) {
            for (kHashNode* n = cl->GetCmdList()->GetHead(); n; n = n->GetSucc()) {
                num++;
            }
        }
    }
    // A class with no command list adds nothing to the count and is skipped when the list is
    // filled.
    kArg* list = num > 0 ? kNewArray(kArg, num) : nullptr;
    int i = 0;
    for (const kClass* cl = self->GetClass(); cl; cl = cl->GetSuperClass()) {
        if (cl->GetCmdList()) {
            for (kHashNode* n = cl->GetCmdList()->GetHead(); n; n = n->GetSucc()) {
                list[i++].SetS(static_cast<kCmdProto*>(n)->GetProtoDef());
            }
        }
    }
    cmd->Out()->SetL(list, num);
}

void n_save(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetB(self->Save());
}

void n_saveas(kRoot* self, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null name returns false without saving.
    cmd->Out()->SetB(name ? self->SaveAs(name) : false);
}

void n_clone(kRoot* self, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null name returns a null object without cloning.
    cmd->Out()->SetO(name ? self->Clone(name) : nullptr);
}

void n_getparent(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetO(self->GetParent());
}

void n_gethead(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetO(self->GetHead());
}

void n_gettail(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetO(self->GetTail());
}

void n_getsucc(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetO(self->GetSucc());
}

void n_getpred(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetO(self->GetPred());
}

void n_getchildren(kRoot* self, kCmd* cmd)
{
    // The same two passes are used as in n_getcmds: count, then fill. A childless object returns a
    // null list of length 0.
    int num = 0;
    for (kRoot* child = self->GetHead(); child; child = child->GetSucc()) {
        num++;
    }
    kArg* list = num > 0 ? kNewArray(kArg, num) : nullptr;
    int i = 0;
    for (kRoot* child = self->GetHead(); child; child = child->GetSucc()) {
        list[i++].SetO(child);
    }
    cmd->Out()->SetL(list, num);
}

void n_setname(kRoot* self, kCmd* cmd)
{
    self->SetName(cmd->In()->GetS());
}

void n_getname(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetS(self->GetName());
}

void n_getfullname(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetS(self->GetFullName().Get());
}

void n_getrelpath(kRoot* self, kCmd* cmd)
{
    const kRoot* other = cmd->In()->GetO();
    // A null object argument returns a null string.
    cmd->Out()->SetS(other ? self->GetRelPath(other).Get() : nullptr);
}

void n_find(kRoot* self, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // Only direct children and "." or ".." are found; names with slashes are not split into paths.
    cmd->Out()->SetO(name ? self->Find(name) : nullptr);
}

void n_sort(kRoot* self, kCmd* /*cmd*/)
{
    self->Sort();
}

void n_getinstancesize(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetI(self->GetInstanceSize());
}

void n_gettreesize(kRoot* self, kCmd* cmd)
{
    cmd->Out()->SetI(self->GetTreeSize());
}

} // namespace

// In each prototype, the letter before the first underscore is the output type and the letter
// after the last is the input type, matching the handlers. For example, "b_isa_s" reads a string
// with GetS and writes a bool with SetB, and "v" means no value. Each command also gets a
// four-character code.
void kRoot::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_getrefcount_v", K_FOURCC('G', 'R', 'C', 'T'), n_getrefcount);
    cl->AddCmd("s_getclass_v", K_FOURCC('G', 'C', 'L', 'S'), n_getclass);
    cl->AddCmd("b_isa_s", K_FOURCC('I', 'S', 'A', '_'), n_isa);
    cl->AddCmd("b_isinstanceof_s", K_FOURCC('I', 'S', 'I', 'O'), n_isinstanceof);
    cl->AddCmd("l_getcmds_v", K_FOURCC('G', 'M', 'C', 'D'), n_getcmds);
    cl->AddCmd("b_save_v", K_FOURCC('S', 'A', 'V', 'E'), n_save);
    cl->AddCmd("b_saveas_s", K_FOURCC('S', 'V', 'A', 'S'), n_saveas);
    cl->AddCmd("o_clone_s", K_FOURCC('C', 'L', 'O', 'N'), n_clone);
    cl->AddCmd("o_getparent_v", K_FOURCC('G', 'P', 'R', 'T'), n_getparent);
    cl->AddCmd("o_gethead_v", K_FOURCC('G', 'H', 'E', 'D'), n_gethead);
    cl->AddCmd("o_gettail_v", K_FOURCC('G', 'T', 'A', 'L'), n_gettail);
    cl->AddCmd("o_getsucc_v", K_FOURCC('G', 'S', 'U', 'C'), n_getsucc);
    cl->AddCmd("o_getpred_v", K_FOURCC('G', 'P', 'R', 'D'), n_getpred);
    cl->AddCmd("l_getchildren_v", K_FOURCC('G', 'C', 'H', 'D'), n_getchildren);
    cl->AddCmd("v_setname_s", K_FOURCC('S', 'N', 'A', 'M'), n_setname);
    cl->AddCmd("s_getname_v", K_FOURCC('G', 'N', 'A', 'M'), n_getname);
    cl->AddCmd("s_getfullname_v", K_FOURCC('G', 'F', 'N', 'M'), n_getfullname);
    cl->AddCmd("s_getrelpath_o", K_FOURCC('G', 'R', 'P', 'H'), n_getrelpath);
    cl->AddCmd("o_find_s", K_FOURCC('F', 'I', 'N', 'D'), n_find);
    cl->AddCmd("v_sort_v", K_FOURCC('S', 'O', 'R', 'T'), n_sort);
    cl->AddCmd("i_getinstancesize_v", K_FOURCC('G', 'I', 'S', 'Z'), n_getinstancesize);
    cl->AddCmd("i_gettreesize_v", K_FOURCC('G', 'T', 'S', 'Z'), n_gettreesize);
    cl->EndCmds();
}
