#ifndef K_SOUNDRESOURCE_H
#define K_SOUNDRESOURCE_H
//------------------------------------------------------------------------------
/**
    @class kSoundResource
    The data of one sound file, a resource of type SoundResource shared by
    every instance that names the file. Its settings are copied from the
    first instance that loads it; instances loaded later play it with those.
*/
#include "resource/kresource.h"

class kSoundResource : public kResource
{
public:
    kSoundResource();

    void SetNumTracks(int num);
    int GetNumTracks() const;
    void SetAmbient(bool b);
    bool GetAmbient() const;
    void SetStreaming(bool b);
    bool GetStreaming() const;
    void SetLooping(bool b);
    bool GetLooping() const;

    /// The class module of ksoundresource.
    static const kClassModule Module;

private:
    int numTracks;
    bool ambient;
    bool streaming;
    bool looping;
};

#endif
