// The script commands of kguiserver.
#include "gui/kguiserver.h"
#include "gui/kguidragbox.h"
#include "kguicmdargs.h"
#include "gui/kguiskin.h"
#include "gui/kguiwindow.h"
#include "kernel/kclass.h"
#include "kernel/kkernelserver.h"

namespace
{

// The handlers are only added to a class through InitCmds, so o is the object of that class they
// run on.
kGuiServer* Self(kRoot* o)
{
    return static_cast<kGuiServer*>(o);
}

/// The next input as a skin; the commands only take skins.
kGuiSkin* SkinArg(kCmd* cmd)
{
    // The class is looked up by name on every call. A null input or one that is not a kguiskin
    // fails the assertion.
    kRoot* o = cmd->In()->GetO();
    kClass* skinClass = kKernelServer::Instance()->FindClass("kguiskin");
    k_assert(o && o->IsA(skinClass));
    return static_cast<kGuiSkin*>(o);
}

// The path string goes straight to the server unchecked.
void n_setrootpath(kRoot* o, kCmd* cmd)
{
    Self(o)->SetRootPath(cmd->In()->GetS());
}

void n_getrootpath(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetRootPath());
}

void n_setrootwindow(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null or empty name becomes nullptr, so "" clears the root window rather than naming one.
    Self(o)->SetRootWindow((name && name[0]) ? name : nullptr);
}

void n_getrootwindow(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetRootWindow());
}

// The reads follow the "ssibbb" prototype: name, typeface, height, then bold, italic and
// underline.
void n_addsystemfont(kRoot* o, kCmd* cmd)
{
    const char* fontName = cmd->In()->GetS();
    const char* typeFace = cmd->In()->GetS();
    const int height = cmd->In()->GetI();
    const bool bold = cmd->In()->GetB();
    const bool italic = cmd->In()->GetB();
    const bool underline = cmd->In()->GetB();
    Self(o)->AddSystemFont(fontName, typeFace, height, bold, italic, underline);
}

// The prototype is "sssibbb". Only the font file is asserted non-null; the name and typeface are
// passed on as read.
void n_addcustomfont(kRoot* o, kCmd* cmd)
{
    const char* fontName = cmd->In()->GetS();
    const char* fontFile = cmd->In()->GetS();
    const char* typeFace = cmd->In()->GetS();
    const int height = cmd->In()->GetI();
    const bool bold = cmd->In()->GetB();
    const bool italic = cmd->In()->GetB();
    const bool underline = cmd->In()->GetB();
    k_assert(fontFile);
    Self(o)->AddCustomFont(fontName, fontFile, typeFace, height, bold, italic, underline);
}

void n_ismouseovergui(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsMouseOverGui());
}

// The new window object, or whatever NewWindow returns, becomes the command's result.
void n_newwindow(kRoot* o, kCmd* cmd)
{
    const char* className = cmd->In()->GetS();
    const bool show = cmd->In()->GetB();
    cmd->Out()->SetO(Self(o)->NewWindow(className, show));
}

void n_newskin(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->NewSkin(cmd->In()->GetS()));
}

void n_setskin(kRoot* o, kCmd* cmd)
{
    // A non-skin argument stops at the assertion in SkinArg before reaching the server.
    Self(o)->SetSkin(SkinArg(cmd));
}

void n_getskin(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetSkin());
}

void n_setsystemskin(kRoot* o, kCmd* cmd)
{
    Self(o)->SetSystemSkin(SkinArg(cmd));
}

void n_getsystemskin(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetSystemSkin());
}

// Takes no arguments; the cmd parameter is unused.
void n_togglesystemgui(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->ToggleSystemGui();
}

// A null object is allowed and is passed through as a null drag box. Any other object must be a
// kguiwidget.
void n_setdragbox(kRoot* o, kCmd* cmd)
{
    kRoot* box = cmd->In()->GetO();
    kClass* widgetClass = kKernelServer::Instance()->FindClass("kguiwidget");
    k_assert(!box || box->IsA(widgetClass));
    Self(o)->SetDragBox(static_cast<kGuiWidget*>(box));
}

void n_getdragbox(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetDragBox());
}

} // namespace

// Registers each script command by a prototype string, a four-character id and its handler,
// between BeginCmds and EndCmds. The prototype reads return_name_arguments, with v for none, s
// string, i int, b bool and o object. For example, "v_addsystemfont_ssibbb" returns nothing and
// takes two strings, an int and three bools. A handler must read In() in exactly that order. Every
// id here is distinct.
void kGuiServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrootpath_s", K_FOURCC('S', 'R', 'T', 'P'), n_setrootpath);
    cl->AddCmd("s_getrootpath_v", K_FOURCC('G', 'R', 'T', 'P'), n_getrootpath);
    cl->AddCmd("v_setrootwindow_s", K_FOURCC('S', 'R', 'T', 'W'), n_setrootwindow);
    cl->AddCmd("s_getrootwindow_v", K_FOURCC('G', 'R', 'T', 'W'), n_getrootwindow);
    cl->AddCmd("v_addsystemfont_ssibbb", K_FOURCC('A', 'D', 'S', 'F'), n_addsystemfont);
    cl->AddCmd("v_addcustomfont_sssibbb", K_FOURCC('A', 'D', 'C', 'F'), n_addcustomfont);
    cl->AddCmd("b_ismouseovergui_v", K_FOURCC('I', 'M', 'O', 'G'), n_ismouseovergui);
    cl->AddCmd("o_newwindow_sb", K_FOURCC('N', 'E', 'W', 'W'), n_newwindow);
    cl->AddCmd("o_newskin_s", K_FOURCC('N', 'S', 'K', 'N'), n_newskin);
    cl->AddCmd("v_setskin_o", K_FOURCC('S', 'S', 'K', 'N'), n_setskin);
    cl->AddCmd("o_getskin_v", K_FOURCC('G', 'S', 'K', 'N'), n_getskin);
    cl->AddCmd("v_setsystemskin_o", K_FOURCC('S', 'S', 'S', 'K'), n_setsystemskin);
    cl->AddCmd("o_getsystemskin_v", K_FOURCC('G', 'S', 'S', 'K'), n_getsystemskin);
    cl->AddCmd("v_togglesystemgui_v", K_FOURCC('T', 'G', 'S', 'G'), n_togglesystemgui);
    cl->AddCmd("v_setdragbox_o", K_FOURCC('S', 'D', 'G', 'B'), n_setdragbox);
    cl->AddCmd("o_getdragbox_v", K_FOURCC('G', 'D', 'G', 'B'), n_getdragbox);
    cl->EndCmds();
}
