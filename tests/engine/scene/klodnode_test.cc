/*
 * Tests the level-of-detail node: which child it attaches for a given viewer distance, its
 * distance range, its active flag, and what it saves. AttachAt places the instance at distance d
 * along z with an identity view. It clears the scene server's recorded groups, attaches the node,
 * and returns the groups recorded, such as "c0@0". Each test builds its nodes by script under /usr
 * and looks them up.
 */
#include "scenetestkit.h"
#include "kernel/kkernelserver.h"
#include "scene/klodnode.h"
#include "scene/krendercontext.h"

namespace
{

class kLodNodeTest : public kSceneFixture
{
protected:
    void SetUp() override
    {
        kSceneFixture::SetUp();
        // The log is muted for every test, yet the first test still finds a message in it with
        // Contains.
        kernel.log.Mute();
    }
    /// The groups opened when the instance sits at distance d from the viewer at the origin.
    std::vector<std::string> AttachAt(kLodNode* lod, float d)
    {
        // With an identity view and the viewer at the origin, the distance is just the z offset d.
        gfx->SetTransform(kGfxServer2::View, matrix44());
        kRenderContext rc;
        matrix44 m;
        m.SetTranslation(vector3(0.0f, 0.0f, d));
        rc.SetTransform(m);
        rc.SetRootNode(lod);
        // Cleared on each call so the result holds only this attach's groups.
        sceneServer->groups.clear();
        lod->Attach(sceneServer, &rc);
        return sceneServer->groups;
    }
};

} // namespace

TEST_F(kLodNodeTest, ChoosesTheChildByDistanceWithMadeUpThresholds)
{
    Run("new klodnode /usr/lod; /usr/lod.setmaxdistance 1000;"
        " new ktransformnode /usr/lod/c0; new ktransformnode /usr/lod/c1; new ktransformnode /usr/lod/c2");
    auto* lod = static_cast<kLodNode*>(kernel->Lookup("/usr/lod"));
    struct Case
    {
        float distance;
        const char* child;
    };
    // With three children and maximum distance 1000, the node makes up two thresholds, 100 and
    // 200. Below 100 gives c0 (99.9 still c0), 100 up to 200 gives c1, and 200 onward gives c2.
    const Case cases[] = {{0.0f, "c0"}, {50.0f, "c0"}, {99.9f, "c0"}, {100.0f, "c1"},
                          {150.0f, "c1"}, {200.0f, "c2"}, {250.0f, "c2"}, {999.0f, "c2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(std::vector<std::string>{std::string(c.child) + "@0"}, AttachAt(lod, c.distance));
    }
    ASSERT_EQ(2, lod->GetNumThresholds());
    EXPECT_EQ("100.0", Run("/usr/lod.getthreshold 0"));
    EXPECT_EQ("200.0", Run("/usr/lod.getthreshold 1"));
    // Threshold 2 does not exist: the getter answers 0.0 and logs that the object has no such
    // threshold.
    EXPECT_EQ("0.0", Run("/usr/lod.getthreshold 2"));
    EXPECT_TRUE(kernel.log.Contains("object 'lod' has no threshold 2"));
}

TEST_F(kLodNodeTest, AttachesOnlyStrictlyInsideTheDistanceRange)
{
    Run("new klodnode /usr/lod; new ktransformnode /usr/lod/c0");
    auto* lod = static_cast<kLodNode*>(kernel->Lookup("/usr/lod"));
    // The default range ends at 100: 0 and 99 attach, 100 does not. With a minimum of 10, distance
    // 10 is out and 10.5 in, so both ends are exclusive.
    EXPECT_EQ(1u, AttachAt(lod, 0.0f).size());
    EXPECT_EQ(1u, AttachAt(lod, 99.0f).size());
    EXPECT_TRUE(AttachAt(lod, 100.0f).empty());
    Run("/usr/lod.setmindistance 10");
    EXPECT_TRUE(AttachAt(lod, 10.0f).empty());
    EXPECT_EQ(1u, AttachAt(lod, 10.5f).size());
    EXPECT_EQ("10.0", Run("/usr/lod.getmindistance"));
    EXPECT_EQ("100.0", Run("/usr/lod.getmaydistance"));

    // An inactive node attaches nothing, and neither does a node with no children.
    Run("/usr/lod.setactive false");
    EXPECT_TRUE(AttachAt(lod, 50.0f).empty());
    Run("new klodnode /usr/empty");
    EXPECT_TRUE(AttachAt(static_cast<kLodNode*>(kernel->Lookup("/usr/empty")), 50.0f).empty());
}

TEST_F(kLodNodeTest, AChildThatIsNoTransformNodeNeverReadsPastTheThresholds)
{
    // An animator moves the position on without a threshold of its own.
    Run("new klodnode /usr/lod; /usr/lod.setmaxdistance 1000;"
        " new ktransformnode /usr/lod/c0; new kanimator /usr/lod/anim;"
        " new ktransformnode /usr/lod/c1; new ktransformnode /usr/lod/c2");
    auto* lod = static_cast<kLodNode*>(kernel->Lookup("/usr/lod"));
    // The animator sits between c0 and c1: 150 still picks c0, 250 picks c1, and there are still
    // two thresholds.
    EXPECT_EQ(std::vector<std::string>{"c0@0"}, AttachAt(lod, 50.0f));
    EXPECT_EQ(std::vector<std::string>{"c0@0"}, AttachAt(lod, 150.0f));
    EXPECT_EQ(std::vector<std::string>{"c1@0"}, AttachAt(lod, 250.0f));
    EXPECT_EQ(2, lod->GetNumThresholds());
}

TEST_F(kLodNodeTest, SavesThresholdsAndRangeButNoTransform)
{
    Run("new klodnode /usr/lod; /usr/lod.setposition 1 2 3; /usr/lod.appendthreshold 5;"
        " /usr/lod.appendthreshold 7.5; /usr/lod.setmindistance 1; /usr/lod.setactive false");
    kRoot* lod = kernel->Lookup("/usr/lod");
    // The position set at 1 2 3 is absent from the saved commands, and the default maximum of 100
    // is saved.
    const std::string expected = ".setactive false\n"
                                 ".appendthreshold 5.000000\n"
                                 ".appendthreshold 7.500000\n"
                                 ".setmindistance 1.000000\n"
                                 ".setmaxdistance 100.000000\n";
    EXPECT_EQ(expected, SavedCmds(lod));

    const std::string file = dir / "lod.k2";
    ASSERT_TRUE(lod->SaveAs(file.c_str()));
    lod->Release();
    // Loading the saved file gives the same state: inactive, at the origin, saving identical
    // commands.
    auto* loaded = static_cast<kLodNode*>(kernel->Load(file.c_str()));
    ASSERT_NE(nullptr, loaded);
    EXPECT_FALSE(loaded->GetActive());
    EXPECT_EQ(vector3(0.0f, 0.0f, 0.0f), loaded->GetPosition());
    EXPECT_EQ(expected, SavedCmds(loaded));
    loaded->Release();
}
