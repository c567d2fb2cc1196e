#ifndef K_ARTEFFECTKIT_H
#define K_ARTEFFECTKIT_H
//------------------------------------------------------------------------------
/**
    Particle emitters that effects, damage and scenery share: smoke
    trails, flames, sparks and bursts, with the sprite textures they draw
    ("textures:art/particle_<name>.dds", made by the texture generator).
*/
#include "kartmodel.h"

/// The sprite textures of the particles: their names.
extern const char* const kArtSprites[];
extern const int kArtSpritesSize;
/// "textures:art/particle_<sprite>.dds".
std::string kArtSpriteFile(const char* sprite);

/// Rising smoke that never stops; dark and thick when heavy.
kArtEmitter kArtSmokeTrail(const std::string& name, const vector3& at, bool heavy);
/// Flames licking upwards that never stop.
kArtEmitter kArtFlames(const std::string& name, const vector3& at, float size);
/// Now and then a few sparks.
kArtEmitter kArtSparks(const std::string& name, const vector3& at);
/// One blended burst of a sprite, size units across, over duration seconds:
/// its particles spread off their directions and births, so no two alike.
kArtEmitter kArtBurst(const std::string& name, const char* sprite, float size, float duration, int particles);

#endif
