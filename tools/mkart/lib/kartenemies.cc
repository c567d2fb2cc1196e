// The enemies of the three worlds, the turrets and the thunder clouds.
// Enemies come from +z and face -z: their noses and guns point to -z.
#include "kartbuilders.h"
#include "kartmodel.h"
#include "kartparts.h"

#include <cmath>

namespace
{

using M = kArtMotion;
const vector3 AxisX(1, 0, 0), AxisY(0, 1, 0), AxisZ(0, 0, 1);

/// The size of a resource: its largest extent.
float SizeOf(const kArtResource& r)
{
    // The largest of the three extents: x 1.2, y 2.0, z 0.8 gives 2.0. Every rig in this file is
    // built with it.
    return std::fmax(r.x, std::fmax(r.y, r.z));
}

/// A gun pointing to -z from the frame's origin.
void ForwardGun(kMeshBuilder& b, const char* colour, float radius, float length)
{
    // RotateY(180) turns a barrel that kArtBarrel lays along +z round to -z. Push and Pop keep the
    // turn out of the caller's frame.
    b.Push().RotateY(180.0f);
    kArtBarrel(b, colour, radius, length);
    b.Pop();
}

//--- the meadows -----------------------------------------------------------------
void Luftmine(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    // Two swaying joints, the balloon about z and the mine about x, so the two halves rock on
    // different axes.
    const int balloon = rig.Add("balloon", 0, vector3(0, 0.55f, 0), M::Sway, AxisZ, 8.0f);
    const int mine = rig.Add("mine", 0, vector3(0, 0.3f, 0), M::Sway, AxisX, 6.0f);
    // The muzzle rides on the mine. The mine's centre is at y -0.5 and its radius is 0.85, so z
    // -0.9 lies just past its front surface.
    rig.Add("muzzle", mine, vector3(0, -0.5f, -0.9f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // The balloon and its cord bind to the balloon joint. Everything after the mine's SetJoint
    // moves with the mine.
    b.SetJoint(balloon);
    kArtPaint(b, "orange");
    b.Push().Translate(0, 1.05f, 0).Scale(1.0f, 1.15f, 1.0f);
    b.Sphere(0.6f, 8, 12);
    b.Pop();
    kArtBox(b, "red_dark", 0, 1.05f, 0, 1.22f, 0.12f, 0.12f);
    kArtBox(b, "straw", 0, 0.35f, 0, 0.04f, 0.5f, 0.04f);
    b.SetJoint(mine);
    kArtPaint(b, "iron");
    // This Push stays open through the band and all the spikes, so each of them is placed from the
    // mine's centre at y -0.5.
    b.Push().Translate(0, -0.5f, 0);
    b.Sphere(0.85f, 8, 14);
    kArtPaint(b, "rust");
    b.Torus(0.86f, 0.06f, 20, 6);
    // Spikes all round, their tips red.
    for (int i = 0; i < 14; i++) {
        // Six spikes ring the mine 40 degrees up and six ring it 30 degrees down. The lower ring
        // is turned a further 30 degrees so its spikes fall between the upper ones. After that, i
        // = 12 points straight up and i = 13 straight down.
        const float lat = (i < 6) ? 40.0f : (i < 12 ? -30.0f : (i == 12 ? 90.0f : -90.0f));
        const float lon = float(i % 6) * 60.0f + (i >= 6 ? 30.0f : 0.0f);
        // Each spike stands along +y in its own frame. RotateZ(90 - lat) tips it from upright: lat
        // 90 leaves it up, and lat -90 turns it 180 degrees to point down. For example, i = 7
        // gives lat -30 and lon 90.
        b.Push().RotateY(lon).RotateZ(90.0f - lat).Translate(0, 0.75f, 0);
        kArtSpike(b, "steel", 0.1f, 0.45f);
        // The red tip sits at the spike's length, 0.45, from its base.
        b.Push().Translate(0, 0.45f, 0);
        kArtPaint(b, "glow_red");
        b.Sphere(0.05f, 3, 6);
        b.Pop();
        b.Pop();
    }
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Meadows, rig, b);
}

void Kraehe(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    // The muzzle hangs off the head, so the crow fires where its head turns.
    const int head = rig.Add("head", 0, vector3(0, 0.25f, -0.8f), M::Head, AxisY, 20.0f);
    const int wingL = rig.Add("wing_left", 0, vector3(-0.35f, 0.2f, -0.1f), M::Flap, AxisZ, -38.0f);
    const int wingR = rig.Add("wing_right", 0, vector3(0.35f, 0.2f, -0.1f), M::Flap, AxisZ, 38.0f);
    const int tail = rig.Add("tail", 0, vector3(0, 0.05f, 0.8f), M::Sway, AxisX, 8.0f);
    rig.Add("muzzle", head, vector3(0, 0.2f, -1.45f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    kArtPaint(b, "ink");
    // A unit sphere is stretched to 0.5 by 0.5 by 0.95, so the body is long along z.
    b.Push().Scale(0.5f, 0.5f, 0.95f);
    b.Sphere(1.0f, 8, 12);
    b.Pop();
    kArtPaint(b, "grey_dark");
    b.Push().Translate(0, -0.25f, -0.1f).Scale(0.38f, 0.3f, 0.6f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    // Claws.
    for (int side = -1; side <= 1; side += 2) {
        // Each side gets a brass leg and, below it, a longer flat foot.
        kArtBox(b, "brass", float(side) * 0.15f, -0.55f, 0.1f, 0.06f, 0.3f, 0.06f);
        kArtBox(b, "brass", float(side) * 0.15f, -0.7f, 0.0f, 0.1f, 0.05f, 0.25f);
    }
    b.SetJoint(head);
    kArtPaint(b, "ink");
    // This Push stays open until after the eyes, so the beak and eyes are placed from the head's
    // centre at (0, 0.25, -0.85).
    b.Push().Translate(0, 0.25f, -0.85f);
    b.Sphere(0.36f, 8, 10);
    // The iron beak and glowing eyes.
    b.Push().Translate(0, -0.02f, -0.25f).RotateX(-90.0f).Translate(0, 0.3f, 0);
    // The beak is a cone that narrows from radius 0.13 to 0. RotateX(-90) turns it from +y onto
    // the forward axis.
    kArtPaint(b, "steel_light");
    b.Cylinder(0.13f, 0.0f, 0.6f, 8);
    b.Pop();
    for (int side = -1; side <= 1; side += 2) {
        kArtPaint(b, "glow_red");
        b.Push().Translate(float(side) * 0.25f, 0.1f, -0.18f);
        b.Sphere(0.08f, 4, 6);
        b.Pop();
    }
    b.Pop();
    for (int side = 0; side < 2; side++) {
        // side 0 is the left wing (s = -1) and side 1 the right. Scale(s, 1, 1) mirrors one
        // kArtWing into the other, and RotateZ(s * 20) lifts both tips alike.
        b.SetJoint(side ? wingR : wingL);
        const float s = side ? 1.0f : -1.0f;
        b.Push().Translate(s * 0.35f, 0.2f, -0.1f).RotateZ(s * 20.0f).Scale(s, 1, 1);
        // Feather tiling and flat shading are set for the wings, and smooth shading returns before
        // the next wing or the tail.
        kArtSpanTile(b, kArtTile::Feathers);
        b.SetSmooth(false);
        kArtWing(b, "ink", 1.1f, 1.0f, 0.5f, -0.35f, 0.07f);
        b.SetSmooth(true);
        b.Pop();
    }
    b.SetJoint(tail);
    kArtPaint(b, "ink");
    b.Push().Translate(0, 0.05f, 0.85f);
    b.Frustum(0.5f, 0.08f, 0.7f, 1.6f, 1.0f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Meadows, rig, b);
}

void Ballon(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    const int envelope = rig.Add("envelope", 0, vector3(0, 1.0f, 0), M::Sway, AxisZ, 3.0f);
    // The gunner joint swings the whole basket. The gun is its child and the muzzle the gun's, so
    // the aim follows both.
    const int gunner = rig.Add("gunner", 0, vector3(0, -2.6f, 0), M::Head, AxisY, 15.0f);
    const int gun = rig.Add("gun", gunner, vector3(0, -2.5f, -0.5f), M::Gun, AxisZ * -1.0f, 0.25f);
    // The 1.3-long gun starts at z -0.5 and ends at -1.8, where the muzzle sits.
    rig.Add("muzzle", gun, vector3(0, -2.5f, -1.8f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    b.SetJoint(envelope);
    // The envelope in bands of red and cream, a patch or two.
    const int bands = 8;
    // Eight bands cover the angles 0 to π, even bands red and odd bands cream. Each band is a
    // Lathe between two profile points, and neighbouring bands share their edge points, so the
    // envelope closes.
    for (int i = 0; i < bands; i++) {
        kArtPaint(b, i % 2 ? "cloth_cream" : "cloth_red");
        const float a0 = 3.1415927f * float(i) / float(bands), a1 = 3.1415927f * float(i + 1) / float(bands);
        // The profile returns (radius, height) for an angle a, from the top of the envelope at a =
        // 0 to its bottom at π.
        auto at = [](float a) {
            // Taller than wide, narrowing to the mouth at the bottom.
            const float radius = 2.8f * std::sin(a) * (a > 1.6f ? 1.0f - 0.35f * (a - 1.6f) : 1.0f);
            // At a = π the float sine comes out as a tiny non-zero value. Radii under 1e-4 become
            // exactly 0, so the bottom closes on the axis. Heights run from 4.1 at a = 0 down to
            // -1.1 at π.
            return vector2(radius < 1e-4f ? 0.0f : radius, 1.5f + 2.6f * std::cos(a));
        };
        b.Lathe({ at(a0), at(a1) }, 16);
    }
    kArtPaint(b, "cloth_green");
    b.Push().Translate(-1.9f, 2.4f, -1.2f).RotateY(-35.0f).RotateZ(40.0f);
    b.Box(0.05f, 0.7f, 0.6f);
    b.Pop();
    kArtPaint(b, "brown_dark");
    b.Push().Translate(0, -1.05f, 0);
    b.Torus(0.75f, 0.06f, 14, 5);
    b.Pop();
    // Ropes down to the basket.
    for (int i = 0; i < 4; i++) {
        // The two low bits of i pick the four corners: i = 0 is (-0.6, -0.6) and i = 3 is (0.6,
        // 0.6). Each rope is set 0.54 out and leaned 4.8 degrees by the x * 8 and z * 8 turns.
        const float x = (i & 1) ? 0.6f : -0.6f, z = (i & 2) ? 0.6f : -0.6f;
        b.Push().Translate(x * 0.9f, -1.6f, z * 0.9f).RotateZ(x * 8.0f).RotateX(-z * 8.0f);
        kArtPaint(b, "straw");
        b.Box(0.04f, 1.2f, 0.04f);
        b.Pop();
    }
    // The basket, its rim and the gunner all swing with the gunner joint.
    b.SetJoint(gunner);
    kArtSpanTile(b, kArtTile::Planks);
    b.SetSmooth(false);
    b.Push().Translate(0, -2.75f, 0);
    b.Box(1.5f, 0.9f, 1.5f);
    b.Pop();
    b.SetSmooth(true);
    kArtBox(b, "brown_dark", 0, -2.3f, 0, 1.6f, 0.1f, 1.6f);
    kArtPerson p;
    p.shirt = "cloth_green";
    p.hat = "red_dark";
    // RotateY(180) turns the gunner's head to face -z like the rest of the enemy.
    b.Push().Translate(0, -1.85f, 0.2f).RotateY(180.0f);
    kArtHead(b, p, 0.3f, true);
    b.Pop();
    kArtBox(b, "cloth_green", 0, -2.25f, 0.2f, 0.6f, 0.4f, 0.4f);
    b.SetJoint(gun);
    b.Push().Translate(0, -2.5f, -0.5f);
    ForwardGun(b, "steel_dark", 0.12f, 1.3f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Meadows, rig, b);
}

//--- the peaks -------------------------------------------------------------------
void Rotor(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    const int rotor = rig.Add("rotor", 0, vector3(0, 1.2f, 0.1f), M::Spin, AxisY, 4.0f);
    // The tail rotor spins about x, sideways, at the end of the boom.
    const int tail = rig.Add("tailrotor", 0, vector3(0.2f, 0.3f, 2.3f), M::Spin, AxisX, 6.0f);
    const int gun = rig.Add("gun", 0, vector3(0, -0.7f, -0.8f), M::Gun, AxisZ * -1.0f, 0.2f);
    // The gun's 1.3-long barrel starts at z -0.8 and ends at -2.1. The muzzle is just ahead of it,
    // at -2.2.
    rig.Add("muzzle", gun, vector3(0, -0.7f, -2.2f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    kArtHull(b, "olive", 0.6f, -1.6f, { { 0.0f, 0.5f }, { 0.4f, 0.85f }, { 0.8f, 0.7f }, { 1.0f, 0.2f } }, 0.85f, 1.0f, 12);
    kArtPaint(b, "glass");
    b.Push().Translate(0, 0.2f, -0.9f).Scale(0.6f, 0.55f, 0.6f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    // The boom to the tail, the fin, the skids.
    kArtPaint(b, "olive");
    b.Push().Translate(0, 0.25f, 1.4f).RotateX(90.0f);
    b.Cylinder(0.25f, 0.12f, 1.9f, 8);
    b.Pop();
    b.Push().Translate(0, 0.3f, 2.2f);
    kArtFin(b, "yellow", 0.8f, 0.6f, 0.35f, 0.2f, 0.06f);
    b.Pop();
    // A skid runs along each side at x ±0.55, with a strut at ±0.45 rising to the body.
    for (int side = -1; side <= 1; side += 2) {
        kArtBox(b, "steel_dark", float(side) * 0.55f, -1.35f, -0.3f, 0.1f, 0.08f, 2.2f);
        kArtBox(b, "steel_dark", float(side) * 0.45f, -1.05f, -0.3f, 0.06f, 0.55f, 0.06f);
    }
    kArtBox(b, "steel_dark", 0, 0.85f, 0.1f, 0.14f, 0.6f, 0.14f);
    kArtPerson pilot;
    pilot.hat = "leather";
    b.Push().Translate(0, 0.2f, -0.75f).RotateY(180.0f);
    kArtHead(b, pilot, 0.25f, true);
    b.Pop();
    b.SetJoint(rotor);
    b.Push().Translate(0, 1.2f, 0.1f);
    kArtRotor(b, "grey_light", "steel_dark", 3, 2.4f, 0.3f);
    b.Pop();
    b.SetJoint(tail);
    // RotateY(90) turns the tail propeller to face sideways, along the tail joint's x axis.
    b.Push().Translate(0.2f, 0.3f, 2.3f).RotateY(90.0f);
    kArtPropeller(b, "grey_light", "steel_dark", 2, 0.5f, 0.15f);
    b.Pop();
    b.SetJoint(gun);
    b.Push().Translate(0, -0.7f, -0.8f);
    ForwardGun(b, "steel_dark", 0.1f, 1.3f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Peaks, rig, b);
}

void Gokart(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Ground, SizeOf(r), -1.0f);
    int wheels[4];
    for (int i = 0; i < 4; i++) {
        // Bit 0 of i picks the side and bit 1 the end, so wheel0 is at (-1.3, -0.9, -1.8) and
        // wheel3 at (1.3, -0.9, 1.8). The wheel meshes below use the same rule, so each wheel
        // spins about its own hub.
        wheels[i] = rig.Add("wheel" + std::to_string(i), 0, vector3((i & 1) ? 1.3f : -1.3f, -0.9f, (i & 2) ? 1.8f : -1.8f),
                            M::Spin, AxisX, -2.0f);
    }
    // The gun's axis (0, 0.5, -0.87) is about unit length and tilted 30 degrees up from -z. The
    // muzzle at (0, 1.55, -2.2) lies roughly 1.85 along that axis from the pivot at (0, 0.6,
    // -0.6).
    const int gun = rig.Add("gun", 0, vector3(0, 0.6f, -0.6f), M::Gun, vector3(0, 0.5f, -0.87f), 0.25f);
    rig.Add("muzzle", gun, vector3(0, 1.55f, -2.2f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // A wedge of armour on a low frame.
    kArtSpanTile(b, kArtTile::Plates);
    b.SetSmooth(false);
    b.Push().Translate(0, -0.35f, 0);
    b.Frustum(2.2f, 0.8f, 4.6f, 0.75f, 0.8f);
    b.Pop();
    b.SetSmooth(true);
    kArtBox(b, "red", 0, -0.8f, 0, 2.4f, 0.2f, 5.0f);
    kArtBox(b, "yellow", 0, -0.3f, -2.2f, 1.6f, 0.3f, 0.2f);
    kArtBox(b, "iron", 0, -0.7f, 2.5f, 2.0f, 0.5f, 0.4f);
    for (int side = -1; side <= 1; side += 2) {
        kArtPaint(b, "iron");
        b.Push().Translate(float(side) * 0.5f, -0.5f, 2.7f).RotateX(90.0f);
        b.Cylinder(0.15f, 0.2f, 0.5f, 8);
        b.Pop();
    }
    kArtPerson driver;
    driver.hat = "red";
    b.Push().Translate(0, 0.45f, 0.6f).RotateY(180.0f);
    kArtHead(b, driver, 0.32f, true);
    b.Pop();
    for (int i = 0; i < 4; i++) {
        b.SetJoint(wheels[i]);
        b.Push().Translate((i & 1) ? 1.3f : -1.3f, -0.9f, (i & 2) ? 1.8f : -1.8f);
        kArtWheel(b, 0.6f, 0.5f);
        b.Pop();
    }
    b.SetJoint(gun);
    b.Push().Translate(0, 0.6f, -0.6f);
    kArtPaint(b, "steel_dark");
    b.Box(0.9f, 0.6f, 0.9f);
    // The turn comes after the Box, so it tilts only the barrel. The Pop then drops it along with
    // the rest of the gun's frame.
    b.RotateX(30.0f);
    ForwardGun(b, "steel", 0.2f, 2.0f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Peaks, rig, b);
}

void Bombrider(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    const int goblin = rig.Add("goblin", 0, vector3(0, 0.6f, 0.2f), M::Head, AxisY, 12.0f);
    const int arm = rig.Add("arm", goblin, vector3(0.3f, 1.0f, 0.0f), M::Arm, AxisX, 80.0f);
    const int fins = rig.Add("fins", 0, vector3(0, -0.3f, 2.2f), M::Spin, AxisZ, 1.0f);
    // The muzzle is on the root, not on a moving joint. It sits at z -3.0, just ahead of the
    // hull's nose at -2.9 and of the red tip at -2.75.
    rig.Add("muzzle", 0, vector3(0, -0.3f, -3.0f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // The bomb is lowered by 0.3 until the Pop after its nose, which matches the fins' pivot
    // height of y -0.3.
    b.Push().Translate(0, -0.3f, 0);
    kArtHull(b, "green_dark", 2.2f, -2.9f, { { 0.0f, 0.3f }, { 0.15f, 0.85f }, { 0.6f, 0.9f }, { 0.9f, 0.6f }, { 1.0f, 0.0f } }, 1.0f, 1.0f, 12);
    kArtPaint(b, "yellow");
    b.Push().Translate(0, 0, -1.6f).RotateX(90.0f);
    b.Torus(0.83f, 0.07f, 16, 6);
    b.Pop();
    kArtPaint(b, "red");
    b.Push().Translate(0, 0, -2.75f);
    b.Sphere(0.22f, 5, 8);
    b.Pop();
    b.Pop();
    b.SetJoint(fins);
    // Four fins at 45, 135, 225 and 315 degrees about z, all bound to the spinning fins joint.
    for (int i = 0; i < 4; i++) {
        b.Push().Translate(0, -0.3f, 2.3f).RotateZ(45.0f + 90.0f * float(i));
        kArtFin(b, "grey", 0.9f, 0.9f, 0.5f, -0.2f, 0.06f);
        b.Pop();
    }
    b.SetJoint(goblin);
    kArtPerson g;
    g.skin = "green_light";
    g.shirt = "brown";
    g.hat = "purple";
    g.hair = "ink";
    // The 1.4 scale stays in force through the torso, the head and the ears; the inner Push only
    // raises the head by 0.72.
    b.Push().Translate(0, 0.5f, 0.2f).RotateY(180.0f).Scale(1.4f, 1.4f, 1.4f);
    kArtTorso(b, g, 0.9f);
    b.Push().Translate(0, 0.72f, 0);
    kArtHead(b, g, 0.28f, false);
    // Long ears.
    for (int side = -1; side <= 1; side += 2) {
        // side -1 and 1 lean the two ears 70 degrees out, in mirror image.
        b.Push().Translate(float(side) * 0.28f, 0.05f, 0).RotateZ(float(side) * -70.0f);
        kArtSpike(b, "green_light", 0.08f, 0.35f);
        b.Pop();
    }
    b.Pop();
    b.Pop();
    b.SetJoint(arm);
    b.Push().Translate(0.3f, 1.0f, 0.0f).RotateX(-60.0f);
    kArtArmPart(b, g, 0.7f, 0.17f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Peaks, rig, b);
}

void Turbine(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    // The fan faces the side, where it shows.
    const int fan = rig.Add("fan", 0, vector3(-1.6f, 0.2f, 0.4f), M::Spin, AxisX, 5.0f);
    const int guns = rig.Add("guns", 0, vector3(0, -1.6f, -1.0f), M::Gun, AxisZ * -1.0f, 0.3f);
    // The barrels start at z -1.0 and, at 2.6 long, end at -3.6. The muzzle sits just ahead, at
    // -3.8.
    rig.Add("muzzle", guns, vector3(0, -1.6f, -3.8f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // The body, and the turbine's ring on its side.
    kArtHull(b, "blue", 3.8f, -3.6f, { { 0.0f, 0.6f }, { 0.25f, 1.4f }, { 0.7f, 1.5f }, { 0.9f, 1.0f }, { 1.0f, 0.3f } }, 1.0f, 0.9f, 14);
    // RotateZ(90) turns the ring and its dark disc to face sideways, along x, the axis the fan
    // joint spins about.
    b.Push().Translate(-1.5f, 0.2f, 0.4f).RotateZ(90.0f);
    kArtPaint(b, "steel");
    b.Torus(2.1f, 0.42f, 24, 8);
    kArtPaint(b, "ink");
    b.Cylinder(1.9f, 1.9f, 0.5f, 20);
    b.Pop();
    kArtPaint(b, "glow_orange");
    // The glow sits at the tail, z 3.85, just past the hull's end at 3.8.
    b.Push().Translate(0, 0, 3.85f).RotateX(90.0f);
    b.Cylinder(0.55f, 0.55f, 0.1f, 12);
    b.Pop();
    for (int side = 0; side < 2; side++) {
        // side 0 is mirrored by Scale(-1, 1, 1), so one kArtWing call gives both wings.
        b.Push().Translate(side ? 1.5f : -1.5f, -0.4f, 1.8f).Scale(side ? 1.0f : -1.0f, 1, 1);
        kArtWing(b, "steel_light", 1.4f, 1.8f, 0.9f, 0.5f, 0.15f);
        b.Pop();
    }
    b.Push().Translate(0, 1.2f, 2.6f);
    kArtFin(b, "red", 1.5f, 1.6f, 0.7f, 0.6f, 0.14f);
    b.Pop();
    kArtPaint(b, "glass_dark");
    b.Push().Translate(0, 1.25f, -1.4f).Scale(0.55f, 0.45f, 0.9f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    b.SetJoint(fan);
    // The fan sits at x -1.85, beside the ring's centre at -1.5, and RotateY(90) turns it to face
    // along x.
    b.Push().Translate(-1.85f, 0.2f, 0.4f).RotateY(90.0f);
    kArtPropeller(b, "steel_light", "red", 8, 1.8f, 0.45f);
    b.Pop();
    b.SetJoint(guns);
    for (int side = -1; side <= 1; side += 2) {
        b.Push().Translate(float(side) * 0.8f, -1.6f, -1.0f);
        ForwardGun(b, "steel_dark", 0.14f, 2.6f);
        b.Pop();
    }
    kArtCharacter(files, r, kArtWorld::Peaks, rig, b);
}

//--- the citadel -----------------------------------------------------------------
void Bike(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Ground, SizeOf(r), -1.0f);
    // Both wheels spin about x with the same amount. The rider carries the arm and the arm carries
    // the muzzle, so the shot follows both the turn and the aim.
    const int front = rig.Add("wheel_front", 0, vector3(0, -1.2f, -2.0f), M::Spin, AxisX, -2.5f);
    const int back = rig.Add("wheel_back", 0, vector3(0, -1.2f, 2.0f), M::Spin, AxisX, -2.5f);
    const int rider = rig.Add("rider", 0, vector3(0, 0.3f, 0.4f), M::Head, AxisY, 10.0f);
    const int arm = rig.Add("arm", rider, vector3(0.35f, 1.2f, 0.3f), M::Arm, AxisX, 70.0f);
    rig.Add("muzzle", arm, vector3(0.35f, 1.0f, -1.2f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // Frame, tank, engine, forks, exhaust.
    kArtBox(b, "red_dark", 0, -0.5f, 0.2f, 0.5f, 0.5f, 2.6f);
    kArtPaint(b, "red");
    b.Push().Translate(0, -0.1f, -0.4f).Scale(0.45f, 0.35f, 0.9f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    kArtBox(b, "iron", 0, -0.85f, 0.3f, 0.7f, 0.6f, 1.0f);
    kArtPaint(b, "steel_light");
    b.Push().Translate(0, -0.55f, -1.7f).RotateX(-25.0f);
    b.Box(0.3f, 1.5f, 0.12f);
    b.Pop();
    b.Push().Translate(0.45f, -1.0f, 1.4f).RotateX(95.0f);
    b.Cylinder(0.12f, 0.15f, 1.6f, 8);
    b.Pop();
    kArtBox(b, "steel_dark", 0, 0.25f, -1.3f, 1.2f, 0.08f, 0.08f);
    b.SetJoint(front);
    b.Push().Translate(0, -1.2f, -2.0f);
    kArtWheel(b, 0.8f, 0.35f);
    b.Pop();
    b.SetJoint(back);
    b.Push().Translate(0, -1.2f, 2.0f);
    kArtWheel(b, 0.8f, 0.45f);
    b.Pop();
    b.SetJoint(rider);
    kArtPerson p;
    p.shirt = "leather";
    p.trousers = "ink";
    p.hat = "ink";
    // RotateY(180) turns the rider to face -z, then RotateX(20) tilts him. The head's inner Push
    // rides on that tilt.
    b.Push().Translate(0, 0.0f, 0.4f).RotateY(180.0f).RotateX(20.0f);
    kArtTorso(b, p, 1.3f);
    b.Push().Translate(0, 0.95f, 0);
    kArtHead(b, p, 0.3f, true);
    b.Pop();
    b.Pop();
    b.SetJoint(arm);
    b.Push().Translate(0.35f, 1.2f, 0.3f).RotateX(-80.0f);
    kArtArmPart(b, p, 0.8f, 0.14f);
    // The gun is fixed to the end of the arm, 0.85 down its length, and turned back by
    // RotateX(90).
    b.Push().Translate(0, -0.85f, 0).RotateX(90.0f);
    ForwardGun(b, "steel_dark", 0.08f, 0.7f);
    b.Pop();
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Citadel, rig, b);
}

/// A propeller plane: fuselage, wings, tail; engines on the nose or the
/// wings; skulls painted on the sides.
struct PlaneLook
{
    // The fuselage's length. Plane centres it, so the nose is at -length / 2.
    float length;
    // The length of the main wings, handed to kArtWing.
    float span;
    // 1 gives one propeller and a round cowling on the nose. The other value used, 2, gives a
    // propeller and a nacelle under each wing.
    int engines;
    // Adds the glass turret with its rearward barrel, a gondola under the belly and twin tail
    // fins.
    bool rearGunner;
    // Palette colour names: body and fins, then wings, then cowlings.
    const char* body;
    const char* wing;
    const char* cowling;
};

void Plane(kArtFiles& files, const kArtResource& r, const PlaneLook& look)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    // PlaneG4's 6.4 gives half = 3.2, which puts its one propeller at z -3.3 and its muzzle at
    // -3.8.
    const float half = look.length * 0.5f;
    std::vector<int> props;
    if (look.engines == 1) {
        props.push_back(rig.Add("prop", 0, vector3(0, 0, -half - 0.1f), M::Spin, AxisZ, 7.0f));
    } else {
        for (int side = -1; side <= 1; side += 2) {
            // The twin propellers sit at x ±1.6, z -1.9. The nacelle drawn at z -0.6 reaches 1.3
            // forward, to exactly that point.
            props.push_back(rig.Add(side < 0 ? "prop_left" : "prop_right", 0, vector3(float(side) * 1.6f, -0.2f, -1.9f),
                                    M::Spin, AxisZ, 7.0f));
        }
    }
    // -1 marks a plane with no turret, and is tested before the turret is drawn.
    const int turret = look.rearGunner ? rig.Add("turret", 0, vector3(0, 0.9f, 1.0f), M::Head, AxisY, 35.0f) : -1;
    const int guns = rig.Add("guns", 0, vector3(0, -0.3f, -1.0f), M::Gun, AxisZ * -1.0f, 0.2f);
    rig.Add("muzzle", guns, vector3(0, -0.3f, -half - 0.6f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    // The hull runs from half to -half, so its nose is at -half, just behind the single propeller.
    kArtHull(b, look.body, half, -half,
             { { 0.0f, 0.15f }, { 0.3f, 0.55f }, { 0.75f, 0.75f }, { 0.92f, 0.65f }, { 1.0f, 0.45f } }, 0.9f, 1.0f, 12);
    kArtPaint(b, "glass_dark");
    b.Push().Translate(0, 0.55f, -0.6f).Scale(0.4f, 0.35f, 0.8f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    for (int side = 0; side < 2; side++) {
        b.Push().Translate(side ? 0.4f : -0.4f, -0.2f, -0.6f).Scale(side ? 1.0f : -1.0f, 1, 1);
        kArtWing(b, look.wing, look.span, 1.5f, 0.8f, 0.3f, 0.14f);
        b.Pop();
        b.Push().Translate(side ? 0.2f : -0.2f, 0.1f, half - 0.5f).Scale(side ? 1.0f : -1.0f, 1, 1);
        kArtWing(b, look.wing, 1.2f, 0.8f, 0.4f, 0.2f, 0.08f);
        b.Pop();
        // A skull on each side: a pale disc with dark eyes.
        const float x = side ? 0.62f : -0.62f;
        // The skull is a pale disc at x ±0.62, flattened against the side by Scale(0.1, 1, 1). The
        // eyes sit a little further out, at 1.08 × x, so they show on the disc, 0.11 either side
        // of z 0.9.
        kArtPaint(b, "white");
        b.Push().Translate(x, 0.05f, 0.9f).Scale(0.1f, 1, 1);
        b.Sphere(0.32f, 4, 8);
        b.Pop();
        for (int eye = -1; eye <= 1; eye += 2) {
            kArtPaint(b, "ink");
            b.Push().Translate(x * 1.08f, 0.12f, 0.9f + float(eye) * 0.11f).Scale(0.1f, 1, 1);
            b.Sphere(0.08f, 3, 6);
            b.Pop();
        }
    }
    b.Push().Translate(0, 0.3f, half - 0.45f);
    kArtFin(b, look.body, 1.1f, 0.9f, 0.45f, 0.35f, 0.08f);
    b.Pop();
    // Two engines get wing nacelles. Anything else gets the round cowling on the nose instead.
    if (look.engines == 2) {
        for (int side = -1; side <= 1; side += 2) {
            b.Push().Translate(float(side) * 1.6f, -0.2f, -0.6f);
            kArtHull(b, look.cowling, 0.9f, -1.3f, { { 0.0f, 0.2f }, { 0.4f, 0.45f }, { 1.0f, 0.38f } }, 1.0f, 1.0f, 10);
            b.Pop();
        }
    } else {
        // A round engine cowling on the nose.
        kArtPaint(b, look.cowling);
        b.Push().Translate(0, 0, -half + 0.25f).RotateX(90.0f);
        b.Cylinder(0.62f, 0.5f, 0.6f, 12);
        b.Pop();
    }
    if (look.rearGunner) {
        // A gondola under the belly and twin tail fins.
        kArtBox(b, look.cowling, 0, -0.75f, 0.0f, 0.7f, 0.45f, 2.2f);
        for (int side = -1; side <= 1; side += 2) {
            b.Push().Translate(float(side) * 1.2f, 0.1f, half - 0.4f);
            kArtFin(b, look.body, 1.0f, 0.8f, 0.5f, 0.25f, 0.08f);
            b.Pop();
        }
    }
    if (turret >= 0) {
        b.SetJoint(turret);
        kArtPaint(b, "glass");
        b.Push().Translate(0, 0.85f, 1.0f);
        b.Sphere(0.45f, 6, 10);
        b.Pop();
        b.Push().Translate(0, 0.95f, 1.3f);
        kArtBarrel(b, "steel_dark", 0.07f, 1.0f);
        b.Pop();
    }
    for (size_t i = 0; i < props.size(); i++) {
        b.SetJoint(props[i]);
        // Each propeller is drawn at its joint's own pivot, read back from the rig, so the mesh
        // and the spin axis cannot drift apart. For example, PlaneG5a's right propeller is at
        // (1.6, -0.2, -1.9).
        const vector3 at = rig.Joints()[size_t(props[i])].pivot;
        b.Push().Translate(at.x, at.y, at.z);
        kArtPropeller(b, "grey_dark", "red", 3, look.engines == 1 ? 1.1f : 0.8f, 0.22f);
        b.Pop();
    }
    b.SetJoint(guns);
    for (int side = -1; side <= 1; side += 2) {
        b.Push().Translate(float(side) * 1.1f, -0.3f, -1.0f);
        ForwardGun(b, "steel_dark", 0.06f, 1.2f);
        b.Pop();
    }
    kArtCharacter(files, r, kArtWorld::Citadel, rig, b);
}

void PlaneG4(kArtFiles& files, const kArtResource& r)
{
    // The look's values in field order: 6.4 long, 2.2 span, one engine, no rear gunner, olive body
    // and wings, red cowling.
    Plane(files, r, { 6.4f, 2.2f, 1, false, "olive", "olive", "red" });
}

void PlaneG5a(kArtFiles& files, const kArtResource& r)
{
    Plane(files, r, { 7.4f, 2.7f, 2, false, "steel_dark", "steel", "yellow" });
}

void PlaneG5b(kArtFiles& files, const kArtResource& r)
{
    // The only look with a rear gunner, and the longest at 8.4.
    Plane(files, r, { 8.4f, 2.7f, 2, true, "rust", "brown", "iron" });
}

void Superplane(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    const int guns = rig.Add("guns", 0, vector3(0, -0.6f, -2.0f), M::Gun, AxisZ * -1.0f, 0.3f);
    const int flaps = rig.Add("flaps", 0, vector3(0, 0, 3.5f), M::Sway, AxisX, 6.0f);
    // The barrels start at z -2.0 and, at 3.8 long, end at -5.8. The muzzle is a little further
    // out, at -6.2.
    rig.Add("muzzle", guns, vector3(0, -0.6f, -6.2f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    kArtHull(b, "steel_light", 5.6f, -5.9f, { { 0.0f, 0.7f }, { 0.2f, 0.95f }, { 0.6f, 0.9f }, { 0.85f, 0.5f }, { 1.0f, 0.0f } }, 0.85f, 0.9f, 14);
    kArtPaint(b, "glass_dark");
    b.Push().Translate(0, 0.75f, -2.2f).Scale(0.55f, 0.45f, 1.4f);
    b.Sphere(1.0f, 6, 10);
    b.Pop();
    kArtPaint(b, "glow_orange");
    // The exhaust glow is a thin disc at z 5.62, just behind the hull's tail at 5.6.
    b.Push().Translate(0, 0, 5.62f).RotateX(90.0f);
    b.Cylinder(0.55f, 0.55f, 0.06f, 12);
    b.Pop();
    kArtPaint(b, "red");
    b.Push().Translate(0, 0, -4.5f).RotateX(90.0f);
    b.Torus(0.55f, 0.06f, 16, 5);
    b.Pop();
    for (int side = 0; side < 2; side++) {
        b.Push().Translate(side ? 0.6f : -0.6f, -0.3f, 1.2f).Scale(side ? 1.0f : -1.0f, 1, 1);
        kArtWing(b, "steel", 3.2f, 4.5f, 1.0f, 2.0f, 0.16f);
        b.Pop();
    }
    b.Push().Translate(0, 0.6f, 3.8f);
    kArtFin(b, "red_dark", 1.9f, 2.4f, 0.8f, 1.2f, 0.14f);
    b.Pop();
    // The tailplanes bind to the flaps joint, which sways about x at z 3.5.
    b.SetJoint(flaps);
    for (int side = 0; side < 2; side++) {
        b.Push().Translate(side ? 0.4f : -0.4f, -0.1f, 4.6f).Scale(side ? 1.0f : -1.0f, 1, 1);
        kArtWing(b, "steel", 1.6f, 1.2f, 0.5f, 0.5f, 0.1f);
        b.Pop();
    }
    b.SetJoint(guns);
    for (int side = -1; side <= 1; side += 2) {
        b.Push().Translate(float(side) * 0.7f, -0.6f, -2.0f);
        ForwardGun(b, "steel_dark", 0.1f, 3.8f);
        b.Pop();
    }
    rig.SetHeavy(true);
    kArtCharacter(files, r, kArtWorld::Citadel, rig, b);
}

void Megaplane(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, SizeOf(r), -1.0f);
    std::vector<int> props;
    // Bit 0 of i picks the side, x ±5, and bit 1 the pair: z -5.6 for i = 0 and 1, and 2.5 for i =
    // 2 and 3.
    for (int i = 0; i < 4; i++) {
        props.push_back(rig.Add("prop" + std::to_string(i), 0,
                                vector3((i & 1) ? 5.0f : -5.0f, -0.6f, (i & 2) ? 2.5f : -5.6f), M::Spin, AxisZ, 6.0f));
    }
    const int cannon = rig.Add("cannon", 0, vector3(0, 2.0f, -2.0f), M::Gun, AxisZ * -1.0f, 0.5f);
    rig.Add("muzzle", cannon, vector3(0, 2.2f, -7.8f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    kArtSpanTile(b, kArtTile::Rivets);
    b.SetSmooth(false);
    b.Push().Translate(0, 0, 0);
    b.Frustum(5.0f, 3.0f, 14.0f, 0.8f, 0.85f);
    b.Pop();
    b.SetSmooth(true);
    kArtBox(b, "rust", 0, -1.6f, 0, 5.4f, 0.4f, 14.4f);
    kArtBox(b, "yellow", 0, 1.55f, -6.0f, 4.2f, 0.1f, 0.5f);
    for (int i = 0; i < 4; i++) {
        // The nacelles sit at z -3.6 and 4.5 and each reaches 2.0 forward, to -5.6 and 2.5, which
        // are the propellers' z. A box at 0.75 × x = ±3.75 joins each nacelle to the body.
        const float x = (i & 1) ? 5.0f : -5.0f, z = (i & 2) ? 4.5f : -3.6f;
        kArtBox(b, "steel_dark", x * 0.75f, -0.6f, z, 2.6f, 0.35f, 1.6f);
        b.Push().Translate(x, -0.6f, z);
        kArtHull(b, "iron", 1.8f, -2.0f, { { 0.0f, 0.3f }, { 0.3f, 0.7f }, { 1.0f, 0.5f } }, 1.0f, 1.0f, 10);
        b.Pop();
    }
    kArtBox(b, "iron", 0, 2.3f, 3.0f, 2.4f, 1.6f, 3.0f);
    kArtPaint(b, "glow_yellow");
    b.Push().Translate(0, 2.6f, 1.45f);
    b.Box(1.8f, 0.4f, 0.1f);
    b.Pop();
    for (int i = 0; i < 3; i++) {
        kArtBox(b, "steel_dark", 0, 1.8f, -1.0f + 2.0f * float(i), 0.3f, 0.8f, 0.3f);
    }
    for (int i = 0; i < 4; i++) {
        b.SetJoint(props[size_t(i)]);
        const vector3 at = rig.Joints()[size_t(props[size_t(i)])].pivot;
        b.Push().Translate(at.x, at.y, at.z);
        kArtPropeller(b, "grey_dark", "yellow", 4, 1.4f, 0.35f);
        b.Pop();
    }
    b.SetJoint(cannon);
    b.Push().Translate(0, 2.0f, -2.0f);
    kArtPaint(b, "iron");
    b.Sphere(1.0f, 6, 10);
    // This Translate inside the same Push moves the barrel 0.2 up and 0.5 forward of the sphere.
    // From z -2.5, the 5.0-long barrel reaches -7.5, and the muzzle is at -7.8.
    b.Translate(0, 0.2f, -0.5f);
    ForwardGun(b, "steel_dark", 0.3f, 5.0f);
    b.Pop();
    rig.SetHeavy(true);
    kArtCharacter(files, r, kArtWorld::Citadel, rig, b);
}

void Blockbot(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Ground, SizeOf(r), -1.0f);
    // The body is the parent of the head, zapper and claw, so they follow its sway. The legs hang
    // from the root and do not.
    const int body = rig.Add("body", 0, vector3(0, 0.5f, 0), M::Sway, AxisX, 3.0f);
    const int head = rig.Add("head", body, vector3(0, 2.6f, 0), M::Head, AxisY, 25.0f);
    // Legs a little apart along the way it walks, so that both show.
    const int legL = rig.Add("leg_left", 0, vector3(-0.9f, -1.2f, -0.7f), M::Flap, AxisX, 18.0f);
    // The legs get opposite amounts, 18 and -18, so they swing in turn.
    const int legR = rig.Add("leg_right", 0, vector3(0.9f, -1.2f, 0.7f), M::Flap, AxisX, -18.0f);
    const int zapper = rig.Add("zapper", body, vector3(-2.0f, 1.4f, 0), M::Arm, AxisX, 75.0f);
    const int claw = rig.Add("claw", body, vector3(2.0f, 1.4f, 0), M::Arm, AxisX, 30.0f);
    // The zapper's parts step down from its shoulder at y 1.4, by 0.7 and then by 0.95, so the
    // glowing ball sits at y -0.25. The muzzle at y -0.2 is on that ball.
    rig.Add("muzzle", zapper, vector3(-2.0f, -0.2f, -0.3f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    b.SetJoint(body);
    kArtSpanTile(b, kArtTile::Rivets);
    b.SetSmooth(false);
    b.Push().Translate(0, 0.6f, 0);
    b.Box(3.4f, 3.2f, 3.0f);
    b.Pop();
    b.SetSmooth(true);
    // The 3.0-deep body's front face is at z -1.5. The stripe at -1.52 and the badge at -1.54 each
    // stand a step further forward than what lies under them, so they show.
    kArtBox(b, "yellow", 0, 1.4f, -1.52f, 2.6f, 0.3f, 0.05f);
    kArtBox(b, "ink", 0, 1.4f, -1.54f, 0.3f, 0.3f, 0.05f);
    kArtPaint(b, "glow_orange");
    b.Push().Translate(0, 0.1f, -1.52f);
    b.Box(1.2f, 0.8f, 0.06f);
    b.Pop();
    b.SetJoint(head);
    kArtBox(b, "iron", 0, 2.7f, 0, 1.8f, 1.2f, 1.6f);
    kArtPaint(b, "glow_red");
    b.Push().Translate(0, 2.75f, -0.82f);
    b.Box(1.4f, 0.28f, 0.05f);
    b.Pop();
    kArtBox(b, "steel", 0.6f, 3.6f, 0.3f, 0.08f, 0.8f, 0.08f);
    kArtPaint(b, "glow_red");
    b.Push().Translate(0.6f, 4.0f, 0.3f);
    b.Sphere(0.12f, 4, 6);
    b.Pop();
    for (int side = 0; side < 2; side++) {
        b.SetJoint(side ? legR : legL);
        // side picks the left leg at (-0.9, -0.7) or the right at (0.9, 0.7), the same x and z as
        // the leg joints' pivots. Each leg gets a foot 0.2 further forward.
        const float x = side ? 0.9f : -0.9f, z = side ? 0.7f : -0.7f;
        kArtBox(b, side ? "steel_dark" : "steel", x, -1.9f, z, 0.8f, 1.6f, 0.9f);
        kArtBox(b, "iron", x, -2.85f, z - 0.2f, 1.1f, 0.35f, 1.6f);
    }
    b.SetJoint(zapper);
    b.Push().Translate(-2.0f, 1.4f, 0);
    kArtPaint(b, "steel_dark");
    b.Sphere(0.45f, 5, 8);
    // Translates inside the open Push add up, so the forearm and the ball hang further and further
    // below the shoulder.
    b.Translate(0, -0.7f, 0);
    b.Box(0.5f, 1.4f, 0.5f);
    b.Translate(0, -0.95f, 0);
    kArtPaint(b, "glow_blue");
    b.Sphere(0.4f, 6, 10);
    kArtPaint(b, "steel");
    b.Torus(0.45f, 0.07f, 14, 5);
    b.Pop();
    b.SetJoint(claw);
    b.Push().Translate(2.0f, 1.4f, 0);
    kArtPaint(b, "steel_dark");
    b.Sphere(0.45f, 5, 8);
    b.Translate(0, -0.8f, 0);
    b.Box(0.5f, 1.4f, 0.5f);
    kArtBox(b, "steel", 0.15f, -0.95f, -0.15f, 0.15f, 0.6f, 0.15f);
    kArtBox(b, "steel", -0.15f, -0.95f, 0.15f, 0.15f, 0.6f, 0.15f);
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Citadel, rig, b);
}

//--- turrets ---------------------------------------------------------------------
/// The base every turret stands on: a plate with bolts.
void TurretBase(kMeshBuilder& b, float size)
{
    kArtPaint(b, "iron");
    // The plate is set by size: with size 4 it sits at y -1.8 with radii 1.8 and 2.0, 0.48 thick.
    b.Push().Translate(0, -size * 0.45f, 0);
    b.Cylinder(size * 0.45f, size * 0.5f, size * 0.12f, 12);
    b.Pop();
    for (int i = 0; i < 6; i++) {
        // Six bolts at 60-degree steps, each 0.4 × size out from the centre.
        b.Push().RotateY(60.0f * float(i)).Translate(size * 0.4f, -size * 0.38f, 0);
        kArtPaint(b, "steel_light");
        b.Sphere(size * 0.04f, 3, 6);
        b.Pop();
    }
}

void Gatling(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Fixed, SizeOf(r), -1.0f);
    const int housing = rig.Add("housing", 0, vector3(0, 0, 0), M::Head, AxisY, 15.0f);
    // dir is unit length and tilted 30 degrees up from -z. It serves as the spin axis and also
    // places the muzzle: (0, 0.2, -0.4) + 2.0 × dir = (0, 1.2, -2.13), the tip of the 2.0-long
    // barrels.
    const vector3 dir(0, 0.5f, -0.866f);
    const int barrels = rig.Add("barrels", housing, vector3(0, 0.2f, -0.4f), M::Spin, dir, 5.0f);
    rig.Add("muzzle", barrels, vector3(0, 0.2f, -0.4f) + dir * 2.0f);
    kMeshBuilder b(kMeshBuilder::Skinned);
    TurretBase(b, 4.0f);
    b.SetJoint(housing);
    kArtPaint(b, "olive");
    b.Push().Translate(0, -0.9f, 0);
    b.Cylinder(0.5f, 0.6f, 1.2f, 10);
    b.Pop();
    kArtPaint(b, "olive");
    b.Push().Translate(0, 0.1f, 0.2f).Scale(1.0f, 0.8f, 1.2f);
    b.Sphere(0.8f, 6, 10);
    b.Pop();
    kArtBox(b, "yellow", 0, 0.2f, 0.95f, 0.9f, 0.25f, 0.1f);
    b.SetJoint(barrels);
    // RotateX(30).RotateY(180) lines the barrels up with dir. Six barrels at 60-degree steps, 0.22
    // from that axis, ring it so that the spin turns the whole cluster.
    b.Push().Translate(0, 0.2f, -0.4f).RotateX(30.0f).RotateY(180.0f);
    for (int i = 0; i < 6; i++) {
        b.Push().RotateZ(60.0f * float(i)).Translate(0.22f, 0, 0);
        kArtBarrel(b, "steel_dark", 0.07f, 2.0f);
        b.Pop();
    }
    kArtPaint(b, "steel");
    // A steel collar holds the barrels together 1.4 along their length.
    b.Push().Translate(0, 0, 1.4f).RotateX(90.0f);
    b.Cylinder(0.35f, 0.35f, 0.15f, 10);
    b.Pop();
    b.Pop();
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

void Launcher(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Fixed, SizeOf(r), -1.0f);
    // The hatch's pivot is at the lid's back edge: the lid is drawn at z 1.1 and is 1.2 deep, so
    // it reaches z 1.7.
    const int lid = rig.Add("hatch", 0, vector3(0, -0.05f, 1.7f), M::Hatch, AxisX, -75.0f);
    // The tube's axis (0, 0.7, -0.7) points 45 degrees up from -z. The muzzle lies about 1.35
    // along it from the pivot, at (0, 0.95, -1.15).
    const int tube = rig.Add("tube", 0, vector3(0, 0.0f, -0.2f), M::Gun, vector3(0, 0.7f, -0.7f), 0.4f);
    rig.Add("muzzle", tube, vector3(0, 0.95f, -1.15f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    TurretBase(b, 5.0f);
    kArtSpanTile(b, kArtTile::Plates);
    b.SetSmooth(false);
    b.Push().Translate(0, -1.1f, 0.3f);
    b.Frustum(3.4f, 2.0f, 3.2f, 0.85f, 0.75f);
    b.Pop();
    b.SetSmooth(true);
    // Warning stripes along the front.
    for (int i = 0; i < 5; i++) {
        // Five stripes alternate yellow and ink from x -1.2 to 1.2 in steps of 0.6, each leaned 30
        // degrees.
        kArtPaint(b, i % 2 ? "ink" : "yellow");
        b.Push().Translate(-1.2f + 0.6f * float(i), -1.6f, -1.3f).RotateZ(30.0f);
        b.Box(0.35f, 0.7f, 0.1f);
        b.Pop();
    }
    b.SetJoint(tube);
    // The shell tube rises through the roof, a shell in its mouth.
    b.Push().Translate(0, 0.0f, -0.2f).RotateX(-45.0f);
    // The RotateX(-45) in the open Push lays the tube along its joint's axis, and places the ink
    // ring and the red shell 1.3 and 1.2 along it.
    kArtPaint(b, "iron");
    b.Cylinder(0.55f, 0.6f, 2.6f, 12);
    kArtPaint(b, "ink");
    b.Push().Translate(0, 1.3f, 0);
    b.Torus(0.55f, 0.1f, 12, 5);
    b.Pop();
    kArtPaint(b, "red");
    b.Push().Translate(0, 1.2f, 0);
    b.Sphere(0.4f, 5, 8);
    b.Pop();
    b.Pop();
    b.SetJoint(lid);
    kArtPaint(b, "steel_dark");
    b.Push().Translate(0, -0.05f, 1.1f);
    b.Box(2.6f, 0.15f, 1.2f);
    b.Pop();
    kArtBox(b, "yellow", 0, 0.05f, 1.1f, 1.0f, 0.05f, 0.6f);
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

void Wumme(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Fixed, SizeOf(r), -1.0f);
    const int dome = rig.Add("dome", 0, vector3(0, -1.0f, 0), M::Head, AxisY, 10.0f);
    // The axis (0, 0.35, -0.94) is about 20 degrees up from -z. The muzzle is the pivot (0, 0.2,
    // -1.2) plus about 3.2 along that axis, (0, 1.4, -4.2), the end of the 3.2-long barrel.
    const int barrel = rig.Add("barrel", dome, vector3(0, 0.2f, -1.2f), M::Gun, vector3(0, 0.35f, -0.94f), 0.6f);
    rig.Add("muzzle", barrel, vector3(0, 1.4f, -4.2f));
    kMeshBuilder b(kMeshBuilder::Skinned);
    TurretBase(b, 6.0f);
    b.SetJoint(dome);
    kArtPaint(b, "steel_dark");
    b.Push().Translate(0, -1.7f, 0);
    // The profile gives (radius, height) from the top, at radius 0 and height 3.0, out to radius
    // 2.7 at height 0. Lowered by 1.7, the dome spans y -1.7 to 1.3.
    b.Lathe({ { 0.0f, 3.0f }, { 1.2f, 2.8f }, { 2.2f, 2.0f }, { 2.6f, 1.0f }, { 2.7f, 0.0f } }, 16);
    b.Pop();
    kArtPaint(b, "red_dark");
    b.Push().Translate(0, -0.7f, 0);
    b.Torus(2.65f, 0.1f, 24, 5);
    b.Pop();
    b.SetJoint(barrel);
    // RotateX(-20).RotateY(180) lines the breech and barrel up with the joint's axis. The breech
    // cylinder is set 0.3 along that axis.
    b.Push().Translate(0, 0.2f, -1.2f).RotateX(-20.0f).RotateY(180.0f);
    kArtPaint(b, "iron");
    b.Push().Translate(0, 0, 0.3f).RotateX(90.0f);
    b.Cylinder(0.8f, 0.8f, 1.0f, 12);
    b.Pop();
    kArtBarrel(b, "grey_dark", 0.38f, 3.2f);
    b.Pop();
    rig.SetHeavy(true);
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

//--- thunder clouds ------------------------------------------------------------
/// Clouds are puffs of cloud grey; the second frame glows inside, the
/// third shoots a bolt, the fourth fades.
void Cloud(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    // Names end in "_<kind>_0<frame>_", so size - 5 is the kind letter and size - 2 the frame
    // digit. For example, "..._b_03_" gives kind 'b' and frame 2.
    const char kind = name[name.size() - 5];
    const int frame = name[name.size() - 2] - '1';
    // Kinds 'a' and 'c' share the grey_dark belly; only 'b' is purple.
    const char* body = kind == 'a' ? "cloud_dark" : (kind == 'b' ? "purple_dark" : "ink");
    const char* belly = kind == 'a' ? "grey_dark" : (kind == 'b' ? "purple" : "grey_dark");
    // Wide, or tall, or in between.
    const float wide = kind == 'b' ? 1.25f : (kind == 'c' ? 0.8f : 1.0f);
    const float tall = kind == 'c' ? 1.35f : (kind == 'b' ? 0.8f : 1.0f);
    // A plain builder, not Skinned, because clouds have no rig.
    kMeshBuilder b;
    for (int i = 0; i < 11; i++) {
        // The noise inputs depend only on the puff index and on the kind letter's character code,
        // never on the frame. All four frames of a kind therefore get the same puff inputs.
        const float u = kNoise(float(i) * 1.7f, float(kind), 3);
        const float v = kNoise(float(i) * 2.3f, float(kind) + 5.0f, 3);
        const float x = (kNoise(float(i) * 3.1f, 1.0f, 7) - 0.5f) * 6.0f;
        // The eleven puffs spread along z from -7 × wide to 7 × wide.
        const float z = (float(i) / 10.0f - 0.5f) * 14.0f * wide;
        // Every third puff (i = 0, 3, 6 and 9) is lifted 1 unit; tall stretches the noise part of
        // the height.
        const float y = (v - 0.3f) * 3.0f * tall + (i % 3 == 0 ? 1.0f : 0.0f);
        // The end puffs are smaller: the factor is 1 for the middle puff (i = 5) and 0.75 for i =
        // 0 and i = 10.
        const float radius = (2.2f + 1.6f * u) * (1.0f - 0.25f * std::fabs(float(i) / 10.0f - 0.5f) * 2.0f);
        // Puffs i = 1, 4 and 7 take the belly colour and the rest take the body colour.
        kArtPaint(b, i % 3 == 1 ? belly : body);
        b.Push().Translate(x, y, z).Scale(1.0f, 0.8f * tall, 1.0f);
        b.Sphere(radius, 6, 10);
        b.Pop();
    }
    // The puffs are group 0 and everything after NewGroup is group 1, the bolt's. The group opens
    // on every frame, though only frame 2 draws into it.
    b.NewGroup();
    if (frame == 2) {
        // The bolt: a zigzag below the cloud, glowing.
        kArtPaint(b, "glow_yellow");
        const std::vector<vector2> bolt = { { -0.7f, -2.3f }, { 0.0f, -2.3f }, { -0.6f, -4.5f }, { 1.1f, -1.8f },
                                            { 0.4f, -1.8f }, { 1.2f, 0.0f }, { 0.0f, 0.0f } };
        b.Push().Translate(-3.0f, -1.5f, -1.0f).RotateY(-90.0f).Scale(1.6f, 1.4f, 1.0f);
        b.Extrude(bolt, 0.3f);
        b.Pop();
    }
    // The root's box is taken from the builder after Finish, so it covers both the puffs and the
    // bolt.
    const kMeshData data = b.Finish();
    kObjectNode root = kArtRoot(r, b.Box());
    // The puffs shape draws group 0 of this resource's mesh file with the Peaks palette.
    kObjectNode& puffs = kArtShapeNode(root, "puffs", kArtShader::Static, kArtPaletteFile(kArtWorld::Peaks),
                                       kArtMeshFile(r.name), 0);
    // The glow for each frame is 0 for the first, 0.45 for the second, 0.3 for the third (the
    // bolt) and 0.12 for the fourth. It scales the light colour: kind 'b', frame 1 gives about
    // (0.25, 0.16, 0.32, 0.45).
    const float glow[4] = { 0.0f, 0.45f, 0.3f, 0.12f };
    const vector4 light = kind == 'b' ? vector4(0.55f, 0.35f, 0.7f, 1) : vector4(0.7f, 0.7f, 0.55f, 1);
    kArtMaterial(puffs, vector4(1, 1, 1, 1), light * glow[frame]);
    if (frame == 2) {
        // The bolt shape draws group 1 of the same mesh file, unlit.
        kObjectNode& bolt = kArtShapeNode(root, "bolt", kArtShader::Unlit, kArtPaletteFile(kArtWorld::Peaks),
                                          kArtMeshFile(r.name), 1);
        kArtMaterial(bolt, vector4(1, 1, 1, 1), vector4(1, 1, 0.6f, 1));
    }
    // Each frame gets a mesh file of its own, named from r.name.
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

} // namespace

void kAddEnemyBuilders(kArtBuilders& builders)
{
    // These keys must match the art list's names; kMakeArt stops and reports any key or listed
    // name that has no partner.
    builders["characters/luftmine"] = Luftmine;
    builders["characters/kraehe"] = Kraehe;
    builders["characters/ballon"] = Ballon;
    builders["characters/rotor"] = Rotor;
    builders["characters/gokart"] = Gokart;
    builders["characters/bombrider"] = Bombrider;
    builders["characters/turbine"] = Turbine;
    builders["characters/bike"] = Bike;
    builders["characters/plane_g4"] = PlaneG4;
    builders["characters/plane_g5a"] = PlaneG5a;
    builders["characters/plane_g5b"] = PlaneG5b;
    builders["characters/superplane"] = Superplane;
    builders["characters/megaplane"] = Megaplane;
    builders["characters/blockbot"] = Blockbot;
    builders["characters/turret_gatling"] = Gatling;
    builders["characters/turret_launcher"] = Launcher;
    builders["characters/turret_wumme"] = Wumme;
    // This makes twelve keys, three kinds by four frames, such as
    // "characters/cloud_thunder_b_03_". Cloud reads the kind and frame back out of the name by
    // position, so the key's shape and that arithmetic must change together.
    for (const char* kind : { "a", "b", "c" }) {
        for (const char* frame : { "1", "2", "3", "4" }) {
            builders[std::string("characters/cloud_thunder_") + kind + "_0" + frame + "_"] = Cloud;
        }
    }
}
