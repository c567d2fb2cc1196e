// The script commands of kguiwidget.
#include "gui/kguiwidget.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

namespace
{

// The command table is attached to kguiwidget, so the object passed in is taken to be a kGuiWidget
// without a check.
kGuiWidget* Self(kRoot* o)
{
    return static_cast<kGuiWidget*>(o);
}

// Member-pointer types let one template per shape serve every text property.
typedef void (kGuiWidget::*TextSetter)(const char*);
typedef const char* (kGuiWidget::*TextGetter)() const;

// Reads the text through kGuiTextArg, unlike n_setrequiredtext, which passes the raw string from
// the argument list.
template<TextSetter SET>
void n_settext(kRoot* o, kCmd* cmd)
{
    (Self(o)->*SET)(kGuiTextArg(cmd));
}

/// For the setters that assert their text: a missing text stays null.
template<TextSetter SET>
void n_setrequiredtext(kRoot* o, kCmd* cmd)
{
    (Self(o)->*SET)(cmd->In()->GetS());
}

template<TextGetter GET>
void n_gettext(kRoot* o, kCmd* cmd)
{
    // kGuiTextOut receives whatever the getter returns, which is null for empty command and
    // tooltip texts.
    kGuiTextOut(cmd, (Self(o)->*GET)());
}

void n_show(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Show();
}

void n_hide(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Hide();
}

void n_isshown(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsShown());
}

void n_enable(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Enable();
}

void n_disable(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Disable();
}

void n_isenabled(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsEnabled());
}

void n_setrect(kRoot* o, kCmd* cmd)
{
    // Scripts give left, right, top, bottom.
    rectangle r;
    // Each value is read in its own statement, so the four floats are taken in order: left into
    // v0.x, right into v1.x, top into v0.y and bottom into v1.y.
    r.v0.x = cmd->In()->GetF();
    r.v1.x = cmd->In()->GetF();
    r.v0.y = cmd->In()->GetF();
    r.v1.y = cmd->In()->GetF();
    Self(o)->SetRect(r);
}

void n_getrect(kRoot* o, kCmd* cmd)
{
    const rectangle& r = Self(o)->GetRect();
    // Written in the same order that n_setrect reads, so the output of getrect can be fed back to
    // setrect unchanged.
    cmd->Out()->SetF(r.v0.x);
    cmd->Out()->SetF(r.v1.x);
    cmd->Out()->SetF(r.v0.y);
    cmd->Out()->SetF(r.v1.y);
}

void n_setblinking(kRoot* o, kCmd* cmd)
{
    // The flag is read into a local first so it is taken before the float. Inside a single call
    // expression the two reads would have no fixed order.
    const bool on = cmd->In()->GetB();
    Self(o)->SetBlinking(on, cmd->In()->GetF());
}

void n_getblinking(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetBlinking());
}

void n_hasfocus(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasFocus());
}

} // namespace

void kGuiWidget::InitCmds(kClass* cl)
{
    // Each name lists the outputs, then the command, then the inputs, where v is none, b a bool, f
    // a float and s a string. For example, v_setblinking_bf takes a bool and then a float.
    cl->BeginCmds();
    cl->AddCmd("v_show_v", K_FOURCC('S', 'H', 'O', 'W'), n_show);
    cl->AddCmd("v_hide_v", K_FOURCC('H', 'I', 'D', 'E'), n_hide);
    cl->AddCmd("b_isshown_v", K_FOURCC('I', 'S', 'S', 'H'), n_isshown);
    cl->AddCmd("v_enable_v", K_FOURCC('E', 'N', 'A', 'B'), n_enable);
    cl->AddCmd("v_disable_v", K_FOURCC('D', 'I', 'S', 'B'), n_disable);
    cl->AddCmd("b_isenabled_v", K_FOURCC('I', 'S', 'E', 'B'), n_isenabled);
    cl->AddCmd("v_setcommand_s", K_FOURCC('S', 'T', 'C', 'M'), n_settext<&kGuiWidget::SetCommand>);
    cl->AddCmd("s_getcommand_v", K_FOURCC('G', 'T', 'C', 'M'), n_gettext<&kGuiWidget::GetCommand>);
    cl->AddCmd("v_setshowcommand_s", K_FOURCC('S', 'S', 'H', 'C'),
               n_settext<&kGuiWidget::SetShowCommand>);
    cl->AddCmd("s_getshowcommand_v", K_FOURCC('G', 'S', 'H', 'C'),
               n_gettext<&kGuiWidget::GetShowCommand>);
    cl->AddCmd("v_sethidecommand_s", K_FOURCC('S', 'H', 'D', 'C'),
               n_settext<&kGuiWidget::SetHideCommand>);
    cl->AddCmd("s_gethidecommand_v", K_FOURCC('G', 'H', 'D', 'C'),
               n_gettext<&kGuiWidget::GetHideCommand>);
    cl->AddCmd("v_setframecommand_s", K_FOURCC('S', 'F', 'R', 'C'),
               n_settext<&kGuiWidget::SetFrameCommand>);
    cl->AddCmd("s_getframecommand_v", K_FOURCC('G', 'F', 'R', 'C'),
               n_gettext<&kGuiWidget::GetFrameCommand>);
    cl->AddCmd("v_setbuttondowncommand_s", K_FOURCC('S', 'B', 'D', 'C'),
               n_setrequiredtext<&kGuiWidget::SetButtonDownCommand>);
    cl->AddCmd("s_getbuttondowncommand_v", K_FOURCC('G', 'B', 'D', 'C'),
               n_gettext<&kGuiWidget::GetButtonDownCommand>);
    cl->AddCmd("v_setrect_ffff", K_FOURCC('S', 'T', 'P', 'S'), n_setrect);
    cl->AddCmd("ffff_getrect_v", K_FOURCC('G', 'T', 'P', 'S'), n_getrect);
    cl->AddCmd("v_settooltip_s", K_FOURCC('S', 'T', 'T', 'P'),
               n_setrequiredtext<&kGuiWidget::SetTooltip>);
    cl->AddCmd("s_gettooltip_v", K_FOURCC('G', 'T', 'T', 'P'), n_gettext<&kGuiWidget::GetTooltip>);
    cl->AddCmd("v_setblinking_bf", K_FOURCC('S', 'B', 'L', 'K'), n_setblinking);
    cl->AddCmd("b_getblinking_v", K_FOURCC('G', 'B', 'L', 'K'), n_getblinking);
    cl->AddCmd("v_setdefaultbrush_s", K_FOURCC('S', 'D', 'F', 'B'),
               n_settext<&kGuiWidget::SetDefaultBrush>);
    cl->AddCmd("s_getdefaultbrush_v", K_FOURCC('G', 'D', 'F', 'B'),
               n_gettext<&kGuiWidget::GetDefaultBrush>);
    cl->AddCmd("v_setpressedbrush_s", K_FOURCC('S', 'P', 'R', 'B'),
               n_settext<&kGuiWidget::SetPressedBrush>);
    cl->AddCmd("s_getpressedbrush_v", K_FOURCC('G', 'P', 'R', 'B'),
               n_gettext<&kGuiWidget::GetPressedBrush>);
    cl->AddCmd("v_sethighlightbrush_s", K_FOURCC('S', 'H', 'L', 'B'),
               n_settext<&kGuiWidget::SetHighlightBrush>);
    cl->AddCmd("s_gethighlightbrush_v", K_FOURCC('G', 'H', 'L', 'B'),
               n_gettext<&kGuiWidget::GetHighlightBrush>);
    cl->AddCmd("v_setdisabledbrush_s", K_FOURCC('S', 'D', 'S', 'B'),
               n_settext<&kGuiWidget::SetDisabledBrush>);
    cl->AddCmd("s_getdisabledbrush_v", K_FOURCC('G', 'D', 'S', 'B'),
               n_gettext<&kGuiWidget::GetDisabledBrush>);
    cl->AddCmd("b_hasfocus_v", K_FOURCC('H', 'A', 'S', 'F'), n_hasfocus);
    cl->EndCmds();
}
