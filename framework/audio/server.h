#ifndef TOLL_AUDIO_SERVER_H
#define TOLL_AUDIO_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Audio::Server
    The framework's audio server singleton between the game and the engine
    audio server: Open and Close bracket the engine audio server, and the
    application hands it the wave bank of the sound table. Sound effects,
    entities and the listener are still to come.
*/
#include "audio/wavebank.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"

namespace Audio
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is closed and holds no wave bank; clears the
    /// singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Sets the assign "audio" and opens the engine audio server; a device
    /// that cannot open is a fatal error.
    virtual bool Open();
    /// Drops the wave bank and closes the engine audio server.
    virtual void Close();
    bool IsOpen() const;

    void SetWaveBank(WaveBank* bank);
    /// The wave bank, or null.
    WaveBank* GetWaveBank() const;

private:
    static Server* Singleton;

    bool isOpen;
    Ptr<WaveBank> waveBank;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline WaveBank*
Server::GetWaveBank() const
{
    return this->waveBank.isvalid() ? this->waveBank.get() : nullptr;
}

} // namespace Audio

#endif
