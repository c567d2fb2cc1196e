#ifndef K_ANIMKEYCMDS_H
#define K_ANIMKEYCMDS_H
//------------------------------------------------------------------------------
/**
    What the key-based animators share for their script commands: reading
    and writing key values as command arguments, and saving a key array as
    one command per key ([layer,] time, value).
*/
#include "kernel/karg.h"
#include "kernel/kcmd.h"
#include "kernel/kpersistserver.h"
#include "mathlib/vector2.h"
#include "mathlib/vector3.h"
#include "mathlib/vector4.h"
#include "scene/kanimkeyarray.h"

namespace kAnimKeyCmds
{

/// kCmd::In when filling a saved command, kCmd::Out when answering.
typedef kArg* (kCmd::*NextArg)();

inline void Read(kCmd* cmd, float& v)
{
    v = cmd->In()->GetF();
}

inline void Read(kCmd* cmd, int& v)
{
    v = cmd->In()->GetI();
}

inline void Read(kCmd* cmd, vector2& v)
{
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
}

inline void Read(kCmd* cmd, vector3& v)
{
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
}

inline void Read(kCmd* cmd, vector4& v)
{
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
}

inline void Write(kCmd* cmd, NextArg next, float v)
{
    (cmd->*next)()->SetF(v);
}

inline void Write(kCmd* cmd, NextArg next, int v)
{
    (cmd->*next)()->SetI(v);
}

inline void Write(kCmd* cmd, NextArg next, const vector2& v)
{
    (cmd->*next)()->SetF(v.x);
    (cmd->*next)()->SetF(v.y);
}

inline void Write(kCmd* cmd, NextArg next, const vector3& v)
{
    (cmd->*next)()->SetF(v.x);
    (cmd->*next)()->SetF(v.y);
    (cmd->*next)()->SetF(v.z);
}

inline void Write(kCmd* cmd, NextArg next, const vector4& v)
{
    (cmd->*next)()->SetF(v.x);
    (cmd->*next)()->SetF(v.y);
    (cmd->*next)()->SetF(v.z);
    (cmd->*next)()->SetF(v.w);
}

/// Answers a key: its time, then its value (converted by toScript when set).
template<class TYPE>
void WriteKey(kCmd* cmd, const kAnimKey<TYPE>& key, TYPE (*toScript)(const TYPE&) = nullptr)
{
    cmd->Out()->SetF(key.GetTime());
    Write(cmd, &kCmd::Out, toScript ? toScript(key.GetValue()) : key.GetValue());
}

/// One command per key in array order; a layer of -1 is not written.
template<class TYPE>
void SaveKeys(kPersistServer* ps, kRoot* obj, kFourCC id, const kAnimKeyArray<TYPE>& keys,
              int layer = -1, TYPE (*toScript)(const TYPE&) = nullptr)
{
    for (int i = 0; i < keys.Size(); i++) {
        const kAnimKey<TYPE>& key = keys[i];
        kCmd* cmd = ps->GetCmd(obj, id);
        if (layer >= 0) {
            cmd->In()->SetI(layer);
        }
        cmd->In()->SetF(key.GetTime());
        Write(cmd, &kCmd::In, toScript ? toScript(key.GetValue()) : key.GetValue());
        ps->PutCmd(cmd);
    }
}

} // namespace kAnimKeyCmds

#endif
