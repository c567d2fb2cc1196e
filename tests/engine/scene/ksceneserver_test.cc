/*
 * Drives the scene server through render paths written inline as XML on a null graphics device.
 * What the server did is read back from the fixture's scene log, the watched integers it publishes
 * under /sys/var, and the null device's call counts. Each test opens a path with Open, adds test
 * shape, light, camera and shadow nodes with their render contexts, runs Frame, and filters the
 * log by line prefix. Together the tests fix the draw order inside buckets, per-light drawing with
 * scissor rectangles and clip planes, light links, the choice of shadow lights, camera sections,
 * occlusion queries and how a frame whose scene fails still ends.
 */
#include "ksceneservertestkit.h"
#include "kernel/kenv.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxnull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// A missing variable fails the test and returns -1, so the comparison that follows fails as well.
int Watched(const char* name)
{
    kEnv* env = static_cast<kEnv*>(kKernelServer::Instance()->Lookup((std::string("/sys/var/") + name).c_str()));
    EXPECT_TRUE(env) << name;
    return env ? env->GetI() : -1;
}

/// A pass of one phase in a light mode drawing "static".
std::string ScenePass(const char* name, const char* lightMode, const char* firstLightAlpha = "false")
{
    // One pass holding one phase in which the static shader draws; firstLightAlpha is passed
    // through as text.
    return std::string("  <Pass name=\"") + name + "\" shader=\"passes\" technique=\"tScene\">\n"
           "    <Phase name=\"p\" shader=\"phases\" technique=\"tOpaque\" sort=\"None\" lightMode=\"" +
           lightMode + "\">\n      <Sequence shader=\"static\" firstLightAlpha=\"" + firstLightAlpha +
           "\"/>\n    </Phase>\n  </Pass>\n";
}

// A pass with no phases that draws only simple shadows.
const char* const ShadowPass = "  <Pass name=\"shadows\" shader=\"passes\" technique=\"tShadow\" drawShadows=\"Simple\"/>\n";

} // namespace

class kSceneServerTest : public kSceneServerFixture
{
};

using kSceneServerDeathTest = kSceneServerTest;

//------------------------------------------------------------------------------
TEST_F(kSceneServerTest, BucketsDrawByPriorityThenNodeThenFarthestFirst)
{
    Open(DefaultSection("Off"));
    // a gets priority 1 and b keeps the default, so b's bucket draws before a's although a was
    // made first.
    kTestShapeNode* a = Add<kTestShapeNode>("ktestshapenode", "a", vector3(0, 0, -5));
    a->SetRenderPri(1);
    AddInstance("a2", a, vector3(0, 0, -30));
    kTestShapeNode* b = Add<kTestShapeNode>("ktestshapenode", "b", vector3(0, 0, -10));
    AddInstance("b2", b, vector3(0, 0, -40));
    // hidden is made invisible and lost names a shader the path lacks: neither draws, and lost is
    // reported in the log.
    Add<kTestShapeNode>("ktestshapenode", "hidden", vector3(0, 0, -1));
    ContextOf("hidden").SetFlag(kRenderContext::ShapeVisible, false);
    Add<kTestShapeNode>("ktestshapenode", "lost", vector3(0, 0, -1))->SetShader("nosuch");

    Frame();

    // Each node's geometry is set once, then its instances draw farthest first, -40 before -10.
    const std::vector<std::string> expected = {
        "geometry b", "draw b z=-40 view=0 lights=0", "draw b z=-10 view=0 lights=0",
        "geometry a", "draw a z=-30 view=0 lights=0", "draw a z=-5 view=0 lights=0",
    };
    std::vector<std::string> drawn;
    for (const std::string& line : sceneLog) {
        // compare returns 0 on a matching prefix, so only draw and geometry lines are kept.
        if (0 == line.compare(0, 5, "draw ") || 0 == line.compare(0, 9, "geometry ")) {
            drawn.push_back(line);
        }
    }
    EXPECT_EQ(expected, drawn);
    // Two instance groups with four instances in all, from the two nodes that drew.
    EXPECT_EQ(2, Watched("sceneInstanceGroups"));
    EXPECT_EQ(4, Watched("sceneInstances"));
    EXPECT_TRUE(kernel.log.Contains("shader 'nosuch' not in render path (object 'lost')"));
    // All six contexts were attached as groups, including the two that drew nothing.
    EXPECT_EQ(6, scene->GetNumGroups());
}

namespace
{

/// A default section whose phases draw "static" in the given sorting orders.
std::string SortedSection(const std::vector<const char*>& sorts)
{
    // Each sort given adds one phase, so a section can hold several phases in one pass.
    std::string text = "<Section name=\"default\">\n  <Pass name=\"scene\" shader=\"passes\" technique=\"tScene\">\n";
    for (const char* sort : sorts) {
        text += std::string("    <Phase name=\"p\" shader=\"phases\" technique=\"tOpaque\" sort=\"") + sort +
                "\" lightMode=\"Off\">\n      <Sequence shader=\"static\"/>\n    </Phase>\n";
    }
    return text + "  </Pass>\n</Section>\n";
}

} // namespace

struct SortCase
{
    const char* name;
    std::vector<const char*> phases;
    /// The draws of the first phase.
    std::vector<std::string> drawn;
};

class kSceneServerSortTest : public kSceneServerTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(kSceneServerSortTest, OnlyFrontToBackPhasesDrawTheirBucketNearestFirst)
{
    Open(SortedSection(GetParam().phases));
    // Node a is made first but its nearest group lies behind b's.
    kTestShapeNode* a = Add<kTestShapeNode>("ktestshapenode", "a", vector3(0, 0, -20));
    // With FrontToBack, nodes of one priority order by their nearest instance: b's nearest, -5,
    // lies in front of a's, -8, so b draws first and its instances draw nearest first. The other
    // sorts keep creation order, a then b, and draw farthest first.
    AddInstance("a2", a, vector3(0, 0, -8));
    kTestShapeNode* b = Add<kTestShapeNode>("ktestshapenode", "b", vector3(0, 0, -30));
    AddInstance("b2", b, vector3(0, 0, -5));
    kTestShapeNode* front = Add<kTestShapeNode>("ktestshapenode", "front", vector3(0, 0, -40));
    // Priority -1 puts front's bucket first in every case.
    front->SetRenderPri(-1);

    Frame();

    std::vector<std::string> drawn = Lines("draw ");
    ASSERT_LE(GetParam().drawn.size(), drawn.size());
    // Only the first phase's draws are compared; the draws of any later phase are cut off.
    drawn.resize(GetParam().drawn.size());
    EXPECT_EQ(GetParam().drawn, drawn);
    // The groups of one node still share their shader and geometry.
    EXPECT_EQ(int(3 * GetParam().phases.size()), Watched("sceneInstanceGroups"));
}

// AlsoBlended: a FrontToBack phase followed by a BackToFront one draws in creation order, farthest
// first, like the None case.
INSTANTIATE_TEST_SUITE_P(
    Phases, kSceneServerSortTest,
    ::testing::Values(SortCase{"FrontToBack",
                               {"FrontToBack"},
                               {"draw front z=-40 view=0 lights=0", "draw b z=-5 view=0 lights=0",
                                "draw b z=-30 view=0 lights=0", "draw a z=-8 view=0 lights=0",
                                "draw a z=-20 view=0 lights=0"}},
                      SortCase{"BackToFront",
                               {"BackToFront"},
                               {"draw front z=-40 view=0 lights=0", "draw a z=-20 view=0 lights=0",
                                "draw a z=-8 view=0 lights=0", "draw b z=-30 view=0 lights=0",
                                "draw b z=-5 view=0 lights=0"}},
                      SortCase{"None",
                               {"None"},
                               {"draw front z=-40 view=0 lights=0", "draw a z=-20 view=0 lights=0",
                                "draw a z=-8 view=0 lights=0", "draw b z=-30 view=0 lights=0",
                                "draw b z=-5 view=0 lights=0"}},
                      SortCase{"AlsoBlended",
                               {"FrontToBack", "BackToFront"},
                               {"draw front z=-40 view=0 lights=0", "draw a z=-20 view=0 lights=0",
                                "draw a z=-8 view=0 lights=0", "draw b z=-30 view=0 lights=0",
                                "draw b z=-5 view=0 lights=0"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST_F(kSceneServerTest, NodesOfOnePriorityDrawInTheOrderTheyWereMadeWhereverTheyLie)
{
    // Nodes made in memory freed by earlier ones do not lie in the order
    // they were made; by address their blended draws would change order,
    // and the frame would change with the heap from run to run.
    Open(DefaultSection("Off"));
    // Spacers are made and then released first, so the heap holds freed blocks the following nodes
    // may reuse out of creation order.
    std::vector<kRoot*> spacers;
    for (int i = 0; i < 8; i++) {
        spacers.push_back(kernel->New("ktestshapenode", ("/usr/spacer" + std::to_string(i)).c_str()));
    }
    for (kRoot* spacer : spacers) {
        spacer->Release();
    }
    std::vector<std::string> expected;
    std::vector<const void*> addresses;
    for (int i = 0; i < 8; i++) {
        const std::string name = "n" + std::to_string(i);
        // Each later node lies one unit farther away, yet geometry lines must follow creation
        // order n0 to n7.
        addresses.push_back(Add<kTestShapeNode>("ktestshapenode", name.c_str(), vector3(0, 0, -10.0f - i)));
        expected.push_back("geometry " + name);
    }
    if (std::is_sorted(addresses.begin(), addresses.end(), std::less<const void*>())) {
        // A sanitizer's allocator holds freed memory back, so nothing here
        // lies out of order and the test would show nothing.
        GTEST_SKIP() << "the allocator gave the nodes addresses in the order they were made";
    }

    Frame();

    EXPECT_EQ(expected, Lines("geometry "));
}

TEST_F(kSceneServerTest, CameraSectionsRenderOncePerSectionBeforeTheDefault)
{
    Open(DefaultSection("Off") + "<Section name=\"mirror\">\n" + ScenePass("scene", "Off") + "</Section>\n");
    Add<kTestShapeNode>("ktestshapenode", "s", vector3(0, 0, -3));
    // Two cameras name mirror and one names a section the path lacks. The log shows a camera line
    // for c1 only and one mirror draw, so the section renders once however many cameras share it,
    // and c3 renders nothing.
    Add<kTestCameraNode>("ktestcameranode", "c1", vector3(0, 0, 0))->section = "mirror";
    Add<kTestCameraNode>("ktestcameranode", "c2", vector3(0, 0, 0))->section = "mirror";
    Add<kTestCameraNode>("ktestcameranode", "c3", vector3(0, 0, 0))->section = "nosuch";

    Frame();

    std::vector<std::string> seen;
    for (const std::string& line : sceneLog) {
        if (0 == line.compare(0, 7, "camera ") || 0 == line.compare(0, 5, "draw ")) {
            seen.push_back(line);
        }
    }
    // The camera's view while its section draws, then the frame's own again.
    const std::vector<std::string> expected = {"camera c1", "draw s z=-3 view=-7 lights=0",
                                               "draw s z=-3 view=0 lights=0"};
    EXPECT_EQ(expected, seen);
}

TEST_F(kSceneServerDeathTest, ARenderPathWithoutDefaultSectionStopsTheFirstFrame)
{
    // A path without a default section stops the program on the first frame, with a message naming
    // the missing section.
    EXPECT_DEATH(
        {
            Open("<Section name=\"other\">\n" + ScenePass("scene", "Off") + "</Section>\n");
            Frame();
        },
        "has no section 'default'");
}

TEST_F(kSceneServerTest, ShaderLightModeDrawsPerLightWithItsRectangleAndBlendsAfterTheFirstDraw)
{
    // Two phases of one frame: renderCount runs over the whole frame.
    Open("<Section name=\"default\">\n" + ScenePass("one", "Shader") + ScenePass("two", "Shader") + "</Section>\n");
    // The point light at -10 with a local box of extents 2 gets a scissor rectangle inside the
    // screen and six clip planes; the directional sun gets the full rectangle and none.
    kTestLightNode* point = Add<kTestLightNode>("ktestlightnode", "point", vector3(0, 0, -10));
    point->light.SetType(kLight::Point);
    point->SetLocalBox(bbox3(vector3(0, 0, 0), vector3(2, 2, 2)));
    kTestLightNode* sun = Add<kTestLightNode>("ktestlightnode", "sun", vector3(0, 0, 0));
    sun->light.SetType(kLight::Directional);
    Add<kTestShapeNode>("ktestshapenode", "s", vector3(0, 0, -5));

    Frame();

    // Two lights in each of two phases give four draws. Only the first draw of the frame has alpha
    // 0, since the count of draws runs across both phases.
    const std::vector<std::string> alpha = {"alpha 0", "alpha 1", "alpha 1", "alpha 1"};
    EXPECT_EQ(alpha, Lines("alpha "));
    EXPECT_EQ(4u, Lines("draw s").size());

    ASSERT_EQ(2, scene->GetNumLights());
    const vector4 rect = scene->GetLightAt(0).scissorRect;
    EXPECT_GT(rect.x, 0.0f);
    EXPECT_LT(rect.z, 1.0f);
    EXPECT_EQ(6, scene->GetLightAt(0).clipPlanes.Size());
    EXPECT_EQ(0, scene->GetLightAt(1).clipPlanes.Size());
    EXPECT_EQ(vector4(0, 0, 1, 1), scene->GetLightAt(1).scissorRect);
    // Each light's context holds its index in the scene's light list, in the order the lights were
    // added.
    EXPECT_EQ(0, ContextOf("point").GetLightIndex());
    EXPECT_EQ(1, ContextOf("sun").GetLightIndex());

    // Per light: its rectangle and planes, then the draw; at the end none.
    char pointRect[96];
    // Printed with %g, as the log prints it, so the string matches the log line.
    snprintf(pointRect, sizeof(pointRect), "scissor %g %g %g %g", rect.x, rect.y, rect.z, rect.w);
    std::vector<std::string> phaseOne;
    for (const std::string& line : sceneLog) {
        if (0 == line.compare(0, 6, "apply ") || 0 == line.compare(0, 7, "planes ") ||
            0 == line.compare(0, 8, "scissor ") || 0 == line.compare(0, 5, "draw ")) {
            phaseOne.push_back(line);
        }
    }
    // For each light: apply, reset to the full rectangle, set its own rectangle and planes, then
    // draw. The sun's full rectangle shows twice, and after the last light the rectangle and
    // planes are reset.
    const std::vector<std::string> expected = {
        "apply point 0 0 0 0", "scissor 0 0 1 1", pointRect, "planes 6",
        "draw s z=-5 view=0 lights=1", "apply sun 0 0 0 0", "scissor 0 0 1 1", "scissor 0 0 1 1",
        "planes 0", "draw s z=-5 view=0 lights=1", "scissor 0 0 1 1", "planes 0",
    };
    ASSERT_GE(phaseOne.size(), expected.size());
    // Only the start of the log, the first phase's lines, is compared.
    std::vector<std::string> firstPhase(phaseOne.begin(), phaseOne.begin() + long(expected.size()));
    EXPECT_EQ(expected, firstPhase);
}

TEST_F(kSceneServerTest, LightLinksLimitTheShaderLightModeToLinkedLights)
{
    Open(DefaultSection("Shader"));
    scene->SetObeyLightLinks(true);
    Add<kTestLightNode>("ktestlightnode", "l0", vector3(0, 0, 0))->light.SetType(kLight::Directional);
    Add<kTestLightNode>("ktestlightnode", "l1", vector3(0, 0, 0))->light.SetType(kLight::Directional);
    Add<kTestShapeNode>("ktestshapenode", "s", vector3(0, 0, -5));
    // With links obeyed, s is linked to l1 only, so it draws once, as the first draw of the frame
    // with alpha 0.
    ContextOf("s").AddLink(&ContextOf("l1"));

    Frame();

    EXPECT_EQ(1u, Lines("draw s").size());
    EXPECT_EQ(std::vector<std::string>{"alpha 0"}, Lines("alpha "));
}

TEST_F(kSceneServerTest, FixedFunctionPhasesApplyTheFirstEightLightsOnceOrTheLinkedOnes)
{
    Open(DefaultSection("FFP"));
    for (int i = 0; i < 9; i++) {
        const std::string name = "l" + std::to_string(i);
        Add<kTestLightNode>("ktestlightnode", name.c_str(), vector3(0, 0, 0))->light.SetType(kLight::Directional);
    }
    Add<kTestShapeNode>("ktestshapenode", "s", vector3(0, 0, -5));
    Add<kTestShapeNode>("ktestshapenode", "t", vector3(0, 0, -6));

    Frame();
    // The fixed-function phase applies at most eight of the nine lights, each once per frame
    // rather than once per shape, and both shapes draw with lights=8.
    EXPECT_EQ(8u, Lines("apply ").size());
    // The order of two nodes of one priority is any fixed one.
    std::vector<std::string> draws = Lines("draw ");
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::vector<std::string>({"draw s z=-5 view=0 lights=8", "draw t z=-6 view=0 lights=8"}), draws);

    sceneLog.clear();
    // With links obeyed, s linked to l3 and l8 gets only those two, l8 included though it lies
    // beyond the first eight; t has no links and gets none.
    scene->SetObeyLightLinks(true);
    ContextOf("s").AddLink(&ContextOf("l3"));
    ContextOf("s").AddLink(&ContextOf("l8"));
    Frame();
    draws = Lines("draw ");
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::vector<std::string>({"draw s z=-5 view=0 lights=2", "draw t z=-6 view=0 lights=0"}), draws);
    // Each linked light is rendered and then applied, in link order; the lambda interleaves the
    // render and apply lines to check this pairing.
    EXPECT_EQ(std::vector<std::string>({"render l3", "apply l3 0 0 0 0", "render l8", "apply l8 0 0 0 0"}),
              [this] {
                  std::vector<std::string> l = Lines("render ");
                  std::vector<std::string> a = Lines("apply ");
                  std::vector<std::string> out;
                  for (size_t i = 0; i < l.size() && i < a.size(); i++) {
                      out.push_back(l[i]);
                      out.push_back(a[i]);
                  }
                  return out;
              }());
}

TEST_F(kSceneServerTest, TheFourBestShadowLightsGetChannelsAndASecondShadowPassKeepsTheChoice)
{
    Open(std::string("<Section name=\"default\">\n") + ShadowPass + ScenePass("scene", "Shader") + ShadowPass +
         "</Section>\n");
    // At distance 10 these ranges give -0.1, -0.5, -0.2, -0.9, -0.3.
    const float ranges[5] = {100.0f, 20.0f, 50.0f, 10.0f / 0.9f, 10.0f / 0.3f};
    for (int i = 0; i < 5; i++) {
        const std::string name = "l" + std::to_string(i);
        kTestLightNode* l = Add<kTestLightNode>("ktestlightnode", name.c_str(), vector3(0, 0, -10));
        l->light.SetType(kLight::Point);
        l->light.SetCastShadows(true);
        l->SetFloat(kShaderState::LightRange, ranges[i]);
        l->SetLocalBox(bbox3(vector3(0, 0, 0), vector3(1, 1, 1)));
    }
    // l4's intensity becomes the value of its channel.
    ContextOf("l4").SetShadowIntensity(0.5f);
    Add<kTestShadowNode>("ktestshadownode", "caster", vector3(0, 0, -5));

    Frame();

    // l0 to l3 fill channels x, y, z and w in turn. Then l4 at -0.3 beats l3's -0.9, the lowest
    // slot, and takes w, so l3 ends with no channel and l4 has 0.5 in w.
    const vector4 expected[5] = {vector4(1, 0, 0, 0), vector4(0, 1, 0, 0), vector4(0, 0, 1, 0),
                                 vector4(0, 0, 0, 0), vector4(0, 0, 0, 0.5f)};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(expected[i], scene->GetLightAt(i).shadowLightIndex) << i;
    }
    // Simple shadows: the best light only, once per shadow pass.
    EXPECT_EQ(std::vector<std::string>({"shadow caster", "shadow caster"}), Lines("shadow "));
    // Both shadow passes and the lit phase apply the best light with its channel.
    EXPECT_EQ(3u, Lines("apply l0 1 0 0 0").size());
}

struct ShadowShowCase
{
    const char* name;
    bool caster;
    bool lightCasts;
    /// Quads the pass that shows the shadows draws.
    size_t quads;
};

class kSceneServerShadowShowTest : public kSceneServerTest, public ::testing::WithParamInterface<ShadowShowCase>
{
};

TEST_P(kSceneServerShadowShowTest, APassThatOnlyShowsShadowsIsLeftOutOfAFrameThatDrewNone)
{
    // The show pass draws a quad and depends on the condition that shadows are enabled.
    Open(std::string("<Section name=\"default\">\n") + ShadowPass +
         "  <Pass name=\"show\" shader=\"passes\" technique=\"tScene\" drawQuad=\"true\" "
         "shadowEnabledCondition=\"true\"/>\n</Section>\n");
    kTestLightNode* sun = Add<kTestLightNode>("ktestlightnode", "sun", vector3(0, 0, 0));
    sun->light.SetType(kLight::Directional);
    sun->light.SetCastShadows(GetParam().lightCasts);
    // The casting flag is set on the light and on its context alike.
    ContextOf("sun").SetFlag(kRenderContext::CastShadows, GetParam().lightCasts);
    if (GetParam().caster) {
        Add<kTestShadowNode>("ktestshadownode", "caster", vector3(0, 0, -5));
    }
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    ASSERT_TRUE(null);
    // Calls and log are cleared before each of two frames, so each frame is judged on its own.
    for (int frame = 0; frame < 2; frame++) {
        null->ClearCalls();
        Frame();
        // The indexed draw count is one, the quad, only when a caster drew under a casting light,
        // and otherwise zero.
        EXPECT_EQ(GetParam().quads, null->CountCalls(gfx::CallDrawIndexedPrimitive)) << "frame " << frame;
        EXPECT_EQ(GetParam().caster && GetParam().lightCasts, !Lines("shadow caster").empty());
        sceneLog.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, kSceneServerShadowShowTest,
                         ::testing::Values(ShadowShowCase{"ACasterDrawn", true, true, 1},
                                           ShadowShowCase{"NoCaster", false, true, 0},
                                           ShadowShowCase{"NoShadowLight", true, false, 0}),
                         [](const ::testing::TestParamInfo<ShadowShowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(kSceneServerTest, AFrameWhoseLastSceneFailsStillEnds)
{
    Open(DefaultSection("Off"));
    Add<kTestShapeNode>("ktestshapenode", "s", vector3(0, 0, -5));
    // The test device refuses to begin the scene.
    gfx->failBeginScene = true;
    Frame();
    // The frame still ends but is not presented.
    EXPECT_EQ(std::vector<std::string>{"EndFrame"}, Lines("EndFrame"));
    EXPECT_TRUE(Lines("PresentScene").empty());

    // The next frame begins (an unended frame would stop the program here).
    gfx->failBeginScene = false;
    sceneLog.clear();
    Frame();
    // Now the scene is presented before the frame ends, and s draws once.
    EXPECT_EQ(std::vector<std::string>({"PresentScene", "EndFrame"}),
              std::vector<std::string>({Lines("PresentScene").at(0), Lines("EndFrame").at(0)}));
    EXPECT_EQ(1u, Lines("draw s").size());
}

TEST_F(kSceneServerTest, GroupsBeyondSixteenBitsAreRefusedWithOneWarning)
{
    Open(DefaultSection("Off"));
    kSceneNode* node = static_cast<kSceneNode*>(kernel->New("ktransformnode", "/usr/scene/t"));
    kRenderContext& rc = AddInstance("t", node, vector3(0, 0, 0));
    // The scene is opened by hand, so Attach can be called repeatedly; each call opens one more
    // group for the same context.
    ASSERT_TRUE(scene->BeginScene(matrix44()));
    for (int i = 0; i < kSceneServer::MaxGroups + 2; i++) {
        scene->Attach(&rc);
    }
    scene->EndScene();
    // The count stops at MaxGroups, and the context keeps the index of the last accepted group,
    // MaxGroups - 1.
    EXPECT_EQ(kSceneServer::MaxGroups, scene->GetNumGroups());
    EXPECT_EQ(kSceneServer::MaxGroups - 1, rc.GetSceneGroupIndex());
    const std::string& log = kernel.log.GetText();
    const std::string warning = "more than 65535 scene groups in one frame";
    ASSERT_NE(std::string::npos, log.find(warning));
    // Two attaches were refused but the warning appears once: searching past its first position
    // finds no other.
    EXPECT_EQ(std::string::npos, log.find(warning, log.find(warning) + 1));
    // Render and present close the scene that was begun by hand.
    scene->RenderScene();
    scene->PresentScene();
}

TEST_F(kSceneServerTest, ScriptCommandsSetTheSwitches)
{
    // Defaults: debug drawing off, occlusion queries on, and the standard render path file.
    EXPECT_FALSE(scene->GetRenderDebug());
    EXPECT_TRUE(scene->GetOcclusionQuery());
    EXPECT_STREQ("data:shaders/renderpath.xml", scene->GetRenderPathFilename().Get());
    const kClass* cl = scene->GetClass();
    // Each switch has a setter and a getter reachable from scripts by name.
    for (const char* name : {"setrenderpathfilename", "getrenderpathfilename", "setobeylightlinks",
                             "getobeylightlinks", "setrenderdebug", "getrenderdebug", "setocclusionquery",
                             "getocclusionquery"}) {
        EXPECT_NE(nullptr, cl->FindCmdByName(name)) << name;
    }
}

TEST_F(kSceneServerTest, TheOcclusionPassHidesOnlyTestedBoxesTheDeviceFoundHidden)
{
    Open("<Section name=\"default\">\n"
         "  <Pass name=\"occlusion\" shader=\"passes\" technique=\"tScene\" occlusionQuery=\"true\"/>\n" +
         ScenePass("scene", "Off") + "</Section>\n");
    // far lies ahead, around's box holds the viewer at the origin, flat has almost no height, and
    // untested is left out of the queries.
    const struct
    {
        const char* name;
        vector3 centre;
        vector3 extents;
        bool tested;
    } shapes[] = {
        {"far", vector3(0, 0, -20), vector3(1, 1, 1), true},
        {"around", vector3(0, 0, 0.5f), vector3(1, 1, 1), true},
        {"flat", vector3(3, 0, -20), vector3(1, 0.0001f, 1), true},
        {"untested", vector3(-3, 0, -20), vector3(1, 1, 1), false},
    };
    for (const auto& s : shapes) {
        Add<kTestShapeNode>("ktestshapenode", s.name, s.centre);
        kRenderContext& rc = ContextOf(s.name);
        rc.SetGlobalBox(bbox3(s.centre, s.extents));
        rc.SetFlag(kRenderContext::OcclusionTest, s.tested);
    }
    gfx::NullDevice* null = gfx::AsNullDevice(gfx->GetD3D9Device());
    auto drawn = [this]() {
        std::vector<std::string> names;
        for (const std::string& line : Lines("draw ")) {
            // Keeps the node name between "draw " and the next space; the names are sorted so the
            // order of draws does not matter.
            names.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const struct
    {
        // flat shows up in none of the three counts in any frame, so it draws whatever the device
        // answers, and around is counted as a viewer inside its box while queries run.
        uint32_t samples;
        bool queries;
        int occluded;
        int notOccluded;
        int viewerInBox;
        std::vector<std::string> drawn;
    } frames[] = {
        // No pixel passes: only the one box that was asked about is hidden.
        {0, true, 1, 0, 1, {"around", "flat", "untested"}},
        // Attach clears last frame's answer.
        {50, true, 0, 1, 1, {"around", "far", "flat", "untested"}},
        {0, false, 0, 0, 0, {"around", "far", "flat", "untested"}},
    };
    for (const auto& f : frames) {
        sceneLog.clear();
        // Sets the sample count the null device answers for the frame's queries.
        null->SetOcclusionAnswer(f.samples, 0);
        // In the third frame queries are off: nothing is counted and everything draws.
        scene->SetOcclusionQuery(f.queries);
        Frame();
        EXPECT_EQ(f.occluded, Watched("sceneNumOccluded")) << f.samples;
        EXPECT_EQ(f.notOccluded, Watched("sceneNumNotOccluded")) << f.samples;
        EXPECT_EQ(f.viewerInBox, Watched("sceneNumOccludeViewerInBox")) << f.samples;
        EXPECT_EQ(f.drawn, drawn()) << f.samples;
    }
}
