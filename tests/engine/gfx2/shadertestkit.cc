/*
 * Sets up the Direct3D 9 server for shader tests, on a Null adapter or an OpenGL driver, with
 * "shaders:" pointing at the source tree's effect files. It writes effects and a quad mesh into
 * the temporary folder and loads them as resources that are kept in owned. It also reads effect
 * parameters back as vectors and matrices. Open or OpenGl must run first, because the loaders and
 * Null go through gfx.
 */
#include "shadertestkit.h"
#include "content/kmeshwriter.h"
#include "kernel/kfileserver2.h"
#include "meshtestkit.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxopengl.h"

#include <cstring>

void kShaderTest::Open(const gfx::AdapterInfo& adapter, int width, int height)
{
    // The assign is set before the server exists, so the shared shader it loads resolves to the
    // project's data/shaders.
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
    MakeServer(adapter);
    ASSERT_TRUE(OpenDisplay(width, height));
}

bool kShaderTest::OpenGl(int width, int height)
{
    kFileServer2::Instance()->SetAssign("shaders", KESTREL_SOURCE_DIR "/data/shaders/");
    gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
    // The OpenGL driver can fail to be created on this machine. In that case no server is made and
    // the caller is told so.
    if (!driver) {
        return false;
    }
    // The driver is handed over before the server object is created by name.
    kD3D9Server::SetNextDriver(driver);
    gfx = static_cast<kD3D9Server*>(kernel->New("kd3d9server", "/sys/servers/gfx"));
    return OpenDisplay(width, height);
}

kD3D9Shader* kShaderTest::LoadShader(const std::string& name, const std::string& text)
{
    dir.Write(name, text);
    return this->LoadShaderFile((dir / name).c_str());
}

kD3D9Shader* kShaderTest::LoadShaderFile(const char* fileName)
{
    kShader2* shader = gfx->NewShader(nullptr);
    // The shader is recorded in owned before loading, so it is kept even when Load fails.
    owned.push_back(shader);
    shader->SetFilename(fileName);
    EXPECT_TRUE(shader->Load());
    return static_cast<kD3D9Shader*>(shader);
}

kD3D9Mesh* kShaderTest::QuadMesh()
{
    kMeshData data;
    data.vertexComponents = kMesh2::Coord | kMesh2::Normal | kMesh2::Uv0;
    const float corners[4][2] = { { -1, 1 }, { 1, 1 }, { -1, -1 }, { 1, -1 } };
    for (const auto& c : corners) {
        // Each vertex has eight floats: the position (x, y, 0), the normal (0, 0, 1), and uv. The
        // uv maps x from -1..1 to u 0..1 and y from 1..-1 to v 0..1, so corner (-1, 1) gets uv (0,
        // 0).
        const float v[8] = { c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f, (c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f };
        data.vertices.insert(data.vertices.end(), v, v + 8);
    }
    // Counter-clockwise as the eye at +z sees them: the front faces.
    data.indices = { 0, 2, 1, 1, 2, 3 };
    // A single group covers all four vertices and both triangles, with no edges.
    data.groups = { { 0, 4, 0, 2, 0, 0 } };
    // The ".kvx2" name makes WriteMesh choose the binary format.
    const std::string path = meshtest::WriteMesh(dir, "quad.kvx2", data);
    kMesh2* mesh = gfx->NewMesh(nullptr);
    owned.push_back(mesh);
    mesh->SetFilename(path.c_str());
    EXPECT_TRUE(mesh->Load());
    return static_cast<kD3D9Mesh*>(mesh);
}

gfx::NullDevice* kShaderTest::Null() const
{
    return gfx::AsNullDevice(gfx->GetD3D9Device());
}

vector4 kShaderTest::EffectVector(kD3D9Shader* shader, const char* param) const
{
    gfx::Effect* effect = shader->GetEffect();
    float v[4] = {};
    effect->GetVector(effect->GetParameterByName(param), v);
    return vector4(v[0], v[1], v[2], v[3]);
}

matrix44 kShaderTest::EffectMatrix(kD3D9Shader* shader, const char* param) const
{
    gfx::Effect* effect = shader->GetEffect();
    gfx::Matrix m = gfx::IdentityMatrix();
    effect->GetMatrix(effect->GetParameterByName(param), m);
    matrix44 out;
    // The 16 floats are copied as raw bytes in the same row order. This works because both
    // matrices store a 4x4 float array.
    memcpy(&out.m[0][0], &m.m[0][0], sizeof(m.m));
    return out;
}
