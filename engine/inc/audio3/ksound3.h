#ifndef K_SOUND3_H
#define K_SOUND3_H
//------------------------------------------------------------------------------
/**
    @class kSound3
    One playing instance of a sound: a resource of type SoundInstance whose
    file name names the sound file. Instances are made by the audio server's
    NewSound, set up with the setters or CopySoundAttrs, loaded with Load,
    then started, updated and stopped through the audio server; the
    implementation's instance class does the playing.

    The 3D settings (transform, velocity, distances, cone) mark the instance
    changed, so the implementation hands them to the device again.
*/
#include "resource/kresource.h"
#include "audio3/kaudioserver3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"

class kSound3 : public kResource
{
public:
    kSound3();

    //--- playing (nothing in the base) ----------------------------------------
    virtual void Start();
    virtual void Stop();
    virtual void Update();
    virtual bool IsPlaying();

    //--- settings -------------------------------------------------------------
    /// How many instances of a static sound may sound at once.
    void SetNumTracks(int num);
    int GetNumTracks() const;
    /// A 2D sound, played without 3D placement.
    void SetAmbient(bool b);
    bool GetAmbient() const;
    /// Streamed from the file rather than held whole.
    void SetStreaming(bool b);
    bool GetStreaming() const;
    void SetLooping(bool b);
    bool GetLooping() const;
    /// Handed to the device at the start.
    void SetPriority(int pri);
    int GetPriority() const;
    /// 0 to 1.
    void SetVolume(float v);
    float GetVolume() const;
    /// Position in the translation row, cone direction in the z row.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetVelocity(const vector3& v);
    const vector3& GetVelocity() const;
    void SetMinDist(float d);
    float GetMinDist() const;
    void SetMaxDist(float d);
    float GetMaxDist() const;
    /// Degrees.
    void SetInsideConeAngle(int a);
    int GetInsideConeAngle() const;
    void SetOutsideConeAngle(int a);
    int GetOutsideConeAngle() const;
    /// Volume outside the cone, 0 to 1.
    void SetConeOutsideVolume(float v);
    float GetConeOutsideVolume() const;
    /// A kAudioServer3::Category (asserted).
    void SetCategory(int c);
    kAudioServer3::Category GetCategory() const;
    /// The 3D settings changed since the device last got them.
    void SetProps3DDirty(bool b);
    bool GetProps3DDirty() const;
    /// Copies every setting of other but its file name.
    void CopySoundAttrs(kSound3* other);

    /// The class module of ksound3.
    static const kClassModule Module;

private:
    int numTracks;
    bool ambient;
    bool streaming;
    bool looping;
    int priority;
    float volume;
    matrix44 transform;
    vector3 velocity;
    float minDist;
    float maxDist;
    int insideConeAngle;
    int outsideConeAngle;
    float coneOutsideVolume;
    kAudioServer3::Category category;
    bool props3DDirty;
};

#endif
