#ifndef K_CAPTURESERVER_H
#define K_CAPTURESERVER_H
//------------------------------------------------------------------------------
/**
    @class kCaptureServer
    Saves the frames of the program while capturing, below its base folder.
    Capturing is not possible yet: Trigger saves nothing.

    Singleton at "/sys/servers/capture" (script class "kcaptureserver").
*/
#include "kernel/kroot.h"
#include "util/kstring.h"

class kCaptureServer : public kRoot
{
public:
    kCaptureServer();
    ~kCaptureServer() override;
    /// The server (asserts that it exists).
    static kCaptureServer* Instance();

    /// The folder below which the captures go.
    void SetBaseDirectory(const kString& dir);
    const kString& GetBaseDirectory() const;
    /// Saves the frame while capturing; true.
    bool Trigger();

    static const kClassModule Module;

private:
    static kCaptureServer* Singleton;

    kString baseDirectory;
};

//------------------------------------------------------------------------------
inline const kString& kCaptureServer::GetBaseDirectory() const
{
    return this->baseDirectory;
}

#endif
