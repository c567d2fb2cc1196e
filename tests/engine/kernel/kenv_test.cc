/*
 * Checks kEnv, a named object that holds one typed value, through its script commands: gettype, a
 * getter and a setter per type, and getf4/setf4. The fixture's Run finds a command by name, fills
 * its inputs, dispatches it, and keeps the command so its outputs can be read until the next Run
 * or TearDown. A setter whose type differs from the held value dies. Saving writes the one setter
 * that matches the type, or none for Void.
 */
#include "kernel/kenv.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kpersistserver.h"

#include "kernel/kclassmodule.h"
#include "script/kscriptclasses.h"

#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class kEnvTest : public kKernelFixture
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh variable under /sys/var.
        this->env = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/test"));
    }

    /// Runs a command by name; the inputs are set by fill, outputs kept.
    template<class FILL>
    kCmd* Run(const char* name, FILL fill)
    {
        kCmdProto* proto = this->env->GetClass()->FindCmdByName(name);
        k_assert(proto);
        // Releasing the previous command first frees its template, so NewCmd for the same command
        // returns the template rather than a copy.
        if (this->cmd) {
            this->cmd->GetProto()->RelCmd(this->cmd);
        }
        this->cmd = proto->NewCmd();
        fill(this->cmd);
        this->env->Dispatch(this->cmd);
        return this->cmd;
    }
    kCmd* Run(const char* name)
    {
        return this->Run(name, [](kCmd*) {});
    }
    std::string Type()
    {
        return this->Run("gettype")->Out()->GetS();
    }
    void TearDown() override
    {
        if (this->cmd) {
            this->cmd->GetProto()->RelCmd(this->cmd);
        }
    }

    kEnv* env = nullptr;
    kCmd* cmd = nullptr;
};

} // namespace

TEST_F(kEnvTest, CommandTable)
{
    // The commands in the order of kenv's table; ids pairs each one with its four-character id.
    const char* protos[] = { "s_gettype_v", "i_geti_v", "f_getf_v", "b_getb_v", "s_gets_v",
                             "o_geto_v", "ffff_getf4_v", "v_seti_i", "v_setf_f", "v_setb_b",
                             "v_sets_s", "v_seto_o", "v_setf4_ffff" };
    const char* ids[] = { "GTYP", "GETI", "GETF", "GETB", "GETS", "GETO", "GTV4",
                          "SETI", "SETF", "SETB", "SETS", "SETO", "STV4" };
    const kClass* cl = kernel->FindClass("kenv");
    int i = 0;
    // Walking the class's own list shows only the commands kenv defines itself.
    for (kHashNode* n = cl->GetCmdList()->GetHead(); n; n = n->GetSucc(), i++) {
        ASSERT_LT(i, 13);
        const kCmdProto* proto = static_cast<kCmdProto*>(n);
        EXPECT_STREQ(protos[i], proto->GetProtoDef());
        const char* id = ids[i];
        EXPECT_EQ(K_FOURCC(id[0], id[1], id[2], id[3]), proto->GetId()) << protos[i];
    }
    EXPECT_EQ(13, i);
    // kroot's commands are reached through kenv's table too.
    EXPECT_NE(nullptr, cl->FindCmdById(K_FOURCC('G', 'N', 'A', 'M')));
}

TEST_F(kEnvTest, TypedValuesThroughCommands)
{
    EXPECT_EQ("void", Type());

    Run("seti", [](kCmd* c) { c->In()->SetI(42); });
    EXPECT_EQ("int", Type());
    EXPECT_EQ(42, Run("geti")->Out()->GetI());
    EXPECT_EQ(42, env->GetI());

    env->GetArg();
    kEnv* f = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/f"));
    f->SetF(1.5f);
    kEnv* s = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/s"));
    // A null string still makes the type string.
    s->SetS(nullptr);
    kEnv* b = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/b"));
    b->SetB(true);
    kEnv* o = static_cast<kEnv*>(kernel->New("kenv", "/sys/var/o"));
    o->SetO(f);
    struct { kEnv* e; const char* type; } cases[] = {
        { f, "float" }, { s, "string" }, { b, "bool" }, { o, "object" },
    };
    for (const auto& c : cases) {
        // Switching env between objects is allowed, because Run releases the old command through
        // its own prototype.
        this->env = c.e;
        EXPECT_EQ(c.type, Type());
    }
    this->env = s;
    // The null string comes back as null through gets.
    EXPECT_EQ(nullptr, Run("gets")->Out()->GetS());
    Run("sets", [](kCmd* c) { c->In()->SetS("hello"); });
    EXPECT_STREQ("hello", Run("gets")->Out()->GetS());
    this->env = o;
    EXPECT_EQ(f, Run("geto")->Out()->GetO());
    this->env = b;
    EXPECT_TRUE(Run("getb")->Out()->GetB());
    this->env = f;
    EXPECT_EQ(1.5f, Run("getf")->Out()->GetF());
}

TEST_F(kEnvTest, FourFloats)
{
    // Each In call fills the next of the four float inputs.
    Run("setf4", [](kCmd* c) {
        c->In()->SetF(1.0f);
        c->In()->SetF(2.0f);
        c->In()->SetF(3.0f);
        c->In()->SetF(4.0f);
    });
    EXPECT_EQ("float4", Type());
    kCmd* out = Run("getf4");
    EXPECT_EQ(1.0f, out->Out()->GetF());
    EXPECT_EQ(2.0f, out->Out()->GetF());
    EXPECT_EQ(3.0f, out->Out()->GetF());
    EXPECT_EQ(4.0f, out->Out()->GetF());
    EXPECT_EQ(4.0f, env->GetF4().w);
}

TEST_F(kEnvTest, SetterOfAnotherTypeIsAnError)
{
    env->SetI(1);
    // env holds an Int, so the Float setter and the String getter both die.
    EXPECT_DEATH(Run("setf", [](kCmd* c) { c->In()->SetF(1.0f); }), "");
    EXPECT_DEATH(Run("gets"), "");
}

TEST_F(kEnvTest, SavesOneSetterByType)
{
    // Saving needs a script server at /sys/servers/script, so the script classes are added and one
    // is created first.
    kAddModules(kernel.Get(), kScriptClasses);
    kernel->New("ktclserver", "/sys/servers/script");
    kTestTempDir dir;

    env->SetF4(vector4(1.0f, 2.5f, -3.0f, 4.0f));
    ASSERT_TRUE(env->SaveAs((dir / "f4.k2").c_str()));
    const std::string text = dir.Read("f4.k2");
    // The floats are saved with six decimals, on a line of their own that starts with .setf4.
    EXPECT_NE(std::string::npos, text.find("\n.setf4 1.000000 2.500000 -3.000000 4.000000\n")) << text;

    kEnv* loaded = static_cast<kEnv*>(kernel->Load((dir / "f4.k2").c_str()));
    ASSERT_NE(nullptr, loaded);
    // Loading creates the object at the root under the file's base name, /f4.
    EXPECT_STREQ("/f4", loaded->GetFullName().Get());
    EXPECT_TRUE(loaded->GetF4().IsEqual(vector4(1.0f, 2.5f, -3.0f, 4.0f), 0.0f));

    // A Void value saves no command at all.
    kEnv* empty = static_cast<kEnv*>(kernel->New("kenv", "/empty"));
    ASSERT_TRUE(empty->SaveAs((dir / "empty.k2").c_str()));
    // No line of the saved text starts with ".", so no command was written.
    EXPECT_EQ(std::string::npos, dir.Read("empty.k2").find("\n."));
}
