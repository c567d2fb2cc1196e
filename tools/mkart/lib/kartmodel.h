#ifndef K_ARTMODEL_H
#define K_ARTMODEL_H
//------------------------------------------------------------------------------
/**
    How a built model becomes files: its mesh ("meshes:<name>.kvx2"), its
    animation ("anims:<name>.kax2", characters only) and its object script
    ("gfxlib:<name>.k2"), a tree of scene nodes below a transform node named
    like the resource, whose local box is the model's box.

    The scene nodes name their shaders by the render path's aliases:

        static       lit, opaque, DiffMap0 (MatDiffuse, MatEmissive)
        skinned      the same for skinned meshes (JointPalette)
        alpha        lit, blended by the texture's alpha
        unlit        DiffMap0 times MatDiffuse, no light (sky, glowing things)
        particle     particles blended by their alpha
        particle_add particles added to what is behind them
*/
#include "kartfiles.h"
#include "kartpalette.h"
#include "kartrig.h"
#include "content/kgameartlist.h"
#include "content/kmeshbuilder.h"
#include "content/kobjectscript.h"
#include "mathlib/vector4.h"

#include <string>

namespace kArtShader
{
extern const char* const Static;
extern const char* const Skinned;
extern const char* const Alpha;
extern const char* const Unlit;
extern const char* const Particle;
extern const char* const ParticleAdd;
} // namespace kArtShader

std::string kArtMeshFile(const std::string& name);
/// "meshes:<name>_c_0.kvx2", the mesh the physics collides with.
std::string kArtCollideMeshFile(const std::string& name);
std::string kArtAnimFile(const std::string& name);
std::string kArtScriptFile(const std::string& name);
/// "textures:art/<name>.dds".
std::string kArtTextureFile(const std::string& name);

/// The root node of a resource's script: a transform node named like the
/// resource's last part, with the box as its local box.
kObjectNode kArtRoot(const kArtResource& r, const bbox3& box);
/// Writes the script of a resource and its manifest line.
void kArtAddScript(kArtFiles& files, const kArtResource& r, const kObjectNode& root);
void kArtAddMesh(kArtFiles& files, const std::string& file, const kMeshData& mesh);

/// A shape node drawing one group of a mesh with one texture.
kObjectNode& kArtShapeNode(kObjectNode& parent, const std::string& name, const char* shader,
                           const std::string& texture, const std::string& mesh, int group);
/// MatDiffuse and MatEmissive of a shader node.
void kArtMaterial(kObjectNode& node, const vector4& diffuse, const vector4& emissive);

/// A transform animator that turns a node about y once per period
/// seconds and bobs it by height; the node names it with "addanimator".
void kArtSpinAnimator(kObjectNode& parent, const std::string& name, float period, float bob);

/// A plain model: the mesh's groups drawn with the world's palette.
void kArtStaticModel(kArtFiles& files, const kArtResource& r, kArtWorld world, const kMeshBuilder& mesh,
                     const char* shader = kArtShader::Static);
/// A model that spins slowly (items) or not, with a glow.
void kArtSpinningModel(kArtFiles& files, const kArtResource& r, kArtWorld world, const kMeshBuilder& mesh,
                       float period, float bob, const vector4& emissive);
/// A skinned character: its mesh, its animation, and a skin animator with
/// a skin shape node drawing it with the world's palette.
void kArtCharacter(kArtFiles& files, const kArtResource& r, kArtWorld world, const kArtRig& rig,
                   const kMeshBuilder& mesh);

/// One envelope curve of a particle emitter.
struct kArtCurve
{
    float keys[4];
    float pos1 = 0.2f;
    float pos2 = 0.8f;
    float frequency = 0.0f;
    float amplitude = 0.0f;

    kArtCurve(float a, float b, float c, float d) : keys{ a, b, c, d } {}
    /// The same value throughout.
    explicit kArtCurve(float v) : keys{ v, v, v, v } {}
};

struct kArtEmitter
{
    std::string name;
    const char* shader = kArtShader::ParticleAdd;
    std::string texture;
    /// Emits from the vertices of the unit sphere, scaled by size, or of
    /// the nozzle (a point pushing along +z).
    bool nozzle = false;
    vector3 position;
    float size = 1.0f;
    float duration = 0.3f;
    bool loop = false;
    float spread = 0.0f;
    float birthDelay = 0.0f;
    float startRotation = 180.0f;
    kArtCurve frequency = kArtCurve(100.0f);
    kArtCurve lifetime = kArtCurve(0.5f);
    kArtCurve velocity = kArtCurve(5.0f);
    kArtCurve rotation = kArtCurve(0.0f);
    kArtCurve scale = kArtCurve(1.0f);
    kArtCurve weight = kArtCurve(0.0f);
    kArtCurve alpha = kArtCurve(1.0f, 1.0f, 0.6f, 0.0f);
    kArtCurve air = kArtCurve(0.0f);
    kArtCurve speed = kArtCurve(1.0f);
    vector3 colours[4] = { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
};

/// The emitter meshes every particle node emits from, made once.
void kArtAddEmitterMeshes(kArtFiles& files);
/// A particle shape node below parent.
void kArtParticleNode(kObjectNode& parent, const kArtEmitter& e);

#endif
