#ifndef K_CAPTURESERVER_H
#define K_CAPTURESERVER_H
//------------------------------------------------------------------------------
/**
    @class kCaptureServer
    Records the running application as numbered JPEG images, one per frame,
    for making videos. Start makes the next free folder below the base
    folder ("<base>/0001", "<base>/0002", ...) and locks the time server to
    the frame time, so the images are an even sequence of 1 / frame time
    images per second of game time however slowly frames are drawn; every
    Trigger then saves the back buffer as "<folder>/00001.jpg" and on, and
    Stop gives real time back. Folder numbers grow while the program runs.

    The application calls Trigger once per frame, after the frame is shown.
    Singleton at "/sys/servers/capture"; the images go through the graphics
    server at "/sys/servers/gfx".
*/
#include "kernel/kautoref.h"
#include "kernel/kroot.h"
#include "util/kstring.h"

class kGfxServer2;

class kCaptureServer : public kRoot
{
public:
    kCaptureServer();
    /// Stops a running capture.
    ~kCaptureServer() override;
    /// The server (asserts that it exists).
    static kCaptureServer* Instance();

    /// Writes nothing: the server is set up by code.
    bool SaveCmds(kPersistServer* ps) override;

    /// The folder below which capture folders are made; may begin with an
    /// assign ("temp:" at first).
    void SetBaseDirectory(const kString& dir);
    const kString& GetBaseDirectory() const;
    /// Seconds of game time per image (0.04 at first); negative times are
    /// refused with a log line.
    void SetFrameTime(double seconds);
    double GetFrameTime() const;

    /// Makes the next free capture folder and locks the time; false, and
    /// nothing captured, when the folder cannot be made. Asserts that no
    /// capture runs.
    bool Start();
    /// Unlocks the time (asserts a running capture).
    void Stop();
    /// Stop when capturing, else Start.
    void Toggle();
    bool IsCapturing() const;
    /// Saves the frame while capturing; false when the image could not be
    /// written, true otherwise.
    bool Trigger();

    /// The folder of the current or last capture ("<base>/0003").
    kString GetFolderName() const;
    /// Number of the last image saved in the capture folder.
    int GetFrameIndex() const;

    /// The class module of kcaptureserver.
    static const kClassModule Module;
    /// The script commands of kcaptureserver.
    static void InitCmds(kClass* cl);

private:
    bool CaptureFrame();

    static kCaptureServer* Singleton;

    bool isCapturing;
    double frameTime;
    kString baseDirectory;
    int folderIndex;
    int frameIndex;
    kAutoRef<kGfxServer2> refGfxServer;
};

//------------------------------------------------------------------------------
inline const kString& kCaptureServer::GetBaseDirectory() const
{
    return this->baseDirectory;
}

inline double kCaptureServer::GetFrameTime() const
{
    return this->frameTime;
}

inline bool kCaptureServer::IsCapturing() const
{
    return this->isCapturing;
}

inline int kCaptureServer::GetFrameIndex() const
{
    return this->frameIndex;
}

#endif
