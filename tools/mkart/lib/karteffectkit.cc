/*
 * Makes the shared particle emitters as plain values that callers adjust afterwards. Each maker
 * starts from a default kArtEmitter and fills in its sprite texture, its timing, and its curves of
 * rate, life, motion, size and alpha, plus four colour keys. Bursts play once and the rest loop.
 * Sprite names become texture files through kArtSpriteFile.
 */
#include "karteffectkit.h"

const char* const kArtSprites[] = { "spark", "fire", "smoke", "feather", "flash", "water", "debris", "ring" };
const int kArtSpritesSize = int(sizeof(kArtSprites) / sizeof(kArtSprites[0]));

std::string kArtSpriteFile(const char* sprite)
{
    // "smoke" becomes kArtTextureFile("particle_smoke"), so a sprite's name here must agree with
    // the name of its texture.
    return kArtTextureFile(std::string("particle_") + sprite);
}

kArtEmitter kArtSmokeTrail(const std::string& name, const vector3& at, bool heavy)
{
    kArtEmitter e;
    e.name = name;
    e.shader = kArtShader::Particle;
    e.texture = kArtSpriteFile("smoke");
    e.position = at;
    e.size = 0.3f;
    e.loop = true;
    e.duration = 2.0f;
    // The heavy trail puffs twice as often, 24 a second against 12.
    e.frequency = kArtCurve(heavy ? 24.0f : 12.0f);
    // The heavy trail's last few hundredths of a second are its largest,
    // faintest puffs: they cost the busiest level's frame more than they show.
    e.lifetime = kArtCurve(heavy ? 1.75f : 1.3f);
    e.velocity = kArtCurve(0.6f);
    // A negative weight, as in the rising flames and smoke clouds, lifts the puffs.
    e.weight = kArtCurve(-2.5f);
    e.air = kArtCurve(0.5f, 1.0f, 1.5f, 2.0f);
    e.rotation = kArtCurve(40.0f);
    e.scale = kArtCurve(0.5f, 1.2f, 2.0f, 2.6f);
    e.alpha = kArtCurve(0.0f, heavy ? 0.8f : 0.55f, heavy ? 0.5f : 0.3f, 0.0f);
    const vector3 c = heavy ? vector3(0.18f, 0.17f, 0.17f) : vector3(0.62f, 0.62f, 0.6f);
    for (vector3& k : e.colours) {
        k = c;
    }
    return e;
}

kArtEmitter kArtFlames(const std::string& name, const vector3& at, float size)
{
    kArtEmitter e;
    e.name = name;
    e.texture = kArtSpriteFile("fire");
    e.position = at;
    // size scales the sprite, the speed, the lift and the growth together, so a size of 2 gives a
    // flame twice the size of one made with size 1.
    e.size = 0.3f * size;
    e.loop = true;
    e.duration = 1.0f;
    e.frequency = kArtCurve(40.0f);
    e.lifetime = kArtCurve(0.45f);
    e.velocity = kArtCurve(0.6f * size);
    e.weight = kArtCurve(-5.0f * size);
    e.rotation = kArtCurve(90.0f);
    e.scale = kArtCurve(0.9f * size, 0.8f * size, 0.5f * size, 0.2f * size);
    e.alpha = kArtCurve(0.0f, 0.9f, 0.6f, 0.0f);
    e.colours[0] = vector3(1.0f, 0.95f, 0.6f);
    e.colours[1] = vector3(1.0f, 0.7f, 0.2f);
    e.colours[2] = vector3(0.95f, 0.35f, 0.1f);
    e.colours[3] = vector3(0.5f, 0.1f, 0.05f);
    return e;
}

kArtEmitter kArtSparks(const std::string& name, const vector3& at)
{
    kArtEmitter e;
    e.name = name;
    e.texture = kArtSpriteFile("spark");
    e.position = at;
    e.size = 0.2f;
    e.loop = true;
    e.duration = 1.0f;
    // A rate peak of 30 between quiet keys of 6 and 2 gives the occasional shower of sparks.
    e.frequency = kArtCurve(6.0f, 30.0f, 2.0f, 6.0f);
    e.lifetime = kArtCurve(0.5f);
    e.velocity = kArtCurve(4.0f);
    e.weight = kArtCurve(8.0f);
    e.scale = kArtCurve(0.25f, 0.2f, 0.15f, 0.1f);
    e.alpha = kArtCurve(1.0f, 1.0f, 0.7f, 0.0f);
    e.colours[0] = vector3(1.0f, 1.0f, 0.9f);
    e.colours[1] = vector3(1.0f, 0.9f, 0.4f);
    e.colours[2] = vector3(1.0f, 0.6f, 0.2f);
    e.colours[3] = vector3(0.8f, 0.3f, 0.1f);
    return e;
}

kArtEmitter kArtBurst(const std::string& name, const char* sprite, float size, float duration, int particles)
{
    kArtEmitter e;
    e.name = name;
    // Blended, with a firm edge: an additive burst washes out on bright skies.
    e.shader = kArtShader::Particle;
    e.texture = kArtSpriteFile(sprite);
    e.size = 0.25f * size;
    e.loop = false;
    e.duration = duration;
    // Most of the particles leave at once.
    e.frequency = kArtCurve(float(particles) * 2.0f / duration, float(particles) / duration, 0.0f, 0.0f);
    // Each particle lives for twice the burst's duration, so it outlasts the emission.
    e.lifetime = kArtCurve(duration * 2.0f);
    e.velocity = kArtCurve(size * 1.2f);
    e.speed = kArtCurve(1.0f, 0.5f, 0.2f, 0.1f);
    e.rotation = kArtCurve(120.0f);
    e.scale = kArtCurve(0.35f * size, 0.5f * size, 0.6f * size, 0.65f * size);
    e.alpha = kArtCurve(1.0f, 0.9f, 0.4f, 0.0f);
    // No two bursts alike: the particles leave off the sphere's normals,
    // over the burst's first tenth, each at a turn of its own.
    e.spread = 30.0f;
    // Births may come up to a tenth of the duration late. Flash sets this back to 0 and SmokeCloud
    // stretches it to 30%.
    e.birthDelay = 0.1f * duration;
    e.startRotation = 180.0f;
    return e;
}
