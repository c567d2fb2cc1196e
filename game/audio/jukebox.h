#ifndef RS_AUDIO_JUKEBOX_H
#define RS_AUDIO_JUKEBOX_H
//------------------------------------------------------------------------------
/**
    @class Jukebox
    The game's sound player: one engine sound per row of the sound table,
    all loaded at Open and addressed by name. Play and Stop only set
    requests; Update applies them, stops first, so that a sound asked to
    stop and play in one frame restarts. A name the table does not hold
    is ignored and logged once.
*/
#include "audio3/ksound3.h"
#include "foundation/refcounted.h"
#include "kernel/kref.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

#include <set>
#include <string>

class Jukebox : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Jukebox();
    ~Jukebox() override;
    static Jukebox* Instance();
    static bool HasInstance();

    /// Loads every sound of the table; false when the table is unusable.
    bool Open();
    void Close();
    bool IsOpen() const;

    /// The index of the first sound of that name, or -1.
    int FindSound(const char* name) const;
    void Play(const char* name);
    void Stop(const char* name);
    /// The engine sound's own state, not the pending requests.
    bool IsPlaying(const char* name);
    /// Applies the stop, then the play requests.
    void Update();
    /// Stops every playing sound; pending requests stay.
    void StopAll();

    int GetNumSounds() const;
    kSound3* GetSound(int index) const;

    /// The sound table.
    static const char* TableFileName;

protected:
    bool ParseSoundTable();

private:
    static Jukebox* Singleton;

    /// The index of the name, or -1 after one log line per unknown name.
    int FindRequested(const char* name);

    bool isOpen;
    kFixedArray<kRef<kSound3>> sounds;
    kFixedArray<bool> playRequests;
    kFixedArray<bool> stopRequests;
    std::set<std::string> reportedNames;
};

//------------------------------------------------------------------------------
inline bool
Jukebox::IsOpen() const
{
    return this->isOpen;
}

inline int
Jukebox::GetNumSounds() const
{
    return this->sounds.Size();
}

#endif
