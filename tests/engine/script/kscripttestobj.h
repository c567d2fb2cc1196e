#ifndef K_SCRIPTTESTOBJ_H
#define K_SCRIPTTESTOBJ_H
//------------------------------------------------------------------------------
/**
    ktestobj (kroot): a class for the script tests with one setter and one
    getter per argument type, commands with several outputs, a list output
    and a list input. It saves its int, float, string, bool and object.
*/
#include "kernel/kclassmodule.h"
#include "kernel/kroot.h"
#include "util/kstring.h"

class kTestObj : public kRoot
{
public:
    bool SaveCmds(kPersistServer* ps) override;

    int i = 0;
    float f = 0.0f;
    kString s;
    bool sIsNull = false;
    bool b = false;
    kRoot* o = nullptr;

    static const kClassModule Module;
};

/// The test classes, for kAddModules.
extern const kClassModule* const kScriptTestClasses[];

#endif
