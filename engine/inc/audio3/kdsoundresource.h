#ifndef K_DSOUNDRESOURCE_H
#define K_DSOUNDRESOURCE_H
//------------------------------------------------------------------------------
/**
    @class kDSoundResource
    The data of one sound file on the sound layer: a static sound with its
    tracks, or a stream, made when the resource loads. A sound that cannot
    be made is fatal; on a silent server the resource loads without data.
*/
#include "audio3/ksoundresource.h"
#include "kernel/kautoref.h"

class CSound;
class CStreamingSound;
class kDSoundServer3;

class kDSoundResource : public kSoundResource
{
public:
    kDSoundResource();
    /// Unloads a loaded resource.
    ~kDSoundResource() override;

    /// The stream when streaming, else the static sound; null when none.
    CSound* GetSound() const;
    /// The stream, or null.
    CStreamingSound* GetStreamingSound() const;

    /// The class module of kdsoundresource.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    kAutoRef<kDSoundServer3> refAudioServer;
    CSound* dsSound;
    CStreamingSound* dsStreamingSound;
};

#endif
