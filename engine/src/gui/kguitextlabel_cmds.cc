// The script commands of kguitextlabel.
#include "gui/kguitextlabel.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

#include <cstring>

namespace
{

kGuiTextLabel* Self(kRoot* o)
{
    return static_cast<kGuiTextLabel*>(o);
}

// The order matches the Alignment values 0, 1 and 2: setalignment converts the matched index, and
// getalignment indexes with the current value.
const char* const AlignNames[] = { "left", "center", "right" };

void n_setfont(kRoot* o, kCmd* cmd)
{
    Self(o)->SetFont(cmd->In()->GetS());
}

void n_getfont(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFont());
}

void n_setalignment(kRoot* o, kCmd* cmd)
{
    // An exact, case-sensitive match; any other string, Left included, reports an error and leaves
    // the alignment unchanged.
    const char* s = kGuiTextArg(cmd);
    for (int i = 0; i < 3; i++) {
        if (0 == strcmp(s, AlignNames[i])) {
            Self(o)->SetAlignment(kGuiTextLabel::Alignment(i));
            return;
        }
    }
    kError("kguitextlabel.setalign: Invalid align string '%s'", s);
}

void n_getalignment(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(AlignNames[Self(o)->GetAlignment()]);
}

void n_setcolor(kRoot* o, kCmd* cmd)
{
    // The colour goes in and comes out as four floats.
    Self(o)->SetColor(kGuiFloat4Args(cmd));
}

void n_getcolor(kRoot* o, kCmd* cmd)
{
    kGuiFloat4Out(cmd, Self(o)->GetColor());
}

void n_settext(kRoot* o, kCmd* cmd)
{
    Self(o)->SetText(cmd->In()->GetS());
}

void n_gettext(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetText());
}

void n_setint(kRoot* o, kCmd* cmd)
{
    Self(o)->SetInt(cmd->In()->GetI());
}

void n_getint(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetInt());
}

void n_setborder(kRoot* o, kCmd* cmd)
{
    vector2 b;
    // The border is read as x then y, and getborder writes it in the same order.
    b.x = cmd->In()->GetF();
    b.y = cmd->In()->GetF();
    Self(o)->SetBorder(b);
}

void n_getborder(kRoot* o, kCmd* cmd)
{
    const vector2& b = Self(o)->GetBorder();
    cmd->Out()->SetF(b.x);
    cmd->Out()->SetF(b.y);
}

void n_setclipping(kRoot* o, kCmd* cmd)
{
    Self(o)->SetClipping(cmd->In()->GetB());
}

void n_getclipping(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetClipping());
}

} // namespace

// Each prototype string names the output types, the command and the input types, paired with a
// four-character code. For example, v_setborder_ff takes two floats and returns nothing.
void kGuiTextLabel::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setfont_s", K_FOURCC('S', 'F', 'N', 'T'), n_setfont);
    cl->AddCmd("s_getfont_v", K_FOURCC('G', 'F', 'N', 'T'), n_getfont);
    cl->AddCmd("v_setalignment_s", K_FOURCC('S', 'A', 'G', 'N'), n_setalignment);
    cl->AddCmd("s_getalignment_v", K_FOURCC('G', 'A', 'G', 'N'), n_getalignment);
    cl->AddCmd("v_setcolor_ffff", K_FOURCC('S', 'C', 'L', 'R'), n_setcolor);
    cl->AddCmd("ffff_getcolor_v", K_FOURCC('G', 'C', 'L', 'R'), n_getcolor);
    cl->AddCmd("v_settext_s", K_FOURCC('S', 'T', 'X', 'T'), n_settext);
    cl->AddCmd("s_gettext_v", K_FOURCC('G', 'T', 'X', 'T'), n_gettext);
    cl->AddCmd("v_setint_i", K_FOURCC('S', 'I', 'N', 'T'), n_setint);
    cl->AddCmd("i_getint_v", K_FOURCC('G', 'I', 'N', 'T'), n_getint);
    cl->AddCmd("v_setborder_ff", K_FOURCC('S', 'B', 'R', 'D'), n_setborder);
    cl->AddCmd("ff_getborder_v", K_FOURCC('G', 'B', 'R', 'D'), n_getborder);
    cl->AddCmd("v_setclipping_b", K_FOURCC('S', 'C', 'L', 'P'), n_setclipping);
    cl->AddCmd("b_getclipping_v", K_FOURCC('G', 'C', 'L', 'P'), n_getclipping);
    cl->EndCmds();
}
