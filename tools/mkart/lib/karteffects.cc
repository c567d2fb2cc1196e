// The effects: explosions, hits, muzzle flashes, sparks, fire, smoke and
// feathers play once as bursts of particles; the beams stream for as long
// as the game keeps them on. Each is a transform node holding one
// particle node per layer, sized to the art list's extents.
#include "kartbuilders.h"
#include "karteffectkit.h"
#include "kartmodel.h"

#include <vector>

namespace
{

// Sets all four colour keys at once, in order from the first key to the last.
void Colours(kArtEmitter& e, const vector3& a, const vector3& b, const vector3& c, const vector3& d)
{
    e.colours[0] = a;
    e.colours[1] = b;
    e.colours[2] = c;
    e.colours[3] = d;
}

const vector3 FireStart(1.0f, 0.95f, 0.7f), FireMid(1.0f, 0.65f, 0.2f), FireEnd(0.8f, 0.25f, 0.05f),
    Ember(0.3f, 0.08f, 0.02f);

// Blasts are blended over the scene, not added to it: added to a bright
// sky, fire washes out to a pale blob.
kArtEmitter FireBall(const std::string& name, float size, float duration, int particles)
{
    // Starts from the shared burst and keeps its timing. Only the alpha, held full for longer, and
    // the orange colour ramp change.
    kArtEmitter e = kArtBurst(name, "fire", size, duration, particles);
    e.alpha = kArtCurve(1.0f, 1.0f, 0.85f, 0.0f);
    Colours(e, vector3(1.0f, 0.62f, 0.12f), vector3(1.0f, 0.38f, 0.05f), vector3(0.75f, 0.14f, 0.03f),
            vector3(0.25f, 0.06f, 0.02f));
    return e;
}

/// The white-hot heart of a blast, in front of its fire.
kArtEmitter HotCore(const std::string& name, float size, float duration, int particles)
{
    // Made as a FireBall, so it shares the fire's timing and alpha, then repainted paler. Callers
    // hand it a smaller size than the fire it sits in front of.
    kArtEmitter e = FireBall(name, size, duration, particles);
    Colours(e, vector3(1.0f, 0.95f, 0.55f), vector3(1.0f, 0.85f, 0.3f), vector3(1.0f, 0.55f, 0.1f),
            vector3(0.8f, 0.3f, 0.05f));
    return e;
}

kArtEmitter SmokeCloud(const std::string& name, float size, float duration, int particles, bool dark)
{
    kArtEmitter e = kArtBurst(name, "smoke", size, duration, particles);
    // Slower than the default burst, lifted by a negative weight, living three times the duration
    // and born over its first 30%, so the smoke lingers after the fire.
    e.velocity = kArtCurve(size * 0.5f);
    e.weight = kArtCurve(-size * 0.4f);
    e.lifetime = kArtCurve(duration * 3.0f);
    e.birthDelay = duration * 0.3f;
    e.alpha = kArtCurve(0.0f, dark ? 0.75f : 0.5f, dark ? 0.45f : 0.25f, 0.0f);
    const vector3 c = dark ? vector3(0.16f, 0.15f, 0.15f) : vector3(0.6f, 0.6f, 0.58f);
    Colours(e, c, c, c * 0.9f, c * 0.8f);
    return e;
}

kArtEmitter SparkBurst(const std::string& name, float size, float duration, int particles, const vector3& hot,
                       const vector3& cool)
{
    kArtEmitter e = kArtBurst(name, "spark", size, duration, particles);
    // Sparks leave faster than the burst default (3 × size against 1.2 × size) and fall, because
    // their weight is positive.
    e.velocity = kArtCurve(size * 3.0f);
    e.weight = kArtCurve(size * 2.0f);
    e.lifetime = kArtCurve(duration * 1.5f);
    // Big enough to see as sparks, not as dust.
    e.scale = kArtCurve(0.22f * size, 0.18f * size, 0.12f * size, 0.06f * size);
    Colours(e, vector3(1, 1, 0.9f), hot, cool, cool * 0.6f);
    return e;
}

kArtEmitter Flash(const std::string& name, float size, float duration)
{
    // A flash has only two particles, added over the scene unlike the blended bursts, with no
    // speed and no turn: a glow that stays where it is born.
    kArtEmitter e = kArtBurst(name, "flash", size, duration, 2);
    e.shader = kArtShader::ParticleAdd;
    e.velocity = kArtCurve(0.0f);
    e.lifetime = kArtCurve(duration);
    e.rotation = kArtCurve(0.0f);
    e.scale = kArtCurve(size * 0.8f, size, size * 0.9f, size * 0.6f);
    e.alpha = kArtCurve(1.0f, 0.8f, 0.3f, 0.0f);
    // A flash is there at once.
    e.birthDelay = 0.0f;
    return e;
}

kArtEmitter Beam(const std::string& name, const char* sprite, float length, bool water)
{
    kArtEmitter e;
    e.name = name;
    e.shader = water ? kArtShader::Particle : kArtShader::ParticleAdd;
    e.texture = kArtSpriteFile(sprite);
    e.nozzle = true;
    e.loop = true;
    e.duration = 1.0f;
    e.spread = 4.0f;
    e.frequency = kArtCurve(90.0f);
    e.lifetime = kArtCurve(0.5f);
    // velocity = length / lifetime, so a particle crosses the beam's full length in its 0.5 s
    // life. For example, r.z = 6 gives 12 units a second.
    e.velocity = kArtCurve(length / 0.5f);
    e.rotation = kArtCurve(180.0f);
    e.scale = kArtCurve(0.5f, 1.0f, 1.6f, 2.2f);
    // Water falls and is blended; fire rises and is added.
    e.weight = kArtCurve(water ? 6.0f : -2.0f);
    e.alpha = kArtCurve(0.9f, 0.85f, 0.6f, 0.0f);
    if (water) {
        Colours(e, vector3(0.9f, 0.97f, 1.0f), vector3(0.55f, 0.8f, 1.0f), vector3(0.35f, 0.6f, 0.95f),
                vector3(0.3f, 0.5f, 0.8f));
    } else {
        Colours(e, FireStart, FireMid, FireEnd, Ember);
    }
    return e;
}

/// The layers of each effect by name.
std::vector<kArtEmitter> Layers(const std::string& name, const kArtResource& r)
{
    // Every size below is a fraction of the resource's y extent. With r.y = 4, an explosion's
    // smoke and fire get size 2, its core 1, its sparks 1.8 and its flash 1.6.
    const float size = r.y;
    const vector3 white(1, 1, 1), yellow(1.0f, 0.85f, 0.35f), orange(1.0f, 0.5f, 0.15f);
    const vector3 blue(0.5f, 0.8f, 1.0f), deepBlue(0.2f, 0.35f, 1.0f);
    // Names are tested in turn. A name that matches none falls through to the empty list at the
    // end, the same as effects/none.
    if (name == "effects/explosion") {
        // The list order is the layering, so the core sits in front of its fire. Smoke comes
        // first, at the back, and the flash comes last, at the front.
        return { SmokeCloud("smoke", size * 0.5f, 0.5f, 10, true), FireBall("fire", size * 0.5f, 0.35f, 24),
                 HotCore("core", size * 0.25f, 0.2f, 10),
                 SparkBurst("sparks", size * 0.45f, 0.3f, 24, yellow, orange), Flash("flash", size * 0.4f, 0.1f) };
    }
    if (name == "effects/explosion_big") {
        // The debris falls fast, with a positive weight of 1.5 × size, keeps one small size and is
        // painted in dark grey-browns.
        kArtEmitter debris = kArtBurst("debris", "debris", size * 0.3f, 0.4f, 14);
        debris.weight = kArtCurve(size * 1.5f);
        debris.velocity = kArtCurve(size * 1.4f);
        debris.scale = kArtCurve(size * 0.08f);
        Colours(debris, vector3(0.35f, 0.3f, 0.28f), vector3(0.3f, 0.26f, 0.24f), vector3(0.25f, 0.22f, 0.2f),
                vector3(0.2f, 0.18f, 0.16f));
        return { SmokeCloud("smoke", size * 0.45f, 0.8f, 18, true), FireBall("fire", size * 0.45f, 0.5f, 40),
                 HotCore("core", size * 0.25f, 0.25f, 16), debris,
                 SparkBurst("sparks", size * 0.45f, 0.4f, 30, yellow, orange), Flash("flash", size * 0.4f, 0.15f) };
    }
    if (name == "effects/impact") {
        return { SparkBurst("sparks", size, 0.12f, 10, yellow, orange), Flash("flash", size * 0.6f, 0.08f) };
    }
    if (name == "effects/impact_big") {
        return { FireBall("fire", size * 0.4f, 0.2f, 10), HotCore("core", size * 0.25f, 0.15f, 6),
                 SparkBurst("sparks", size * 0.5f, 0.2f, 16, yellow, orange), Flash("flash", size * 0.5f, 0.08f) };
    }
    if (name == "effects/muzzle" || name == "effects/muzzle_big") {
        // The flame's life is cut to 0.08 s from the burst's 0.12 s and it shoots out at twice the
        // size, so it is gone together with the flash.
        kArtEmitter flame = FireBall("flame", size * 0.5f, 0.06f, 6);
        flame.lifetime = kArtCurve(0.08f);
        flame.velocity = kArtCurve(size * 2.0f);
        return { Flash("flash", size * 0.7f, 0.06f), flame };
    }
    if (name == "effects/spark") {
        return { SparkBurst("sparks", size * 0.5f, 0.25f, 20, blue, deepBlue), Flash("glow", size * 0.5f, 0.15f) };
    }
    if (name == "effects/fire") {
        // The smoke rises behind the flames, not over them.
        return { SmokeCloud("smoke", size * 0.4f, 0.5f, 8, true), FireBall("flames", size * 0.5f, 0.5f, 30),
                 HotCore("core", size * 0.25f, 0.3f, 10) };
    }
    if (name == "effects/smoke" || name == "effects/smoke_dark") {
        const bool dark = name == "effects/smoke_dark";
        std::vector<kArtEmitter> layers = { SmokeCloud("smoke", size * 0.5f, 1.0f, dark ? 20 : 14, dark) };
        if (dark) {
            // Dark smoke carries embers. Their weight is made negative so they rise with the smoke
            // rather than fall as SparkBurst's sparks do.
            kArtEmitter embers = SparkBurst("embers", size * 0.3f, 0.8f, 10, orange, vector3(0.6f, 0.15f, 0.05f));
            embers.weight = kArtCurve(-size * 0.5f);
            layers.push_back(embers);
        }
        return layers;
    }
    if (name == "effects/feathers") {
        kArtEmitter e = kArtBurst("feathers", "feather", size * 0.5f, 0.2f, 16);
        e.velocity = kArtCurve(size * 0.8f);
        e.weight = kArtCurve(size * 0.3f);
        e.air = kArtCurve(1.5f);
        e.lifetime = kArtCurve(1.2f);
        e.scale = kArtCurve(size * 0.12f);
        const vector3 black(0.08f, 0.08f, 0.1f);
        Colours(e, black, black, black, black);
        return { e };
    }
    if (name == "effects/flash") {
        kArtEmitter f = Flash("flash", size, 0.4f);
        Colours(f, white, white, vector3(1.0f, 0.95f, 0.85f), vector3(1.0f, 0.9f, 0.7f));
        return { f };
    }
    if (name == "effects/firebeam") {
        return { Beam("fire", "fire", r.z, false) };
    }
    if (name == "effects/waterbeam") {
        return { Beam("water", "water", r.z, true) };
    }
    // "effects/none" is an empty node.
    return {};
}

void Effect(kArtFiles& files, const kArtResource& r)
{
    bbox3 box;
    const vector3 half(r.x * 0.5f, r.y * 0.5f, r.z * 0.5f);
    // Beams stream forward from their origin.
    const vector3 centre = r.kind == kArtKind::Particle ? vector3(0, 0, half.z) : vector3(0, 0, 0);
    // For a Particle resource the box runs forward from the origin, from z 0 to r.z; r.z = 6 gives
    // z 0 to 6. Every other effect gets a box centred on the origin.
    box.vmin = centre - half;
    box.vmax = centre + half;
    kObjectNode root = kArtRoot(r, box);
    for (const kArtEmitter& e : Layers(r.name, r)) {
        kArtParticleNode(root, e);
    }
    kArtAddScript(files, r, root);
}

} // namespace

void kAddEffectBuilders(kArtBuilders& builders)
{
    // Every Effect or Particle resource in the art list gets this one builder, which picks its
    // layers by the resource's name.
    for (int i = 0; i < kArtResourcesSize; i++) {
        if (kArtResources[i].kind == kArtKind::Effect || kArtResources[i].kind == kArtKind::Particle) {
            builders[kArtResources[i].name] = Effect;
        }
    }
}
