#ifndef K_PARTICLEEMITTER_H
#define K_PARTICLEEMITTER_H
//------------------------------------------------------------------------------
/**
    @class kParticleEmitter
    The particles of one render context's particle effect. Trigger moves the
    particles and emits new ones from the vertices of a mesh group; Render
    draws them as camera-facing quads through the shared dynamic mesh of the
    particle vertex layout: over the whole texture, or, given the texture's
    outline, over the polygon of the mip levels a particle's size on the
    screen samples. Particles of no alpha show nothing and are not drawn. The particle server owns emitters and deletes
    those that were not triggered since its previous Trigger, or finished
    (time ran backwards).

    Emission needs a mesh group with indices and vertices that start with a
    position and a normal; anything else emits nothing and warns once.
*/
#include "gfx2/kdynamicmesh.h"
#include "kernel/kref.h"
#include "mathlib/bbox3.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"
#include "particle/envelopecurve.h"
#include "particle/kparticle.h"
#include "particle/kparticleoutline.h"
#include "particle/vector3envelopecurve.h"
#include "util/kringbuffer.h"

class kMesh2;

class kParticleEmitter
{
public:
    enum CurveType
    {
        EmissionFrequency = 0,
        ParticleLifeTime,
        ParticleStartVelocity,
        ParticleRotationVelocity,
        ParticleScale,
        ParticleWeight,
        ParticleSideVelocity1,
        ParticleSideVelocity2,
        ParticleAlpha,
        ParticleAirResistance,
        ParticleVelocityFactor,

        CurveTypeCount,
    };

    /// Floats per particle vertex: Coord, Uv0, Uv1, Uv2, Color.
    static constexpr int VertexWidth = 13;

    kParticleEmitter();
    /// Gives every particle back to the server's pool.
    virtual ~kParticleEmitter();

    kParticleEmitter(const kParticleEmitter&) = delete;
    kParticleEmitter& operator=(const kParticleEmitter&) = delete;

    /// Moves the particles to time t (seconds) and emits the new ones.
    virtual void Trigger(double t);
    /// Draws the living particles at time t.
    void Render(double t);

    //--- the effect, copied from the scene node before each use ---------------
    void SetEmissionDuration(double d);
    double GetEmissionDuration() const;
    void SetLoop(bool b);
    bool GetLoop() const;
    void SetActivityDistance(float d);
    float GetActivityDistance() const;
    /// Degrees.
    void SetSpreadAngle(float a);
    float GetSpreadAngle() const;
    void SetBirthDelay(float d);
    float GetBirthDelay() const;
    /// Radians.
    void SetStartRotation(float r);
    float GetStartRotation() const;
    void SetRenderOldestFirst(bool b);
    bool GetRenderOldestFirst() const;
    /// A curve by type (asserts 0..10).
    void SetCurve(CurveType type, const envelopecurve& curve);
    const envelopecurve& GetCurve(CurveType type) const;
    void SetRGBCurve(const vector3envelopecurve& curve);
    const vector3envelopecurve& GetRGBCurve() const;
    void SetMesh(kMesh2* mesh);
    kMesh2* GetMesh() const;
    void SetMeshGroupIndex(int index);
    int GetMeshGroupIndex() const;
    /// The emitter's world matrix.
    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    /// Direction x, y, z and strength w.
    void SetWind(const vector4& w);
    const vector4& GetWind() const;

    /// Where the texture shows (the particle server's, or null for the
    /// whole texture).
    void SetOutline(const kParticleOutline* outline);
    const kParticleOutline* GetOutline() const;

    //--- run-time state ---------------------------------------------------------
    /// Emission switched on or off by the application.
    void SetActive(bool b);
    bool IsActive() const;
    bool IsAlive() const;
    void SetAlive(bool b);
    bool IsFinished() const;
    /// Unique per emitter.
    int GetKey() const;
    /// The key of the next draw from the server's random tables; each draw
    /// counts it up.
    void SetRandomKey(uint k);
    /// The box of the particles after the last Trigger.
    const bbox3& GetBoundingBox() const;
    /// Particles in the ring.
    int GetNumParticles() const;
    /// The ring's capacity, 0 before the first emission.
    int GetCapacity() const;
    /// The particles from the oldest, for tests and tools.
    const kRingBuffer<kParticle*>& GetParticles() const;

private:
    /// Moves one particle to time t over dt seconds.
    void Update(kParticle* particle, float t, float dt) const;
    /// Removes the dead particles at the tail and moves the others.
    void UpdateParticles(float t, float dt);
    /// The ring size the curves ask for.
    int ComputeCapacity() const;
    /// Makes room for the curves' capacity; false when they ask for none.
    bool PrepareRing();
    /// False, with one warning, when the mesh group cannot emit.
    bool CanEmitFromMesh();
    /// Emits n particles at time t, stopping early at a full ring or pool.
    void Emit(int n, double t, float emissionTime);
    /// What Render needs to find a particle's size on the screen.
    struct ScreenScale
    {
        /// The clip w of a world position: its dot with (w.x, w.y, w.z) plus w.w.
        vector4 w;
        /// Pixels across a particle of size 1 at clip w 1.
        float pixels;
        /// False when the projection does not allow the estimate.
        bool valid;
    };
    ScreenScale ComputeScreenScale() const;
    /// The outline's polygon for a particle of that size at that position.
    const kParticleOutline::Polygon& PolygonOf(const ScreenScale& screen, const vector3& pos, float size) const;
    /// Writes the vertices of a living particle at age a; how many.
    int WriteParticle(const kParticle* particle, float age, const ScreenScale& screen, float* dst) const;
    /// Writes one vertex of a particle at texture coordinate (u, v).
    static void WriteVertex(float* out, const kParticle* particle, float u, float v, float scale,
                            const vector3& rgb, float alpha);

    kRingBuffer<kParticle*> particles;
    kDynamicMesh dynMesh;
    kRef<kMesh2> refMesh;
    const kParticleOutline* outline;
    int meshGroupIndex;
    bbox3 box;
    vector4 wind;
    matrix44 transform;
    bool isAlive;
    bool finished;
    bool warnedMesh;
    double startTime;
    double lastEmissionTime;
    double lastFrameTime;
    double emissionDuration;
    bool loop;
    float activityDistance;
    float spreadAngle;
    float birthDelay;
    float startRotation;
    bool renderOldestFirst;
    bool active;
    int key;
    uint randomKey;
    envelopecurve curves[CurveTypeCount];
    vector3envelopecurve rgbCurve;

    static int nextKey;
};

//------------------------------------------------------------------------------
inline void kParticleEmitter::SetEmissionDuration(double d)
{
    this->emissionDuration = d;
}

inline double kParticleEmitter::GetEmissionDuration() const
{
    return this->emissionDuration;
}

inline void kParticleEmitter::SetLoop(bool b)
{
    this->loop = b;
}

inline bool kParticleEmitter::GetLoop() const
{
    return this->loop;
}

inline void kParticleEmitter::SetActivityDistance(float d)
{
    this->activityDistance = d;
}

inline float kParticleEmitter::GetActivityDistance() const
{
    return this->activityDistance;
}

inline void kParticleEmitter::SetSpreadAngle(float a)
{
    this->spreadAngle = a;
}

inline float kParticleEmitter::GetSpreadAngle() const
{
    return this->spreadAngle;
}

inline void kParticleEmitter::SetBirthDelay(float d)
{
    this->birthDelay = d;
}

inline float kParticleEmitter::GetBirthDelay() const
{
    return this->birthDelay;
}

inline void kParticleEmitter::SetStartRotation(float r)
{
    this->startRotation = r;
}

inline float kParticleEmitter::GetStartRotation() const
{
    return this->startRotation;
}

inline void kParticleEmitter::SetRenderOldestFirst(bool b)
{
    this->renderOldestFirst = b;
}

inline bool kParticleEmitter::GetRenderOldestFirst() const
{
    return this->renderOldestFirst;
}

inline void kParticleEmitter::SetCurve(CurveType type, const envelopecurve& curve)
{
    k_assert((type >= 0) && (type < CurveTypeCount));
    this->curves[type] = curve;
}

inline const envelopecurve& kParticleEmitter::GetCurve(CurveType type) const
{
    k_assert((type >= 0) && (type < CurveTypeCount));
    return this->curves[type];
}

inline void kParticleEmitter::SetRGBCurve(const vector3envelopecurve& curve)
{
    this->rgbCurve = curve;
}

inline const vector3envelopecurve& kParticleEmitter::GetRGBCurve() const
{
    return this->rgbCurve;
}

inline void kParticleEmitter::SetMeshGroupIndex(int index)
{
    this->meshGroupIndex = index;
}

inline int kParticleEmitter::GetMeshGroupIndex() const
{
    return this->meshGroupIndex;
}

inline void kParticleEmitter::SetTransform(const matrix44& m)
{
    this->transform = m;
}

inline const matrix44& kParticleEmitter::GetTransform() const
{
    return this->transform;
}

inline void kParticleEmitter::SetWind(const vector4& w)
{
    this->wind = w;
}

inline const vector4& kParticleEmitter::GetWind() const
{
    return this->wind;
}

inline void kParticleEmitter::SetOutline(const kParticleOutline* o)
{
    this->outline = o;
}

inline const kParticleOutline* kParticleEmitter::GetOutline() const
{
    return this->outline;
}

inline void kParticleEmitter::SetActive(bool b)
{
    this->active = b;
}

inline bool kParticleEmitter::IsActive() const
{
    return this->active;
}

inline bool kParticleEmitter::IsAlive() const
{
    return this->isAlive;
}

inline void kParticleEmitter::SetAlive(bool b)
{
    this->isAlive = b;
}

inline bool kParticleEmitter::IsFinished() const
{
    return this->finished;
}

inline int kParticleEmitter::GetKey() const
{
    return this->key;
}

inline void kParticleEmitter::SetRandomKey(uint k)
{
    this->randomKey = k;
}

inline const bbox3& kParticleEmitter::GetBoundingBox() const
{
    return this->box;
}

inline int kParticleEmitter::GetNumParticles() const
{
    return this->particles.Size();
}

inline int kParticleEmitter::GetCapacity() const
{
    return this->particles.Capacity();
}

inline const kRingBuffer<kParticle*>& kParticleEmitter::GetParticles() const
{
    return this->particles;
}

#endif
