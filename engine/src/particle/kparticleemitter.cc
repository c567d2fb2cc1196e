/*
 * Runs one particle emitter. It spawns particles from the vertices of a mesh group, moves them
 * over their lifetimes, and writes them into a dynamic mesh as quads or outline polygons. Trigger
 * is the per-frame step: it starts the clock on its first call and ages the existing particles.
 * Then, if the emitter is active, near the eye and within its emission duration, it emits as many
 * particles as the emission-frequency curve asks for. Particles come from and return to the
 * kParticleServer pool, and the emitter holds pointers to them in a ring whose tail holds the
 * oldest, sized from the lifetime and frequency curves. Render walks that ring and writes the
 * vertices of each living particle, shaped by the alpha, scale and colour curves.
 */
#include "particle/kparticleemitter.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/ktexture2.h"
#include "particle/kparticleserver.h"

#include <algorithm>
#include <cmath>

// Source of each emitter's key, incremented once per constructed emitter.
int kParticleEmitter::nextKey = 0;

namespace
{

/// Texture coordinates of the six vertices of a whole particle quad.
const float QuadCorners[6][2] = {
    {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f},
};

/// A unit vector perpendicular to n (zero for a zero n).
vector3 Perpendicular(const vector3& n)
{
    // Solves t · n = 0 with two components fixed at 1, using the first nonzero component of n as
    // the free one. For example, n = (0, 0, 2) gives (1, 1, 0) before normalizing.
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

// Adds n to a watched integer counter, which feeds the per-frame statistics on the server.
void AddTo(kWatched& watched, int n)
{
    watched->SetI(watched->GetI() + n);
}

} // namespace

//------------------------------------------------------------------------------
kParticleEmitter::kParticleEmitter() :
    outline(nullptr),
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
    // Only this curve gets non-default parameters at construction. Update scales each particle's
    // velocity by its value.
    this->curves[ParticleVelocityFactor].SetParameters(1.0f, 1.0f, 1.0f, 1.0f, 0.2f, 0.8f, 0.0f, 0.0f, 0);
}

kParticleEmitter::~kParticleEmitter()
{
    // Returns every particle the ring still points at, dead or alive, to the server.
    if (this->particles.IsValid()) {
        kParticleServer* server = kParticleServer::Instance();
        for (kParticle** p = this->particles.GetTail(); p; p = this->particles.GetNext(p)) {
            server->ReleaseParticle(*p);
        }
    }
}

void kParticleEmitter::SetMesh(kMesh2* mesh)
{
    // A new mesh gets its own chance at the one-time warning in CanEmitFromMesh.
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
    // The first call only starts the clock; nothing moves or is emitted until a later time
    // arrives.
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
    // The fraction of the emission duration that has elapsed is the input of the emission curves.
    // For example, a start of 2 s, t of 7 s and a duration of 10 s give 0.5.
    const float emissionTime = float((t - this->startTime) / this->emissionDuration);
    // Existing particles keep moving even when the emitter is inactive, far away or done emitting.
    if (this->particles.IsValid()) {
        this->UpdateParticles(float(t), float(frameDelta));
        AddTo(server->numParticles, this->particles.Size());
    }
    if (!this->refMesh.IsValid() || !this->active) {
        return;
    }
    const bool hasRing = this->PrepareRing();
    const vector3 eye = kGfxServer2::Instance()->GetTransform(kGfxServer2::InvView).GetTranslation();
    // While out of range, lastEmissionTime follows t, so no backlog of particles comes out when
    // the eye returns.
    if (Distance(eye, this->transform.GetTranslation()) >= this->activityDistance) {
        this->lastEmissionTime = t;
        return;
    }
    AddTo(server->numActiveEmitters, 1);
    // Past the duration, a looping emitter restarts its clock. A non-looping one stops emitting
    // but keeps updating its particles.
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
    // The count is truncated, and lastEmissionTime advances only when at least one particle comes
    // out, so low rates accumulate. At 10 per second and 0.04 s frames, emitDelta gives 0.4 and
    // then 0.8, both 0, and then 1.2, which gives 1.
    const int n = int(this->curves[EmissionFrequency].GetValue(emissionTime) * emitDelta);
    if (n > 0) {
        this->lastEmissionTime = t;
        this->Emit(n, t, emissionTime);
    }
}

void kParticleEmitter::UpdateParticles(float t, float dt)
{
    kParticleServer* server = kParticleServer::Instance();
    // Only a run of dead particles at the tail, the oldest end, is freed. A dead particle behind a
    // living one stays until those ahead of it die, and Update skips it meanwhile.
    while (!this->particles.IsEmpty() && (kParticle::Dead == (*this->particles.GetTail())->state)) {
        server->ReleaseParticle(*this->particles.GetTail());
        this->particles.DeleteTail();
    }
    // The extremes start inverted so that the first Extend sets the box; with no particles the box
    // stays inverted.
    this->box.vmin.Set(1e6f, 1e6f, 1e6f);
    this->box.vmax.Set(-1e6f, -1e6f, -1e6f);
    for (kParticle** p = this->particles.GetTail(); p; p = this->particles.GetNext(p)) {
        this->Update(*p, t, dt);
        this->box.Extend((*p)->position);
    }
}

void kParticleEmitter::Update(kParticle* particle, float t, float dt) const
{
    // A particle turns living on the first update at or after its birth time, and it moves only
    // from the next update on.
    if (kParticle::Unborn == particle->state) {
        if (t >= particle->birthTime) {
            particle->state = kParticle::Living;
        }
        return;
    }
    if (kParticle::Living != particle->state) {
        return;
    }
    // Age is a fraction of the lifetime, 0 at birth and 1 at death, and it indexes the
    // per-particle curves.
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
    // The move is the velocity scaled by the velocity-factor curve, plus wind: wind.xyz is the
    // direction and wind.w the strength, weighted by the air-resistance curve. For example,
    // velocity (0, 2, 0) with factor 1, no wind and dt 0.5 moves the particle 1 up.
    particle->position += (particle->velocity * this->curves[ParticleVelocityFactor].GetValue(age) +
                           windDir * (this->curves[ParticleAirResistance].GetValue(age) * this->wind.w)) *
                          dt;
}

int kParticleEmitter::ComputeCapacity() const
{
    // Uses the curves' maxima to bound how many particles can be alive at once. A lifetime of 2 s,
    // a delay of 0.5 s and 40 per second give 2.5 * 40 * 1.3 = 130, which includes a 30% margin.
    const float maxLife = this->curves[ParticleLifeTime].GetMaxPossibleValue();
    const float maxFreq = this->curves[EmissionFrequency].GetMaxPossibleValue();
    const float capacity = (maxLife + this->birthDelay) * maxFreq * 1.3f;
    // More than the pool could never be filled.
    return (capacity > 0.0f) ? int(std::fmin(capacity, float(kParticleServer::MaxParticles))) : 0;
}

bool kParticleEmitter::PrepareRing()
{
    const int capacity = this->ComputeCapacity();
    // The ring only grows; if the capacity later drops, the larger ring is kept.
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
    // Emit reads the position and normal as the first six floats of each vertex, so both
    // components must be present.
    bool ok = (this->meshGroupIndex >= 0) && (this->meshGroupIndex < mesh->GetNumGroups()) &&
              ((mesh->GetVertexComponents() & needed) == needed);
    if (ok) {
        const kMeshGroup& group = mesh->GetGroup(this->meshGroupIndex);
        // The group's index range must lie inside the mesh's index buffer, since Emit indexes into
        // it directly.
        ok = (group.GetNumIndices() > 0) && (group.GetFirstIndex() >= 0) &&
             (group.GetFirstIndex() + group.GetNumIndices() <= mesh->GetNumIndices());
    }
    // The warning is printed once per mesh; SetMesh clears warnedMesh when the mesh changes.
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
    // If either lock fails nothing is emitted, but whichever lock succeeded is still released
    // below.
    if (vertices && indices) {
        const kMeshGroup& group = mesh->GetGroup(this->meshGroupIndex);
        const int first = group.GetFirstIndex();
        const int count = group.GetNumIndices();
        const int width = mesh->GetVertexWidth();
        const float spread = this->spreadAngle * K_PI / 180.0f;
        for (int i = 0; (i < n) && !this->particles.IsFull(); i++) {
            // A random index from the group picks the vertex, and each random draw takes a fresh
            // randomKey.
            const int vertex = indices[first + (server->RandomInt(this->randomKey++) % count)];
            // Skipped vertices still count towards n, so fewer than n particles may come out.
            if (vertex >= mesh->GetNumVertices()) {
                continue;
            }
            kParticle* particle = server->GetFreeParticle();
            if (!particle) {
                // With no free particle from the server, emission stops for this frame.
                break;
            }
            *this->particles.Add() = particle;
            const float* v = vertices + vertex * width;
            const vector3 pos = this->transform.TransformCoord(vector3(v[0], v[1], v[2]));
            vector3 dir = this->transform.TransformNormal(vector3(v[3], v[4], v[5]));
            // t1 and t2 span the plane across the normal. Turning around each one by a random
            // share of the spread angle tilts the direction away from the normal.
            const vector3 t1 = Perpendicular(dir);
            vector3 t2 = Cross(dir, t1);
            t2.Normalize();
            dir.Rotate(t1, server->RandomFloat(this->randomKey++) * spread);
            dir.Rotate(t2, server->RandomFloat(this->randomKey++) * spread);
            const float r3 = server->RandomFloat(this->randomKey++);
            // Birth is delayed by a random share of birthDelay: r3 = 0 gives t + birthDelay / 2,
            // and r3 = 1 gives t + birthDelay.
            const float birth = float(t + (r3 + 1.0f) * this->birthDelay * 0.5f);
            // The start velocity and the lifetime come from the curves at the emitter's emission
            // time, not at the particle's age.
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
    // The dynamic mesh is created on first render. Its vertex holds a position, three uv sets and
    // a colour, 13 floats in all, as WriteVertex writes them.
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
    // This is the room one particle may need: 6 vertices for a quad, or 3 per triangle of an
    // outline polygon.
    const int mostPerParticle = this->outline ? 3 * kParticleOutline::MaxTriangles : 6;
    const ScreenScale screen = this->ComputeScreenScale();
    int numVertices = 0;
    int numPrimitives = 0;
    int numVisited = 0;
    // The tail holds the oldest particles, so renderOldestFirst walks from tail to head, and
    // otherwise the walk goes from head to tail.
    kParticle** p = this->renderOldestFirst ? this->particles.GetTail() : this->particles.GetHead();
    while (p) {
        const kParticle* particle = *p;
        numVisited++;
        if (kParticle::Living == particle->state) {
            // A zero lifetime draws as fully aged, and kSaturate keeps the age within 0..1 for the
            // curves.
            const float age = (particle->lifeTime > 0.0f)
                                  ? kSaturate(float((t - particle->birthTime) / particle->lifeTime))
                                  : 1.0f;
            numVertices += this->WriteParticle(particle, age, screen, dst + numVertices * VertexWidth);
            // The buffer is flushed as soon as the next particle might not fit. With room for 600
            // vertices and quads, passing 594 swaps the buffer and restarts the count at 0.
            if (numVertices > maxVertices - mostPerParticle) {
                this->dynMesh.Swap(numVertices, dst);
                numPrimitives += numVertices / 3;
                numVertices = 0;
            }
        }
        p = this->renderOldestFirst ? this->particles.GetNext(p) : this->particles.GetPrev(p);
    }
    this->dynMesh.End(numVertices);
    numPrimitives += numVertices / 3;
    // Every particle visited, whatever its state, is counted as drawn.
    AddTo(server->numDrawnParticles, numVisited);
    AddTo(server->numDrawnPrimitives, numPrimitives);
}

kParticleEmitter::ScreenScale kParticleEmitter::ComputeScreenScale() const
{
    // A zeroed result means invalid; without an outline no screen size is needed.
    ScreenScale screen = {};
    if (!this->outline) {
        return screen;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    const matrix44& view = gfx->GetTransform(kGfxServer2::View);
    const matrix44& projection = gfx->GetTransform(kGfxServer2::Projection);
    // The quads lie in the view plane: their corners move clip w only
    // where the projection mixes x or y into it, and there the estimate fails.
    if (projection.m[0][3] != 0.0f || projection.m[1][3] != 0.0f) {
        return screen;
    }
    float column[4];
    // This is column 3 of view * projection: its dot product with a world position gives that
    // position's clip w.
    for (int i = 0; i < 4; i++) {
        column[i] = view.m[i][0] * projection.m[0][3] + view.m[i][1] * projection.m[1][3] +
                    view.m[i][2] * projection.m[2][3] + view.m[i][3] * projection.m[3][3];
    }
    screen.w.Set(column[0], column[1], column[2], column[3]);
    float width = 0.0f;
    float height = 0.0f;
    if (kTexture2* target = gfx->GetRenderTarget(0)) {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    } else {
        width = float(gfx->GetDisplayMode().GetWidth());
        height = float(gfx->GetDisplayMode().GetHeight());
    }
    // A particle of size s spans 2 s in view space: s * m[1][1] * height / w pixels.
    screen.pixels = std::fmin(std::fabs(projection.m[0][0]) * width, std::fabs(projection.m[1][1]) * height);
    // Zero pixels, from a zero projection scale or a zero target size, marks the estimate as
    // unusable.
    screen.valid = screen.pixels > 0.0f;
    return screen;
}

const kParticleOutline::Polygon& kParticleEmitter::PolygonOf(const ScreenScale& screen, const vector3& pos,
                                                              float size) const
{
    // The last level is used whenever no screen size can be estimated.
    const int last = this->outline->GetNumLevels() - 1;
    const float w = screen.w.x * pos.x + screen.w.y * pos.y + screen.w.z * pos.z + screen.w.w;
    // This is the particle's side in pixels. A w of zero or below fails the check that follows.
    const float side = screen.pixels * std::fabs(size) / w;
    if (!screen.valid || !(w > 0.0f) || !(side > 0.0f)) {
        return this->outline->GetPolygon(last, 0.0f);
    }
    // Linear mip filtering samples the levels up to the one above log2 of
    // the texels per pixel; a rasterizer may take up to sqrt(2) times as
    // many on a turned quad (the sum of the derivatives, not their length).
    const float texelsPerPixel =
        float(std::max(this->outline->GetWidth(), this->outline->GetHeight())) / side * 1.41421356f;
    int level = 0;
    // The loop picks the smallest level whose 2^level reaches the texels per pixel, capped at
    // last. A 64-texel outline on a 32-pixel side gives 64 / 32 * 1.414 = 2.83, so level 2.
    for (float texels = 1.0f; level < last && texels < texelsPerPixel; texels *= 2.0f) {
        level++;
    }
    return this->outline->GetPolygon(level, side);
}

void kParticleEmitter::WriteVertex(float* out, const kParticle* particle, float u, float v, float scale,
                                   const vector3& rgb, float alpha)
{
    // All vertices of a particle share its centre position; only u, v and the corner derived from
    // them differ. For example, u = 0 and v = 1 give the corner (-1, -1).
    out[0] = particle->position.x;
    out[1] = particle->position.y;
    out[2] = particle->position.z;
    out[3] = u;
    out[4] = v;
    // The corner runs -1..1 with u, and 1..-1 with v (texture rows go down).
    out[5] = 2.0f * u - 1.0f;
    out[6] = 1.0f - 2.0f * v;
    out[7] = particle->rotation;
    out[8] = scale;
    out[9] = rgb.x;
    out[10] = rgb.y;
    out[11] = rgb.z;
    out[12] = alpha;
}

int kParticleEmitter::WriteParticle(const kParticle* particle, float age, const ScreenScale& screen, float* dst) const
{
    const float alpha = this->curves[ParticleAlpha].GetValue(age);
    // Both particle blends weigh the colour by its alpha.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    const float scale = this->curves[ParticleScale].GetValue(age);
    const vector3 rgb = this->rgbCurve.GetValue(age);
    // Without an outline, two triangles cover the whole texture, 6 vertices in all.
    if (!this->outline) {
        for (int i = 0; i < 6; i++) {
            WriteVertex(dst + i * VertexWidth, particle, QuadCorners[i][0], QuadCorners[i][1], scale, rgb, alpha);
        }
        return 6;
    }
    // With an outline, the particle uses the outline's polygon for its screen size, written as
    // three vertices per triangle.
    const kParticleOutline::Polygon& polygon = this->PolygonOf(screen, particle->position, scale);
    int n = 0;
    for (int t = 0; t < polygon.numTriangles; t++) {
        for (int corner : polygon.triangles[t]) {
            const vector2& c = polygon.corners[corner];
            WriteVertex(dst + (n++) * VertexWidth, particle, c.x, c.y, scale, rgb, alpha);
        }
    }
    return n;
}
