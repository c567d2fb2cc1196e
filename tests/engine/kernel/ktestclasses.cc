/*
 * Defines the test class package. Each Init function sets a class's proper name and instance size
 * and names its parent through AddClass. Some Init functions also bind script command prototypes
 * and ids to handler functions between BeginCmds and EndCmds. Each kClassModule ties a class name
 * to its Init and New functions, and kTestPackage registers only the three well-formed modules.
 * The clash and orphan modules are left for tests to add themselves. kTestCallInt runs any command
 * by name with a single int argument and result.
 */
#include "ktestclasses.h"

#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"

#include "common/ktestcall.h"

// Raised on every InitBase call, so tests can count how often ktestbase's class was set up.
int kTestBase::initCount = 0;

namespace
{

// Casts without a check. The handlers below are bound only to classes whose New function creates a
// kTestBase or one of its subclasses.
kTestBase* Self(kRoot* o)
{
    return static_cast<kTestBase*>(o);
}

void n_setvalue(kRoot* o, kCmd* cmd)
{
    Self(o)->value = cmd->In()->GetI();
}

void n_getvalue(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->value);
}

void n_echo(kRoot* /*o*/, kCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    cmd->Out()->SetS(s);
}

/// Counts down by calling itself through a second command of the same
/// prototype while the first is still open.
void n_recurse(kRoot* o, kCmd* cmd)
{
    // Each level appends its own command object, so the vector grows by n+1 entries. For n=2, the
    // innermost call returns 0, the next returns 1 and the outer returns 2, so the result equals
    // n.
    Self(o)->recursionCmds.push_back(cmd);
    const int n = cmd->In()->GetI();
    int result = 0;
    if (n > 0) {
        kCmdProto* proto = cmd->GetProto();
        // A second command object from the same prototype is made while the outer one is still in
        // use, which keeps the outer input and output untouched.
        kCmd* inner = proto->NewCmd();
        inner->In()->SetI(n - 1);
        o->Dispatch(inner);
        result = inner->Out()->GetI() + 1;
        // The inner output is read before the command is handed back to the prototype.
        proto->RelCmd(inner);
    }
    cmd->Out()->SetI(result);
}

void n_getdouble(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(2 * Self(o)->value);
}

bool InitBase(kClass* cl, kKernelServer* ks)
{
    kTestBase::initCount++;
    cl->SetProperName("kTestBase");
    cl->SetInstanceSize(sizeof(kTestBase));
    // Makes ktestbase a child class of kroot.
    ks->AddClass("kroot", cl);
    cl->BeginCmds();
    cl->AddCmd("v_setvalue_i", K_FOURCC('S', 'V', 'A', 'L'), n_setvalue);
    cl->AddCmd("i_getvalue_v", K_FOURCC('G', 'V', 'A', 'L'), n_getvalue);
    cl->AddCmd("s_echo_s", K_FOURCC('E', 'C', 'H', 'O'), n_echo);
    cl->AddCmd("i_recurse_i", K_FOURCC('R', 'E', 'C', 'U'), n_recurse);
    cl->EndCmds();
    return true;
}

kRoot* NewBase()
{
    return kNew(kTestBase);
}

bool InitDerived(kClass* cl, kKernelServer* ks)
{
    // Adds no commands, so ktestderived only has what it inherits from ktestbase.
    cl->SetProperName("kTestDerived");
    cl->SetInstanceSize(sizeof(kTestDerived));
    ks->AddClass("ktestbase", cl);
    return true;
}

kRoot* NewDerived()
{
    return kNew(kTestDerived);
}

bool InitLeaf(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestLeaf");
    cl->SetInstanceSize(sizeof(kTestLeaf));
    ks->AddClass("ktestderived", cl);
    cl->BeginCmds();
    cl->AddCmd("i_getdouble_v", K_FOURCC('G', 'D', 'B', 'L'), n_getdouble);
    cl->EndCmds();
    return true;
}

kRoot* NewLeaf()
{
    return kNew(kTestLeaf);
}

bool InitClash(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestClash");
    cl->SetInstanceSize(sizeof(kTestBase));
    ks->AddClass("ktestbase", cl);
    cl->BeginCmds();
    // Binds a new name to the id already used by ktestbase's setvalue. Its size is kTestBase's
    // because its module creates objects through NewBase.
    cl->AddCmd("v_setother_i", K_FOURCC('S', 'V', 'A', 'L'), n_setvalue);
    cl->EndCmds();
    return true;
}

bool InitOrphan(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kTestOrphan");
    cl->SetInstanceSize(sizeof(kTestBase));
    // Names a parent that no module registers.
    ks->AddClass("knosuchclass", cl);
    return true;
}

} // namespace

const kClassModule kTestBase::Module = { "ktestbase", InitBase, NewBase };
const kClassModule kTestDerived::Module = { "ktestderived", InitDerived, NewDerived };
const kClassModule kTestLeaf::Module = { "ktestleaf", InitLeaf, NewLeaf };
const kClassModule kTestClashModule = { "ktestclash", InitClash, NewBase };
const kClassModule kTestOrphanModule = { "ktestorphan", InitOrphan, NewBase };

void kTestPackage(kKernelServer* ks)
{
    // Added base first, then derived, then leaf, matching the order of the parent chain.
    ks->AddModule(kTestBase::Module);
    ks->AddModule(kTestDerived::Module);
    ks->AddModule(kTestLeaf::Module);
}

int kTestCallInt(kRoot* o, const char* name, int arg)
{
    kTestCall call(o, name);
    // The argument is set only if the command takes input, and the result is 0 for commands with
    // no output, such as setvalue.
    if (call->GetNumInArgs() > 0) {
        call->In()->SetI(arg);
    }
    call.Run();
    return call->GetNumOutArgs() > 0 ? call->Out()->GetI() : 0;
}
