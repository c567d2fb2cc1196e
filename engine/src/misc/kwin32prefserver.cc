/*
 * Keeps preferences in a per-application file whose path is built from the company and application
 * names. Open builds that path, makes sure its folder exists and keeps it in rootKey. Every read
 * then loads the whole file through ReadStore, and a write stores the full set back after changing
 * one key. A file that fails to parse acts as empty and is reported once, until a successful write
 * resets the report flag. Close forgets the path and then runs the base Close, so the cycle of
 * Open, use and Close can repeat.
 */
#include "misc/kwin32prefserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "platform/os/osfolders.h"
#include "platform/os/osprefs.h"

#include <string>

namespace
{

/// Longest text a read returns, as the registry's 1024-byte read buffer
/// (terminator included) allowed.
const int MaxValueLength = 1023;

// Registers the class under kprefserver, so it extends the base store. It adds no commands of its
// own.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kWin32PrefServer");
    cl->SetInstanceSize(int(sizeof(kWin32PrefServer)));
    ks->AddClass("kprefserver", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kWin32PrefServer);
}

/// The values of the preference file; a broken file reads as empty and is
/// reported the first time it is met.
os::PrefValues ReadStore(const kString& path, bool& reported)
{
    os::PrefValues values;
    std::string error;
    // The reported flag belongs to the caller, so a broken file prints one message however many
    // reads meet it.
    if (os::ReadPrefFile(path.Get(), values, error) == os::PrefsBroken) {
        if (!reported) {
            kPrintf("kWin32PrefServer: ignoring broken preferences file '%s' (%s); "
                    "it is rewritten on the next save.\n", path.Get(), error.c_str());
            reported = true;
        }
    }
    return values;
}

} // namespace

const kClassModule kWin32PrefServer::Module = {"kwin32prefserver", InitClass, NewObject};

kWin32PrefServer::kWin32PrefServer() :
    brokenReported(false)
{
}

kWin32PrefServer::~kWin32PrefServer()
{
    if (this->isOpen) {
        this->Close();
    }
}

bool kWin32PrefServer::Open()
{
    // rootKey is empty exactly while the store is closed, so a second Open without a Close trips
    // this assert.
    k_assert(this->rootKey.IsEmpty());
    if (!kPrefServer::Open()) {
        return false;
    }
    const std::string path = os::PrefFilePath(this->GetCompanyName().Get(), this->GetApplicationName().Get());
    const size_t slash = path.rfind('/');
    // The folder is everything before the last '/', so "a/b/prefs" gives "a/b", and a path with no
    // slash fails. The base Open has already set isOpen, so it is cleared here by hand on failure.
    if (path.empty() || slash == std::string::npos || !os::EnsureFolder(path.substr(0, slash))) {
        this->isOpen = false;
        return false;
    }
    this->rootKey = path.c_str();
    this->brokenReported = false;
    // The file is read once so that a broken file is reported at open time; the values themselves
    // are discarded.
    ReadStore(this->rootKey, this->brokenReported);
    return true;
}

void kWin32PrefServer::Close()
{
    k_assert(this->isOpen);
    k_assert(!this->rootKey.IsEmpty());
    this->rootKey.Delete();
    kPrefServer::Close();
}

bool kWin32PrefServer::KeyExists(const kString& key) const
{
    k_assert(!this->rootKey.IsEmpty());
    k_assert(!key.IsEmpty());
    const os::PrefValues values = ReadStore(this->rootKey, this->brokenReported);
    return values.find(key.Get()) != values.end();
}

bool kWin32PrefServer::WriteGeneric(const kString& key, const kString& value)
{
    k_assert(!this->rootKey.IsEmpty());
    k_assert(!key.IsEmpty());
    os::PrefValues values = ReadStore(this->rootKey, this->brokenReported);
    // This is a read-modify-write of the whole file, so other keys are kept. A file read as broken
    // is replaced by one holding only this key.
    values[key.Get()] = value.Get();
    if (!os::WritePrefFile(this->rootKey.Get(), values)) {
        return false;
    }
    // After a successful write the file is sound again, so a later breakage is reported anew.
    this->brokenReported = false;
    return true;
}

kString kWin32PrefServer::ReadGeneric(const kString& key) const
{
    k_assert(!this->rootKey.IsEmpty());
    k_assert(!key.IsEmpty());
    const os::PrefValues values = ReadStore(this->rootKey, this->brokenReported);
    const os::PrefValues::const_iterator it = values.find(key.Get());
    // Values longer than MaxValueLength read as empty, the same as a missing key.
    if (it == values.end() || int(it->second.size()) > MaxValueLength) {
        return kString();
    }
    return kString(it->second.c_str());
}
