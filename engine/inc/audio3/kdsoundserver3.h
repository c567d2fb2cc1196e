#ifndef K_DSOUNDSERVER3_H
#define K_DSOUNDSERVER3_H
//------------------------------------------------------------------------------
/**
    @class kDSoundServer3
    The audio server over the sound layer (platform/sound), the class the
    application creates at "/sys/servers/audio". Static sounds suit effects:
    the tracks of a sound share one copy of its data. Streamed sounds suit
    music: the file is decoded chunk by chunk into a ring of 4 x 32768
    bytes, refilled from EndScene at most every 0.02 s of time-server time.

    When no device opens, Open returns false and the server stays silent:
    it accepts every call, loads sounds without data and plays nothing.
*/
#include "audio3/kaudioserver3.h"
#include "platform/sound/sndtypes.h"

class CSoundManager;
namespace snd
{
class Listener;
}

class kDSoundServer3 : public kAudioServer3
{
public:
    kDSoundServer3();
    /// Closes an open server.
    ~kDSoundServer3() override;

    /// Opens the device; false (and silent) when there is none.
    bool Open() override;
    /// Unloads every sound and closes the device.
    void Close() override;
    bool BeginScene(double time) override;
    void UpdateListener(const kListener3& listener) override;
    void StartSound(kSound3* sound) override;
    void UpdateSound(kSound3* sound) override;
    void StopSound(kSound3* sound) override;
    /// Refills the streams that need it, then applies changed category
    /// volumes to the playing sounds.
    void EndScene() override;
    /// A new kdsound3 with a unique name.
    kSound3* NewSound() override;
    /// The kdsoundresource of a file name, shared.
    kSoundResource* NewSoundResource(const char* name) override;

    /// The manager of the device (asserts open).
    CSoundManager* GetSoundManager() const;
    /// True when no device could be opened.
    bool GetNoSound() const;

    /// The class module of kdsoundserver3.
    static const kClassModule Module;

private:
    /// Refills every playing stream that needs it.
    void RefillStreams();
    /// Updates the playing sounds of the categories whose volume changed.
    void ApplyCategoryVolumes();

    CSoundManager* soundManager;
    snd::Listener* dsListener;
    snd::ListenerParams listenerParams;
    double lastStreamUpdate;
    bool noSound;
};

#endif
