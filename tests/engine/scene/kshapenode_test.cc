/*
 * Tests shader, material and shape nodes by running script commands against nodes under /usr and
 * then checking reference counts, resource-server lookups, the recording shader's received
 * parameters, the graphics call log and the saved commands. They cover when an old texture is
 * released, which textures get loaded for a shader's declared parameters, how meshes are shared by
 * file and usage, how node parameters and render-context overrides are sent, and what happens when
 * a render-path alias or a mesh file is missing. gtest builds a fresh fixture for each test, so
 * every test starts without nodes.
 */
#include "scenetestkit.h"
#include "kernel/kkernelserver.h"
#include "resource/kresourceserver.h"
#include "scene/krendercontext.h"
#include "scene/kshapenode.h"

namespace
{

class kShapeNodeTest : public kSceneFixture
{
protected:
    void SetUp() override
    {
        kSceneFixture::SetUp();
        // Tests still call Contains on the log after this, so muting leaves the recorded text
        // available for checks.
        kernel.log.Mute();
    }
    kResourceServer* Resources() const
    {
        // The resource server is found by its kernel path so tests can ask whether a texture or
        // mesh resource was created.
        return static_cast<kResourceServer*>(kernel->Lookup("/sys/servers/resource"));
    }
    template<class T>
    T* NewNode(const char* className, const char* path)
    {
        return static_cast<T*>(kernel->New(className, path));
    }
};

} // namespace

TEST_F(kShapeNodeTest, ReplacingATextureReleasesTheOldOneAtOnce)
{
    auto* node = NewNode<kAbstractShaderNode>("kabstractshadernode", "/usr/n");
    kTexture2* a = gfx->NewTexture("a.dds");
    Run("/usr/n.settexture DiffMap0 a.dds");
    EXPECT_FALSE(node->AreResourcesValid());
    EXPECT_TRUE(node->LoadResources());
    // Two references: one from the test's own NewTexture call and one taken by the node when it
    // loaded.
    EXPECT_EQ(2, a->GetRefCount());

    Run("/usr/n.settexture DiffMap0 b.dds");
    // Setting the new name drops the node's reference to a.dds at once, before any reload, which
    // leaves only the test's reference.
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_FALSE(node->AreResourcesValid());
    EXPECT_EQ("b.dds", Run("/usr/n.gettexture DiffMap0"));
    EXPECT_EQ(".settexture \"DiffMap0\" \"b.dds\"\n", SavedCmds(node));
    // Drops the test's own reference, taken by NewTexture above.
    a->Release();

    // Unknown parameter names only log a warning; the saved commands stay exactly as before.
    Run("/usr/n.settexture NoSuchParam x.dds; /usr/n.setfloat NoSuchParam 1");
    EXPECT_TRUE(kernel.log.Contains("WARNING: invalid shader parameter in object 'n'\n"));
    EXPECT_EQ(".settexture \"DiffMap0\" \"b.dds\"\n", SavedCmds(node));
}

TEST_F(kShapeNodeTest, OnlyTexturesTheShaderUsesAreLoaded)
{
    // The shader declares only DiffMap0 as used, so DiffMap1's b.dds must never become a resource.
    AddShader("solid", 3)->used = {kShaderState::DiffMap0};
    Run("new kmaterialnode /usr/m; /usr/m.setshader solid;"
        " /usr/m.settexture DiffMap0 a.dds; /usr/m.settexture DiffMap1 b.dds;"
        " new kabstractshadernode /usr/plain; /usr/plain.settexture DiffMap1 c.dds;"
        " /usr/plain.settexture DiffMap0 bad.dds");
    auto* material = static_cast<kMaterialNode*>(kernel->Lookup("/usr/m"));
    // Index 3 is the second argument given to AddShader for the alias solid.
    EXPECT_EQ(3, material->GetShaderIndex());
    EXPECT_NE(nullptr, Resources()->FindResource("a.dds", kResource::Texture));
    EXPECT_EQ(nullptr, Resources()->FindResource("b.dds", kResource::Texture));

    // A node without a shader loads every texture; a failed one does not fail it.
    auto* plain = static_cast<kAbstractShaderNode*>(kernel->Lookup("/usr/plain"));
    EXPECT_TRUE(plain->LoadResources());
    EXPECT_NE(nullptr, Resources()->FindResource("c.dds", kResource::Texture));
    EXPECT_TRUE(kernel.log.Contains("kAbstractShaderNode: Error loading texture 'bad.dds'\n"));
    // The failed bad.dds leaves DiffMap0 without a valid value, yet LoadResources still returned
    // true.
    EXPECT_FALSE(plain->GetShaderParams().IsParameterValid(kShaderState::DiffMap0));
}

TEST_F(kShapeNodeTest, MeshesAreSharedByFileAndUsage)
{
    AddShader("solid", 0);
    Run("new kshapenode /usr/a; /usr/a.setshader solid; /usr/a.setmesh box.kvx2;"
        " new kshapenode /usr/b; /usr/b.setshader solid; /usr/b.setmesh box.kvx2;"
        " /usr/b.setvertexshaderneed true;"
        " new kshapenode /usr/c; /usr/c.setshader solid; /usr/c.setmesh box.kvx2");
    kShapeNode* nodes[3];
    const char* paths[] = {"/usr/a", "/usr/b", "/usr/c"};
    for (int i = 0; i < 3; i++) {
        nodes[i] = static_cast<kShapeNode*>(kernel->Lookup(paths[i]));
        EXPECT_TRUE(nodes[i]->LoadResources()) << paths[i];
    }
    // Mesh names come from the file name plus a usage suffix. Setting the vertex-shader need on b
    // gives suffix 129 instead of 1, so b gets its own mesh.
    EXPECT_STREQ("box_kvx2_1", nodes[0]->GetMeshObject()->GetName());
    EXPECT_STREQ("box_kvx2_129", nodes[1]->GetMeshObject()->GetName());
    EXPECT_EQ(nodes[0]->GetMeshObject(), nodes[2]->GetMeshObject());
    // a and c share one mesh object, hence exactly two references.
    EXPECT_EQ(2, nodes[0]->GetMeshObject()->GetRefCount());
    EXPECT_TRUE(nodes[0]->GetLocalBox().vmax.IsEqual(vector3(1.0f, 1.0f, 1.0f), 0.0f));

    // Switching the need off gives usage 1, the same value used for a's suffix.
    Run("/usr/b.setvertexshaderneed false");
    EXPECT_EQ(1, nodes[1]->GetMeshUsage());
}

TEST_F(kShapeNodeTest, RenderShaderSendsNodeParamsThenOverrides)
{
    kRecordingShader* shader = AddShader("solid", 1);
    Run("new kmaterialnode /usr/m; /usr/m.setshader solid; /usr/m.setvector MatDiffuse 1 0 0 1;"
        " /usr/m.setfloat MatSpecularPower 8");
    auto* node = static_cast<kMaterialNode*>(kernel->Lookup("/usr/m"));
    ASSERT_TRUE(node->LoadResources());
    // One reference from the fixture's AddShader and one from the loaded node.
    EXPECT_EQ(2, shader->GetRefCount());

    kRenderContext rc;
    rc.GetShaderOverrides().SetArg(kShaderState::MatDiffuse, kShaderArg(float4{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(node->RenderShader(sceneServer, &rc));
    // Two parameter sets reach the shader: first the node's own, then the render context's
    // overrides.
    ASSERT_EQ(2u, shader->received.size());
    EXPECT_EQ(1.0f, shader->received[0].GetArg(kShaderState::MatDiffuse).GetFloat4().x);
    EXPECT_EQ(8.0f, shader->received[0].GetArg(kShaderState::MatSpecularPower).GetFloat());
    // The override turns MatDiffuse from red (1,0,0,1) to green (0,1,0,1).
    EXPECT_EQ(1.0f, shader->received[1].GetArg(kShaderState::MatDiffuse).GetFloat4().y);

    node->UnloadResources();
    EXPECT_EQ(1, shader->GetRefCount());
}

TEST_F(kShapeNodeTest, AnAliasMissingFromTheRenderPathLeavesTheNodeInNoBucket)
{
    Run("new kshapenode /usr/s; /usr/s.setshader nosuchalias; /usr/s.setmesh box.kvx2");
    auto* node = static_cast<kShapeNode*>(kernel->Lookup("/usr/s"));
    // An alias missing from the render path gives index -1, so loading fails and no mesh is
    // created.
    EXPECT_EQ(-1, node->GetShaderIndex());
    EXPECT_TRUE(kernel.log.Contains("kMaterialNode: shader 'nosuchalias' not in render path"));
    EXPECT_FALSE(node->LoadResources());
    EXPECT_EQ(nullptr, node->GetMeshObject());
}

TEST_F(kShapeNodeTest, AShapeWithoutItsMeshDrawsNothingAndSaysSoOnce)
{
    AddShader("solid", 0);
    Run("new kshapenode /usr/bad; /usr/bad.setshader solid; /usr/bad.setmesh bad.kvx2;"
        " new kshapenode /usr/good; /usr/good.setshader solid; /usr/good.setmesh box.kvx2;"
        " new kshapenode /usr/none; /usr/none.setshader solid");
    auto* bad = static_cast<kShapeNode*>(kernel->Lookup("/usr/bad"));
    auto* good = static_cast<kShapeNode*>(kernel->Lookup("/usr/good"));
    auto* none = static_cast<kShapeNode*>(kernel->Lookup("/usr/none"));
    kRenderContext rc;
    // A missing mesh file does not fail LoadResources. It logs an error and registers no
    // bad_kvx2_1 resource.
    EXPECT_TRUE(bad->LoadResources());
    EXPECT_TRUE(kernel.log.Contains("kMeshNode: Error loading mesh 'bad.kvx2'\n"));
    EXPECT_EQ(nullptr, Resources()->FindResource("bad_kvx2_1", kResource::Mesh));
    kernel.log.Clear();
    for (int i = 0; i < 2; i++) {
        EXPECT_FALSE(bad->ApplyGeometry(sceneServer));
        EXPECT_FALSE(bad->RenderGeometry(sceneServer, &rc));
    }
    // Two rounds of ApplyGeometry and RenderGeometry produce one log line, so the complaint is
    // made only once.
    EXPECT_EQ(1u, std::count(kernel.log.GetText().begin(), kernel.log.GetText().end(), '\n'))
        << kernel.log.GetText();
    // A shape with no mesh set loads successfully and keeps a null mesh.
    EXPECT_TRUE(none->LoadResources());
    EXPECT_EQ(nullptr, none->GetMesh());

    ASSERT_TRUE(good->LoadResources());
    EXPECT_TRUE(good->ApplyGeometry(sceneServer));
    EXPECT_TRUE(good->RenderGeometry(sceneServer, &rc));
    const std::vector<std::string> expected = {"mesh box_kvx2_1", "draw"};
    EXPECT_EQ(expected, gfx->calls);
}

TEST_F(kShapeNodeTest, SavesTransformUvTexturesParamsShaderAndMeshInOrder)
{
    Run("new kshapenode /usr/s; sel /usr/s; .setposition 1 0 0; .setint CullMode 2;"
        " .setfloat MatSpecularPower 4; .settexture DiffMap0 a.dds; .setvector MatDiffuse 1 1 1 1;"
        " .setuvscale 1 2 2; .setshader solid; .setmesh box.kvx2; .setgroupindex 2; sel /");
    // Commands are saved in a fixed order: transform, UV, textures, ints, floats, vectors, shader,
    // mesh, group, need. That order does not depend on the order in the script.
    const std::string expected =
        ".setposition 1.000000 0.000000 0.000000\n"
        ".setuvscale 1 2.000000 2.000000\n"
        ".settexture \"DiffMap0\" \"a.dds\"\n"
        ".setint \"CullMode\" 2\n"
        ".setfloat \"MatSpecularPower\" 4.000000\n"
        ".setvector \"MatDiffuse\" 1.000000 1.000000 1.000000 1.000000\n"
        ".setshader \"solid\"\n"
        ".setmesh \"box.kvx2\"\n"
        ".setgroupindex 2\n"
        ".setvertexshaderneed false\n";
    EXPECT_EQ(expected, SavedCmds(kernel->Lookup("/usr/s")));

    kRoot* empty = kernel->New("kshapenode", "/usr/empty");
    // A node with nothing set still saves its group index and vertex-shader need.
    EXPECT_EQ(".setgroupindex 0\n.setvertexshaderneed false\n", SavedCmds(empty));
}
