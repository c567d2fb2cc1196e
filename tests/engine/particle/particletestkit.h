#ifndef K_PARTICLETESTKIT_H
#define K_PARTICLETESTKIT_H
//------------------------------------------------------------------------------
/**
    What the particle tests share: the Direct3D 9 server on a Null adapter
    (or, for the tests that look at pixels, on OpenGL) with "shaders:" at
    the project's effect files, the particle server, and emission meshes
    filled by code.
*/
#include "common/ktestkernel.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kmesh2.h"
#include "gfx2/kshader2.h"
#include "particle/kparticleemitter.h"
#include "particle/kparticleserver.h"
#include "platform/gfx/gfxnull.h"

#include <string>
#include <vector>

class kParticleFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A mesh of the given vertices (position and normal: six floats each)
    /// and indices in group 0; components default to Coord and Normal.
    kMesh2* MakeMesh(const std::vector<float>& vertices, const std::vector<ushort>& indices,
                     int components = kMesh2::Coord | kMesh2::Normal);
    /// One vertex at the origin facing +y.
    kMesh2* PointMesh();
    /// Puts the viewer at pos (the InvView translation).
    void SetViewer(const vector3& pos);
    /// An emitter of the server with constant curves: frequency freq,
    /// lifetime life, start velocity 0, weight 0, scale 1, alpha 1.
    kParticleEmitter* MakeEmitter(kMesh2* mesh, float freq, float life);
    gfx::NullDevice* Null() const;
    /// The particle shader, loaded if it can be; the fixture owns it.
    kShader2* LoadParticleShader();
    /// The draw calls an emitter makes rendering at time t in a frame of its
    /// own, with the shader's first pass (on the Null server).
    std::vector<std::string> DrawsOf(kParticleEmitter* emitter, kShader2* shader, double t);
    /// The vertices the emitters wrote last, VertexWidth floats each.
    const float* DrawnVertices();
    /// Replaces the Null server by one on OpenGL, its display size x size;
    /// false when OpenGL cannot be had here.
    bool OpenGl(int size);

    kD3D9Server* gfx = nullptr;
    kParticleServer* server = nullptr;
    std::vector<kRoot*> owned;
};

/// A curve of one constant value.
envelopecurve Constant(float v);

#endif
