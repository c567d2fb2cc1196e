#include "gui/kguiserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

kGuiServer* kGuiServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiServer");
    cl->SetInstanceSize(int(sizeof(kGuiServer)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiServer);
}

} // namespace

const kClassModule kGuiServer::Module = {"kguiserver", InitClass, NewObject};

kGuiServer::kGuiServer() :
    isOpen(false),
    rootPath("/res/gui"),
    displaySize(1024.0f, 768.0f)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kGuiServer::~kGuiServer()
{
    if (this->isOpen) {
        this->Close();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

kGuiServer* kGuiServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kGuiServer::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void kGuiServer::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

void kGuiServer::SetRootPath(const char* path)
{
    k_assert(path);
    this->rootPath = path;
}
