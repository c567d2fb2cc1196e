#ifndef K_TESTOBJECTS_H
#define K_TESTOBJECTS_H
//------------------------------------------------------------------------------
/**
    Looking at objects of the kernel's tree from a test: the value of a
    watcher variable and the commands an object saves.
*/
#include "common/ktesttempdir.h"

#include <string>

class kRoot;

/// The integer the watcher variable "/sys/var/<name>" holds, or -1 when
/// there is no such variable.
int kTestWatched(const char* name);

/// The command lines (those beginning with '.') obj saves into the file
/// "saved.k2" of dir, one per line; the save is expected to succeed.
std::string kTestSavedCmds(kRoot* obj, const kTestTempDir& dir);

#endif
