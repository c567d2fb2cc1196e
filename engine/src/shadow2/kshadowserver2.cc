#include "shadow2/kshadowserver2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kkernelserver.h"

kShadowServer2* kShadowServer2::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kShadowServer2");
    cl->SetInstanceSize(int(sizeof(kShadowServer2)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kShadowServer2);
}

} // namespace

const kClassModule kShadowServer2::Module = {"kshadowserver2", InitClass, NewObject};

kShadowServer2::kShadowServer2() :
    isOpen(false),
    inBeginScene(false),
    inBeginLight(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kShadowServer2::~kShadowServer2()
{
    if (this->isOpen) {
        this->Close();
    }
    k_assert(Singleton);
    Singleton = nullptr;
}

kShadowServer2* kShadowServer2::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kShadowServer2::Open()
{
    k_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void kShadowServer2::Close()
{
    k_assert(this->isOpen);
    this->isOpen = false;
}

bool kShadowServer2::IsOpen() const
{
    return this->isOpen;
}

bool kShadowServer2::BeginScene()
{
    k_assert(!this->inBeginScene);
    if (0 == kGfxServer2::Instance()->GetNumStencilBits()) {
        return false;
    }
    this->inBeginScene = true;
    return true;
}

void kShadowServer2::BeginLight(const kLight& /*light*/)
{
    k_assert(this->inBeginScene && !this->inBeginLight);
    this->inBeginLight = true;
}

void kShadowServer2::EndLight()
{
    k_assert(this->inBeginScene && this->inBeginLight);
    this->inBeginLight = false;
}

void kShadowServer2::EndScene()
{
    k_assert(this->inBeginScene && !this->inBeginLight);
    this->inBeginScene = false;
}
