// The script commands of kvideoserver.
#include "video/kvideoserver.h"
#include "kernel/kclass.h"
#include "kernel/kcmd.h"

namespace
{

// Each command receives the object as kRoot; the cast holds only because these handlers are
// registered on kVideoServer's class in InitCmds.
kVideoServer* Self(kRoot* o)
{
    return static_cast<kVideoServer*>(o);
}

void n_open(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Open());
}

void n_close(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Close();
}

void n_isopen(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsOpen());
}

void n_playfile(kRoot* o, kCmd* cmd)
{
    // The single string argument is the file name handed to PlayFile, and its boolean answer goes
    // back to the script.
    cmd->Out()->SetB(Self(o)->PlayFile(cmd->In()->GetS()));
}

void n_stop(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->Stop();
}

void n_isplaying(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsPlaying());
}

void n_setenablescaling(kRoot* o, kCmd* cmd)
{
    Self(o)->SetEnableScaling(cmd->In()->GetB());
}

void n_getenablescaling(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetEnableScaling());
}

} // namespace

// Each signature reads as return type, name and argument types (v for none, b for bool, s for
// string), and each command also gets a four-character code; BeginCmds and EndCmds bracket the
// list.
void kVideoServer::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_open_v", K_FOURCC('O', 'P', 'E', 'N'), n_open);
    cl->AddCmd("v_close_v", K_FOURCC('C', 'L', 'O', 'S'), n_close);
    cl->AddCmd("b_isopen_v", K_FOURCC('I', 'S', 'O', 'P'), n_isopen);
    cl->AddCmd("b_playfile_s", K_FOURCC('P', 'L', 'F', 'L'), n_playfile);
    cl->AddCmd("v_stop_v", K_FOURCC('S', 'T', 'O', 'P'), n_stop);
    cl->AddCmd("b_isplaying_v", K_FOURCC('I', 'S', 'P', 'L'), n_isplaying);
    cl->AddCmd("v_setenablescaling_b", K_FOURCC('S', 'E', 'S', 'C'), n_setenablescaling);
    cl->AddCmd("b_getenablescaling_v", K_FOURCC('G', 'E', 'S', 'C'), n_getenablescaling);
    cl->EndCmds();
}
