/*
 * Tests kVariableServer, which gives each variable name a handle that may be bound to a
 * four-character code, and stores a global value for each handle. The fixture builds a test
 * kernel, registers the script and variable classes, and creates the server and a Tcl server at
 * fixed paths, so C++ calls and script commands reach the same server. Conversions between strings
 * and packed codes are checked, along with declaration rules, typed global values, fatal misuse
 * and the rule that only one server may exist.
 */
#include "variable/kvariableclasses.h"
#include "variable/kvariableserver.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "kernel/kclassmodule.h"
#include "common/ktestkernel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class VariableServerTest : public ::testing::Test
{
protected:
    VariableServerTest()
    {
        // The classes must be registered before New can create them by name.
        kAddModules(this->kernel.Get(), kScriptClasses);
        kAddModules(this->kernel.Get(), kVariableClasses);
        this->vs = static_cast<kVariableServer*>(
            this->kernel->New("kvariableserver", "/sys/servers/variable"));
        this->tcl = static_cast<kTclServer*>(this->kernel->New("ktclserver", "/sys/servers/script"));
    }

    /// Runs a script and returns its result.
    std::string Run(const char* script)
    {
        kString result;
        // A failing script is reported as a test failure, but its result is still returned.
        EXPECT_TRUE(this->tcl->Run(script, result)) << script;
        return result.Get();
    }

    std::string Code(kFourCC code)
    {
        // Four code characters plus a terminator.
        char buf[5];
        return kVariableServer::FourCCToString(code, buf, sizeof(buf));
    }

    kTestKernel kernel;
    kVariableServer* vs = nullptr;
    kTclServer* tcl = nullptr;
};

} // namespace

TEST(kVariableServerStatic, StringToFourCC)
{
    struct Case
    {
        const char* text;
        // Four characters plus a terminator, so the same array is also the string FourCCToString
        // should give back.
        const char bytes[5];
    };
    // Short names are padded with spaces and longer ones cut to four characters. '-' turns into a
    // space, while an existing space and digits stay.
    const Case cases[] = {
        { "time", "time" },
        { "ab-d", "ab d" },
        { "xy", "xy  " },
        { "", "    " },
        { "longer", "long" },
        { "a b1", "a b1" },
    };
    for (const Case& c : cases) {
        const kFourCC code = kVariableServer::StringToFourCC(c.text);
        for (int i = 0; i < 4; i++) {
            // Character i sits in byte i counting from the low end, so for "time" the 't' is in
            // the lowest 8 bits.
            EXPECT_EQ(c.bytes[i], char((code >> (8 * i)) & 0xff)) << c.text << " byte " << i;
        }
        char buf[5];
        EXPECT_STREQ(c.bytes, kVariableServer::FourCCToString(code, buf, sizeof(buf)));
    }
}

TEST_F(VariableServerTest, Declarations)
{
    const kFourCC time = kVariableServer::StringToFourCC("time");
    // The first declaration gets handle 0, and declaring the same name and code again returns that
    // same handle.
    const kVariable::Handle h = this->vs->DeclareVariable("time", time);
    EXPECT_EQ(0, h);
    EXPECT_EQ(h, this->vs->DeclareVariable("time", time));
    EXPECT_EQ(h, this->vs->FindVariableHandleByName("time"));
    EXPECT_EQ(h, this->vs->FindVariableHandleByFourCC(time));
    EXPECT_STREQ("time", this->vs->GetVariableName(h));

    // A name taken by name only gets the next handle and no code.
    const kVariable::Handle other = this->vs->GetVariableHandleByName("other");
    EXPECT_EQ(1, other);
    EXPECT_EQ(other, this->vs->GetVariableHandleByName("other"));
    EXPECT_EQ(kVariable::InvalidHandle, this->vs->FindVariableHandleByName("nothing"));
    EXPECT_EQ(kVariable::InvalidHandle,
              this->vs->FindVariableHandleByFourCC(kVariableServer::StringToFourCC("othe")));
    const char* name = nullptr;
    kFourCC code = 1;
    // code starts at 1, so reading back 0 shows GetVariableAt wrote it.
    this->vs->GetVariableAt(other, name, code);
    EXPECT_STREQ("other", name);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(2, this->vs->GetNumVariables());
    // A handle taken for "" has no name, so GetVariableName returns null.
    EXPECT_EQ(nullptr, this->vs->GetVariableName(this->vs->GetVariableHandleByName("")));
}

TEST_F(VariableServerTest, InconsistentDeclarationIsFatal)
{
    this->vs->DeclareVariable("time", kVariableServer::StringToFourCC("time"));
    this->vs->DeclareVariable("wind", kVariableServer::StringToFourCC("wind"));
    // A name redeclared with a different code, or a new name given a code already in use, aborts
    // with these messages. So does pairing a name and a code that belong to two different
    // declarations.
    EXPECT_DEATH(this->vs->DeclareVariable("time", kVariableServer::StringToFourCC("clck")),
                 "Inconsistent variable declaration: 'time'/'clck'");
    EXPECT_DEATH(this->vs->DeclareVariable("other", kVariableServer::StringToFourCC("time")),
                 "Either the name or the fourcc code is already used");
    EXPECT_DEATH(this->vs->DeclareVariable("time", kVariableServer::StringToFourCC("wind")), "");
}

TEST_F(VariableServerTest, GlobalValues)
{
    const kVariable::Handle f = this->vs->GetVariableHandleByName("f");
    // Setting the same handle twice overwrites the value, so the global context holds only one
    // variable.
    this->vs->SetFloatVariable(f, 1.0f);
    this->vs->SetFloatVariable(f, 2.0f);
    EXPECT_EQ(1, this->vs->GetGlobalVariableContext().GetNumVariables());
    EXPECT_FLOAT_EQ(2.0f, this->vs->GetFloatVariable(f));

    const kVariable::Handle i = this->vs->GetVariableHandleByName("i");
    const kVariable::Handle v = this->vs->GetVariableHandleByName("v");
    const kVariable::Handle s = this->vs->GetVariableHandleByName("s");
    this->vs->SetIntVariable(i, 7);
    this->vs->SetVectorVariable(v, vector4(1, 2, 3, 4));
    this->vs->SetStringVariable(s, "text");
    this->vs->SetStringVariable(s, "changed");
    EXPECT_EQ(7, this->vs->GetIntVariable(i));
    EXPECT_EQ(vector4(1, 2, 3, 4), this->vs->GetVectorVariable(v));
    // SetVectorVariable stores a variable of type Vector4.
    EXPECT_EQ(kVariable::Vector4, this->vs->GetGlobalVariableContext().GetVariable(v)->GetType());
    EXPECT_STREQ("changed", this->vs->GetStringVariable(s));
    // Four handles were set, so the context holds four variables, and the second string replaced
    // the first.
    EXPECT_EQ(4, this->vs->GetGlobalVariableContext().GetNumVariables());
}

TEST_F(VariableServerTest, GlobalMisuseIsFatal)
{
    const kVariable::Handle f = this->vs->GetVariableHandleByName("speed");
    const kVariable::Handle unset = this->vs->GetVariableHandleByName("unset");
    this->vs->SetFloatVariable(f, 1.0f);
    // The first setter fixes the type, so an int setter or getter on a float handle aborts.
    EXPECT_DEATH(this->vs->SetIntVariable(f, 1), "");
    EXPECT_DEATH(this->vs->GetIntVariable(f), "");
    // The expected texts differ by getter: the float one has two spaces and no quotes around the
    // name, while the int one quotes it.
    EXPECT_DEATH(this->vs->GetFloatVariable(unset),
                 "Variable  unset does not exist in global variable context!");
    EXPECT_DEATH(this->vs->GetIntVariable(unset),
                 "Variable 'unset' does not exist in global variable context!");
    EXPECT_DEATH(this->vs->GetStringVariable(unset), "'unset' does not exist");
    EXPECT_DEATH(this->vs->GetVariableName(kVariable::InvalidHandle), "");
}

TEST_F(VariableServerTest, SecondServerAsserts)
{
    // A second server aborts, and the first one stays the instance.
    EXPECT_DEATH(this->kernel->New("kvariableserver", "/sys/servers/variable2"), "");
    EXPECT_EQ(this->vs, kVariableServer::Instance());
}

TEST_F(VariableServerTest, ScriptCommands)
{
    // Selects the server so that the commands starting with '.' go to it.
    this->Run("sel /sys/servers/variable");
    this->Run(".declarevariable time time");
    this->Run(".declarevariable wind ab-d");
    EXPECT_EQ("2", this->Run(".getnumvariables"));
    // Code "ab d" contains a space, so the Tcl result braces it.
    EXPECT_EQ("wind {ab d}", this->Run(".getvariableat 1"));

    this->Run(".setfloatvariable time 0.5");
    EXPECT_EQ("0.5", this->Run(".getfloatvariable time"));
    // A setter given an undeclared name takes a handle for it by name only.
    this->Run(".setintvariable count 3");
    EXPECT_EQ("3", this->Run(".getintvariable count"));
    this->Run(".setvectorvariable dir 1 0 0 0.5");
    // Every vector component comes back with at least one decimal digit.
    EXPECT_EQ("1.0 0.0 0.0 0.5", this->Run(".getvectorvariable dir"));
    this->Run(".setstringvariable title {a b}");
    EXPECT_EQ("a b", this->Run(".getstringvariable title"));
    // Names used by the setters are declared by name only.
    EXPECT_EQ("count {}", this->Run(".getvariableat 2"));
    EXPECT_EQ("5", this->Run(".getnumvariables"));

    // Reading a name that was never set aborts.
    EXPECT_DEATH(this->Run(".getfloatvariable never"), "never does not exist");
}
