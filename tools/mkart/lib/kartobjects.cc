// The small things: bullets, the weapons on the player's kite, the items
// (each spinning slowly, with a glow of its own) and the props (the
// filling station and the floating platforms). The player's bullets and
// weapons point to +z, the enemies' bullets to -z.
#include "kartbuilders.h"
#include "karteffectkit.h"
#include "kartmodel.h"
#include "kartparts.h"

#include <cmath>

namespace
{

// White diffuse with no emissive, for the unlit glow group: it shows the palette colour at full
// strength.
const vector4 White(1, 1, 1, 1);
const vector4 NoGlow(0, 0, 0, 0);

/// A model of a lit group and a glowing group (drawn without light).
void LitAndGlowing(kArtFiles& files, const kArtResource& r, const kMeshBuilder& b, const kArtEmitter* emitter = nullptr)
{
    const kMeshData data = b.Finish();
    kObjectNode root = kArtRoot(r, b.Box());
    // Group 0 is the lit body; when it has no triangles, no body node is made.
    if (data.groups[0].numTriangles > 0) {
        kArtShapeNode(root, "body", kArtShader::Static, kArtPaletteFile(kArtWorld::Common), kArtMeshFile(r.name), 0);
    }
    // Group 1 exists only when the builder called NewGroup; it is drawn with the unlit shader, so
    // it glows regardless of the lighting.
    if (data.groups.size() > 1 && data.groups[1].numTriangles > 0) {
        kObjectNode& glow = kArtShapeNode(root, "glow", kArtShader::Unlit, kArtPaletteFile(kArtWorld::Common),
                                          kArtMeshFile(r.name), 1);
        kArtMaterial(glow, White, NoGlow);
    }
    // Only the fireball passes an emitter, for its flames.
    if (emitter) {
        kArtParticleNode(root, *emitter);
    }
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

/// A dark rim behind a shot, a little larger than it: the shot reads on
/// bright skies and dark halls alike. It faces the camera (-x).
void Rim(kMeshBuilder& b, float width, float height, float length)
{
    kArtPaint(b, "ink");
    // The rim sits +0.4 width along x, behind the shot as seen from -x, and is flattened in x. Its
    // half height (0.68) and half length (0.64) exceed the body's 0.5 by 36% and 28%, so it shows
    // as a dark edge around the shot.
    b.Push().Translate(width * 0.4f, 0, 0).Scale(width * 0.08f, height * 0.68f, length * 0.64f);
    b.Sphere(1.0f, 6, 12);
    b.Pop();
}

/// A glowing shot along z in its rim: a coloured body whose white-hot core
/// faces the camera. Leaves the builder on the glowing group.
void Bolt(kMeshBuilder& b, const char* glow, float width, float height, float length)
{
    Rim(b, width, height, length);
    // NewGroup after the rim keeps the rim in the lit group 0 and puts the body and core in group
    // 1, which LitAndGlowing draws unlit.
    b.NewGroup();
    kArtPaint(b, glow);
    b.Push().Scale(width * 0.5f, height * 0.5f, length * 0.5f);
    b.Sphere(1.0f, 6, 12);
    b.Pop();
    kArtPaint(b, "glow_white");
    // The core moves 0.3 width toward the camera and is about half the body's height and length
    // (0.26 and 0.28 against 0.5).
    b.Push().Translate(-width * 0.3f, 0, 0).Scale(width * 0.3f, height * 0.26f, length * 0.28f);
    b.Sphere(1.0f, 5, 10);
    b.Pop();
}

//--- bullets ----------------------------------------------------------------------
void Bullet(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    kMeshBuilder b;
    // flames lives until LitAndGlowing at the end; emitter points at it only in the fireball
    // branch.
    const kArtEmitter* emitter = nullptr;
    kArtEmitter flames;
    if (name == "bullets/player_shot") {
        Bolt(b, "glow_yellow", r.x, r.y, r.z);
    } else if (name == "bullets/player_heavy") {
        Bolt(b, "glow_orange", r.x, r.y, r.z);
    } else if (name == "bullets/enemy_shot" || name == "bullets/enemy_heavy") {
        Bolt(b, "glow_red", r.x, r.y, r.z);
    } else if (name == "bullets/laser") {
        Bolt(b, "glow_green", r.x, r.y, r.z);
    } else if (name == "bullets/zapper") {
        // The zapper's body is cut to 0.75 of the height and length. Three white rings of radius
        // 0.42 height follow, each turned 60 degrees further about x and 30 degrees further about
        // z than the one before.
        Bolt(b, "glow_blue", r.x, r.y * 0.75f, r.z * 0.75f);
        kArtPaint(b, "glow_white");
        for (int i = 0; i < 3; i++) {
            b.Push().RotateX(60.0f * float(i)).RotateZ(30.0f * float(i));
            b.Torus(r.y * 0.42f, 0.05f, 16, 4);
            b.Pop();
        }
    } else if (name == "bullets/fireball") {
        Bolt(b, "glow_orange", r.x * 0.8f, r.y * 0.8f, r.z * 0.8f);
        // The flames are sized to 0.9 of the art's height.
        flames = kArtFlames("flames", vector3(0, 0, 0), r.y * 0.9f);
        emitter = &flames;
    } else if (name == "bullets/player_rocket") {
        // The rocket is built from fixed numbers and does not read r.x, r.y or r.z.
        kArtHull(b, "red", -1.0f, 1.0f, { { 0.0f, 0.3f }, { 0.1f, 0.4f }, { 0.75f, 0.4f }, { 1.0f, 0.0f } }, 1.0f, 1.0f, 10);
        kArtPaint(b, "steel_light");
        b.Push().Translate(0, 0, 0.55f).RotateX(90.0f);
        b.Torus(0.4f, 0.05f, 10, 4);
        b.Pop();
        for (int i = 0; i < 4; i++) {
            // Four fins at 45, 135, 225 and 315 degrees about z, each set 0.3 out from the axis at
            // z -0.8.
            b.Push().Translate(0, 0, -0.8f).RotateZ(45.0f + 90.0f * float(i)).Translate(0, 0.3f, 0);
            kArtFin(b, "steel", 0.35f, 0.5f, 0.25f, -0.1f, 0.04f);
            b.Pop();
        }
        // Only the exhaust cone behind the tail, at z -1.15, goes into the glowing group.
        b.NewGroup();
        kArtPaint(b, "glow_orange");
        b.Push().Translate(0, 0, -1.15f).RotateX(-90.0f);
        b.Cylinder(0.28f, 0.0f, 0.6f, 8);
        b.Pop();
    } else if (name == "bullets/player_bomb") {
        // Built a unit across, scaled to the art's size.
        b.Push().Scale(r.y, r.y, r.y);
        kArtPaint(b, "ink");
        b.Sphere(0.5f, 8, 12);
        kArtPaint(b, "steel");
        b.Push().Translate(0, 0, -0.5f).RotateX(90.0f);
        b.Cylinder(0.15f, 0.2f, 0.3f, 8);
        b.Pop();
        for (int i = 0; i < 4; i++) {
            b.Push().Translate(0, 0, -0.55f).RotateZ(90.0f * float(i)).Translate(0, 0.15f, 0);
            kArtFin(b, "steel_dark", 0.3f, 0.35f, 0.25f, 0.0f, 0.03f);
            b.Pop();
        }
        kArtPaint(b, "brass");
        b.Push().Translate(0, 0.5f, 0.1f);
        b.Cylinder(0.03f, 0.03f, 0.3f, 5);
        b.Pop();
        // The fuse spark and the ring after it both go into the glowing group.
        b.NewGroup();
        kArtPaint(b, "glow_yellow");
        b.Push().Translate(0, 0.68f, 0.1f);
        b.Sphere(0.09f, 4, 6);
        b.Pop();
        // A white-hot ring behind the black bomb, for dark backdrops.
        kArtPaint(b, "glow_yellow");
        // At +0.45 x the ring lies behind the bomb as seen from -x. Its radius of 0.72 is larger
        // than the bomb's 0.5, so it shows around the bomb's edge.
        b.Push().Translate(0.45f, 0, 0).Scale(0.06f, 0.72f, 0.72f);
        b.Sphere(1.0f, 6, 12);
        b.Pop();
        // This Pop ends the scale pushed at the start of the branch.
        b.Pop();
    } else {
        // The enemy shell: a dark casing, nose to -z, red-hot at its tip
        // and trailing a tracer, in its rim.
        Rim(b, r.x, r.y * 0.75f, r.z * 0.95f);
        // The parts below are built in unit sizes: the scale makes them 0.75 r.y across and 0.45
        // r.z long.
        b.Push().Scale(r.y * 0.75f, r.y * 0.75f, r.z * 0.45f);
        kArtPaint(b, "steel_dark");
        b.Push().RotateX(-90.0f);
        // The steel profile runs from the point down to radius 0.5 at -0.4; the brass profile
        // continues at the same radius to -1 and closes the base.
        b.Lathe({ { 0.0f, 1.0f }, { 0.3f, 0.6f }, { 0.5f, 0.1f }, { 0.5f, -0.4f } }, 12);
        kArtPaint(b, "brass");
        b.Lathe({ { 0.5f, -0.4f }, { 0.5f, -1.0f }, { 0.0f, -1.0f } }, 12);
        b.Pop();
        b.NewGroup();
        kArtPaint(b, "glow_red");
        // The red glow sits at the nose end (z -0.7) and the yellow tracer behind it at z +1, both
        // in the glowing group.
        b.Push().Translate(-0.2f, 0, -0.7f);
        b.Sphere(0.38f, 5, 8);
        b.Pop();
        kArtPaint(b, "glow_yellow");
        b.Push().Translate(-0.1f, 0, 1.0f);
        b.Sphere(0.5f, 5, 8);
        b.Pop();
        b.Pop();
    }
    // Every bullet goes through LitAndGlowing; a bullet built with no NewGroup call gets only a
    // body node.
    LitAndGlowing(files, r, b, emitter);
}

//--- weapons on the kite ------------------------------------------------------
void Weapon(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    kMeshBuilder b;
    // The three guns share one body: enemy_gun is half size, and mg_medium has two barrels.
    if (name == "weapons/mg_light" || name == "weapons/mg_medium" || name == "weapons/enemy_gun") {
        const int barrels = name == "weapons/mg_medium" ? 2 : 1;
        const float scale = name == "weapons/enemy_gun" ? 0.5f : 1.0f;
        kArtBox(b, "steel_dark", 0, 0, -0.5f * scale, 0.5f * scale, 0.45f * scale, 0.9f * scale);
        kArtBox(b, "leather", 0, -0.3f * scale, -0.7f * scale, 0.2f * scale, 0.4f * scale, 0.3f * scale);
        for (int i = 0; i < barrels; i++) {
            // With two barrels they sit at x -0.2 and +0.2; a single barrel is centred.
            b.Push().Translate(barrels == 2 ? (i ? 0.2f : -0.2f) : 0.0f, 0.05f * scale, -0.1f * scale);
            kArtBarrel(b, "steel", 0.07f * scale, 1.1f * scale);
            b.Pop();
        }
        // This brass box is added only to mg_medium.
        if (barrels == 2) {
            kArtBox(b, "brass", 0, 0.3f, -0.5f, 0.3f, 0.15f, 0.4f);
        }
    } else if (name == "weapons/mg_heavy") {
        kArtBox(b, "iron", 0, 0, -0.8f, 0.8f, 0.7f, 1.2f);
        kArtPaint(b, "steel_dark");
        b.Push().Translate(0, 0, 0.1f).RotateX(90.0f);
        b.Cylinder(0.3f, 0.3f, 0.4f, 10);
        b.Pop();
        b.Push().Translate(0, 0, 0.2f);
        kArtBarrel(b, "steel_dark", 0.18f, 1.2f);
        b.Pop();
    } else if (name == "weapons/bomb_rack") {
        kArtBox(b, "steel_dark", 0, 0.3f, 0, 1.2f, 0.15f, 1.9f);
        // Three bombs at z -0.6, 0 and 0.6, each hung below the rack on a small steel post.
        for (int i = 0; i < 3; i++) {
            kArtPaint(b, "ink");
            b.Push().Translate(0, -0.15f, -0.6f + 0.6f * float(i));
            b.Sphere(0.32f, 6, 8);
            b.Pop();
            kArtBox(b, "steel", 0, 0.12f, -0.6f + 0.6f * float(i), 0.06f, 0.25f, 0.06f);
        }
    } else {
        // The rocket pod: a drum of tubes, red tips showing.
        kArtPaint(b, "olive");
        b.Push().RotateX(90.0f);
        b.Cylinder(0.55f, 0.55f, 2.2f, 12);
        b.Pop();
        for (int i = 0; i < 6; i++) {
            kArtPaint(b, "red");
            // Six red tips at 60 degree steps, 0.3 out from the axis, at z 1.12.
            b.Push().RotateZ(60.0f * float(i)).Translate(0.3f, 0, 1.12f);
            b.Sphere(0.13f, 4, 6);
            b.Pop();
        }
        kArtPaint(b, "yellow");
        b.Push().Translate(0, 0, 0.6f).RotateX(90.0f);
        b.Torus(0.56f, 0.05f, 12, 4);
        b.Pop();
    }
    // Weapons have no glowing group, so the static model draws one group.
    kArtStaticModel(files, r, kArtWorld::Common, b);
}

//--- items ---------------------------------------------------------------------
/// A seven-segment digit in the xy plane, for the coin.
void Digit(kMeshBuilder& b, int digit, float x, float y, float size, const char* colour)
{
    // Bit s of segments[digit] turns on seg[s]; digit must be 0 to 9, since it indexes this table.
    static const int segments[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };
    // The digit is w = size/2 wide and h = size high, and its bars are t = 0.14 size thick. Each
    // seg entry gives a bar's centre and its size.
    const float w = size * 0.5f, h = size, t = size * 0.14f;
    const struct
    {
        float x, y, sx, sy;
    } seg[7] = {
        { 0, h * 0.5f, w, t }, { w * 0.5f, h * 0.25f, t, h * 0.5f }, { w * 0.5f, -h * 0.25f, t, h * 0.5f },
        { 0, -h * 0.5f, w, t }, { -w * 0.5f, -h * 0.25f, t, h * 0.5f }, { -w * 0.5f, h * 0.25f, t, h * 0.5f },
        { 0, 0, w, t },
    };
    for (int s = 0; s < 7; s++) {
        if (segments[digit] & (1 << s)) {
            // Each bar is t * 0.6 deep and centred at z 0.
            kArtBox(b, colour, x + seg[s].x, y + seg[s].y, 0, seg[s].sx, seg[s].sy, t * 0.6f);
        }
    }
}

void Arrow(kMeshBuilder& b, const char* colour)
{
    const std::vector<vector2> arrow = { { -0.12f, -0.9f }, { 0.12f, -0.9f }, { 0.12f, 0.2f }, { 0.35f, 0.2f },
                                         { 0.0f, 0.8f },   { -0.35f, 0.2f }, { -0.12f, 0.2f } };
    kArtPaint(b, colour);
    // Flat shading gives the extrusion hard edges; smoothing is turned back on for the parts that
    // follow.
    b.SetSmooth(false);
    b.Extrude(arrow, 0.25f);
    b.SetSmooth(true);
}

void Item(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    kMeshBuilder b;
    // This default glow is replaced in every branch.
    vector4 glow(0.12f, 0.12f, 0.1f, 1);
    // Items face the camera (-x): flat signs lie in the yz plane.
    const float face = -90.0f;
    if (name == "items/power") {
        kArtPaint(b, "red");
        b.SetSmooth(false);
        // A flat-shaded six-sided double cone, with a lighter copy at half size inside it.
        b.Lathe({ { 0.0f, 1.15f }, { 0.7f, 0.0f }, { 0.0f, -1.15f } }, 6);
        kArtPaint(b, "red_light");
        b.Push().Scale(0.5f, 0.5f, 0.5f);
        b.Lathe({ { 0.0f, 1.15f }, { 0.7f, 0.0f }, { 0.0f, -1.15f } }, 6);
        b.Pop();
        b.SetSmooth(true);
        glow = vector4(0.35f, 0.05f, 0.05f, 1);
    } else if (name == "items/multishot") {
        for (int i = -1; i <= 1; i++) {
            // Three arrows fanned at -30, 0 and 30 degrees; the middle one is blue_light, the
            // outer two cyan.
            b.Push().RotateY(face).RotateZ(float(i) * 30.0f);
            Arrow(b, i ? "cyan" : "blue_light");
            b.Pop();
        }
        glow = vector4(0.05f, 0.2f, 0.3f, 1);
    } else if (name == "items/firerate") {
        kArtPaint(b, "blue_dark");
        b.Push().RotateZ(90.0f);
        b.Cylinder(1.1f, 1.1f, 0.2f, 20);
        b.Pop();
        const std::vector<vector2> bolt = { { 0.1f, 0.9f }, { -0.45f, -0.05f }, { -0.05f, -0.05f }, { -0.25f, -0.9f },
                                            { 0.45f, 0.15f }, { 0.05f, 0.15f }, { 0.35f, 0.9f } };
        // One bolt at x -0.15 and one at +0.15, either side of the 0.2 thick disc, so each face
        // shows a bolt.
        for (int side = -1; side <= 1; side += 2) {
            kArtPaint(b, "glow_yellow");
            b.Push().Translate(float(side) * 0.15f, 0, 0).RotateY(face);
            b.SetSmooth(false);
            // The points are passed in reverse order, which reverses the outline's winding.
            b.Extrude({ bolt.rbegin(), bolt.rend() }, 0.12f);
            b.SetSmooth(true);
            b.Pop();
        }
        glow = vector4(0.25f, 0.22f, 0.05f, 1);
    } else if (name == "items/coin") {
        kArtPaint(b, "gold");
        b.Push().RotateZ(90.0f);
        b.Cylinder(1.0f, 1.0f, 0.25f, 24);
        kArtPaint(b, "brass");
        b.Torus(0.95f, 0.08f, 24, 5);
        b.Pop();
        for (int side = -1; side <= 1; side += 2) {
            // Each face carries "10": the side at -0.14 turns by -90 degrees and the side at +0.14
            // by +90, so each one reads from its own side.
            b.Push().Translate(float(side) * 0.14f, 0, 0).RotateY(side < 0 ? face : -face);
            Digit(b, 1, -0.28f, 0, 0.9f, "brass");
            Digit(b, 0, 0.28f, 0, 0.9f, "brass");
            b.Pop();
        }
        glow = vector4(0.25f, 0.2f, 0.02f, 1);
    } else if (name == "items/repairkit") {
        // A first-aid case: turned any way on its spin it shows a red
        // cross, never a grey box with a barrel.
        kArtBox(b, "white", 0, -0.1f, 0, 1.3f, 1.3f, 1.6f);
        // The crosses stand just outside the box, which is 1.3 wide (half 0.65, crosses at ±0.67)
        // and 1.6 deep (half 0.8, crosses at ±0.82), on both x faces and both z faces.
        for (float side : { -1.0f, 1.0f }) {
            kArtBox(b, "red", side * 0.67f, -0.1f, 0, 0.05f, 0.3f, 1.0f);
            kArtBox(b, "red", side * 0.67f, -0.1f, 0, 0.05f, 0.85f, 0.3f);
            kArtBox(b, "red", 0, -0.1f, side * 0.82f, 0.85f, 0.3f, 0.05f);
            kArtBox(b, "red", 0, -0.1f, side * 0.82f, 0.3f, 0.85f, 0.05f);
        }
        // The handle on top.
        kArtBox(b, "red", 0, 0.65f, -0.4f, 0.25f, 0.25f, 0.15f);
        kArtBox(b, "red", 0, 0.65f, 0.4f, 0.25f, 0.25f, 0.15f);
        kArtBox(b, "red", 0, 0.8f, 0, 0.25f, 0.12f, 0.95f);
        glow = vector4(0.35f, 0.3f, 0.3f, 1);
    } else if (name == "items/hourglass") {
        kArtPaint(b, "wood");
        // Two wooden caps at y -1.05 and +1.05, joined by three posts spaced 120 degrees apart,
        // 0.7 from the axis.
        for (int s = -1; s <= 1; s += 2) {
            b.Push().Translate(0, float(s) * 1.05f, 0);
            b.Cylinder(0.8f, 0.8f, 0.18f, 12);
            b.Pop();
        }
        for (int i = 0; i < 3; i++) {
            b.Push().RotateY(120.0f * float(i)).Translate(0.7f, 0, 0);
            kArtBox(b, "wood", 0, 0, 0, 0.1f, 2.0f, 0.1f);
            b.Pop();
        }
        kArtPaint(b, "glass");
        // The glass narrows to 0.1 at the middle; the straw profile is the sand in the lower half.
        b.Lathe({ { 0.6f, 0.95f }, { 0.1f, 0.0f }, { 0.6f, -0.95f } }, 12);
        kArtPaint(b, "straw");
        b.Lathe({ { 0.0f, -0.3f }, { 0.45f, -0.7f }, { 0.55f, -0.93f }, { 0.0f, -0.93f } }, 12);
        glow = vector4(0.12f, 0.12f, 0.2f, 1);
    } else if (name == "items/fuelcan") {
        kArtBox(b, "green", 0, -0.15f, 0, 0.8f, 1.6f, 1.3f);
        kArtBox(b, "yellow", -0.42f, -0.15f, 0, 0.05f, 0.3f, 1.32f);
        kArtBox(b, "green_dark", 0, 0.8f, 0.2f, 0.25f, 0.3f, 0.7f);
        kArtPaint(b, "steel");
        b.Push().Translate(0, 0.75f, -0.45f).RotateX(-30.0f);
        b.Cylinder(0.12f, 0.1f, 0.5f, 8);
        b.Pop();
        glow = vector4(0.05f, 0.2f, 0.05f, 1);
    } else if (name == "items/speed") {
        kArtBox(b, "red", 0, -0.3f, 0.15f, 0.6f, 1.1f, 0.6f);
        kArtBox(b, "red", 0, -0.75f, -0.2f, 0.6f, 0.35f, 1.2f);
        kArtBox(b, "ink", 0, -0.98f, -0.15f, 0.65f, 0.1f, 1.3f);
        for (int side = -1; side <= 1; side += 2) {
            // Scale(side, 1, 1) mirrors the wing for side -1, so one wing shape gives both the
            // left and the right wing.
            b.Push().Translate(float(side) * 0.32f, 0.1f, 0.35f).RotateZ(float(side) * 20.0f).RotateX(-25.0f).Scale(float(side), 1, 1);
            kArtWing(b, "white", 0.9f, 0.6f, 0.3f, 0.3f, 0.06f);
            b.Pop();
        }
        glow = vector4(0.2f, 0.1f, 0.05f, 1);
    } else if (name == "items/moneybag") {
        kArtPaint(b, "straw");
        b.Push().Translate(0, -0.25f, 0).Scale(1.0f, 0.85f, 1.0f);
        b.Sphere(0.85f, 8, 12);
        b.Pop();
        kArtPaint(b, "straw");
        b.Push().Translate(0, 0.75f, 0);
        b.Cylinder(0.3f, 0.2f, 0.5f, 10);
        b.Pop();
        kArtPaint(b, "red");
        b.Push().Translate(0, 0.55f, 0);
        b.Torus(0.28f, 0.07f, 10, 4);
        b.Pop();
        for (int i = 0; i < 3; i++) {
            kArtPaint(b, "gold");
            // Three gold coins at the bag's foot, stepped 0.25 in x and 0.1 in z.
            b.Push().Translate(-0.25f + 0.25f * float(i), -1.0f, -0.6f + 0.1f * float(i)).RotateX(80.0f);
            b.Cylinder(0.25f, 0.25f, 0.06f, 12);
            b.Pop();
        }
        // The digit sits at x -0.87, just outside the bag's radius of 0.85, and faces the camera.
        b.Push().Translate(-0.87f, -0.2f, 0).RotateY(face);
        Digit(b, 8, 0, 0, 0.6f, "brass");
        b.Pop();
        glow = vector4(0.2f, 0.16f, 0.05f, 1);
    } else if (name == "items/rocket" || name == "items/bomb" || name == "items/mg") {
        // The three crate items share a crate set 1.1 below the centre, with the item on top of
        // it.
        b.Push().Translate(0, -1.1f, 0);
        kArtCrate(b, 1.3f);
        b.Pop();
        if (name == "items/rocket") {
            b.Push().Translate(0, 0.7f, 0).RotateX(-60.0f);
            kArtHull(b, "red", -0.8f, 0.8f, { { 0.0f, 0.2f }, { 0.7f, 0.25f }, { 1.0f, 0.0f } }, 1.0f, 1.0f, 8);
            b.Pop();
        } else if (name == "items/bomb") {
            kArtPaint(b, "ink");
            b.Push().Translate(0, 0.55f, 0);
            b.Sphere(0.55f, 8, 10);
            b.Pop();
            kArtPaint(b, "glow_yellow");
            b.Push().Translate(0, 1.2f, 0);
            b.Sphere(0.1f, 4, 6);
            b.Pop();
        } else {
            b.Push().Translate(0, 0.4f, -0.3f).RotateX(-15.0f);
            kArtBox(b, "steel_dark", 0, 0, 0, 0.5f, 0.45f, 0.8f);
            kArtBarrel(b, "steel", 0.1f, 1.3f);
            b.Pop();
        }
        glow = vector4(0.12f, 0.1f, 0.05f, 1);
    } else {
        // The alarm clock: a face towards the camera, two bells, two legs.
        kArtPaint(b, "red");
        b.Push().RotateZ(90.0f);
        b.Cylinder(0.85f, 0.85f, 0.5f, 20);
        b.Pop();
        kArtPaint(b, "white");
        b.Push().Translate(-0.27f, 0, 0).RotateZ(90.0f);
        b.Cylinder(0.7f, 0.7f, 0.05f, 20);
        b.Pop();
        kArtBox(b, "ink", -0.31f, 0.25f, 0, 0.04f, 0.5f, 0.08f);
        // One hand stands straight up; the second is turned 60 degrees about x.
        b.Push().Translate(-0.31f, 0, 0).RotateX(-60.0f);
        kArtBox(b, "ink", 0, 0.18f, 0, 0.04f, 0.36f, 0.08f);
        b.Pop();
        for (int side = -1; side <= 1; side += 2) {
            kArtPaint(b, "gold");
            b.Push().Translate(0, 0.85f, float(side) * 0.45f);
            b.Sphere(0.3f, 5, 8);
            b.Pop();
            b.Push().Translate(0, -0.85f, float(side) * 0.45f).RotateX(float(side) * 30.0f);
            kArtBox(b, "ink", 0, 0, 0, 0.1f, 0.4f, 0.1f);
            b.Pop();
        }
        glow = vector4(0.2f, 0.1f, 0.08f, 1);
    }
    // Every item turns once every 3 seconds and bobs up to 0.2.
    kArtSpinningModel(files, r, kArtWorld::Common, b, 3.0f, 0.2f, glow);
}

//--- props -----------------------------------------------------------------------
void FillingStation(kArtFiles& files, const kArtResource& r)
{
    kMeshBuilder b;
    // Four legs, cross braces, a deck.
    for (int i = 0; i < 4; i++) {
        // Bit 0 of i picks x -3 or 3, and bit 1 picks z -3.6 or 3.6: i = 0 gives (-3, -3.6), i = 3
        // gives (3, 3.6).
        const float x = (i & 1) ? 3.0f : -3.0f, z = (i & 2) ? 3.6f : -3.6f;
        kArtBox(b, "steel_dark", x, -2.5f, z, 0.4f, 5.0f, 0.4f);
    }
    for (int side = -1; side <= 1; side += 2) {
        // One brace on each side, 9 long, tilted 50 degrees about x.
        b.Push().Translate(float(side) * 3.0f, -2.5f, 0).RotateX(50.0f);
        kArtBox(b, "steel", 0, 0, 0, 0.15f, 9.0f, 0.15f);
        b.Pop();
    }
    // The span tile is set before the deck box, and SetSmooth(false) keeps the deck's faces flat
    // until smoothing is turned back on.
    kArtSpanTile(b, kArtTile::Rivets);
    b.SetSmooth(false);
    b.Push().Translate(0, 0.1f, 0);
    b.Box(7.0f, 0.4f, 8.4f);
    b.Pop();
    b.SetSmooth(true);
    // The tank, striped, and the pump on top with its lamp.
    kArtPaint(b, "green");
    b.Push().Translate(0, 2.0f, 0).RotateX(90.0f);
    b.Cylinder(2.2f, 2.2f, 7.0f, 16);
    b.Pop();
    kArtPaint(b, "yellow");
    for (int i = -1; i <= 1; i++) {
        // Three yellow bands at z -2.2, 0 and 2.2 along the 7 long tank, of radius 2.22, just over
        // the tank's 2.2.
        b.Push().Translate(0, 2.0f, float(i) * 2.2f).RotateX(90.0f);
        b.Torus(2.22f, 0.12f, 20, 5);
        b.Pop();
    }
    kArtBox(b, "red", 0, 4.6f, 0, 1.6f, 1.6f, 1.4f);
    kArtBox(b, "white", -0.82f, 4.8f, 0, 0.05f, 0.6f, 1.0f);
    kArtPaint(b, "steel_dark");
    b.Push().Translate(-0.8f, 4.1f, 0.9f).RotateZ(40.0f);
    b.Cylinder(0.12f, 0.12f, 1.8f, 8);
    b.Pop();
    kArtBox(b, "ink", 0, 5.45f, 0, 0.6f, 0.1f, 0.6f);
    // The lamp is the only part of the glowing group.
    b.NewGroup();
    kArtPaint(b, "glow_yellow");
    b.Push().Translate(0, 5.75f, 0);
    b.Sphere(0.4f, 6, 8);
    b.Pop();
    LitAndGlowing(files, r, b);
}

void Platform(kArtFiles& files, const kArtResource& r)
{
    const std::string name = r.name;
    kMeshBuilder b;
    if (name == "props/platform_wood") {
        kArtSpanTile(b, kArtTile::Planks);
        b.SetSmooth(false);
        b.Push().Translate(0, 0.5f, 0);
        b.Box(5.6f, 0.4f, 15.6f);
        b.Pop();
        b.SetSmooth(true);
        for (int i = 0; i < 3; i++) {
            // Three cross beams at z -6.5, 0 and 6.5.
            kArtBox(b, "brown", 0, 0.05f, -6.5f + 6.5f * float(i), 5.8f, 0.5f, 0.6f);
        }
        for (int side = -1; side <= 1; side += 2) {
            kArtBox(b, "brown_dark", float(side) * 2.6f, -0.45f, 0, 0.4f, 0.5f, 16.0f);
            // Ropes up to little balloons at both ends.
            kArtBox(b, "straw", float(side) * 2.4f, 1.0f, float(side) * 7.0f, 0.05f, 0.9f, 0.05f);
        }
    } else if (name == "props/platform_rock") {
        kArtSpanTile(b, kArtTile::Rock);
        b.SetSmooth(false);
        // A flat top and a jagged underside.
        std::vector<vector2> outline = { { -8.0f, 1.5f } };
        // Nine points from z -8 to 8 in steps of 2. The underside is deepest in the middle: at z 0
        // the depth is -1.5 less 0.4 times the noise, and at z ±8 it is -0.4 less the noise. The
        // factor 0.98 pulls these points just inside the top corners at ±8.
        for (int i = 0; i <= 8; i++) {
            const float z = -8.0f + 2.0f * float(i);
            const float depth = -0.4f - 1.1f * (1.0f - std::fabs(z) / 8.0f) - 0.4f * kNoise(float(i) * 1.9f, 0.0f, 12);
            outline.push_back({ z * 0.98f, depth });
        }
        outline.push_back({ 8.0f, 1.5f });
        // The outline runs counter-clockwise in z (as x) and y; extruded
        // across the depth, its front cap faces the camera.
        b.Push().RotateY(-90.0f);
        b.Extrude(outline, 5.6f);
        b.Pop();
        b.SetSmooth(true);
        kArtPaint(b, "green");
        // The green layer sits at 1.55, just above the rock's top at 1.5, and is 5.7 by 15.9,
        // slightly larger than the 5.6 extrusion and the 16 span.
        b.Push().Translate(0, 1.55f, 0);
        b.Box(5.7f, 0.1f, 15.9f);
        b.Pop();
    } else {
        // An I-beam of steel with rivets and a hazard stripe.
        kArtBox(b, "steel", 0, 0.85f, 0, 5.8f, 0.3f, 16.0f);
        kArtBox(b, "steel", 0, -0.85f, 0, 5.0f, 0.3f, 16.0f);
        kArtSpanTile(b, kArtTile::Rivets);
        b.SetSmooth(false);
        b.Push();
        b.Box(0.5f, 1.4f, 15.8f);
        b.Pop();
        b.SetSmooth(true);
        for (int i = 0; i < 8; i++) {
            // Eight stripes, alternately yellow and ink, each 2 long, with centres from z -7 to 7,
            // so together they cover -8 to 8. They sit at x -2.95, just outside the top flange's
            // face at -2.9.
            kArtPaint(b, i % 2 ? "ink" : "yellow");
            b.Push().Translate(-2.95f, 0.85f, -7.0f + 2.0f * float(i));
            b.Box(0.05f, 0.3f, 2.0f);
            b.Pop();
        }
    }
    kArtStaticModel(files, r, kArtWorld::Common, b);
}

} // namespace

void kAddObjectBuilders(kArtBuilders& builders)
{
    // Builders are chosen by the name's prefix: every listed "bullets/", "weapons/" or "items/"
    // resource gets the builder for its kind, and a name with any other prefix gets none here.
    for (int i = 0; i < kArtResourcesSize; i++) {
        const std::string name = kArtResources[i].name;
        if (name.compare(0, 8, "bullets/") == 0) {
            builders[name] = Bullet;
        } else if (name.compare(0, 8, "weapons/") == 0) {
            builders[name] = Weapon;
        } else if (name.compare(0, 6, "items/") == 0) {
            builders[name] = Item;
        }
    }
    // The props are registered by their full names whether or not they are listed; registering a
    // name again replaces its earlier builder.
    builders["props/fillingstation"] = FillingStation;
    builders["props/platform_wood"] = Platform;
    builders["props/platform_rock"] = Platform;
    builders["props/platform_steel"] = Platform;
}
