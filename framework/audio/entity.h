#ifndef TOLL_AUDIO_ENTITY_H
#define TOLL_AUDIO_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Audio::Entity
    The managed sound of a game entity: its own engine sound, made from the
    wave its owner names, which the owner starts, stops, places and fades.
    The audio server activates it when it is attached (loading the sound)
    and deactivates it when it is removed (unloading and releasing it);
    once per audio frame it hands a playing sound's volume to the engine.

    The entity's volume scales the wave's own volume from the table (the
    base volume) whenever the sound gets it: at SetVolume, Start and
    Update alike. A wave the bank does not know leaves the entity without
    a sound: then every operation does nothing and IsPlaying is false.
*/
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "util/kstring.h"

class kSound3;

namespace Audio
{

class Entity : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Entity();
    /// Asserts that the entity is inactive.
    virtual ~Entity();

    /// Makes and loads the sound of the wave (asserts inactive, a wave name).
    virtual void Activate();
    /// Stops, unloads and releases the sound (asserts active).
    virtual void Deactivate();
    bool IsActive() const;

    /// The wave to play; set before activation.
    void SetResourceName(const kString& name);
    const kString& GetResourceName() const;

    /// Starts the sound at the entity's volume (inside an audio frame).
    void Start();
    /// Stops the sound, inside an audio frame or between frames.
    void Stop();
    /// True in the frame of Start, then what the sound says.
    bool IsPlaying() const;
    /// Once per audio frame: a playing sound gets the entity's volume.
    void Update();

    /// 0 to 1, scaling the wave's own volume; 1 after activation.
    void SetVolume(float v);
    float GetVolume() const;
    /// Where the sound is; a playing sound follows at its next update.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetVelocity(const vector3& v);
    const vector3& GetVelocity() const;

    /// The engine sound, or null.
    kSound3* GetSound() const;

private:
    /// Stops the sound inside or outside an audio frame.
    void StopSound();

    bool active;
    kString resourceName;
    kSound3* sound;
    /// Factor on baseVolume, the volume the wave's sound came with.
    float volume;
    float baseVolume;
    bool started;
    matrix44 transform;
    vector3 velocity;
};

//------------------------------------------------------------------------------
inline bool
Entity::IsActive() const
{
    return this->active;
}

inline void
Entity::SetResourceName(const kString& name)
{
    this->resourceName = name;
}

inline const kString&
Entity::GetResourceName() const
{
    return this->resourceName;
}

inline float
Entity::GetVolume() const
{
    return this->volume;
}

inline const matrix44&
Entity::GetTransform() const
{
    return this->transform;
}

inline const vector3&
Entity::GetVelocity() const
{
    return this->velocity;
}

inline kSound3*
Entity::GetSound() const
{
    return this->sound;
}

} // namespace Audio

#endif
