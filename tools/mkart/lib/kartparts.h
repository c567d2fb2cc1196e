#ifndef K_ARTPARTS_H
#define K_ARTPARTS_H
//------------------------------------------------------------------------------
/**
    Parts that many models share, built into a kMeshBuilder at its current
    frame and joint: propellers and rotors, wheels, gun barrels, wings,
    fins, little people, crates, spikes. Sizes are world units; colours are
    palette swatch names. "Along z" parts point their front to +z; turn the
    frame (RotateY(180)) for parts that face -z.
*/
#include "content/kmeshbuilder.h"
#include "mathlib/vector2.h"

#include <vector>

/// A box painted one colour.
void kArtBox(kMeshBuilder& b, const char* colour, float x, float y, float z, float sx, float sy, float sz);
/// A lathed body along z from z0 (back) to z1 (front), its radius over
/// the length given by the profile (0..1 of the length, radius), squashed
/// in x by xScale.
void kArtHull(kMeshBuilder& b, const char* colour, float z0, float z1, const std::vector<vector2>& profile,
              float xScale, float yScale, int segments);
/// A propeller in the xy plane (turning about z) with its hub.
void kArtPropeller(kMeshBuilder& b, const char* blade, const char* hub, int blades, float radius, float width);
/// A rotor in the xz plane (turning about y) with its hub.
void kArtRotor(kMeshBuilder& b, const char* blade, const char* hub, int blades, float radius, float width);
/// A wheel in the yz plane (rolling about x) with tyre and rim.
void kArtWheel(kMeshBuilder& b, float radius, float width);
/// A gun barrel along z from the frame's origin, length long.
void kArtBarrel(kMeshBuilder& b, const char* colour, float radius, float length);
/// A flat wing, tapering from root to tip along x, chord along z, thin in y.
void kArtWing(kMeshBuilder& b, const char* colour, float span, float rootChord, float tipChord, float sweep,
              float thickness);
/// A fin in the yz plane: a swept quad rising from y 0 to height.
void kArtFin(kMeshBuilder& b, const char* colour, float height, float rootChord, float tipChord, float sweep,
             float thickness);
/// A spike: a cone from the frame's origin along +y.
void kArtSpike(kMeshBuilder& b, const char* colour, float radius, float length);
/// A crate of planks with dark edges, sitting on y 0.
void kArtCrate(kMeshBuilder& b, float size);

/// The colours of a little person.
struct kArtPerson
{
    const char* skin = "skin";
    const char* shirt = "cloth_blue";
    const char* trousers = "leather";
    const char* hat = "brown";
    const char* hair = "hair";
};
/// A seated figure's torso and legs (at the frame, facing +z, height h).
void kArtTorso(kMeshBuilder& b, const kArtPerson& p, float h);
/// A head with a hat, centred at the frame (radius r).
void kArtHead(kMeshBuilder& b, const kArtPerson& p, float r, bool goggles);
/// An arm hanging from the frame's origin down to -length.
void kArtArmPart(kMeshBuilder& b, const kArtPerson& p, float length, float thickness);

#endif
