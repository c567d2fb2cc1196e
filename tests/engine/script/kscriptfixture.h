#ifndef K_SCRIPTFIXTURE_H
#define K_SCRIPTFIXTURE_H
//------------------------------------------------------------------------------
/**
    A kernel with the script classes, the test class ktestobj, a Tcl server
    at "/sys/servers/script" and a temporary folder, for the script tests.
*/
#include "kscripttestobj.h"
#include "script/kscriptclasses.h"
#include "script/ktclserver.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"

#include <gtest/gtest.h>

#include <string>

class kScriptFixture : public ::testing::Test
{
protected:
    kScriptFixture()
    {
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kScriptClasses);
        kAddModules(this->kernel.Get(), kScriptTestClasses);
        this->tcl = static_cast<kTclServer*>(this->kernel->New("ktclserver", "/sys/servers/script"));
    }

    /// Runs a script that must succeed; its result.
    std::string Run(const std::string& script)
    {
        kString result;
        EXPECT_TRUE(this->tcl->Run(script.c_str(), result)) << script;
        return result.Get();
    }

    /// Runs a script that must fail (errors are not fatal here); its result.
    std::string RunFails(const std::string& script)
    {
        this->tcl->SetFailOnError(false);
        kString result;
        EXPECT_FALSE(this->tcl->Run(script.c_str(), result)) << script;
        this->tcl->SetFailOnError(true);
        return result.Get();
    }

    /// A path in the temporary folder, as scripts write it.
    std::string Path(const std::string& rel) const
    {
        return this->dir / rel;
    }

    /// Text of a golden file.
    static std::string Golden(const std::string& name)
    {
        return kTestTempDir::ReadFile(std::string(KESTREL_TEST_DATA) + "/script/" + name);
    }

    kTestKernel kernel;
    kTestTempDir dir;
    kTclServer* tcl = nullptr;
};

// Builds the tree of tests/data/script/tree.k2 below the working object.
inline const char* const kScriptTestTree = R"(
new ktestobj scene
sel scene
.seti 3
.setf 1.5
.sets "hello \"world\" \[x\] \$y \\z {"
.setb true
.seto /sys/servers/time
new kroot group
sel group
new kenv speed
sel speed
.setf 0.25
sel ..
new ktestobj "a\[exit\]"
sel "a\[exit\]"
.sets :null:
.setf -2
sel ..
new ktestobj {b $c [set ::hacked 1]}
sel ..
sel /
)";

#endif
