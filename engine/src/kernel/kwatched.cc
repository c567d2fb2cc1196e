/*
 * Binds a watched value to the system variable of the given name, creating the variable when it is
 * missing and giving a new one a default that fits its type.
 */
#include "kernel/kwatched.h"
#include "ksysvar.h"

kWatched::kWatched(const char* name, kArg::Type type)
{
    k_assert(name);
    bool created = false;
    kEnv* env = kFindOrCreateSysVar(name, created);
    // An existing variable keeps its value; only a newly created one gets a default.
    if (created) {
        switch (type) {
            case kArg::Int: env->SetI(0); break;
            case kArg::Float: env->SetF(0.0f); break;
            case kArg::String: env->SetS("empty"); break;
            case kArg::Bool: env->SetB(false); break;
            case kArg::Object: env->SetO(nullptr); break;
            case kArg::Float4: env->SetF4(vector4(0.0f, 0.0f, 0.0f, 0.0f)); break;
            default: break;
        }
    }
    this->ref.SetPath(env->GetFullName().Get());
    this->ref.Set(env);
}
