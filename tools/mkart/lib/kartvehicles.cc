// The player's rotor-kites (a class each: the red wooden beginner's, the
// slim yellow sprinter, the heavy silver bomber), their wrecks, the kite
// turned to stone, the damage overlays and the three riders.
#include "kartbuilders.h"
#include "kartmodel.h"
#include "kartparts.h"
#include "karteffectkit.h"

#include <cmath>

namespace
{

// The three kite classes; ClassOf picks one from a resource name, and the colour, blade count and
// size choices in Kite branch on it.
enum KiteClass
{
    Beginner,
    Sprinter,
    Bomber,
};

/// Colours of a kite: the class's, or stone.
struct KiteLook
{
    // The class whose colours the accessors below pick; the stone kite uses Beginner.
    KiteClass kind;
    // When set, C maps each colour name to one of three stone shades, so the whole kite reads as
    // one petrified piece.
    bool stone;

    // Returns the name unchanged for a normal kite; for stone it looks the name up in the common
    // palette and picks a shade by weighted brightness.
    const char* C(const char* colour) const
    {
        if (!this->stone) {
            return colour;
        }
        // Dark colours become dark stone, light ones light stone.
        const kRgba c = kArtColour(kArtWorld::Common, colour);
        // A weighted sum of the channels; a grey of 0.5 in each channel gives 0.3·0.5 + 0.55·0.5 +
        // 0.15·0.5 = 0.5.
        const float lum = 0.3f * c.r + 0.55f * c.g + 0.15f * c.b;
        // Below 0.3 gives stone_dark, 0.3 up to under 0.6 gives stone, and 0.6 or more gives
        // stone_light; the grey of 0.5 lands on stone. The results are string literals, so they
        // outlive the call.
        return lum < 0.3f ? "stone_dark" : (lum < 0.6f ? "stone" : "stone_light");
    }
    // Each accessor maps the class to a palette name and passes it through C, so stone shades
    // follow from the same choices a coloured kite uses.
    const char* Hull() const { return this->C(kind == Beginner ? "red" : (kind == Sprinter ? "yellow" : "steel")); }
    const char* Trim() const { return this->C(kind == Beginner ? "gold" : (kind == Sprinter ? "ink" : "red")); }
    const char* Dark() const { return this->C(kind == Beginner ? "red_dark" : (kind == Sprinter ? "orange" : "steel_dark")); }
    // Only two cases here: wood for the beginner, grey for both other classes.
    const char* Blade() const { return this->C(kind == Beginner ? "wood_light" : "grey_light"); }
    const char* Sail() const { return this->C(kind == Beginner ? "cloth_cream" : (kind == Sprinter ? "cloth_red" : "cloth_blue")); }
};

// Joint indices from kArtRig::Add, handed from KiteRig to Kite so each group of parts is bound to
// the joint that moves it.
struct KiteJoints
{
    // propLeft and propRight stay -1 unless the class is Bomber; Kite skips a side engine whose
    // joint is negative.
    int hull, rotor, prop, sail, muzzle, propLeft, propRight;
};

/// The joints of a kite; a wreck's parts are debris that fly apart.
KiteJoints KiteRig(kArtRig& rig, KiteClass kind, bool wreck)
{
    using M = kArtMotion;
    KiteJoints j;
    // In a wreck every joint except the muzzle becomes Debris, and the axis and number that follow
    // switch to the wreck's values.
    j.hull = rig.Add("hull", 0, vector3(0, -1.0f, 0), wreck ? M::Debris : M::Fixed, vector3(0, -0.4f, 0.3f), 0.8f);
    j.rotor = rig.Add("rotor", 0, vector3(0, 1.35f, 0), wreck ? M::Debris : M::Spin, vector3(0.3f, 1, 0.1f),
                      wreck ? 5.0f : 3.0f);
    j.prop = rig.Add("prop", 0, vector3(0, -0.85f, -3.45f), wreck ? M::Debris : M::Spin, vector3(0.1f, 0.3f, -1),
                     wreck ? 3.0f : 6.0f);
    j.sail = rig.Add("sail", 0, vector3(0, -0.5f, -1.9f), wreck ? M::Debris : M::Sway, vector3(wreck ? -0.5f : 0.0f, wreck ? 0.8f : 1.0f, -0.6f),
                     wreck ? 3.5f : 4.0f);
    // The muzzle is a child of the hull and keeps the Gun motion even in a wreck.
    j.muzzle = rig.Add("muzzle", j.hull, vector3(0, -0.8f, 3.75f), M::Gun, vector3(0, 0, 1), 0.15f);
    // Both side engines are marked absent before the class check, so non-bombers return -1 for
    // them.
    j.propLeft = j.propRight = -1;
    if (kind == Bomber) {
        j.propLeft = rig.Add("prop_left", j.hull, vector3(-1.55f, -0.9f, -0.6f), wreck ? M::Debris : M::Spin,
                             vector3(-1, 0.2f, -0.3f), wreck ? 2.5f : 7.0f);
        j.propRight = rig.Add("prop_right", j.hull, vector3(1.55f, -0.9f, -0.6f), wreck ? M::Debris : M::Spin,
                              vector3(1, 0.2f, -0.3f), wreck ? 2.5f : 7.0f);
    }
    return j;
}

// Fills the builder with the whole kite, calling SetJoint before each group so the geometry after
// it is bound to that joint. Every Push is matched by a Pop, so each group starts from the same
// frame; the rotor, for example, is drawn at y 1.35, the point where KiteRig puts its joint.
void Kite(kMeshBuilder& b, const KiteLook& look, const KiteJoints& j)
{
    const KiteClass k = look.kind;
    b.SetJoint(j.hull);
    // The hull: a boat for the beginner, a pointed shell for the sprinter,
    // a wide armoured tub for the bomber.
    const float width = k == Sprinter ? 0.6f : (k == Bomber ? 0.95f : 0.75f);
    const float depth = k == Bomber ? 0.85f : 0.7f;
    // Outline profiles for kArtHull: the sprinter gets the five-point dart, the beginner and the
    // bomber the six-point boat.
    const std::vector<vector2> boat = { { 0.0f, 0.35f }, { 0.12f, 0.8f }, { 0.45f, 0.95f }, { 0.8f, 0.8f }, { 0.97f, 0.3f }, { 1.0f, 0.0f } };
    const std::vector<vector2> dart = { { 0.0f, 0.3f }, { 0.15f, 0.75f }, { 0.5f, 0.85f }, { 0.8f, 0.55f }, { 1.0f, 0.0f } };
    b.Push().Translate(0, -1.0f, 0);
    // The hull runs from z -3.3 to 3.7 for the sprinter and to 3.4 for the others.
    kArtHull(b, look.Hull(), -3.3f, k == Sprinter ? 3.7f : 3.4f, k == Sprinter ? dart : boat, width, depth, 14);
    // The deck closes the hull's top.
    if (k == Beginner && !look.stone) {
        // Deck material: planks for the beginner, rivets for the bomber, plates for the sprinter,
        // and plain stone paint for the stone kite.
        kArtSpanTile(b, kArtTile::Planks);
    } else if (!look.stone) {
        kArtSpanTile(b, k == Bomber ? kArtTile::Rivets : kArtTile::Plates);
    } else {
        kArtPaint(b, "stone");
    }
    // Smoothing is off only for the deck, stripes and keel, so those boxes keep hard edges; it is
    // turned back on before the hull transform is popped.
    b.SetSmooth(false);
    b.Push().Translate(0, 0.42f, 0.0f);
    // The deck is 1.6 times the hull width across, e.g. 0.96 for the sprinter's 0.6.
    b.Box(width * 1.6f, 0.12f, 5.6f);
    b.Pop();
    // Stripes along both sides and a keel.
    for (int side = -1; side <= 1; side += 2) {
        // side runs -1 then 1, so one stripe sits on each flank at x = ±0.96·width.
        kArtBox(b, look.Trim(), float(side) * width * 0.96f, 0.12f, 0.1f, 0.08f, 0.16f, 5.2f);
    }
    kArtBox(b, look.Dark(), 0, -0.62f, 0.1f, 0.18f, 0.18f, 5.6f);
    b.SetSmooth(true);
    // Pops the hull's downward shift, so the parts below are placed in the unshifted frame.
    b.Pop();
    if (k == Sprinter) {
        // A glass canopy over the front seats.
        kArtPaint(b, look.C("glass"));
        // A sphere squeezed to 0.55 by 0.45 by 1.0 forms the canopy's dome.
        b.Push().Translate(0, -0.45f, 1.2f).Scale(0.55f, 0.45f, 1.0f);
        b.Sphere(1.0f, 6, 12);
        b.Pop();
    }
    if (k == Bomber) {
        // The bomb bay and its bombs, armour plates, the side engines.
        kArtBox(b, look.C("iron"), 0, -1.75f, -0.3f, 1.2f, 0.35f, 2.4f);
        // Three bombs 0.7 apart along z, at -1.0, -0.3 and 0.4.
        for (int i = 0; i < 3; i++) {
            kArtPaint(b, look.C("ink"));
            b.Push().Translate(0, -1.95f, -1.0f + 0.7f * float(i)).Scale(0.7f, 0.7f, 1.2f);
            b.Sphere(0.3f, 5, 8);
            b.Pop();
        }
        for (int side = -1; side <= 1; side += 2) {
            kArtPaint(b, look.Dark());
            b.Push().Translate(float(side) * 1.25f, -0.9f, -0.2f);
            b.Box(0.5f, 0.18f, 0.6f);
            b.Pop();
            b.Push().Translate(float(side) * 1.55f, -0.9f, -0.1f);
            // Each side engine is a small hull of its own from z -0.5 to 0.6, at the same x of
            // ±1.55 as the prop_left and prop_right joints.
            kArtHull(b, look.Hull(), -0.5f, 0.6f, { { 0.0f, 0.15f }, { 0.3f, 0.28f }, { 1.0f, 0.2f } }, 1.0f, 1.0f, 10);
            b.Pop();
        }
    }
    // The bow's ornament and the gun below it.
    kArtPaint(b, look.C(k == Beginner ? "gold" : "steel_dark"));
    b.Push().Translate(0, -0.55f, k == Sprinter ? 3.55f : 3.25f).RotateX(60.0f);
    b.Cylinder(0.12f, 0.02f, 0.7f, 6);
    b.Pop();
    // Seats: rider 0 in the back, a step for rider 1, a perch for rider 2.
    kArtBox(b, look.C("brown"), 0, -0.55f, -1.5f, 0.7f, 0.15f, 0.6f);
    kArtBox(b, look.C("brown"), 0, -0.2f, -1.8f, 0.7f, 0.6f, 0.1f);
    kArtBox(b, look.C("wood"), -0.95f, -0.55f, 1.0f, 0.7f, 0.1f, 0.8f);
    kArtBox(b, look.C("steel_dark"), 0, -0.3f, 1.0f, 0.12f, 0.7f, 0.12f);
    kArtBox(b, look.C("brown"), 0, 0.05f, 1.0f, 0.6f, 0.12f, 0.5f);
    // The mast carries the rotor.
    kArtPaint(b, look.C(k == Beginner ? "wood" : "steel_dark"));
    b.Push().Translate(0, 0.35f, 0.0f);
    b.Cylinder(0.11f, 0.08f, 2.0f, 8);
    b.Pop();
    // The tail: a fin over the propeller's shaft.
    b.Push().Translate(0, -0.75f, -3.0f);
    kArtFin(b, look.Dark(), 1.3f, 1.1f, 0.5f, 0.5f, 0.1f);
    b.Pop();
    kArtPaint(b, look.C("steel_dark"));
    b.Push().Translate(0, -0.85f, -3.25f).RotateX(90.0f);
    b.Cylinder(0.1f, 0.1f, 0.5f, 8);
    b.Pop();

    // The barrel is bound to the muzzle joint, a child of the hull, so it follows the hull.
    b.SetJoint(j.muzzle);
    b.Push().Translate(0, -0.8f, 3.0f);
    kArtBarrel(b, look.C("steel_dark"), 0.09f, 0.7f);
    b.Pop();

    b.SetJoint(j.rotor);
    b.Push().Translate(0, 1.35f, 0);
    // Blade counts by class: 2 for the beginner, 3 for the sprinter, 4 for the bomber.
    kArtRotor(b, look.Blade(), look.C("steel_dark"), k == Beginner ? 2 : (k == Sprinter ? 3 : 4), 3.1f, 0.45f);
    b.Pop();

    b.SetJoint(j.prop);
    b.Push().Translate(0, -0.85f, -3.5f);
    kArtPropeller(b, look.Blade(), look.Dark(), k == Sprinter ? 4 : 3, k == Sprinter ? 1.2f : 1.0f, 0.3f);
    b.Pop();
    // side 0 is the left engine, side 1 the right; only the bomber has joints for them, so the
    // other classes skip both.
    for (int side = 0; side < 2; side++) {
        const int joint = side ? j.propRight : j.propLeft;
        if (joint >= 0) {
            b.SetJoint(joint);
            b.Push().Translate(side ? 1.55f : -1.55f, -0.9f, -0.65f);
            kArtPropeller(b, look.Blade(), look.Dark(), 3, 0.65f, 0.22f);
            b.Pop();
        }
    }

    // The kite: a diamond sail on a cross of spars behind the mast.
    b.SetJoint(j.sail);
    kArtPaint(b, look.Sail());
    // The sail spans y -0.5 to 1.1 and z -3.0 to -0.8, so its centre (ym, zm) is (0.3, -1.9).
    const float y0 = -0.5f, y1 = 1.1f, z0 = -3.0f, z1 = -0.8f;
    const float ym = (y0 + y1) * 0.5f, zm = (z0 + z1) * 0.5f;
    // The corners are the midpoints of that rectangle's top, front, bottom and back edges, which
    // makes the quad a diamond.
    b.Quad(vector3(0, y1, zm), vector3(0, ym, z1), vector3(0, y0, zm), vector3(0, ym, z0), true);
    kArtPaint(b, look.C("wood"));
    b.Push().Translate(0, ym, zm);
    // Two spars cross at the centre, one the sail's full height, one its full length.
    b.Box(0.06f, y1 - y0, 0.06f);
    b.Box(0.06f, 0.06f, z1 - z0);
    b.Pop();
    kArtPaint(b, look.Trim());
    // A flattened sphere covers the spars' crossing.
    b.Push().Translate(0, ym, zm).Scale(0.06f, 0.3f, 0.3f);
    b.Sphere(1.0f, 4, 8);
    b.Pop();
}

// "red" or "stone" anywhere in the name means Beginner, otherwise "silver" means Bomber, otherwise
// Sprinter; so pc/hero and pc/hero_death are sprinters and pc/hero_red_death is a beginner.
KiteClass ClassOf(const std::string& name)
{
    if (name.find("red") != std::string::npos || name.find("stone") != std::string::npos) {
        return Beginner;
    }
    return name.find("silver") != std::string::npos ? Bomber : Sprinter;
}

// Serves all six kite names registered below; the name alone decides the class and whether the
// joints are debris, and the skinned builder lets the mesh follow the rig.
void BuildKite(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    // Any name containing "_death" is built as a wreck.
    const bool wreck = name.find("_death") != std::string::npos;
    const KiteClass kind = ClassOf(name);
    kArtRig rig(kArtStyle::Flyer, 7.0f, 1.0f);
    const KiteJoints j = KiteRig(rig, kind, wreck);
    kMeshBuilder b(kMeshBuilder::Skinned);
    Kite(b, { kind, false }, j);
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

// Uses the beginner's flying rig only for its joint indices; the default builder's result is
// written as a static model, not as a character.
void BuildStoneKite(kArtFiles& files, const kArtResource& r)
{
    kArtRig rig(kArtStyle::Flyer, 7.0f, 1.0f);
    const KiteJoints j = KiteRig(rig, Beginner, false);
    kMeshBuilder b;
    Kite(b, { Beginner, true }, j);
    kArtStaticModel(files, r, kArtWorld::Common, b);
}

/// Loose planks or torn plates around the hull, with smoke, and with fire
/// for the heavy damage.
void BuildDamage(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    const bool wood = name.find("wood") != std::string::npos;
    // The damage level is the name's last character: a final '2' means heavy, any other ending
    // light.
    const bool heavy = name.back() == '2';
    kMeshBuilder b;
    // Seven pieces for heavy damage, four for light.
    const int pieces = heavy ? 7 : 4;
    for (int i = 0; i < pieces; i++) {
        // Pieces are spread evenly from z -2.6 to 2.4; with four pieces the step is 5/3, giving
        // -2.6, -0.93, 0.73 and 2.4. pieces is 4 or 7, so pieces - 1 is never zero.
        const float z = -2.6f + 5.0f * float(i) / float(pieces - 1);
        // Odd pieces lie on the right, even ones on the left.
        const float side = (i % 2) ? 1.0f : -1.0f;
        if (wood) {
            kArtSpanTile(b, kArtTile::Planks);
        } else {
            // On metal damage every third piece (i = 0, 3, 6) is grey, the rest steel_dark.
            kArtPaint(b, (i % 3) ? "steel_dark" : "grey");
        }
        b.SetSmooth(false);
        // Height and angles vary with i % 3 and i % 4, and the box size with i % 2; these repeat
        // together only every twelve, so with at most seven pieces no two share a pose.
        b.Push().Translate(side * 0.85f, -0.9f + 0.15f * float(i % 3), z).RotateZ(side * (25.0f + 12.0f * float(i % 3))).RotateX(18.0f * float(i % 4) - 25.0f);
        b.Box(0.08f, 0.5f + 0.1f * float(i % 2), 0.9f);
        b.Pop();
        b.SetSmooth(true);
    }
    if (heavy) {
        // A torn flap of the sail.
        kArtPaint(b, wood ? "cloth_cream" : "cloth_blue");
        b.Quad(vector3(0.05f, 0.6f, -2.2f), vector3(0.05f, -0.2f, -2.9f), vector3(0.35f, -0.6f, -2.4f),
               vector3(0.2f, 0.2f, -1.6f), true);
    }
    const kMeshData data = b.Finish();
    kObjectNode root = kArtRoot(r, b.Box());
    kArtShapeNode(root, "mesh", kArtShader::Static, kArtPaletteFile(kArtWorld::Common), kArtMeshFile(r.name), 0);
    // Every damage model gets smoke; heavy ones add fire, light metal ones sparks, and light
    // wooden ones nothing more.
    kArtParticleNode(root, kArtSmokeTrail("smoke", vector3(0.3f, -0.4f, -1.0f), heavy));
    if (heavy) {
        kArtParticleNode(root, kArtFlames("fire", vector3(0.2f, -0.6f, 0.5f), 0.8f));
    } else if (!wood) {
        kArtParticleNode(root, kArtSparks("sparks", vector3(0.6f, -0.7f, 1.2f)));
    }
    // The mesh file and the object script referencing it by the same name are both added to the
    // files.
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

//--- riders -------------------------------------------------------------------------
enum RiderKind
{
    Archer,
    Mechanic,
    Lookout,
};

// Builds one of three riders on a fixed-style rig of torso, head, two arms and a muzzle on the
// right arm; the kind changes the arms' numbers, the clothes and what the right hand holds.
void BuildRider(kArtFiles& files, const kArtResource& r, RiderKind kind)
{
    using M = kArtMotion;
    kArtRig rig(kArtStyle::Fixed, 1.8f, 1.0f);
    const int torso = rig.Add("torso", 0, vector3(0, -0.3f, 0));
    const int head = rig.Add("head", torso, vector3(0, 0.52f, 0.02f), M::Head, vector3(0, 1, 0), 28.0f);
    // The archer's arms get 90 and 60 as the last argument, the others 50 and 30.
    const int armR = rig.Add("arm_right", torso, vector3(0.27f, 0.32f, 0.05f), M::Arm, vector3(1, 0, 0),
                             kind == Archer ? 90.0f : 50.0f);
    const int armL = rig.Add("arm_left", torso, vector3(-0.27f, 0.32f, 0.05f), M::Arm, vector3(1, 0, 0),
                             kind == Archer ? 60.0f : 30.0f);
    // The muzzle hangs from the right arm, where the held item is drawn.
    rig.Add("muzzle", armR, vector3(0.27f, -0.28f, 0.1f));

    kArtPerson p;
    // Shirt and hat follow the kind; only the lookout gets grey_light hair.
    p.shirt = kind == Archer ? "cloth_green" : (kind == Mechanic ? "cloth_blue" : "cloth_red");
    p.hat = kind == Archer ? "green_dark" : (kind == Mechanic ? "leather" : "ink");
    p.hair = kind == Lookout ? "grey_light" : "hair";
    kMeshBuilder b(kMeshBuilder::Skinned);
    b.SetJoint(torso);
    b.Push().Translate(0, -0.3f, 0);
    kArtTorso(b, p, 1.2f);
    if (kind == Archer) {
        // A quiver on the back.
        kArtPaint(b, "leather");
        b.Push().Translate(0.12f, 0.45f, -0.22f).RotateX(-20.0f);
        b.Cylinder(0.09f, 0.08f, 0.6f, 8);
        b.Pop();
        kArtPaint(b, "white");
        b.Push().Translate(0.12f, 0.78f, -0.3f);
        b.Box(0.12f, 0.12f, 0.05f);
        b.Pop();
    }
    if (kind == Mechanic) {
        kArtBox(b, "leather", 0, 0.2f, 0.2f, 0.4f, 0.08f, 0.05f);
    }
    b.Pop();

    b.SetJoint(head);
    b.Push().Translate(0, 0.52f, 0.02f);
    kArtHead(b, p, 0.2f, kind == Mechanic);
    b.Pop();

    // side 0 draws the left arm on armL, side 1 the right arm on armR with its held item; each arm
    // is translated to its joint's shoulder position.
    for (int side = 0; side < 2; side++) {
        const float x = side ? 0.27f : -0.27f;
        b.SetJoint(side ? armR : armL);
        b.Push().Translate(x, 0.32f, 0.05f);
        kArtArmPart(b, p, 0.6f, 0.13f);
        if (side == 1) {
            // What the right hand holds.
            b.Push().Translate(0, -0.6f, 0.05f);
            if (kind == Archer) {
                kArtPaint(b, "wood");
                // The bow's grip in the hand, its arc bending away from it.
                for (int i = -3; i <= 3; i++) {
                    // Seven segments turned by i·14 degrees, -42 to 42, about a point 0.55 above
                    // the hand, forming an arc of radius 0.55 around that point.
                    b.Push().Translate(0, 0.55f, 0).RotateX(float(i) * 14.0f).Translate(0, -0.55f, 0);
                    b.Box(0.05f, 0.05f, 0.15f);
                    b.Pop();
                }
                kArtPaint(b, "white");
                // The string is the arc's chord: 0.733 radians is about 42 degrees, the outermost
                // segment's angle, so it sits 0.55·(1 − cos 0.733) ≈ 0.14 up and is 2·0.55·sin
                // 0.733 ≈ 0.74 long.
                b.Push().Translate(0, 0.55f * (1.0f - std::cos(0.733f)), 0);
                b.Box(0.015f, 0.015f, 2.0f * 0.55f * std::sin(0.733f));
                b.Pop();
            } else if (kind == Mechanic) {
                kArtBox(b, "steel", 0, -0.1f, 0.12f, 0.06f, 0.35f, 0.06f);
                kArtBox(b, "steel", 0, -0.3f, 0.12f, 0.08f, 0.1f, 0.18f);
            } else {
                kArtPaint(b, "brass");
                b.Push().Translate(0, 0, 0.15f).RotateX(90.0f);
                b.Cylinder(0.05f, 0.08f, 0.45f, 8);
                b.Pop();
            }
            b.Pop();
        }
        b.Pop();
    }
    kArtCharacter(files, r, kArtWorld::Common, rig, b);
}

void BuildArcher(kArtFiles& files, const kArtResource& r)
{
    BuildRider(files, r, Archer);
}

void BuildMechanic(kArtFiles& files, const kArtResource& r)
{
    BuildRider(files, r, Mechanic);
}

void BuildLookout(kArtFiles& files, const kArtResource& r)
{
    BuildRider(files, r, Lookout);
}

} // namespace

// Registers builders by resource name; BuildKite and BuildDamage read the name for the words
// "red", "silver", "_death", "wood" and a final '2' to choose what to draw, so a new name must
// contain the right ones.
void kAddVehicleBuilders(kArtBuilders& builders)
{
    for (const char* name : { "pc/hero_red", "pc/hero", "pc/hero_silver", "pc/hero_red_death", "pc/hero_death",
                              "pc/hero_silver_death" }) {
        builders[name] = BuildKite;
    }
    for (const char* name : { "pc/hero_wood_trash1", "pc/hero_wood_trash2", "pc/hero_trash1", "pc/hero_trash2" }) {
        builders[name] = BuildDamage;
    }
    builders["characters/copter_stone"] = BuildStoneKite;
    builders["characters/rider_archer"] = BuildArcher;
    builders["characters/rider_mechanic"] = BuildMechanic;
    builders["characters/rider_lookout"] = BuildLookout;
}
