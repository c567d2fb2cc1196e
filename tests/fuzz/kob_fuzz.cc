// Fuzzes the KOB0 object file reader: any bytes are either refused as a
// whole (nothing runs) or framed into blocks that lie inside the file; the
// binary script server then runs them on a sandbox object. Only files that
// stay inside the sandbox and call the sandbox class's own commands are run,
// so the engine's other commands (saving, cloning, servers) stay out of it.
#include "kfuzzsupport.h"
#include "engine/src/script/kkob0reader.h"
#include "script/kbinscriptserver.h"
#include "script/kscriptclasses.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"
#include "kernel/kpersistserver.h"
#include "kernel/kroot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;


class kFuzzObj : public kRoot
{
public:
    int i = 0;
    float f = 0.0f;
    kString s;
    bool b = false;
    kRoot* o = nullptr;
    static const kClassModule Module;
};

kFuzzObj* Self(kRoot* o)
{
    return static_cast<kFuzzObj*>(o);
}

void n_seti(kRoot* o, kCmd* cmd) { Self(o)->i = cmd->In()->GetI(); }
void n_setf(kRoot* o, kCmd* cmd) { Self(o)->f = cmd->In()->GetF(); }
void n_sets(kRoot* o, kCmd* cmd) { Self(o)->s = cmd->In()->GetS(); }
void n_setb(kRoot* o, kCmd* cmd) { Self(o)->b = cmd->In()->GetB(); }
void n_seto(kRoot* o, kCmd* cmd) { Self(o)->o = cmd->In()->GetO(); }

void n_setall(kRoot* o, kCmd* cmd)
{
    n_seti(o, cmd);
    n_setf(o, cmd);
    n_sets(o, cmd);
    n_setb(o, cmd);
    n_seto(o, cmd);
}

bool InitFuzzObj(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kFuzzObj");
    cl->SetInstanceSize(sizeof(kFuzzObj));
    ks->AddClass("kroot", cl);
    cl->BeginCmds();
    cl->AddCmd("v_seti_i", K_FOURCC('S', 'E', 'T', 'I'), n_seti);
    cl->AddCmd("v_setf_f", K_FOURCC('S', 'E', 'T', 'F'), n_setf);
    cl->AddCmd("v_sets_s", K_FOURCC('S', 'E', 'T', 'S'), n_sets);
    cl->AddCmd("v_setb_b", K_FOURCC('S', 'E', 'T', 'B'), n_setb);
    cl->AddCmd("v_seto_o", K_FOURCC('S', 'E', 'T', 'O'), n_seto);
    cl->AddCmd("v_setall_ifsbo", K_FOURCC('S', 'A', 'L', 'L'), n_setall);
    cl->EndCmds();
    return true;
}

kRoot* NewFuzzObj()
{
    return kNew(kFuzzObj);
}

const kClassModule kFuzzObj::Module = { "kfuzzobj", InitFuzzObj, NewFuzzObj };

struct Fuzzer
{
    Fuzzer()
    {
        this->ks = this->kernel.ks;
        kAddModules(this->ks, kScriptClasses);
        this->ks->AddModule(kFuzzObj::Module);
        this->bin = static_cast<kBinScriptServer*>(this->ks->New("kbinscriptserver", "/bin"));
        this->rootClass = this->ks->FindClass("kroot");
        this->fileName = kfuzz::ScratchFileName("kob_fuzz", ".kob");
    }

    kfuzz::Kernel kernel;
    kKernelServer* ks;
    kBinScriptServer* bin;
    kClass* rootClass;
    std::string fileName;
};

/// True when a path stays inside the working object's subtree.
bool IsInside(const kString& path)
{
    if (path.IsEmpty() || '/' == path[0]) {
        return false;
    }
    const char* p = path.Get();
    while (*p) {
        const char* end = strchr(p, '/');
        const size_t len = end ? size_t(end - p) : strlen(p);
        if (2 == len && 0 == strncmp(p, "..", 2)) {
            return false;
        }
        if (!end) {
            break;
        }
        p = end + 1;
    }
    return true;
}

/// True when running the framed file touches nothing but the sandbox.
bool StaysInSandbox(const Fuzzer& fz, const kKob0Reader& reader)
{
    for (int i = 0; i < reader.GetNumBlocks(); i++) {
        const kKob0Reader::Block& block = reader.GetBlock(i);
        if (kKob0Reader::NewBlock == block.code) {
            kString cls, name;
            reader.GetNewArgs(block, cls, name);
            if (cls != kString("kfuzzobj") || !IsInside(name)) {
                return false;
            }
        } else if (kKob0Reader::SelBlock == block.code) {
            kString path;
            reader.GetSelPath(block, path);
            if (!IsInside(path)) {
                return false;
            }
        } else if (fz.rootClass->FindCmdById(block.code)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzzer* fz = kNew(Fuzzer);
    if (size > (1u << 16)) {
        return 0;
    }
    kKob0Reader reader;
    const kKob0Reader::Result result = reader.Parse(data, int(size));
    if (kKob0Reader::Ok != result) {
        Check(0 == reader.GetNumBlocks() || kKob0Reader::Broken == result);
    }
    for (int i = 0; i < reader.GetNumBlocks(); i++) {
        const kKob0Reader::Block& block = reader.GetBlock(i);
        Check(block.offset >= 4 && block.size >= 0 && size_t(block.offset + block.size) <= size);
    }

    // Run through the server as a file; a refused file must run nothing.
    {
        std::ofstream out(fz->fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    kFuzzObj* sandbox = static_cast<kFuzzObj*>(fz->ks->New("kfuzzobj", "/sandbox"));
    if (kKob0Reader::Ok != result || StaysInSandbox(*fz, reader)) {
        fz->ks->PushCwd(sandbox);
        kString out;
        const bool ok = fz->bin->RunScript(fz->fileName.c_str(), out);
        Check(fz->ks->PopCwd() == sandbox);
        Check(out.IsEmpty());
        if (kKob0Reader::Ok != result) {
            Check(!ok);
            Check(0 == sandbox->i && nullptr == sandbox->GetHead());
        }
    }
    sandbox->Release();

    // The persistence server's tag reader on the same bytes.
    kString value;
    kPersistServer::Instance()->ReadTag(fz->fileName.c_str(), "parser", value);
    Check(value.Length() <= 127);
    kPersistServer::Instance()->ReadTag(fz->fileName.c_str(), "class", value);
    Check(value.Length() <= 127);
    return 0;
}
