/*
 * A text entry that accepts only digits and dots and inserts each accepted character itself
 * through its line editor.
 */
#include "gui/kguiipaddressentry.h"
#include "gui/keditline.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiIpAddressEntry");
    cl->SetInstanceSize(sizeof(kGuiIpAddressEntry));
    ks->AddClass("kguitextentry", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiIpAddressEntry);
}

} // namespace

const kClassModule kGuiIpAddressEntry::Module = { "kguiipaddressentry", InitClass, NewObject };

kGuiIpAddressEntry::kGuiIpAddressEntry()
{
}

kGuiIpAddressEntry::~kGuiIpAddressEntry()
{
}

void kGuiIpAddressEntry::OnChar(uchar chr)
{
    // Characters are taken only while the entry is active. Any other character, letters included,
    // is dropped here and not passed to the base class.
    if (this->active && ('.' == chr || (chr >= '0' && chr <= '9'))) {
        this->lineEditor->SetFileNameMode(false);
        this->lineEditor->InsertChar(char(chr));
    }
}
