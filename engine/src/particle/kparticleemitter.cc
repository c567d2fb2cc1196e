#include "particle/kparticleemitter.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "particle/kparticleserver.h"

#include <cmath>

int kParticleEmitter::nextKey = 0;

namespace
{

/// Quad corners of the six vertices of a particle: Uv0 and Uv1.
const float QuadCorners[6][4] = {
    {0.0f, 1.0f, -1.0f, -1.0f}, {0.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, -1.0f},
};

/// A unit vector perpendicular to n (zero for a zero n).
vector3 Perpendicular(const vector3& n)
{
    vector3 t;
    if (n.x != 0.0f) {
        t.Set(-(n.y + n.z) / n.x, 1.0f, 1.0f);
    } else if (n.y != 0.0f) {
        t.Set(1.0f, -(n.x + n.z) / n.y, 1.0f);
    } else if (n.z != 0.0f) {
        t.Set(1.0f, 1.0f, -(n.x + n.y) / n.z);
    }
    t.Normalize();
    return t;
}

void AddTo(kWatched& watched, int n)
{
    watched->SetI(watched->GetI() + n);
}

} // namespace

//------------------------------------------------------------------------------
kParticleEmitter::kParticleEmitter() :
    meshGroupIndex(0),
    box(vector3(0, 0, 0), vector3(0, 0, 0)),
    isAlive(true),
    finished(false),
    warnedMesh(false),
    startTime(-1.0),
    lastEmissionTime(0.0),
    lastFrameTime(0.0),
    emissionDuration(10.0),
    loop(true),
    activityDistance(100.0f),
    spreadAngle(0.0f),
    birthDelay(0.0f),
    startRotation(0.0f),
    renderOldestFirst(true),
    active(true),
    key(nextKey++),
    randomKey(0)
{
    this->curves[ParticleVelocityFactor].SetParameters(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}

kParticleEmitter::~kParticleEmitter()
{
    if (this->particles.IsValid()) {
        kParticleServer* server = kParticleServer::Instance();
        for (kParticle** p = this->particles.GetTail(); p; p = this->particles.GetNext(p)) {
            server->ReleaseParticle(*p);
        }
    }
}

void kParticleEmitter::SetMesh(kMesh2* mesh)
{
    if (mesh != this->GetMesh()) {
        this->warnedMesh = false;
    }
    this->refMesh.Set(mesh);
}

kMesh2* kParticleEmitter::GetMesh() const
{
    return this->refMesh.IsValid() ? this->refMesh.Get() : nullptr;
}

//------------------------------------------------------------------------------
void kParticleEmitter::Trigger(double t)
{
    kParticleServer* server = kParticleServer::Instance();
    if (!server->IsEnabled()) {
        return;
    }
    this->isAlive = true;
    if (this->startTime < 0.0) {
        this->startTime = t;
        this->lastEmissionTime = t;
        this->lastFrameTime = t;
        return;
    }
    const double emitDelta = t - this->lastEmissionTime;
    const double frameDelta = t - this->lastFrameTime;
    this->lastFrameTime = t;
    if ((emitDelta < 0.0) || (frameDelta < 0.0)) {
        // Time ran backwards: the server deletes the emitter.
        this->finished = true;
        return;
    }
    const float emissionTime = float((t - this->startTime) / this->emissionDuration);
    if (this->particles.IsValid()) {
        this->UpdateParticles(float(t), float(frameDelta));
        AddTo(server->numParticles, this->particles.Size());
    }
    if (!this->refMesh.IsValid() || !this->active) {
        return;
    }
    const bool hasRing = this->PrepareRing();
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    if (Distance(eye, this->transform.GetTranslation()) >= this->activityDistance) {
        this->lastEmissionTime = t;
        return;
    }
    AddTo(server->numActiveEmitters, 1);
    if ((t - this->startTime) >= this->emissionDuration) {
        if (this->loop) {
            this->startTime = t;
            this->lastEmissionTime = t;
        }
        return;
    }
    // Without a ring (the curves ask for no particles yet) the emission time
    // accumulates until they do.
    if (!hasRing || !this->CanEmitFromMesh()) {
        return;
    }
    const int n = int(this->curves[EmissionFrequency].GetValue(emissionTime) * emitDelta);
    if (n > 0) {
        this->lastEmissionTime = t;
        this->Emit(n, t, emissionTime);
    }
}

void kParticleEmitter::UpdateParticles(float t, float dt)
{
    kParticleServer* server = kParticleServer::Instance();
    while (!this->particles.IsEmpty() && (kParticle::Dead == (*this->particles.GetTail())->state)) {
        server->ReleaseParticle(*this->particles.GetTail());
        this->particles.DeleteTail();
    }
    this->box.vmin.Set(1e6f, 1e6f, 1e6f);
    this->box.vmax.Set(-1e6f, -1e6f, -1e6f);
    for (kParticle** p = this->particles.GetTail(); p; p = this->particles.GetNext(p)) {
        this->Update(*p, t, dt);
        this->box.Extend((*p)->position);
    }
}

void kParticleEmitter::Update(kParticle* particle, float t, float dt) const
{
    if (kParticle::Unborn == particle->state) {
        if (t >= particle->birthTime) {
            particle->state = kParticle::Living;
        }
        return;
    }
    if (kParticle::Living != particle->state) {
        return;
    }
    const float age = (t - particle->birthTime) / particle->lifeTime;
    // A lifetime of 0 would give a NaN age.
    if (!(particle->lifeTime > 0.0f) || (age >= 1.0f)) {
        particle->state = kParticle::Dead;
        return;
    }
    const vector3& gravity = kParticleServer::Instance()->GetGravity();
    particle->rotation += this->curves[ParticleRotationVelocity].GetValue(age) * dt;
    particle->velocity += gravity * (dt * this->curves[ParticleWeight].GetValue(age));
    const vector3 windDir(this->wind.x, this->wind.y, this->wind.z);
    particle->position += (particle->velocity * this->curves[ParticleVelocityFactor].GetValue(age) +
                           windDir * (this->curves[ParticleAirResistance].GetValue(age) * this->wind.w)) *
                          dt;
}

int kParticleEmitter::ComputeCapacity() const
{
    const float maxLife = this->curves[ParticleLifeTime].GetMaxPossibleValue();
    const float maxFreq = this->curves[EmissionFrequency].GetMaxPossibleValue();
    const float capacity = (maxLife + this->birthDelay) * maxFreq * 1.3f;
    // More than the pool could never be filled.
    return (capacity > 0.0f) ? int(std::fmin(capacity, float(kParticleServer::MaxParticles))) : 0;
}

bool kParticleEmitter::PrepareRing()
{
    const int capacity = this->ComputeCapacity();
    if (capacity > this->particles.Capacity()) {
        if (this->particles.IsValid()) {
            this->particles.Grow(capacity);
        } else {
            this->particles.Initialize(capacity);
        }
    }
    return this->particles.IsValid();
}

bool kParticleEmitter::CanEmitFromMesh()
{
    kMesh2* mesh = this->refMesh.Get();
    const int needed = kMesh2::Coord | kMesh2::Normal;
    bool ok = (this->meshGroupIndex >= 0) && (this->meshGroupIndex < mesh->GetNumGroups()) &&
              ((mesh->GetVertexComponents() & needed) == needed);
    if (ok) {
        const kMeshGroup& group = mesh->GetGroup(this->meshGroupIndex);
        ok = (group.GetNumIndices() > 0) && (group.GetFirstIndex() >= 0) &&
             (group.GetFirstIndex() + group.GetNumIndices() <= mesh->GetNumIndices());
    }
    if (!ok && !this->warnedMesh) {
        kPrintf("kParticleEmitter: mesh '%s' group %d has no indices, or no coordinates and normals: "
                "nothing is emitted\n",
                mesh->GetFilename().Get(), this->meshGroupIndex);
        this->warnedMesh = true;
    }
    return ok;
}

void kParticleEmitter::Emit(int n, double t, float emissionTime)
{
    kParticleServer* server = kParticleServer::Instance();
    kMesh2* mesh = this->refMesh.Get();
    const float* vertices = mesh->LockVertices();
    const ushort* indices = mesh->LockIndices();
    if (vertices && indices) {
        const kMeshGroup& group = mesh->GetGroup(this->meshGroupIndex);
        const int first = group.GetFirstIndex();
        const int count = group.GetNumIndices();
        const int width = mesh->GetVertexWidth();
        const float spread = this->spreadAngle * K_PI / 180.0f;
        for (int i = 0; (i < n) && !this->particles.IsFull(); i++) {
            const int vertex = indices[first + (server->RandomInt(this->randomKey++) % count)];
            if (vertex >= mesh->GetNumVertices()) {
                continue;
            }
            kParticle* particle = server->GetFreeParticle();
            if (!particle) {
                break;
            }
            *this->particles.Add() = particle;
            const float* v = vertices + vertex * width;
            const vector3 pos = this->transform.TransformCoord(vector3(v[0], v[1], v[2]));
            vector3 dir = this->transform.TransformNormal(vector3(v[3], v[4], v[5]));
            const vector3 t1 = Perpendicular(dir);
            vector3 t2 = Cross(dir, t1);
            t2.Normalize();
            dir.Rotate(t1, server->RandomFloat(this->randomKey++) * spread);
            dir.Rotate(t2, server->RandomFloat(this->randomKey++) * spread);
            const float r3 = server->RandomFloat(this->randomKey++);
            const float birth = float(t + (r3 + 1.0f) * this->birthDelay * 0.5f);
            const vector3 velocity = dir * this->curves[ParticleStartVelocity].GetValue(emissionTime);
            const float rotation = server->RandomFloat(this->randomKey++) * this->startRotation;
            const float life = this->curves[ParticleLifeTime].GetValue(emissionTime);
            particle->Initialize(pos, velocity, birth, life, rotation);
        }
    }
    if (indices) {
        mesh->UnlockIndices();
    }
    if (vertices) {
        mesh->UnlockVertices();
    }
}

//------------------------------------------------------------------------------
void kParticleEmitter::Render(double t)
{
    kParticleServer* server = kParticleServer::Instance();
    if (!server->IsEnabled()) {
        return;
    }
    if (!this->dynMesh.IsValid()) {
        this->dynMesh.Initialize(kGfxServer2::TriangleList,
                                 kMesh2::Coord | kMesh2::Uv0 | kMesh2::Uv1 | kMesh2::Uv2 | kMesh2::Color,
                                 kMesh2::UsageDynamic | kMesh2::UsageVertexShaderNeed, false, true);
        k_assert(this->dynMesh.IsValid());
    }
    if (this->particles.IsEmpty()) {
        return;
    }
    float* dst = nullptr;
    int maxVertices = 0;
    this->dynMesh.Begin(dst, maxVertices);
    int numVertices = 0;
    int numPrimitives = 0;
    int numVisited = 0;
    kParticle** p = this->renderOldestFirst ? this->particles.GetTail() : this->particles.GetHead();
    while (p) {
        const kParticle* particle = *p;
        numVisited++;
        if (kParticle::Living == particle->state) {
            const float age = (particle->lifeTime > 0.0f)
                                  ? kSaturate(float((t - particle->birthTime) / particle->lifeTime))
                                  : 1.0f;
            this->WriteQuad(particle, age, dst + numVertices * VertexWidth);
            numVertices += 6;
            if (numVertices > maxVertices - 6) {
                this->dynMesh.Swap(numVertices, dst);
                numPrimitives += numVertices / 3;
                numVertices = 0;
            }
        }
        p = this->renderOldestFirst ? this->particles.GetNext(p) : this->particles.GetPrev(p);
    }
    this->dynMesh.End(numVertices);
    numPrimitives += numVertices / 3;
    AddTo(server->numDrawnParticles, numVisited);
    AddTo(server->numDrawnPrimitives, numPrimitives);
}

void kParticleEmitter::WriteQuad(const kParticle* particle, float age, float* dst) const
{
    const float scale = this->curves[ParticleScale].GetValue(age);
    const float alpha = this->curves[ParticleAlpha].GetValue(age);
    const vector3 rgb = this->rgbCurve.GetValue(age);
    for (int i = 0; i < 6; i++) {
        float* v = dst + i * VertexWidth;
        v[0] = particle->position.x;
        v[1] = particle->position.y;
        v[2] = particle->position.z;
        v[3] = QuadCorners[i][0];
        v[4] = QuadCorners[i][1];
        v[5] = QuadCorners[i][2];
        v[6] = QuadCorners[i][3];
        v[7] = particle->rotation;
        v[8] = scale;
        v[9] = rgb.x;
        v[10] = rgb.y;
        v[11] = rgb.z;
        v[12] = alpha;
    }
}
