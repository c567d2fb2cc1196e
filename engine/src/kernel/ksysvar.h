#ifndef K_SYSVAR_H
#define K_SYSVAR_H
//------------------------------------------------------------------------------
/**
    The kenv objects under "/sys/var" that profilers and watched values
    publish into.
*/
class kEnv;

/// The kenv at "/sys/var/" + name (asserts a name), created when missing;
/// outCreated tells which. Something other than a kenv there asserts.
kEnv* kFindOrCreateSysVar(const char* name, bool& outCreated);

#endif
