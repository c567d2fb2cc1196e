// The script commands of kgfxserver2. None is saved.
#include "gfx2/kgfxserver2.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

// Commands are registered only on the kGfxServer2 class, so the target object is that server.
kGfxServer2* Self(kRoot* o)
{
    return static_cast<kGfxServer2*>(o);
}

/// A text argument; a null text counts as empty.
const char* StringArg(kCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    return s ? s : "";
}

void n_setdisplaymode(kRoot* o, kCmd* cmd)
{
    const char* title = StringArg(cmd);
    // Arguments are read in the order of the prototype: title, type name, x, y, width, height,
    // vsync.
    const kDisplayMode2::Type type = kDisplayMode2::StringToType(StringArg(cmd));
    const int x = cmd->In()->GetI();
    const int y = cmd->In()->GetI();
    const int w = cmd->In()->GetI();
    const int h = cmd->In()->GetI();
    const bool vsync = cmd->In()->GetB();
    // Ints are cut to ushort, so 70000 becomes 4464. Dialog box mode is always on, and the icon
    // name is fixed.
    const kDisplayMode2 mode(title, type, ushort(x), ushort(y), ushort(w), ushort(h), vsync, true,
                             "Icon");
    Self(o)->SetDisplayMode(mode);
}

void n_getdisplaymode(kRoot* o, kCmd* cmd)
{
    // Outputs follow the order in which setdisplaymode reads them, and the type name comes from
    // TypeToString, so it reads back through StringToType.
    const kDisplayMode2& mode = Self(o)->GetDisplayMode();
    cmd->Out()->SetS(mode.GetWindowTitle().Get());
    cmd->Out()->SetS(kDisplayMode2::TypeToString(mode.GetType()));
    cmd->Out()->SetI(mode.GetXPos());
    cmd->Out()->SetI(mode.GetYPos());
    cmd->Out()->SetI(mode.GetWidth());
    cmd->Out()->SetI(mode.GetHeight());
    cmd->Out()->SetB(mode.GetVerticalSync());
}

void n_opendisplay(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->OpenDisplay());
}

void n_closedisplay(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->CloseDisplay();
}

void n_getfeatureset(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(kGfxServer2::FeatureSetToString(Self(o)->GetFeatureSet()));
}

void n_savescreenshot(kRoot* o, kCmd* cmd)
{
    // The result of SaveScreenshot is dropped, and the command returns nothing.
    Self(o)->SaveScreenshot(StringArg(cmd));
}

void n_setscissorrect(kRoot* o, kCmd* cmd)
{
    vector4 rect;
    rect.x = cmd->In()->GetF();
    rect.y = cmd->In()->GetF();
    rect.z = cmd->In()->GetF();
    rect.w = cmd->In()->GetF();
    Self(o)->SetScissorRect(rect);
}

void n_getscissorrect(kRoot* o, kCmd* cmd)
{
    const vector4& rect = Self(o)->GetScissorRect();
    cmd->Out()->SetF(rect.x);
    cmd->Out()->SetF(rect.y);
    cmd->Out()->SetF(rect.z);
    cmd->Out()->SetF(rect.w);
}

} // namespace

void kGfxServer2::InitCmds(kClass* cl)
{
    // Each prototype reads as outputs_name_inputs, its letters matching what the handler reads or
    // writes in order: s for text, i for int, b for bool, f for float and v for none. Each command
    // also gets a four-character code.
    cl->BeginCmds();
    cl->AddCmd("v_setdisplaymode_ssiiiib", K_FOURCC('S', 'D', 'M', 'D'), n_setdisplaymode);
    cl->AddCmd("ssiiiib_getdisplaymode_v", K_FOURCC('G', 'D', 'M', 'D'), n_getdisplaymode);
    cl->AddCmd("b_opendisplay_v", K_FOURCC('O', 'D', 'S', 'P'), n_opendisplay);
    cl->AddCmd("v_closedisplay_v", K_FOURCC('C', 'D', 'S', 'P'), n_closedisplay);
    cl->AddCmd("s_getfeatureset_v", K_FOURCC('G', 'F', 'T', 'S'), n_getfeatureset);
    cl->AddCmd("v_savescreenshot_s", K_FOURCC('S', 'S', 'C', 'S'), n_savescreenshot);
    cl->AddCmd("v_setscissorrect_ffff", K_FOURCC('S', 'S', 'C', 'R'), n_setscissorrect);
    cl->AddCmd("ffff_getscissorrect_v", K_FOURCC('G', 'S', 'C', 'R'), n_getscissorrect);
    cl->EndCmds();
}
