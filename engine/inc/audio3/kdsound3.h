#ifndef K_DSOUND3_H
#define K_DSOUND3_H
//------------------------------------------------------------------------------
/**
    @class kDSound3
    A sound instance on the sound layer. Loading finds or loads the shared
    kDSoundResource of its file name; starting plays one track of it (the
    only one of a stream, which restarts from the file's beginning). The
    volume is the category's master volume times the instance's, handed
    over at the start and by Update; the 3D settings only at the start.
*/
#include "audio3/ksound3.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "platform/sound/sndtypes.h"

class kDSoundResource;
class kDSoundServer3;

class kDSound3 : public kSound3
{
public:
    kDSound3();
    /// Unloads a loaded instance.
    ~kDSound3() override;

    void Start() override;
    void Stop() override;
    /// Hands the volume over again.
    void Update() override;
    bool IsPlaying() override;

    /// The track that plays, -1 when none.
    int GetTrackIndex() const;
    /// Volume 0 to 1 in hundredths of a decibel: 0 at 1 and above,
    /// -10000 at 0 and below.
    static int VolumeToDS(float volume);

    /// The class module of kdsound3.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    /// The instance's volume for the layer.
    int ComputeVolume();
    /// Refreshes the 3D record when the settings changed.
    const snd::Buffer3DParams& Get3DParams();

    kAutoRef<kDSoundServer3> refAudioServer;
    kRef<kDSoundResource> refSoundResource;
    int trackIndex;
    snd::Buffer3DParams params3D;
};

#endif
