// The script commands of kaudioserver3.
#include "audio3/kaudioserver3.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

// The cast is unchecked; these commands are registered on this class only.
kAudioServer3* Self(kRoot* o)
{
    return static_cast<kAudioServer3*>(o);
}

void n_reset(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Reset();
}

void n_setmastervolume(kRoot* o, kCmd* cmd)
{
    // The category string is read before the volume, in the order of the "_sf" inputs.
    const kAudioServer3::Category category = kAudioServer3::StringToCategory(cmd->In()->GetS());
    Self(o)->SetMasterVolume(category, cmd->In()->GetF());
}

void n_getmastervolume(kRoot* o, kCmd* cmd)
{
    const kAudioServer3::Category category = kAudioServer3::StringToCategory(cmd->In()->GetS());
    cmd->Out()->SetF(Self(o)->GetMasterVolume(category));
}

} // namespace

void kAudioServer3::InitCmds(kClass* cl)
{
    // Each name gives the output type, the name and the input types (v void, s string, f float),
    // followed by a FourCC id.
    cl->BeginCmds();
    cl->AddCmd("v_reset_v", K_FOURCC('R', 'S', 'E', 'T'), n_reset);
    cl->AddCmd("v_setmastervolume_sf", K_FOURCC('S', 'M', 'S', 'V'), n_setmastervolume);
    cl->AddCmd("f_getmastervolume_s", K_FOURCC('G', 'M', 'S', 'V'), n_getmastervolume);
    cl->EndCmds();
}
