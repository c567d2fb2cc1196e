#ifndef K_TESTCLASSES_H
#define K_TESTCLASSES_H
//------------------------------------------------------------------------------
/**
    A small class package for the kernel tests:
    ktestbase (kroot) with commands of its own, ktestderived (ktestbase)
    without any, ktestleaf (ktestderived) with one more. Two broken modules
    stand beside it: ktestclash repeats an id of ktestbase and ktestorphan
    names a parent that does not exist.
*/
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kroot.h"

#include <vector>

class kTestBase : public kRoot
{
public:
    int value = 0;
    /// The command objects the recursive command ran with, outermost first.
    std::vector<kCmd*> recursionCmds;

    static const kClassModule Module;
    static int initCount;
};

class kTestDerived : public kTestBase
{
public:
    static const kClassModule Module;
};

class kTestLeaf : public kTestDerived
{
public:
    static const kClassModule Module;
};

/// Repeats the id of ktestbase's "setvalue".
extern const kClassModule kTestClashModule;
/// Names the parent "knosuchclass".
extern const kClassModule kTestOrphanModule;

/// The package of the three good classes.
void kTestPackage(kKernelServer* ks);

/// Runs a command by name with one int input and one int output.
int kTestCallInt(kRoot* o, const char* name, int arg);

#endif
