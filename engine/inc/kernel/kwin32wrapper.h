#ifndef K_WIN32WRAPPER_H
#define K_WIN32WRAPPER_H
//------------------------------------------------------------------------------
/**
    @class kWin32Wrapper
    A singleton owned by the kernel server that tells the file server and the
    log handler about the operating system: where the user's folders are, and
    the platform family, which the graphics server reads (1 for the family
    this program runs on).
*/
#include "kernel/ktypes.h"
#include "util/kstring.h"

class kWin32Wrapper
{
public:
    /// The user folders the shell knows.
    enum Folder
    {
        /// The user's documents.
        Personal,
        /// Per-user application data that stays on this machine.
        LocalAppData,
        /// Per-user settings.
        Config,
    };

    kWin32Wrapper();
    ~kWin32Wrapper();

    kWin32Wrapper(const kWin32Wrapper&) = delete;
    kWin32Wrapper& operator=(const kWin32Wrapper&) = delete;

    /// The wrapper (asserts that it exists).
    static kWin32Wrapper* Instance();
    /// The platform family: 1 here, 0 when unknown.
    int GetPlatform() const;
    /// The absolute path of a user folder with "/" separators and no
    /// trailing "/"; with create, a missing folder is made. False when the
    /// folder cannot be had (or made).
    bool GetFolderPath(Folder folder, bool create, kString& outPath) const;

private:
    static kWin32Wrapper* Singleton;

    int platform;
};

//------------------------------------------------------------------------------
inline int kWin32Wrapper::GetPlatform() const
{
    return this->platform;
}

#endif
