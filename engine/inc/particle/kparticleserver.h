#ifndef K_PARTICLESERVER_H
#define K_PARTICLESERVER_H
//------------------------------------------------------------------------------
/**
    @class kParticleServer
    Owns the particle emitters of the scene, a fixed pool of particles that
    the emitters borrow and random tables they read through their own keys,
    and the outlines of the particle textures, read once per texture file.
    Trigger, once per frame before drawing, deletes every emitter that was
    not drawn since the previous Trigger or has finished.

    Singleton at "/sys/servers/particle" (script class "kparticleserver").
*/
#include "kernel/kroot.h"
#include "kernel/kwatched.h"
#include "mathlib/vector4.h"
#include "particle/kparticle.h"
#include "particle/kparticleoutline.h"
#include "util/kstring.h"
#include "util/karray.h"

class kParticleEmitter;
class kTexture2;

class kParticleServer : public kRoot
{
public:
    /// Particles in the pool.
    static constexpr int MaxParticles = 10000;
    /// Entries of the float table: groups of a unit vector and a value in -1..1.
    static constexpr int FloatRandomCount = 65536;
    static constexpr int IntRandomCount = 512;

    kParticleServer();
    /// Deletes the emitters.
    ~kParticleServer() override;
    /// The server (asserts that it exists).
    static kParticleServer* Instance();

    /// Deletes the emitters not drawn since the last call; once per frame.
    void Trigger();

    /// A new emitter, owned by the server, drawing from the tables at a
    /// place of its own.
    kParticleEmitter* NewParticleEmitter();
    /// The emitter of a key, or null.
    kParticleEmitter* FindEmitter(int key) const;
    int GetNumEmitters() const;

    /// A particle of the pool, or null when the pool is empty.
    kParticle* GetFreeParticle();
    /// Gives a particle back to the pool.
    void ReleaseParticle(kParticle* particle);
    /// Particles left in the pool.
    int GetNumFreeParticles() const;

    /// Table values by key; keys wrap round the tables.
    int RandomInt(uint key) const;
    float RandomFloat(uint key) const;

    /// Where a texture loaded from a file shows, read at the first ask for
    /// its file; null for no texture or one without a file.
    const kParticleOutline* FindOutline(kTexture2* texture);

    const vector3& GetGravity() const;
    void SetEnabled(bool b);
    bool IsEnabled() const;

    /// The debug counters that emitters add to while they run.
    kWatched numEmitters;
    kWatched numActiveEmitters;
    kWatched numParticles;
    kWatched numDrawnParticles;
    kWatched numDrawnPrimitives;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    static kParticleServer* Singleton;

    bool enabled;
    kArray<kParticleEmitter*> emitters;
    /// Emitters made so far: where the next one starts in the tables.
    uint numEmittersMade;
    kArray<kParticle> particlePool;
    kArray<kParticle*> freeParticles;
    kArray<float> floatRandomTable;
    kArray<int> intRandomTable;
    struct TextureOutline
    {
        kString filename;
        kParticleOutline outline;
    };
    kArray<TextureOutline*> outlines;
    vector3 gravity;
};

//------------------------------------------------------------------------------
inline int kParticleServer::GetNumEmitters() const
{
    return this->emitters.Size();
}

inline int kParticleServer::GetNumFreeParticles() const
{
    return this->freeParticles.Size();
}

inline int kParticleServer::RandomInt(uint key) const
{
    return this->intRandomTable[int(key % uint(IntRandomCount - 1))];
}

inline float kParticleServer::RandomFloat(uint key) const
{
    return this->floatRandomTable[int(key % uint(FloatRandomCount - 1))];
}

inline const vector3& kParticleServer::GetGravity() const
{
    return this->gravity;
}

inline void kParticleServer::SetEnabled(bool b)
{
    this->enabled = b;
}

inline bool kParticleServer::IsEnabled() const
{
    return this->enabled;
}

#endif
