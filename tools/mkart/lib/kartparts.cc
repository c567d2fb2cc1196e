/*
 * Builds parts shared by many models into a kMeshBuilder. Each function sets the paint, either a
 * swatch through kArtPaint or a tile through kArtSpanTile, before it emits geometry, and leaves
 * that paint set when it returns, so a caller must set its own paint before its next primitive.
 * Every Push is matched by a Pop, so the builder's frame comes back as it was. kArtWing and
 * kArtCrate turn smoothing off for hard edges and set it to true again at the end.
 */
#include "kartparts.h"
#include "kartpalette.h"

#include <algorithm>
#include <cmath>

void kArtBox(kMeshBuilder& b, const char* colour, float x, float y, float z, float sx, float sy, float sz)
{
    kArtPaint(b, colour);
    b.Push().Translate(x, y, z);
    b.Box(sx, sy, sz);
    b.Pop();
}

// Profile points give (fraction of the length, radius) and become lathe points (radius, z); the
// profile must not be empty, since its first and last points are read. Example: z0 = -1, z1 = 1
// turns (0, 0) and (1, 0.3) into (0, -1) and (0.3, 1).
void kArtHull(kMeshBuilder& b, const char* colour, float z0, float z1, const std::vector<vector2>& profile,
              float xScale, float yScale, int segments)
{
    // The lathe's y becomes z; its profile runs from the top down.
    std::vector<vector2> lathe;
    const float len = z1 - z0;
    for (const vector2& p : profile) {
        lathe.push_back(vector2(p.y, z0 + p.x * len));
    }
    // The lathe must start at its highest point, so a profile given back to front is reversed.
    if (lathe.front().y < lathe.back().y) {
        std::reverse(lathe.begin(), lathe.end());
    }
    kArtPaint(b, colour);
    // xScale and yScale squash only the cross-section; the length along z is unchanged.
    b.Push().Scale(xScale, yScale, 1.0f).RotateX(90.0f);
    b.Lathe(lathe, segments);
    b.Pop();
}

void kArtPropeller(kMeshBuilder& b, const char* blade, const char* hub, int blades, float radius, float width)
{
    kArtPaint(b, hub);
    b.Push().RotateX(90.0f);
    // The hub is turned onto the z axis so it lines up with the spin axis.
    b.Cylinder(radius * 0.14f, radius * 0.08f, radius * 0.3f, 10);
    b.Pop();
    kArtPaint(b, blade);
    for (int i = 0; i < blades; i++) {
        // Blade i is turned 360 * i / blades about z, moved out to 0.55 of the radius and pitched
        // 20 degrees; three blades sit at 0, 120 and 240 degrees, and zero blades leave only the
        // hub.
        b.Push().RotateZ(360.0f * float(i) / float(blades)).Translate(0.0f, radius * 0.55f, 0.0f).RotateY(20.0f);
        b.Frustum(width, radius * 0.9f, width * 0.18f, 0.55f, 0.6f);
        b.Pop();
    }
}

void kArtRotor(kMeshBuilder& b, const char* blade, const char* hub, int blades, float radius, float width)
{
    kArtPaint(b, hub);
    // The hub is unrotated, so it stands along y, the rotor's spin axis.
    b.Cylinder(radius * 0.08f, radius * 0.06f, radius * 0.12f, 10);
    kArtPaint(b, blade);
    for (int i = 0; i < blades; i++) {
        // Blades are spread about y, moved out along x and tilted 8 degrees.
        b.Push().RotateY(360.0f * float(i) / float(blades)).Translate(radius * 0.52f, 0.0f, 0.0f).RotateX(8.0f);
        b.Box(radius * 0.96f, width * 0.12f, width);
        b.Pop();
    }
}

void kArtWheel(kMeshBuilder& b, float radius, float width)
{
    // Everything below is built under this one turn, so the tyre, rim and spokes share the wheel's
    // axle.
    b.Push().RotateZ(90.0f);
    kArtPaint(b, "ink");
    b.Torus(radius * 0.72f, radius * 0.3f, 16, 8);
    kArtPaint(b, "steel_light");
    b.Cylinder(radius * 0.5f, radius * 0.5f, width * 0.7f, 10);
    kArtPaint(b, "steel_dark");
    for (int i = 0; i < 3; i++) {
        // Each spoke box crosses the hub, so three boxes 60 degrees apart show six spokes.
        b.Push().RotateY(60.0f * float(i));
        b.Box(radius * 1.1f, width * 0.5f, radius * 0.12f);
        b.Pop();
    }
    b.Pop();
}

void kArtBarrel(kMeshBuilder& b, const char* colour, float radius, float length)
{
    kArtPaint(b, colour);
    // Shifting by half the length makes the barrel run from the origin to z = length.
    b.Push().Translate(0, 0, length * 0.5f).RotateX(90.0f);
    b.Cylinder(radius, radius * 0.85f, length, 10);
    b.Pop();
    kArtPaint(b, "ink");
    // A wider dark ring marks the muzzle at the far end.
    b.Push().Translate(0, 0, length).RotateX(90.0f);
    b.Cylinder(radius * 1.25f, radius * 1.25f, radius * 1.2f, 10);
    b.Pop();
}

void kArtWing(kMeshBuilder& b, const char* colour, float span, float rootChord, float tipChord, float sweep,
              float thickness)
{
    kArtPaint(b, colour);
    // Hard edges keep the wing's flat faces crisp.
    b.SetSmooth(false);
    // An outline in the xz plane, extruded along y.
    const std::vector<vector2> outline = {
        { 0.0f, -rootChord * 0.5f },
        { span, -tipChord * 0.5f - sweep },
        { span, tipChord * 0.5f - sweep },
        { 0.0f, rootChord * 0.5f },
    };
    b.Push().RotateX(90.0f);
    b.Extrude(outline, thickness);
    b.Pop();
    b.SetSmooth(true);
}

void kArtFin(kMeshBuilder& b, const char* colour, float height, float rootChord, float tipChord, float sweep,
             float thickness)
{
    kArtPaint(b, colour);
    // The outline in the zy plane, extruded along x.
    const std::vector<vector2> outline = {
        { -rootChord * 0.5f, 0.0f },
        { rootChord * 0.5f, 0.0f },
        { tipChord * 0.5f - sweep, height },
        { -tipChord * 0.5f - sweep, height },
    };
    // Turns the extrusion direction onto x.
    b.Push().RotateY(-90.0f);
    b.Extrude(outline, thickness);
    b.Pop();
}

void kArtSpike(kMeshBuilder& b, const char* colour, float radius, float length)
{
    kArtPaint(b, colour);
    b.Push().Translate(0.0f, length * 0.5f, 0.0f);
    // A top radius of zero makes a cone; as with the barrel, shifting by half the length puts its
    // base at the origin.
    b.Cylinder(radius, 0.0f, length, 6);
    b.Pop();
}

void kArtCrate(kMeshBuilder& b, float size)
{
    // The planks tile spans every face of the box.
    kArtSpanTile(b, kArtTile::Planks);
    b.SetSmooth(false);
    // Lifted by half its size so the crate sits on y = 0.
    b.Push().Translate(0, size * 0.5f, 0);
    b.Box(size, size, size);
    b.Pop();
    const float e = size * 0.08f;
    const float h = size * 0.5f;
    // Bit 0 of i picks the x side and bit 1 the z side. Each pass adds one corner post, one edge
    // along z and one along x, so the four passes cover all twelve edges. Posts are size + e tall
    // so they cover the corners.
    for (int i = 0; i < 4; i++) {
        const float x = (i & 1) ? h : -h;
        const float z = (i & 2) ? h : -h;
        kArtBox(b, "brown_dark", x, h, z, e, size + e, e);
        kArtBox(b, "brown_dark", x, (i & 2) ? size : 0.0f, 0.0f, e, e, size);
        kArtBox(b, "brown_dark", 0.0f, (i & 1) ? size : 0.0f, z, size, e, e);
    }
    b.SetSmooth(true);
}

void kArtTorso(kMeshBuilder& b, const kArtPerson& p, float h)
{
    kArtPaint(b, p.shirt);
    b.Push().Translate(0.0f, h * 0.28f, 0.0f);
    // Profile points are (radius, y), from the top down, narrowing to zero at both ends.
    b.Lathe({ { 0.0f, h * 0.25f }, { h * 0.16f, h * 0.22f }, { h * 0.2f, h * 0.05f }, { h * 0.18f, -h * 0.2f },
              { 0.0f, -h * 0.22f } },
            10);
    b.Pop();
    // Thighs forward, shins down: seated.
    kArtPaint(b, p.trousers);
    // Both sides: side -1 and then side 1 mirror each leg in x.
    for (int side = -1; side <= 1; side += 2) {
        kArtBox(b, p.trousers, float(side) * h * 0.1f, h * 0.08f, h * 0.14f, h * 0.12f, h * 0.12f, h * 0.3f);
        kArtBox(b, "brown_dark", float(side) * h * 0.1f, -h * 0.08f, h * 0.28f, h * 0.12f, h * 0.26f, h * 0.12f);
    }
}

void kArtHead(kMeshBuilder& b, const kArtPerson& p, float r, bool goggles)
{
    kArtPaint(b, p.skin);
    b.Sphere(r, 8, 12);
    kArtPaint(b, p.hair);
    // The hair sphere sits slightly up and back and a little wider, so it shows over the skin only
    // at the top and back.
    b.Push().Translate(0.0f, r * 0.15f, -r * 0.1f).Scale(1.05f, 0.95f, 1.05f);
    b.Sphere(r, 6, 10);
    b.Pop();
    kArtPaint(b, p.hat);
    b.Push().Translate(0.0f, r * 0.75f, 0.0f);
    // A flat brim followed by the crown.
    b.Cylinder(r * 1.35f, r * 1.35f, r * 0.12f, 12);
    b.Cylinder(r * 0.8f, r * 0.7f, r * 0.7f, 12);
    b.Pop();
    // Eyes, or goggles, on the face (+z).
    for (int side = -1; side <= 1; side += 2) {
        kArtPaint(b, goggles ? "glass" : "ink");
        b.Push().Translate(float(side) * r * 0.38f, r * 0.1f, r * 0.88f);
        b.Sphere(goggles ? r * 0.28f : r * 0.12f, 4, 8);
        b.Pop();
    }
    if (goggles) {
        // The strap is a thin box enclosing the head at eye height.
        kArtBox(b, "leather", 0.0f, r * 0.1f, 0.0f, r * 2.05f, r * 0.2f, r * 1.9f);
    }
    kArtPaint(b, p.skin);
    // The nose sits just in front of the face on +z.
    b.Push().Translate(0.0f, -r * 0.1f, r * 0.95f);
    b.Sphere(r * 0.18f, 4, 8);
    b.Pop();
}

void kArtArmPart(kMeshBuilder& b, const kArtPerson& p, float length, float thickness)
{
    kArtPaint(b, p.shirt);
    // The sleeve covers 0 to -0.6 of the length and the forearm -0.6 to -1.0; the hand is centred
    // at the end.
    b.Push().Translate(0.0f, -length * 0.3f, 0.0f);
    b.Cylinder(thickness * 0.55f, thickness * 0.5f, length * 0.6f, 8);
    b.Pop();
    kArtPaint(b, p.skin);
    b.Push().Translate(0.0f, -length * 0.8f, 0.0f);
    b.Cylinder(thickness * 0.45f, thickness * 0.4f, length * 0.4f, 8);
    b.Pop();
    b.Push().Translate(0.0f, -length, 0.0f);
    b.Sphere(thickness * 0.55f, 4, 8);
    b.Pop();
}
