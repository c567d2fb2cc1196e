/*
 * Tests the default kGuiSceneLink, taken from Instance() and not replaced here, on real scene
 * objects. It checks that rotations reach only transform nodes, that shader vectors reach only
 * material nodes, that node list calls depend on a live kNodeList, and how a skin animator's
 * states are found by index.
 */
#include "tooltestkit.h"
#include "gui/kguiscenelink.h"
#include "scene/kmaterialnode.h"
#include "scene/ksceneclasses.h"
#include "scene/ktransformnode.h"
#include "tools/knodelist.h"

namespace
{

/// The default link on real scene nodes.
class kGuiSceneLinkTest : public kGuiToolFixture
{
protected:
    kGuiSceneLinkTest()
    {
        // Registers the scene classes so that transform, material and plain scene nodes can be
        // created.
        kAddModules(kernel.Get(), kSceneClasses);
    }
    kGuiSceneLink* link = kGuiSceneLink::Instance();
};

} // namespace

TEST_F(kGuiSceneLinkTest, RotationAndVectorsReachOnlyTheirNodeKinds)
{
    kTransformNode* t = static_cast<kTransformNode*>(kernel->New("ktransformnode", "/usr/t"));
    kMaterialNode* m = static_cast<kMaterialNode*>(kernel->New("kmaterialnode", "/usr/m"));

    link->SetEulerRotation(t, vector3(0.5f, 0.25f, 0.0f));
    vector3 angles;
    ASSERT_TRUE(link->GetEulerRotation(t, angles));
    EXPECT_FLOAT_EQ(0.5f, angles.x);
    EXPECT_FLOAT_EQ(0.25f, angles.y);

    vector4 v;
    // A material answers false until that parameter has been set.
    EXPECT_FALSE(link->GetShaderVector(m, kShaderState::MatDiffuse, v));
    link->SetShaderVector(m, kShaderState::MatDiffuse, vector4(1.0f, 0.5f, 0.25f, 1.0f));
    ASSERT_TRUE(link->GetShaderVector(m, kShaderState::MatDiffuse, v));
    EXPECT_FLOAT_EQ(0.5f, v.y);

    // Each asks for its own kind: a plain scene node has no rotation, a
    // transform node no shader values, and no object has neither.
    kRoot* plain = kernel->New("kscenenode", "/usr/plain");
    EXPECT_FALSE(link->GetEulerRotation(plain, angles));
    EXPECT_FALSE(link->GetShaderVector(t, kShaderState::MatDiffuse, v));
    EXPECT_FALSE(link->GetEulerRotation(nullptr, angles));
    plain->Release();
    t->Release();
    m->Release();
}

TEST_F(kGuiSceneLinkTest, NodeListCallsNeedAList)
{
    // The link sees a node list only while a kNodeList object is alive, as the block and the
    // checks after it show.
    EXPECT_FALSE(link->HasNodeList());
    link->ClearNodeList();
    link->AddDefaultEntry();
    {
        kNodeList list;
        EXPECT_TRUE(link->HasNodeList());
        link->ClearNodeList();
        link->AddDefaultEntry();
        // AddDefaultEntry adds exactly one entry and creates /usr/scene/default.
        EXPECT_EQ(1, list.GetCount());
        EXPECT_NE(nullptr, kKernelServer::Instance()->Lookup("/usr/scene/default"));
    }
    EXPECT_FALSE(link->HasNodeList());
}

TEST_F(kGuiCharacterTest, TheLinkFindsTheStatesOfARealSkinAnimator)
{
    kSkinAnimator* animator = LoadWalker();
    ASSERT_NE(nullptr, animator);
    kGuiSceneLink* link = kGuiSceneLink::Instance();
    // Valid indices are 0 and 1; 2 and -1 both give null.
    ASSERT_EQ(2, link->GetNumAnimStates(animator));
    ASSERT_NE(nullptr, link->GetAnimStateAt(animator, 1));
    EXPECT_STREQ("wave", link->GetAnimStateAt(animator, 1)->GetName().Get());
    EXPECT_EQ(nullptr, link->GetAnimStateAt(animator, 2));
    EXPECT_EQ(nullptr, link->GetAnimStateAt(animator, -1));
    // Another object has no states.
    kRoot* skin = kernel->Lookup("/usr/scene/walker.1/walker/skin");
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(0, link->GetNumAnimStates(skin));
    EXPECT_EQ(nullptr, link->GetAnimStateAt(skin, 0));
    EXPECT_EQ(0, link->GetNumAnimStates(nullptr));
}
