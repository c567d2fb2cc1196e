#ifndef TOLL_AUDIO_SERVER_H
#define TOLL_AUDIO_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Audio::Server
    The framework's audio server between the game and the engine audio
    server. Open and Close bracket the engine audio server. The wave bank
    of the sound table names the sounds: fire-and-forget effects play one
    of a wave's variants at a place (PlaySoundEffect, or the play-sound
    message through the server's handler), and game entities get sounds of
    their own through attached audio entities. Per frame: SetTime, then
    BeginScene, the game's frame, EndScene, which plays the queued
    messages, updates the entities and hands the listener over.

    Without a wave bank no sound plays and no entity gets a sound.
*/
#include "audio/entity.h"
#include "audio/listener.h"
#include "audio/soundfxhandler.h"
#include "audio/wavebank.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/vector3.h"
#include "util/karray.h"

class kSound3;

namespace Audio
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Makes the listener and the sound effect handler; registers the
    /// singleton.
    Server();
    /// Asserts that the server is closed and holds no wave bank; clears the
    /// singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Sets the assign "audio", opens the engine audio server and registers
    /// the handler for broadcasts. A server that opens without a device
    /// stays silent; one that does not open at all is a fatal error.
    virtual bool Open();
    /// Removes the entities, drops the listener and the wave bank and
    /// closes the engine audio server.
    virtual void Close();
    bool IsOpen() const;

    void SetWaveBank(WaveBank* bank);
    /// The wave bank, or null.
    WaveBank* GetWaveBank() const;
    /// The listener in use; null unless open.
    Listener* GetListener() const;

    /// The audio time of the frame.
    void SetTime(double t);
    double GetTime() const;
    /// Begins the engine's audio frame at the server's time.
    void BeginScene();
    /// Plays the queued messages, updates the entities and the listener,
    /// ends the engine's audio frame.
    void EndScene();

    /// A new unloaded engine sound with the settings of the wave's first
    /// variant and the wave's volume; null when there is no such wave or no
    /// wave bank.
    kSound3* CreateSound(const char* name);
    /// Starts a random variant of the wave at the position with the wave's
    /// volume times volume; a wave the bank lacks plays nothing.
    void PlaySoundEffect(const kString& name, const vector3& position, const vector3& velocity, float volume);

    /// Activates the entity and keeps it.
    void AttachEntity(Entity* e);
    /// Deactivates an attached entity and lets it go.
    void RemoveEntity(Entity* e);
    int GetNumEntities() const;

private:
    static Server* Singleton;

    bool isOpen;
    double time;
    Ptr<WaveBank> waveBank;
    Ptr<Listener> listener;
    Ptr<Listener> curListener;
    Ptr<SoundFxHandler> soundFxHandler;
    kArray<Ptr<Entity>> entities;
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

inline Listener*
Server::GetListener() const
{
    return this->curListener.isvalid() ? this->curListener.get() : nullptr;
}

inline void
Server::SetTime(double t)
{
    this->time = t;
}

inline double
Server::GetTime() const
{
    return this->time;
}

inline int
Server::GetNumEntities() const
{
    return this->entities.Size();
}

} // namespace Audio

#endif
