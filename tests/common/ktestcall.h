#ifndef K_TESTCALL_H
#define K_TESTCALL_H
//------------------------------------------------------------------------------
/**
    One call of an object's script command by name, as the script servers
    make it: fill In(), Run(), read Out(). The command must exist.

        EXPECT_STREQ("b", kTestCall(obj, "getname").Run()->Out()->GetS());

        kTestCall set(obj, "setscissorrect");
        set->In()->SetF(0.1f);
        ...
        set.Run();
*/
#include "kernel/karg.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kroot.h"

#include <string>

/// The command name in a prototype: "v_setname_s" names "setname".
inline std::string kTestCmdName(const char* protoDef)
{
    const std::string def(protoDef);
    const size_t first = def.find('_');
    return def.substr(first + 1, def.rfind('_') - first - 1);
}

class kTestCall
{
public:
    kTestCall(kRoot* o, const char* name) :
        obj(o),
        proto(o->GetClass()->FindCmdByName(name))
    {
        k_assert(this->proto);
        this->cmd = this->proto->NewCmd();
    }
    ~kTestCall()
    {
        this->proto->RelCmd(this->cmd);
    }

    kTestCall(const kTestCall&) = delete;
    kTestCall& operator=(const kTestCall&) = delete;

    kCmd* operator->() const
    {
        return this->cmd;
    }
    /// Appends a string input argument.
    kTestCall& S(const char* s)
    {
        this->cmd->In()->SetS(s);
        return *this;
    }
    /// Appends an object input argument.
    kTestCall& O(kRoot* o)
    {
        this->cmd->In()->SetO(o);
        return *this;
    }
    /// Dispatches the command to the object.
    kCmd* Run()
    {
        this->obj->Dispatch(this->cmd);
        return this->cmd;
    }

private:
    kRoot* obj;
    kCmdProto* proto;
    kCmd* cmd;
};

#endif
