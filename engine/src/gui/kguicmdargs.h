#ifndef K_GUICMDARGS_H
#define K_GUICMDARGS_H
//------------------------------------------------------------------------------
/**
    Argument helpers shared by the GUI classes' script command tables.
*/
#include "kernel/kcmd.h"
#include "mathlib/vector4.h"

/// The next input as a text; a missing text counts as empty.
inline const char* kGuiTextArg(kCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    return s ? s : "";
}

/// The next four float inputs.
inline vector4 kGuiFloat4Args(kCmd* cmd)
{
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    return v;
}

/// Four float outputs.
inline void kGuiFloat4Out(kCmd* cmd, const vector4& v)
{
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

/// A text output that is nothing (null) for an empty text.
inline void kGuiTextOut(kCmd* cmd, const char* s)
{
    cmd->Out()->SetS((s && s[0]) ? s : nullptr);
}

#endif
