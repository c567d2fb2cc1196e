#ifndef K_VIDEOSERVER_H
#define K_VIDEOSERVER_H
//------------------------------------------------------------------------------
/**
    @class kVideoServer
    The device-independent video server: plays one video file at a time
    over the application window, for intro and cut-scene videos. Open it,
    start a file with PlayFile, call Trigger once per frame and wait until
    IsPlaying turns false (the video ended, or the player skipped it).

    The base keeps only the open and playing states and checks their order
    (assertions); a player such as kdshowserver does the work. With
    scaling enabled a video covers the window's whole client area, without
    it shows at its own size, centred.

    Singleton at "/sys/servers/video", created as its player's class.
*/
#include "kernel/kroot.h"

class kVideoServer : public kRoot
{
public:
    kVideoServer();
    ~kVideoServer() override;
    /// The server (asserts that it exists).
    static kVideoServer* Instance();

    /// Writes nothing: the server is set up by code.
    bool SaveCmds(kPersistServer* ps) override;

    /// Asserts that the server is closed.
    virtual bool Open();
    /// Asserts that the server is open.
    virtual void Close();
    /// Starts a file (asserts a name and that nothing plays).
    virtual bool PlayFile(const char* filename);
    /// Asserts that a video plays.
    virtual void Stop();
    /// Once per frame (asserts that the server is open).
    virtual void Trigger();

    bool IsOpen() const;
    bool IsPlaying() const;
    void SetEnableScaling(bool b);
    bool GetEnableScaling() const;

    /// The class module of kvideoserver.
    static const kClassModule Module;
    /// The script commands of kvideoserver.
    static void InitCmds(kClass* cl);

protected:
    bool isOpen;
    bool isPlaying;
    bool enableScaling;

private:
    static kVideoServer* Singleton;
};

//------------------------------------------------------------------------------
inline bool kVideoServer::IsOpen() const
{
    return this->isOpen;
}

inline bool kVideoServer::IsPlaying() const
{
    return this->isPlaying;
}

inline void kVideoServer::SetEnableScaling(bool b)
{
    this->enableScaling = b;
}

inline bool kVideoServer::GetEnableScaling() const
{
    return this->enableScaling;
}

#endif
