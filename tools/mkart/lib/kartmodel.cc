/*
 * Turns built meshes and rigs into the files of one resource: its mesh, the animation for
 * characters, and an object script. The script's root transform node carries the model's box, and
 * the shape, animator and particle nodes hang below it. Each model helper builds the node tree
 * first, then adds the mesh file, and last the script, which also appends the manifest line. Node
 * commands name files through the same name helpers that name the added files, so a node's mesh
 * path matches its file. kArtFiles::Add treats a repeated name as a fault, so each resource and
 * the emitter meshes are made once.
 */
#include "kartmodel.h"
#include "content/kmeshwriter.h"

#include <cmath>

namespace kArtShader
{
const char* const Static = "static";
const char* const Skinned = "skinned";
const char* const Alpha = "alpha";
const char* const Unlit = "unlit";
const char* const Particle = "particle";
const char* const ParticleAdd = "particle_add";
} // namespace kArtShader

namespace
{

// Every particle node names one of these two meshes, and kArtAddEmitterMeshes adds them once for
// all.
const char* const EmitSphere = "meshes:effects/emit_sphere.kvx2";
const char* const EmitNozzle = "meshes:effects/emit_nozzle.kvx2";

std::string LastPart(const std::string& name)
{
    // A name without a slash is returned whole; "bullets/laser" gives "laser".
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Curve(kObjectNode& node, const char* cmd, const kArtCurve& c, float factor)
{
    // Only the four keys and the amplitude are multiplied by factor; the two positions and the
    // frequency are written as they are, and the command ends with an integer 0.
    node.Cmd(cmd)
        .F(c.keys[0] * factor)
        .F(c.keys[1] * factor)
        .F(c.keys[2] * factor)
        .F(c.keys[3] * factor)
        .F(c.pos1)
        .F(c.pos2)
        .F(c.frequency)
        .F(c.amplitude * factor)
        .I(0);
}

} // namespace

std::string kArtMeshFile(const std::string& name)
{
    return "meshes:" + name + ".kvx2";
}

std::string kArtCollideMeshFile(const std::string& name)
{
    return "meshes:" + name + "_c_0.kvx2";
}

std::string kArtAnimFile(const std::string& name)
{
    return "anims:" + name + ".kax2";
}

std::string kArtScriptFile(const std::string& name)
{
    return "gfxlib:" + name + ".k2";
}

std::string kArtTextureFile(const std::string& name)
{
    return "textures:art/" + name + ".dds";
}

kObjectNode kArtRoot(const kArtResource& r, const bbox3& box)
{
    kObjectNode root("ktransformnode", LastPart(r.name));
    const vector3 c = box.Center();
    const vector3 e = box.Extents();
    // setlocalbox takes the centre first, then the extents.
    root.Cmd("setlocalbox").F(c.x).F(c.y).F(c.z).F(e.x).F(e.y).F(e.z);
    return root;
}

void kArtAddScript(kArtFiles& files, const kArtResource& r, const kObjectNode& root)
{
    files.Add(kArtScriptFile(r.name), kObjectScript(root, std::string(r.name) + ": " + r.look));
    // The manifest line is added together with the script, so a resource is listed only once its
    // script has been added.
    files.Manifest(std::string("resource ") + r.name);
}

void kArtAddMesh(kArtFiles& files, const std::string& file, const kMeshData& mesh)
{
    files.Add(file, kMeshWriter::ToKvx2(mesh));
}

kObjectNode& kArtShapeNode(kObjectNode& parent, const std::string& name, const char* shader,
                           const std::string& texture, const std::string& mesh, int group)
{
    kObjectNode& node = parent.Child("kshapenode", name);
    node.Cmd("setshader").S(shader);
    node.Cmd("settexture").S("DiffMap0").S(texture);
    node.Cmd("setmesh").S(mesh);
    node.Cmd("setgroupindex").I(group);
    return node;
}

void kArtMaterial(kObjectNode& node, const vector4& diffuse, const vector4& emissive)
{
    node.Cmd("setvector").S("MatDiffuse").F(diffuse.x).F(diffuse.y).F(diffuse.z).F(diffuse.w);
    node.Cmd("setvector").S("MatEmissive").F(emissive.x).F(emissive.y).F(emissive.z).F(emissive.w);
}

void kArtSpinAnimator(kObjectNode& parent, const std::string& name, float period, float bob)
{
    kObjectNode& a = parent.Child("ktransformanimator", name);
    a.Cmd("setlooptype").S("loop");
    const int steps = 8;
    // Nine position keys at eighths of the period trace one sine cycle in y. With period 3 and bob
    // 0.2, the key at 0.75 s is at 0.2, and the key at 3 s is back at 0 so the loop joins up.
    for (int i = 0; i <= steps; i++) {
        const float t = period * float(i) / float(steps);
        a.Cmd("addposkey").F(t).F(0).F(bob * std::sin(6.2831853f * float(i) / float(steps))).F(0);
    }
    // A period of zero adds no Euler keys, so the node does not turn; its position keys then all
    // fall at time 0.
    if (period > 0.0f) {
        a.Cmd("addeulerkey").F(0).F(0).F(0).F(0);
        a.Cmd("addeulerkey").F(period).F(0).F(360).F(0);
    }
}

void kArtStaticModel(kArtFiles& files, const kArtResource& r, kArtWorld world, const kMeshBuilder& mesh,
                     const char* shader)
{
    const kMeshData data = mesh.Finish();
    kObjectNode root = kArtRoot(r, mesh.Box());
    // One shape node for each mesh group, all reading the same mesh file: group 0 is named "mesh",
    // the others "mesh1", "mesh2" and so on.
    for (size_t g = 0; g < data.groups.size(); g++) {
        kArtShapeNode(root, g ? "mesh" + std::to_string(g) : "mesh", shader, kArtPaletteFile(world),
                      kArtMeshFile(r.name), int(g));
    }
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

void kArtSpinningModel(kArtFiles& files, const kArtResource& r, kArtWorld world, const kMeshBuilder& mesh,
                       float period, float bob, const vector4& emissive)
{
    const kMeshData data = mesh.Finish();
    kObjectNode root = kArtRoot(r, mesh.Box());
    kArtSpinAnimator(root, "spin", period, bob);
    kObjectNode& shape = kArtShapeNode(root, "mesh", kArtShader::Static, kArtPaletteFile(world), kArtMeshFile(r.name), 0);
    // A white diffuse leaves the palette's colours as they are; the emissive gives the item its
    // glow.
    kArtMaterial(shape, vector4(1, 1, 1, 1), emissive);
    // "../spin" is the animator made above, a sibling under the root, so this path and that name
    // must agree.
    shape.Cmd("addanimator").S("../spin");
    kArtAddMesh(files, kArtMeshFile(r.name), data);
    kArtAddScript(files, r, root);
}

void kArtCharacter(kArtFiles& files, const kArtResource& r, kArtWorld world, const kArtRig& rig,
                   const kMeshBuilder& mesh)
{
    kObjectNode root = kArtRoot(r, mesh.Box());
    // The skin shape below refers to this node as "../skinanimator", so the two names must agree.
    kArtSkinAnimator(root.Child("kskinanimator", "skinanimator"), rig, kArtAnimFile(r.name));
    kObjectNode& skin = root.Child("kskinshapenode", "skin");
    skin.Cmd("setshader").S(kArtShader::Skinned);
    skin.Cmd("settexture").S("DiffMap0").S(kArtPaletteFile(world));
    skin.Cmd("setmesh").S(kArtMeshFile(r.name));
    skin.Cmd("setgroupindex").I(0);
    skin.Cmd("setskinanimator").S("../skinanimator");
    kArtSkinFragments(skin, rig);
    kArtAddMesh(files, kArtMeshFile(r.name), mesh.Finish());
    // The animation is made from the rig and stored under the same name that the skin animator was
    // given.
    files.Add(kArtAnimFile(r.name), kArtAnimation(rig).ToKax2());
    kArtAddScript(files, r, root);
}

void kArtAddEmitterMeshes(kArtFiles& files)
{
    kMeshBuilder sphere;
    sphere.SetPaint(0.5f, 0.5f);
    sphere.Sphere(1.0f, 6, 10);
    kArtAddMesh(files, EmitSphere, sphere.Finish());
    // Four vertices at one point pushing along +z: the spread angle makes
    // the cone.
    kMeshBuilder nozzle;
    const int a = nozzle.Vertex(vector3(0, 0, 0), vector3(0, 0, 1), vector2(0.5f, 0.5f));
    nozzle.Vertex(vector3(0, 0, 0), vector3(0, 0, 1), vector2(0.5f, 0.5f));
    nozzle.Vertex(vector3(0, 0, 0), vector3(0, 0, 1), vector2(0.5f, 0.5f));
    nozzle.Triangle(a, a + 1, a + 2);
    kArtAddMesh(files, EmitNozzle, nozzle.Finish());
}

void kArtParticleNode(kObjectNode& parent, const kArtEmitter& e)
{
    kObjectNode& n = parent.Child("kparticleshapenode", e.name);
    n.Cmd("setposition").F(e.position.x).F(e.position.y).F(e.position.z);
    // Only the sphere is scaled to the emitter's size; the nozzle stays at unit scale.
    if (!e.nozzle) {
        n.Cmd("setscale").F(e.size).F(e.size).F(e.size);
    }
    n.Cmd("setshader").S(e.shader);
    n.Cmd("settexture").S("DiffMap0").S(e.texture);
    n.Cmd("setmesh").S(e.nozzle ? EmitNozzle : EmitSphere);
    n.Cmd("setgroupindex").I(0);
    // The emitter scales the normals with the node, and so the speed.
    const float speed = e.nozzle ? 1.0f : 1.0f / e.size;
    Curve(n, "setemissionfrequency", e.frequency, 1.0f);
    Curve(n, "setparticlelifetime", e.lifetime, 1.0f);
    Curve(n, "setparticlestartvelocity", e.velocity, speed);
    Curve(n, "setparticlerotationvelocity", e.rotation, 1.0f);
    Curve(n, "setparticlescale", e.scale, 1.0f);
    Curve(n, "setparticleweight", e.weight, 1.0f);
    // The colour command takes the four colours, three floats each, followed by the two positions
    // 0.3 and 0.7.
    kObjectNode::Command& rgb = n.Cmd("setparticlergb");
    for (const vector3& c : e.colours) {
        rgb.F(c.x).F(c.y).F(c.z);
    }
    rgb.F(0.3f).F(0.7f);
    Curve(n, "setparticlealpha", e.alpha, 1.0f);
    Curve(n, "setparticleairresistance", e.air, 1.0f);
    Curve(n, "setparticlevelocityfactor", e.speed, 1.0f);
    n.Cmd("setemissionduration").F(e.duration);
    n.Cmd("setloop").B(e.loop);
    // Every particle node gets the same activity distance of 400.
    n.Cmd("setactivitydistance").F(400.0f);
    n.Cmd("setspreadangle").F(e.spread);
    n.Cmd("setbirthdelay").F(e.birthDelay);
    n.Cmd("setstartrotation").F(e.startRotation);
    n.Cmd("setrenderoldestfirst").B(true);
}
