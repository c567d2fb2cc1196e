#ifndef K_VIDEOSERVER_H
#define K_VIDEOSERVER_H
//------------------------------------------------------------------------------
/**
    @class kVideoServer
    Plays videos over the application window. Nothing can be played yet:
    PlayFile refuses every file, so the server never plays.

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

    virtual bool Open();
    virtual void Close();
    /// Starts a video; false when it cannot be played.
    virtual bool PlayFile(const char* filename);
    /// Once per frame while a video plays.
    virtual void Trigger();
    bool IsOpen() const;
    bool IsPlaying() const;
    /// True stretches the video to the window, false centres it.
    void SetEnableScaling(bool b);
    bool GetEnableScaling() const;

    static const kClassModule Module;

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
