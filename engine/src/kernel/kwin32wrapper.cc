/*
 * Single-instance wrapper that maps a folder kind to its platform path and can create that folder.
 * The constructor registers the instance and the destructor clears it.
 */
#include "kernel/kwin32wrapper.h"
#include "platform/os/osfolders.h"

#include <string>

kWin32Wrapper* kWin32Wrapper::Singleton = nullptr;

kWin32Wrapper::kWin32Wrapper() :
    platform(1)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kWin32Wrapper::~kWin32Wrapper()
{
    k_assert(0 != Singleton);
    Singleton = nullptr;
}

kWin32Wrapper* kWin32Wrapper::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kWin32Wrapper::GetFolderPath(Folder folder, bool create, kString& outPath) const
{
    std::string path;
    switch (folder) {
        case Personal:     path = os::DocumentsFolder(); break;
        case LocalAppData: path = os::LocalAppDataFolder(); break;
        case Config:       path = os::ConfigFolder(); break;
    }
    // outPath is emptied first, so it holds an empty string after any false return.
    outPath.Delete();
    if (path.empty()) {
        return false;
    }
    if (create && !os::EnsureFolder(path)) {
        return false;
    }
    outPath = path.c_str();
    return true;
}
