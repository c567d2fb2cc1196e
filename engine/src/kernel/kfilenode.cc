/*
 * Exposes a file to scripts as a kernel object of class "kFileNode", holding at most one kFile
 * obtained from kFileServer2. Open creates the kFile and keeps it only when opening succeeds, so
 * file is non-null exactly while the node is open. Close and the destructor both close the kFile
 * and release it. The script handlers forward to these methods, turning missing string arguments
 * into empty text.
 */
#include "kernel/kfilenode.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kcmd.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kFileNode");
    cl->SetInstanceSize(sizeof(kFileNode));
    ks->AddClass("kroot", cl);
    kFileNode::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kFileNode);
}

kFileNode* Self(kRoot* o)
{
    return static_cast<kFileNode*>(o);
}

void n_open(kRoot* o, kCmd* cmd)
{
    const char* fileName = cmd->In()->GetS();
    const char* accessMode = cmd->In()->GetS();
    // Missing strings become "" because Open, like PutS, asserts that its arguments are non-null.
    cmd->Out()->SetB(Self(o)->Open(fileName ? fileName : "", accessMode ? accessMode : ""));
}

void n_close(kRoot* o, kCmd*)
{
    Self(o)->Close();
}

void n_isopen(kRoot* o, kCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsOpen());
}

void n_puts(kRoot* o, kCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    cmd->Out()->SetB(Self(o)->PutS(text ? text : ""));
}

} // namespace

const kClassModule kFileNode::Module = { "kfilenode", InitClass, NewObject };

kFileNode::kFileNode() :
    file(nullptr)
{
}

kFileNode::~kFileNode()
{
    if (this->file) {
        this->Close();
    }
}

bool kFileNode::Open(const char* filename, const char* accessMode)
{
    // Calling Open on a node that is already open trips this assert rather than replacing the
    // file.
    k_assert(!this->file);
    k_assert(filename && accessMode);
    this->file = kFileServer2::Instance()->NewFileObject();
    k_assert(this->file);
    if (!this->file->Open(filename, accessMode)) {
        // On failure the new object is released at once and file goes back to null, so IsOpen
        // stays false.
        this->file->Release();
        this->file = nullptr;
        return false;
    }
    return true;
}

void kFileNode::Close()
{
    k_assert(this->file);
    this->file->Close();
    this->file->Release();
    this->file = nullptr;
}

bool kFileNode::IsOpen() const
{
    return this->file != nullptr;
}

bool kFileNode::PutS(const char* buffer)
{
    k_assert(this->file);
    k_assert(buffer);
    return this->file->PutS(buffer);
}

void kFileNode::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_open_ss", K_FOURCC('O', 'P', 'E', 'N'), n_open);
    cl->AddCmd("v_close_v", K_FOURCC('C', 'L', 'O', 'S'), n_close);
    cl->AddCmd("b_isopen_v", K_FOURCC('I', 'S', 'O', 'P'), n_isopen);
    cl->AddCmd("b_puts_s", K_FOURCC('P', 'U', 'T', 'S'), n_puts);
    cl->EndCmds();
}
