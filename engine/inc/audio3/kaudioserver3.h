#ifndef K_AUDIOSERVER3_H
#define K_AUDIOSERVER3_H
//------------------------------------------------------------------------------
/**
    @class kAudioServer3
    The device-independent audio server: plays sound instances (kSound3)
    that share their data (kSoundResource) by file name, places them around
    a listener (kListener3) and scales their volume by a master volume per
    sound category. Singleton at "/sys/servers/audio"; the application
    makes it as a kdsoundserver3, which overrides every operation that
    touches the device.

    Order of use: Open, then per frame BeginScene, listener and sound
    operations, EndScene; then Close. Sound operations outside a scene are
    assertion failures. Every sound instance means every resource of the
    resource server's SoundInstance pool, in pool order.
*/
#include "kernel/kroot.h"
#include "kernel/kautoref.h"
#include "util/kfixedarray.h"

class kListener3;
class kResourceServer;
class kSound3;
class kSoundResource;

class kAudioServer3 : public kRoot
{
public:
    enum Category
    {
        Effect = 0,
        Music,
        Speech,
        Ambient,

        NumCategorys,
    };

    kAudioServer3();
    ~kAudioServer3() override;

    /// The server (asserts that it exists).
    static kAudioServer3* Instance();

    /// Writes nothing: the server is set up by code, not restored.
    bool SaveCmds(kPersistServer* ps) override;

    //--- device and frame -----------------------------------------------------
    virtual bool Open();
    virtual void Close();
    /// Stops every sound instance that plays.
    virtual void Reset();
    virtual bool BeginScene(double time);
    virtual void UpdateListener(const kListener3& listener);
    virtual void StartSound(kSound3* sound);
    virtual void UpdateSound(kSound3* sound);
    virtual void StopSound(kSound3* sound);
    virtual void EndScene();
    /// Updates every sound instance that plays.
    virtual void UpdateAllSounds();
    /// A new sound instance; null in the base.
    virtual kSound3* NewSound();
    /// The sound data of a file name; null in the base.
    virtual kSoundResource* NewSoundResource(const char* name);

    //--- category volumes -----------------------------------------------------
    /// Sets the master volume (0 to 1) of a category and marks it changed.
    void SetMasterVolume(int category, float volume);
    float GetMasterVolume(int category) const;
    /// "effect", "music", "speech", "ambient"; other names are fatal.
    static Category StringToCategory(const char* name);

    bool IsOpen() const;
    bool InBeginScene() const;
    /// The time given to the last BeginScene.
    double GetTime() const;

    /// The class module of kaudioserver3.
    static const kClassModule Module;
    /// The script commands of kaudioserver3.
    static void InitCmds(kClass* cl);

protected:
    /// The first sound instance in pool order, or null.
    kSound3* GetFirstSound();
    /// The sound instance after sound, or null.
    static kSound3* GetNextSound(kSound3* sound);
    /// The resource pool of a type, or null when there is no resource server.
    kRoot* GetPool(int rsrcType);

    bool isOpen;
    bool inBeginScene;
    kFixedArray<float> masterVolume;
    /// The category's master volume changed since the last EndScene.
    kFixedArray<bool> volumeDirty;
    double time;
    kAutoRef<kResourceServer> refResourceServer;

private:
    static kAudioServer3* Singleton;
};

//------------------------------------------------------------------------------
inline bool kAudioServer3::IsOpen() const
{
    return this->isOpen;
}

inline bool kAudioServer3::InBeginScene() const
{
    return this->inBeginScene;
}

inline double kAudioServer3::GetTime() const
{
    return this->time;
}

#endif
