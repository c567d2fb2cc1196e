// The script commands of kguiskin.
#include "gui/kguiskin.h"
#include "kguicmdargs.h"
#include "kernel/kclass.h"

namespace
{

// The cast is unchecked; it holds because InitCmds registers these handlers on the kGuiSkin class,
// so the object they are called on is a kGuiSkin.
kGuiSkin* Self(kRoot* o)
{
    return static_cast<kGuiSkin*>(o);
}

// Member-function pointer types for the colour accessors, so that one setter template and one
// getter template serve all nine colour pairs registered below.
typedef void (kGuiSkin::*ColorSetter)(const vector4&);
typedef const vector4& (kGuiSkin::*ColorGetter)() const;

// The setter to call is fixed at compile time; the handler reads the four floats of a "_ffff"
// signature and passes them as one vector4.
template<ColorSetter SET>
void n_setcolor(kRoot* o, kCmd* cmd)
{
    (Self(o)->*SET)(kGuiFloat4Args(cmd));
}

// Writes the four components of the stored colour as the four float outputs of a "ffff_"
// signature.
template<ColorGetter GET>
void n_getcolor(kRoot* o, kCmd* cmd)
{
    kGuiFloat4Out(cmd, (Self(o)->*GET)());
}

void n_settextureprefix(kRoot* o, kCmd* cmd)
{
    Self(o)->SetTexturePrefix(kGuiTextArg(cmd));
}

void n_gettextureprefix(kRoot* o, kCmd* cmd)
{
    // Hands the script the characters of the skin's stored string, not a copy made here.
    cmd->Out()->SetS(Self(o)->GetTexturePrefix().Get());
}

void n_settexturepostfix(kRoot* o, kCmd* cmd)
{
    Self(o)->SetTexturePostfix(kGuiTextArg(cmd));
}

void n_gettexturepostfix(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetTexturePostfix().Get());
}

// Takes no arguments, matching the "v_beginbrushes_v" signature; the command argument is ignored.
void n_beginbrushes(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->BeginBrushes();
}

// Arguments are consumed in signature order ("ssffffffff"): name, texture, position x and y, size
// x and y, then four colour floats.
void n_addbrush(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* texture = cmd->In()->GetS();
    vector2 pos, size;
    // The reads are separate statements so they run in signature order; passed together as
    // arguments of one call, their evaluation order would be unspecified.
    pos.x = cmd->In()->GetF();
    pos.y = cmd->In()->GetF();
    size.x = cmd->In()->GetF();
    size.y = cmd->In()->GetF();
    // The colour comes last because its four floats follow the position and size in the argument
    // list.
    const vector4 color = kGuiFloat4Args(cmd);
    Self(o)->AddBrush(name, texture, pos, size, color);
}

// Signature "sii": the brush name, then an integer width and height.
void n_adddynamicbrush(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const int w = cmd->In()->GetI();
    const int h = cmd->In()->GetI();
    Self(o)->AddDynamicBrush(name, w, h);
}

void n_endbrushes(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->EndBrushes();
}

void n_setsound(kRoot* o, kCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* file = cmd->In()->GetS();
    Self(o)->AddSound(name, file);
}

// Answers whether the skin has a sound under that name: the output is the name itself when one
// exists, otherwise a null string, never the file path.
void n_getsound(kRoot* o, kCmd* cmd)
{
    const char* name = kGuiTextArg(cmd);
    cmd->Out()->SetS(Self(o)->HasSound(name) ? name : nullptr);
}

void n_setsoundvolume(kRoot* o, kCmd* cmd)
{
    const char* name = kGuiTextArg(cmd);
    // The name has already been read, so GetF here takes the float that follows it, as
    // "v_setsoundvolume_sf" orders them.
    Self(o)->SetSoundVolume(name, cmd->In()->GetF());
}

void n_getsoundvolume(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetSoundVolume(kGuiTextArg(cmd)));
}

void n_setwindowfont(kRoot* o, kCmd* cmd)
{
    // Unlike the texture and sound commands, the font setters read their string straight from the
    // input list.
    Self(o)->SetWindowFont(cmd->In()->GetS());
}

void n_getwindowfont(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetWindowFont().Get());
}

void n_setbuttonfont(kRoot* o, kCmd* cmd)
{
    Self(o)->SetButtonFont(cmd->In()->GetS());
}

void n_getbuttonfont(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetButtonFont().Get());
}

void n_setlabelfont(kRoot* o, kCmd* cmd)
{
    Self(o)->SetLabelFont(cmd->In()->GetS());
}

void n_getlabelfont(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetLabelFont().Get());
}

} // namespace

// Each AddCmd pairs a signature, whose part before the name lists outputs and whose part after
// lists inputs (v none, s string, f float, i integer), with a four-character code and the handler
// that reads and writes exactly those values.
void kGuiSkin::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    // Every four-character code in this list is distinct, including between each setter and its
    // getter.
    cl->AddCmd("v_settextureprefix_s", K_FOURCC('S', 'T', 'P', 'R'), n_settextureprefix);
    cl->AddCmd("s_gettextureprefix_v", K_FOURCC('G', 'T', 'P', 'R'), n_gettextureprefix);
    cl->AddCmd("v_settexturepostfix_s", K_FOURCC('S', 'T', 'P', 'S'), n_settexturepostfix);
    cl->AddCmd("s_gettexturepostfix_v", K_FOURCC('G', 'T', 'P', 'S'), n_gettexturepostfix);
    // Each colour command instantiates the template with the kGuiSkin member it forwards to, so
    // adding a colour needs only a setter/getter pair and two lines here.
    cl->AddCmd("v_setactivewindowcolor_ffff", K_FOURCC('S', 'A', 'W', 'C'),
               n_setcolor<&kGuiSkin::SetActiveWindowColor>);
    cl->AddCmd("ffff_getactivewindowcolor_v", K_FOURCC('G', 'A', 'W', 'C'),
               n_getcolor<&kGuiSkin::GetActiveWindowColor>);
    cl->AddCmd("v_setinactivewindowcolor_ffff", K_FOURCC('S', 'I', 'A', 'C'),
               n_setcolor<&kGuiSkin::SetInactiveWindowColor>);
    cl->AddCmd("ffff_getinactivewindowcolor_v", K_FOURCC('G', 'I', 'A', 'C'),
               n_getcolor<&kGuiSkin::GetInactiveWindowColor>);
    cl->AddCmd("v_settitletextcolor_ffff", K_FOURCC('S', 'T', 'T', 'C'),
               n_setcolor<&kGuiSkin::SetTitleTextColor>);
    cl->AddCmd("ffff_gettitletextcolor_v", K_FOURCC('G', 'T', 'T', 'C'),
               n_getcolor<&kGuiSkin::GetTitleTextColor>);
    cl->AddCmd("v_setbuttontextcolor_ffff", K_FOURCC('S', 'B', 'T', 'C'),
               n_setcolor<&kGuiSkin::SetButtonTextColor>);
    cl->AddCmd("ffff_getbuttontextcolor_v", K_FOURCC('G', 'B', 'T', 'C'),
               n_getcolor<&kGuiSkin::GetButtonTextColor>);
    cl->AddCmd("v_setlabeltextcolor_ffff", K_FOURCC('S', 'L', 'T', 'C'),
               n_setcolor<&kGuiSkin::SetLabelTextColor>);
    cl->AddCmd("ffff_getlabeltextcolor_v", K_FOURCC('G', 'L', 'T', 'C'),
               n_getcolor<&kGuiSkin::GetLabelTextColor>);
    cl->AddCmd("v_setentrytextcolor_ffff", K_FOURCC('S', 'E', 'T', 'C'),
               n_setcolor<&kGuiSkin::SetEntryTextColor>);
    cl->AddCmd("ffff_getentrytextcolor_v", K_FOURCC('G', 'E', 'T', 'C'),
               n_getcolor<&kGuiSkin::GetEntryTextColor>);
    cl->AddCmd("v_settextcolor_ffff", K_FOURCC('S', 'T', 'X', 'C'),
               n_setcolor<&kGuiSkin::SetTextColor>);
    cl->AddCmd("ffff_gettextcolor_v", K_FOURCC('G', 'T', 'X', 'C'),
               n_getcolor<&kGuiSkin::GetTextColor>);
    cl->AddCmd("v_setmenutextcolor_ffff", K_FOURCC('S', 'M', 'T', 'C'),
               n_setcolor<&kGuiSkin::SetMenuTextColor>);
    cl->AddCmd("ffff_getmenutextcolor_v", K_FOURCC('G', 'M', 'T', 'C'),
               n_getcolor<&kGuiSkin::GetMenuTextColor>);
    cl->AddCmd("v_setwindowborder_ffff", K_FOURCC('S', 'W', 'B', 'S'),
               n_setcolor<&kGuiSkin::SetWindowBorder>);
    cl->AddCmd("ffff_getwindowborder_v", K_FOURCC('G', 'W', 'B', 'S'),
               n_getcolor<&kGuiSkin::GetWindowBorder>);
    cl->AddCmd("v_beginbrushes_v", K_FOURCC('B', 'G', 'B', 'R'), n_beginbrushes);
    // The signature must stay in step with the read order in n_addbrush: two strings, then eight
    // floats.
    cl->AddCmd("v_addbrush_ssffffffff", K_FOURCC('A', 'D', 'B', 'R'), n_addbrush);
    cl->AddCmd("v_adddynamicbrush_sii", K_FOURCC('A', 'D', 'D', 'B'), n_adddynamicbrush);
    cl->AddCmd("v_endbrushes_v", K_FOURCC('E', 'D', 'B', 'R'), n_endbrushes);
    cl->AddCmd("v_setsound_ss", K_FOURCC('S', 'B', 'T', 'S'), n_setsound);
    // Takes the sound name and returns it again when it exists, as n_getsound shows.
    cl->AddCmd("s_getsound_s", K_FOURCC('G', 'B', 'T', 'S'), n_getsound);
    cl->AddCmd("v_setsoundvolume_sf", K_FOURCC('S', 'S', 'V', 'O'), n_setsoundvolume);
    cl->AddCmd("f_getsoundvolume_s", K_FOURCC('G', 'S', 'V', 'O'), n_getsoundvolume);
    cl->AddCmd("v_setwindowfont_s", K_FOURCC('S', 'W', 'N', 'F'), n_setwindowfont);
    cl->AddCmd("s_getwindowfont_v", K_FOURCC('G', 'W', 'N', 'F'), n_getwindowfont);
    cl->AddCmd("v_setbuttonfont_s", K_FOURCC('S', 'B', 'T', 'F'), n_setbuttonfont);
    cl->AddCmd("s_getbuttonfont_v", K_FOURCC('G', 'B', 'T', 'F'), n_getbuttonfont);
    cl->AddCmd("v_setlabelfont_s", K_FOURCC('S', 'L', 'B', 'F'), n_setlabelfont);
    cl->AddCmd("s_getlabelfont_v", K_FOURCC('G', 'L', 'B', 'F'), n_getlabelfont);
    // Closes the command block opened by BeginCmds above.
    cl->EndCmds();
}
