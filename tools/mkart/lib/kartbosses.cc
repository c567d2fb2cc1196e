// The bosses: the zeppelin, the red armoured fortress and the blue
// mechanical hawk. They face -z like the other enemies, and their deaths
// shake the camera.
#include "kartbuilders.h"
#include "kartmodel.h"
#include "kartparts.h"

#include <cmath>

namespace
{

using M = kArtMotion;
const vector3 AxisX(1, 0, 0), AxisY(0, 1, 0), AxisZ(0, 0, 1);

// Turns the frame half round before laying the barrel, so a barrel that kArtBarrel lays along +z
// points to -z, the way the bosses face. Push and Pop keep the turn to this gun alone.
void ForwardGun(kMeshBuilder& b, const char* colour, float radius, float length)
{
    b.Push().RotateY(180.0f);
    kArtBarrel(b, colour, radius, length);
    b.Pop();
}

void Zeppelin(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, 30.0f, -1.0f);
    rig.SetHeavy(true);
    // Add returns the joint's index, which SetJoint takes further down. Parts drawn after a
    // SetJoint belong to that joint, so the drawing order decides what moves with what.
    const int rudder = rig.Add("rudder", 0, vector3(0, 2.5f, 12.5f), M::Sway, AxisY, 10.0f);
    const int propL = rig.Add("prop_left", 0, vector3(-5.5f, -3.5f, 4.6f), M::Spin, AxisZ, 4.0f);
    const int propR = rig.Add("prop_right", 0, vector3(5.5f, -3.5f, 4.6f), M::Spin, AxisZ, 4.0f);
    // The guns move along -z, the way the boss faces. The muzzle is added as their child, so it
    // follows them.
    const int guns = rig.Add("guns", 0, vector3(0, -7.0f, -3.0f), M::Gun, AxisZ * -1.0f, 0.8f);
    rig.Add("muzzle", guns, vector3(0, -7.0f, -7.5f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // The lift of 2.5 holds until the Pop after the fins, so the rings and fins sit on the raised
    // envelope, level with the rudder's pivot at y 2.5.
    b.Push().Translate(0, 2.5f, 0);
    kArtHull(b, "cloth_cream", 13.5f, -14.5f,
             { { 0.0f, 0.8f }, { 0.12f, 3.5f }, { 0.35f, 5.8f }, { 0.65f, 6.0f }, { 0.88f, 4.6f }, { 1.0f, 0.5f } },
             1.0f, 1.0f, 20);
    // Red rings round the envelope and a band along it.
    for (int i = 0; i < 4; i++) {
        // The rings fall at z -9, -3, 3 and 9. The two outer ones get radius 5.0 against 6.05 for
        // the inner two, as the envelope narrows towards its ends.
        kArtPaint(b, "red");
        const float z = -9.0f + 6.0f * float(i);
        const float rad = (i == 0 || i == 3) ? 5.0f : 6.05f;
        // RotateX(90) stands each torus across the envelope's z axis so that it rings it.
        b.Push().Translate(0, 0, z).RotateX(90.0f);
        b.Torus(rad, 0.25f, 24, 5);
        b.Pop();
    }
    // Fins in a cross at the tail.
    for (int i = 0; i < 4; i++) {
        // i = 0 to 3 gives turns of 45, 135, 225 and 315 degrees, an X of fins about the tail's
        // axis. Each fin is pushed 3 units out from that axis before kArtFin draws it.
        b.Push().Translate(0, 0, 11.0f).RotateZ(90.0f * float(i) + 45.0f).Translate(0, 3.0f, 0);
        kArtFin(b, "red_dark", 4.0f, 5.0f, 2.5f, 1.5f, 0.4f);
        b.Pop();
    }
    b.Pop();
    // The gondola with its lit windows.
    kArtSpanTile(b, kArtTile::Planks);
    // Flat shading is on for the planked gondola only and goes back to smooth straight after the
    // Frustum.
    b.SetSmooth(false);
    b.Push().Translate(0, -5.6f, -1.0f);
    b.Frustum(3.6f, 2.6f, 11.0f, 1.1f, 0.9f);
    b.Pop();
    b.SetSmooth(true);
    // Six lit windows sit on the left flank only, at x -1.85, from z -5.0 to 3.0 in steps of 1.6.
    for (int i = 0; i < 6; i++) {
        kArtPaint(b, "glow_yellow");
        b.Push().Translate(-1.85f, -5.3f, -5.0f + 1.6f * float(i));
        b.Box(0.1f, 0.8f, 0.9f);
        b.Pop();
    }
    kArtBox(b, "brass", 0, -4.2f, -1.0f, 4.2f, 0.3f, 11.6f);
    // side -1 and 1 mirror a strut, an engine pod and a hanger onto each flank. The pods are at x
    // ±5.5, y -3.5, in line with the propeller joints' pivots.
    for (int side = -1; side <= 1; side += 2) {
        kArtBox(b, "steel_dark", float(side) * 3.5f, -2.2f, 4.0f, 4.0f, 0.3f, 0.6f);
        b.Push().Translate(float(side) * 5.5f, -3.5f, 6.0f);
        kArtHull(b, "steel", 2.0f, -2.2f, { { 0.0f, 0.5f }, { 0.4f, 1.0f }, { 1.0f, 0.7f } }, 1.0f, 1.0f, 12);
        b.Pop();
        kArtBox(b, "steel_dark", float(side) * 5.5f, -2.6f, 6.0f, 0.3f, 1.6f, 0.3f);
    }
    // From here on, each part is bound to a moving joint and drawn at that joint's pivot, so it
    // turns about its own hinge or hub.
    b.SetJoint(rudder);
    b.Push().Translate(0, 2.5f, 13.2f);
    kArtFin(b, "red", 3.5f, 2.0f, 1.4f, 0.5f, 0.3f);
    b.Pop();
    for (int side = 0; side < 2; side++) {
        // side 0 takes the left propeller at x -5.5 and side 1 the right one at 5.5, each matching
        // its joint's pivot.
        b.SetJoint(side ? propR : propL);
        b.Push().Translate(side ? 5.5f : -5.5f, -3.5f, 4.5f).RotateY(180.0f);
        kArtPropeller(b, "wood", "brass", 4, 2.2f, 0.5f);
        b.Pop();
    }
    b.SetJoint(guns);
    for (int i = 0; i < 3; i++) {
        // The three guns sit at x -1.9, 0 and 1.9. i % 2 sets the middle one 1.5 further forward,
        // at z -4.5, and each gun is tilted 12 degrees about x.
        b.Push().Translate(-1.9f + 1.9f * float(i), -7.0f, -3.0f - 1.5f * float(i % 2)).RotateX(12.0f);
        kArtPaint(b, "iron");
        b.Sphere(0.6f, 5, 8);
        ForwardGun(b, "steel_dark", 0.25f, 3.5f);
        b.Pop();
    }
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

void Ironclad(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, 20.0f, -1.0f);
    rig.SetHeavy(true);
    // The two rotors get amounts of opposite sign, 3.0 and -3.0, at mirrored pivots 5 units fore
    // and aft.
    const int rotorF = rig.Add("rotor_front", 0, vector3(0, 7.5f, -5.0f), M::Spin, AxisY, 3.0f);
    const int rotorB = rig.Add("rotor_back", 0, vector3(0, 7.5f, 5.0f), M::Spin, AxisY, -3.0f);
    const int upper = rig.Add("guns_upper", 0, vector3(0, 3.2f, -5.0f), M::Gun, AxisZ * -1.0f, 0.8f);
    const int lower = rig.Add("guns_lower", 0, vector3(0, -2.5f, -7.5f), M::Gun, AxisZ * -1.0f, 0.8f);
    // Only the lower guns carry the muzzle. Their 2.5-long barrels start at z -7.5 and end at
    // -10.0, which is where the muzzle is.
    rig.Add("muzzle", lower, vector3(0, -2.5f, -10.0f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // Decks of armour, narrowing upwards, with a keel.
    kArtSpanTile(b, kArtTile::Rivets);
    // Both armour decks are shaded flat, the upper one set 1 unit back. Smoothing returns before
    // the red trims.
    b.SetSmooth(false);
    b.Push().Translate(0, -2.5f, 0);
    b.Frustum(10.0f, 5.0f, 15.0f, 0.9f, 0.85f);
    b.Pop();
    b.Push().Translate(0, 1.75f, 1.0f);
    b.Frustum(7.0f, 3.5f, 11.0f, 0.85f, 0.8f);
    b.Pop();
    b.SetSmooth(true);
    kArtBox(b, "red", 0, -0.05f, 0, 10.3f, 0.6f, 15.4f);
    kArtBox(b, "red", 0, 3.5f, 1.0f, 6.4f, 0.5f, 9.2f);
    kArtPaint(b, "red_dark");
    b.Push().Translate(0, -5.5f, 0);
    b.Frustum(4.0f, 1.2f, 13.0f, 2.0f, 1.1f);
    b.Pop();
    // The bridge with lit slits, funnels, rotor masts.
    kArtBox(b, "iron", 0, 5.0f, -1.0f, 4.0f, 2.6f, 4.0f);
    kArtPaint(b, "glow_yellow");
    b.Push().Translate(-2.02f, 5.4f, -1.0f);
    b.Box(0.05f, 0.4f, 3.0f);
    b.Pop();
    // The funnels stand at z 2.5 and 4.5. The same loop raises the rotor masts: i = 0 at z -5 and
    // i = 1 at z 5, under the two rotors' pivots.
    for (int i = 0; i < 2; i++) {
        kArtPaint(b, "grey_dark");
        b.Push().Translate(0, 5.8f, 2.5f + 2.0f * float(i));
        b.Cylinder(0.7f, 0.8f, 3.0f, 10);
        b.Pop();
        // Each mast is 4.0 tall and centred at y 5.5, so it spans 3.5 to 7.5 and meets its rotor
        // at the pivot height of 7.5.
        kArtBox(b, "steel_dark", 0, 5.5f, i ? 5.0f : -5.0f, 0.4f, 4.0f, 0.4f);
    }
    // Four light studs go on each flank at x ±5.05, at z -5.0, -1.7, 1.6 and 4.9.
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; i++) {
            kArtPaint(b, "steel_light");
            b.Push().Translate(float(side) * 5.05f, -2.0f, -5.0f + 3.3f * float(i));
            b.Sphere(0.35f, 4, 8);
            b.Pop();
        }
    }
    b.SetJoint(rotorF);
    b.Push().Translate(0, 7.5f, -5.0f);
    kArtRotor(b, "grey_light", "iron", 3, 6.5f, 0.9f);
    b.Pop();
    b.SetJoint(rotorB);
    b.Push().Translate(0, 7.5f, 5.0f);
    kArtRotor(b, "grey_light", "iron", 3, 6.5f, 0.9f);
    b.Pop();
    b.SetJoint(upper);
    // The two upper guns sit either side of the centre line at x ±1.5. Each is a box with a
    // forward barrel, and both move with the upper gun joint.
    for (int side = -1; side <= 1; side += 2) {
        b.Push().Translate(float(side) * 1.5f, 3.2f, -4.5f);
        kArtPaint(b, "iron");
        b.Box(1.4f, 1.2f, 1.6f);
        ForwardGun(b, "steel_dark", 0.32f, 4.0f);
        b.Pop();
    }
    b.SetJoint(lower);
    for (int side = -1; side <= 1; side += 2) {
        b.Push().Translate(float(side) * 2.5f, -2.5f, -7.5f);
        ForwardGun(b, "steel_dark", 0.45f, 2.5f);
        b.Pop();
    }
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

void Stormhawk(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, 22.0f, -1.0f);
    rig.SetHeavy(true);
    // The muzzle hangs off the head, so the boss's fire follows the head as it turns.
    const int head = rig.Add("head", 0, vector3(0, 2.0f, -6.5f), M::Head, AxisY, 18.0f);
    // The wings get opposite amounts, -30 and 30, at mirrored pivots, so they flap as a pair about
    // z.
    const int wingL = rig.Add("wing_left", 0, vector3(-1.5f, 1.5f, -1.0f), M::Flap, AxisZ, -30.0f);
    const int wingR = rig.Add("wing_right", 0, vector3(1.5f, 1.5f, -1.0f), M::Flap, AxisZ, 30.0f);
    const int tail = rig.Add("tail", 0, vector3(0, 0.5f, 6.0f), M::Sway, AxisX, 8.0f);
    const int claws = rig.Add("claws", 0, vector3(0, -2.5f, 0), M::Hatch, AxisX, 30.0f);
    rig.Add("muzzle", head, vector3(0, 1.4f, -10.5f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    kArtSpanTile(b, kArtTile::Plates);
    // A unit sphere is stretched to radii 3, 3 and 6.5, making a body that is long along z.
    b.Push().Scale(3.0f, 3.0f, 6.5f);
    b.Sphere(1.0f, 8, 14);
    b.Pop();
    kArtPaint(b, "blue_light");
    b.Push().Translate(0, -1.0f, -1.0f).Scale(2.4f, 2.0f, 4.5f);
    b.Sphere(1.0f, 6, 12);
    b.Pop();
    // Vents glowing along the flanks.
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; i++) {
            kArtPaint(b, "glow_blue");
            b.Push().Translate(float(side) * 2.75f, 0.6f, -2.0f + 2.0f * float(i));
            b.Box(0.15f, 0.4f, 1.2f);
            b.Pop();
        }
    }
    b.SetJoint(head);
    kArtPaint(b, "blue");
    // This Push stays open until after the eyes, so the beak and eyes are placed from the head's
    // centre at (0, 2, -6.8).
    b.Push().Translate(0, 2.0f, -6.8f);
    b.Sphere(2.0f, 8, 12);
    // The hooked beak and the eyes.
    kArtPaint(b, "brass");
    b.Push().Translate(0, -0.4f, -2.2f).RotateX(-70.0f);
    b.Cylinder(0.9f, 0.05f, 2.6f, 10);
    b.Pop();
    for (int side = -1; side <= 1; side += 2) {
        kArtPaint(b, "glow_yellow");
        b.Push().Translate(float(side) * 1.25f, 0.5f, -1.2f);
        b.Sphere(0.45f, 5, 8);
        b.Pop();
        kArtBox(b, "ink", float(side) * 1.2f, 1.2f, -1.0f, 0.3f, 0.25f, 1.6f);
    }
    b.Pop();
    for (int side = 0; side < 2; side++) {
        b.SetJoint(side ? wingR : wingL);
        // s is -1 for the left wing. In the Push below, Scale(s, 1, 1) mirrors that wing from the
        // right one, and RotateZ(s * 35) lifts both tips by the same angle.
        const float s = side ? 1.0f : -1.0f;
        // Wings of steel feathers, raised so that they show from the side.
        b.Push().Translate(s * 1.5f, 1.5f, -1.0f).RotateZ(s * 35.0f).Scale(s, 1, 1);
        kArtWing(b, "blue_dark", 6.5f, 6.0f, 3.0f, -1.5f, 0.4f);
        for (int i = 0; i < 4; i++) {
            // Four steel feathers run out along the wing, from x 5.5 to 7.3 and from z 1.2 to
            // -1.5.
            b.Push().Translate(5.5f + 0.6f * float(i), 0.0f, 1.2f - 0.9f * float(i));
            kArtPaint(b, "steel_light");
            b.Box(2.0f, 0.3f, 0.6f);
            b.Pop();
        }
        b.Pop();
    }
    b.SetJoint(tail);
    // Five tail plates fan out 24 degrees either side. In C++, i % 2 is -1 for i = -1, which still
    // counts as true, so the colours run blue_dark, steel_light, blue_dark, steel_light,
    // blue_dark.
    for (int i = -2; i <= 2; i++) {
        b.Push().Translate(0, 0.5f, 6.5f).RotateX(float(i) * -8.0f).RotateY(float(i) * 12.0f).Translate(0, 0, 2.0f);
        kArtPaint(b, i % 2 ? "steel_light" : "blue_dark");
        b.Box(1.0f, 0.3f, 4.5f);
        b.Pop();
    }
    b.SetJoint(claws);
    for (int side = -1; side <= 1; side += 2) {
        kArtBox(b, "steel_dark", float(side) * 1.2f, -3.5f, 0, 0.6f, 2.2f, 0.6f);
        for (int t = -1; t <= 1; t++) {
            // t = -1, 0 and 1 turn each spike to 145, 180 and 215 degrees about x, so the claws
            // point down and fan out fore and aft.
            b.Push().Translate(float(side) * 1.2f, -4.6f, 0).RotateX(180.0f + float(t) * 35.0f);
            kArtSpike(b, "brass", 0.2f, 1.4f);
            b.Pop();
        }
    }
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

} // namespace

void kAddBossBuilders(kArtBuilders& builders)
{
    // These keys must match the art list's names exactly. kMakeArt builds nothing if a key is
    // missing from either side.
    builders["characters/boss_zeppelin"] = Zeppelin;
    builders["characters/boss_ironclad"] = Ironclad;
    builders["characters/boss_stormhawk"] = Stormhawk;
}
