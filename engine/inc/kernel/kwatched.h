#ifndef K_WATCHED_H
#define K_WATCHED_H
//------------------------------------------------------------------------------
/**
    @class kWatched
    A debug value shown by the watcher: a kenv at "/sys/var/" + name. A new
    kenv starts with the zero value of its type (Int 0, Float 0, String
    "empty", Bool false, Object null, Float4 0, 0, 0, 0); an existing one
    keeps its value. Users set the value through the kenv each frame.

    A value type held by its user; the kenv stays in the tree and is found
    again by its path should it be replaced.
*/
#include "kernel/kautoref.h"
#include "kernel/kenv.h"

class kWatched
{
public:
    /// Binds to "/sys/var/" + name, creating a kenv of that type when missing.
    kWatched(const char* name, kArg::Type type);

    /// The kenv (fatal when it can no longer be found).
    kEnv* Get();
    kEnv* operator->();

private:
    kAutoRef<kEnv> ref;
};

//------------------------------------------------------------------------------
inline kEnv* kWatched::Get()
{
    return this->ref.Get();
}

inline kEnv* kWatched::operator->()
{
    return this->ref.Get();
}

#endif
