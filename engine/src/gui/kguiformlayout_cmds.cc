// The script commands of kguiformlayout.
#include "gui/kguiformlayout.h"
#include "kernel/kclass.h"

namespace
{

kGuiFormLayout* Self(kRoot* o)
{
    // Casts without a check; InitCmds registers these commands only for kGuiFormLayout's class.
    return static_cast<kGuiFormLayout*>(o);
}

/// The next input as a widget; the commands only take widgets.
kGuiWidget* WidgetArg(kRoot* self, kCmd* cmd)
{
    kRoot* o = cmd->In()->GetO();
    k_assert(Self(self)->IsWidget(o));
    return static_cast<kGuiWidget*>(o);
}

void n_attachform(kRoot* o, kCmd* cmd)
{
    kGuiWidget* widget = WidgetArg(o, cmd);
    // Inputs are read in the order the signature gives, o then s then f, and the index of the new
    // rule goes back to the script.
    const kGuiFormLayout::Edge edge = kGuiFormLayout::EdgeFromString(cmd->In()->GetS());
    cmd->Out()->SetI(Self(o)->AttachForm(widget, edge, cmd->In()->GetF()));
}

void n_attachwidget(kRoot* o, kCmd* cmd)
{
    kGuiWidget* widget = WidgetArg(o, cmd);
    const kGuiFormLayout::Edge edge = kGuiFormLayout::EdgeFromString(cmd->In()->GetS());
    // The second widget is read after the edge, following the o s o f order.
    kGuiWidget* other = WidgetArg(o, cmd);
    cmd->Out()->SetI(Self(o)->AttachWidget(widget, edge, other, cmd->In()->GetF()));
}

void n_attachpos(kRoot* o, kCmd* cmd)
{
    kGuiWidget* widget = WidgetArg(o, cmd);
    const kGuiFormLayout::Edge edge = kGuiFormLayout::EdgeFromString(cmd->In()->GetS());
    cmd->Out()->SetI(Self(o)->AttachPos(widget, edge, cmd->In()->GetF()));
}

} // namespace

void kGuiFormLayout::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // In each signature, i is the returned rule index and the rest lists the inputs the handler
    // reads, in order.
    cl->AddCmd("i_attachform_osf", K_FOURCC('A', 'F', 'R', 'M'), n_attachform);
    cl->AddCmd("i_attachwidget_osof", K_FOURCC('A', 'W', 'G', 'T'), n_attachwidget);
    cl->AddCmd("i_attachpos_osf", K_FOURCC('A', 'P', 'O', 'S'), n_attachpos);
    cl->EndCmds();
}
