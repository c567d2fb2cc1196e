// The script commands of kguitextview.
#include "gui/kguitextview.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace
{

// InitCmds registers these handlers only on kGuiTextView's class, so the object is cast without a
// check.
kGuiTextView* Self(kRoot* o)
{
    return static_cast<kGuiTextView*>(o);
}

void n_setfont(kRoot* o, kCmd* cmd)
{
    Self(o)->SetFont(kGuiTextArg(cmd));
}

void n_getfont(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFont());
}

/// The border is a number given as a text.
void n_setborder(kRoot* o, kCmd* cmd)
{
    // The whole text must be a number: "0.01" is taken, while "0.01x" prints a message and leaves
    // the border unchanged.
    const char* s = kGuiTextArg(cmd);
    const char* end = s + strlen(s);
    float b = 0.0f;
    // In every locale, as the scripts write numbers.
    const std::from_chars_result r = std::from_chars(s, end, b);
    if (r.ec != std::errc() || r.ptr != end) {
        kPrintf("%s.setborder: '%s' is not a number\n", o->GetFullName().Get(), s);
        return;
    }
    Self(o)->SetBorder(b);
}

void n_getborder(kRoot* o, kCmd* cmd)
{
    char buf[32];
    // %g writes up to six significant digits, e.g. 0.005 as "0.005", which setborder accepts
    // again.
    snprintf(buf, sizeof(buf), "%g", double(Self(o)->GetBorder()));
    cmd->Out()->SetS(buf);
}

void n_settextcolor(kRoot* o, kCmd* cmd)
{
    Self(o)->SetTextColor(kGuiFloat4Args(cmd));
}

void n_gettextcolor(kRoot* o, kCmd* cmd)
{
    kGuiFloat4Out(cmd, Self(o)->GetTextColor());
}

void n_beginappend(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->BeginAppend();
}

void n_appendline(kRoot* o, kCmd* cmd)
{
    Self(o)->AppendLine(kGuiTextArg(cmd));
}

void n_endappend(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->EndAppend();
}

void n_getnumvisiblelines(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumVisibleLines());
}

void n_setselectionenabled(kRoot* o, kCmd* cmd)
{
    Self(o)->SetSelectionEnabled(cmd->In()->GetB());
}

void n_getselectionenabled(kRoot* o, kCmd* cmd)
{
    // Sent as the integer 1 or 0, matching the i result type in its prototype.
    cmd->Out()->SetI(Self(o)->GetSelectionEnabled() ? 1 : 0);
}

void n_setselectionindex(kRoot* o, kCmd* cmd)
{
    Self(o)->SetSelectionIndex(cmd->In()->GetI());
}

void n_getselectionindex(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetSelectionIndex());
}

} // namespace

void kGuiTextView::InitCmds(kClass* cl)
{
    // Each prototype reads result_name_arguments, where v means none, s text, i integer, f float,
    // b bool and ffff four floats. Each command also gets a four-character code, and all are added
    // between BeginCmds and EndCmds.
    cl->BeginCmds();
    cl->AddCmd("v_setfont_s", K_FOURCC('S', 'F', 'N', 'T'), n_setfont);
    cl->AddCmd("s_getfont_v", K_FOURCC('G', 'F', 'N', 'T'), n_getfont);
    cl->AddCmd("v_setborder_s", K_FOURCC('S', 'B', 'R', 'D'), n_setborder);
    cl->AddCmd("s_getborder_v", K_FOURCC('G', 'B', 'R', 'D'), n_getborder);
    cl->AddCmd("v_settextcolor_ffff", K_FOURCC('S', 'T', 'X', 'C'), n_settextcolor);
    cl->AddCmd("ffff_gettextcolor_v", K_FOURCC('G', 'T', 'X', 'C'), n_gettextcolor);
    cl->AddCmd("v_beginappend_v", K_FOURCC('B', 'G', 'A', 'P'), n_beginappend);
    cl->AddCmd("v_appendline_s", K_FOURCC('A', 'P', 'P', 'L'), n_appendline);
    cl->AddCmd("v_endappend_v", K_FOURCC('E', 'D', 'A', 'P'), n_endappend);
    cl->AddCmd("i_getnumvisiblelines_v", K_FOURCC('G', 'N', 'V', 'L'), n_getnumvisiblelines);
    cl->AddCmd("v_setselectionenabled_b", K_FOURCC('S', 'S', 'L', 'E'), n_setselectionenabled);
    cl->AddCmd("i_getselectionenabled_v", K_FOURCC('G', 'S', 'L', 'E'), n_getselectionenabled);
    cl->AddCmd("v_setselectionindex_i", K_FOURCC('S', 'S', 'L', 'I'), n_setselectionindex);
    cl->AddCmd("i_getselectionindex_v", K_FOURCC('G', 'S', 'L', 'I'), n_getselectionindex);
    cl->EndCmds();
}
