#include "script/kscriptclasses.h"
#include "script/kbinscriptserver.h"
#include "script/ktclserver.h"

// Null-terminated table of the script server class modules, binary and Tcl.
const kClassModule* const kScriptClasses[] = {
    &kBinScriptServer::Module,
    &kTclServer::Module,
    nullptr,
};
