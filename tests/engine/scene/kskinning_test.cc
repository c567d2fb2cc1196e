/*
 * Tests skinned characters end to end: SetUp replaces the graphics server with kSkinTestGfx,
 * writes a three-group animation file and installs kPaletteShader, and BuildModel then runs a
 * script that builds a three-joint kSkinAnimator and a two-fragment kSkinShapeNode linked to it.
 * Frame drives one node draw for a frame id, while the recording classes keep each uploaded joint
 * palette and each drawn vertex range for the checks. BuildModel must come before Frame or
 * Character, because it gives the render context its character. TearDown pairs that call with
 * RenderContextDestroyed only when contextAnnounced is set.
 */
#include "scenetestkit.h"
#include "anim2/kanim2classes.h"
#include "anim2/kanimationserver.h"
#include "character/kcharacter2.h"
#include "common/ktestmath.h"
#include "content/kanimwriter.h"
#include "gfx2/kmeshgroup.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "mathlib/kmath.h"
#include "resource/kresourceserver.h"
#include "scene/krendercontext.h"
#include "scene/kskinanimator.h"
#include "scene/kskinshapenode.h"
#include "variable/kvariableserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// Records every joint palette it is given.
class kPaletteShader : public kRecordingShader
{
public:
    // Only JointPalette uploads are kept; each becomes its own entry, copied from [array, array +
    // count), so later changes to the caller's buffer do not alter what the test reads.
    void SetMatrixArray(kShaderState::Param p, const matrix44* array, int count) override
    {
        if (kShaderState::JointPalette == p) {
            this->palettes.emplace_back(array, array + count);
        }
    }
    // One entry per palette upload, in call order; the tests count entries to see how many
    // fragments uploaded one.
    std::vector<std::vector<matrix44>> palettes;
    static const kClassModule Module;
};

// Module init hook: gives the kernel the name and instance size it needs to allocate
// kPaletteShader, and adds the class under krecordingshader.
bool InitPaletteShader(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kPaletteShader");
    cl->SetInstanceSize(sizeof(kPaletteShader));
    ks->AddClass("krecordingshader", cl);
    return true;
}

kRoot* NewPaletteShader()
{
    return kNew(kPaletteShader);
}

// SetUp passes this module to kAddModules, which lets NewResource("kpaletteshader", ...) create
// the class.
const kClassModule kPaletteShader::Module = {"kpaletteshader", InitPaletteShader,
                                             NewPaletteShader};

/// A skin mesh of two groups with weights and joint indices.
class kSkinTestMesh : public kMesh2
{
public:
    // Unloads on destruction if the test never released the mesh while it was loaded.
    ~kSkinTestMesh() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }
    static const kClassModule Module;

protected:
    // Builds no vertex data, only the layout: group 0 covers vertices 0..3 and indices 0..5, group
    // 1 vertices 4..7 and indices 6..11. Those first vertices (0 and 4) are what firstVertices
    // records when a fragment draws a group.
    bool LoadResource() override
    {
        this->SetVertexComponents(kMesh2::Coord | kMesh2::Weights | kMesh2::JIndices);
        this->SetNumGroups(2);
        for (int g = 0; g < 2; g++) {
            kMeshGroup& group = this->GetGroup(g);
            group.SetFirstVertex(4 * g);
            group.SetNumVertices(4);
            group.SetFirstIndex(6 * g);
            group.SetNumIndices(6);
        }
        // Marks the resource valid without reading any file.
        this->SetState(Valid);
        return true;
    }
    void UnloadResource() override
    {
        // The base frees the groups.
        kMesh2::UnloadResource();
    }
};

bool InitSkinMesh(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSkinTestMesh");
    cl->SetInstanceSize(sizeof(kSkinTestMesh));
    ks->AddClass("kmesh2", cl);
    return true;
}

kRoot* NewSkinMesh()
{
    return kNew(kSkinTestMesh);
}

const kClassModule kSkinTestMesh::Module = {"kskintestmesh", InitSkinMesh, NewSkinMesh};

/// Makes skin meshes for names that start with "skin" and records the
/// vertex range of every draw.
class kSkinTestGfx : public kTestSceneGfx
{
public:
    // Compares only the first four characters, so both "skin.kvx2" and "skin.kvx2_129" get a
    // kSkinTestMesh from the resource server; every other name goes to the base class.
    kMesh2* NewMesh(const char* rsrcName) override
    {
        if (0 != strncmp(rsrcName, "skin", 4)) {
            return kTestSceneGfx::NewMesh(rsrcName);
        }
        kResourceServer* rs =
            static_cast<kResourceServer*>(kKernelServer::Instance()->Lookup("/sys/servers/resource"));
        return static_cast<kMesh2*>(rs->NewResource("kskintestmesh", rsrcName, kResource::Mesh));
    }
    // Records the vertex range start before drawing, so firstVertices lists the start vertex of
    // each draw in order.
    void DrawIndexedNS(PrimitiveType primType) override
    {
        this->firstVertices.push_back(this->vertexRangeFirst);
        kTestSceneGfx::DrawIndexedNS(primType);
    }
    std::vector<int> firstVertices;
    static const kClassModule Module;
};

bool InitSkinGfx(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kSkinTestGfx");
    cl->SetInstanceSize(sizeof(kSkinTestGfx));
    ks->AddClass("ktestscenegfx", cl);
    return true;
}

kRoot* NewSkinGfx()
{
    return kNew(kSkinTestGfx);
}

const kClassModule kSkinTestGfx::Module = {"kskintestgfx", InitSkinGfx, NewSkinGfx};

/// Three joints in a row along x; three states of one clip each.
const char* const animatorScript =
    "set a [new kskinanimator /usr/skin/anim]\n"
    "$a.setanim ANIMFILE\n"
    "$a.beginjoints 3\n"
    "$a.setjoint 0 -1 0 0 0 0 0 0 1 1 1 1 root\n"
    "$a.setjoint 1 0 1 0 0 0 0 0 1 1 1 1 arm\n"
    "$a.setjoint 2 1 1 0 0 0 0 0 1 1 1 1 hand\n"
    "$a.endjoints\n"
    "$a.setstatechannel chnCharState\n"
    "$a.beginstates 3\n"
    "$a.setstate 0 0 0\n"
    "$a.setstatename 0 idle\n"
    "$a.beginclips 0 1\n"
    "$a.setclip 0 0 one\n"
    "$a.endclips 0\n"
    "$a.setstate 1 1 0.5\n"
    "$a.setstatename 1 raise\n"
    "$a.beginclips 1 1\n"
    "$a.setclip 1 0 one\n"
    "$a.endclips 1\n"
    "$a.setstate 2 2 0\n"
    "$a.beginclips 2 2\n"
    "$a.setclip 2 0 one\n"
    "$a.setclip 2 1 weight2\n"
    "$a.endclips 2\n"
    "$a.endstates\n"
    "$a.beginanimeventtracks 1 0 1\n"
    "$a.beginanimeventtrack 1 0 0 step 1\n"
    "$a.setanimeevent 1 0 0 0 0.25 1 2 3 0 0 0 1 1 1 1\n"
    "$a.endanimeventtrack 1 0 0\n"
    "$a.endanimeventtracks 1 0\n"
    "set n [new kskinshapenode /usr/skin/body]\n"
    "$n.setshader skinned\n"
    "$n.setmesh skin.kvx2\n"
    "$n.setskinanimator ../anim\n"
    "$n.beginfragments 2\n"
    "$n.setfraggroupindex 0 1\n"
    "$n.beginjointpalette 0 10\n"
    "$n.setjointindices 0 0 2 1 0 0 0 0 0 0\n"
    "$n.setjointindices 0 8 1 2 7 7 7 7 7 7\n"
    "$n.endjointpalette 0\n"
    "$n.setfraggroupindex 1 0\n"
    "$n.endfragments\n";

// Replaces every occurrence and resumes the search after the inserted text, so a replacement that
// contains `what` is not scanned again; e.g. replacing "ANIMFILE" in the script inserts the path
// once.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.replace(at, what.size(), with);
        at += with.size();
    }
    return text;
}

// Converts degrees to radians for a turn about +z; RotZ(90) maps +x to +y, which the palette test
// relies on.
quaternion RotZ(float degrees)
{
    quaternion q;
    q.FromAxisAngle(vector3(0, 0, 1), degrees * K_PI / 180.0f);
    return q;
}

class kSkinningTest : public kSceneFixture
{
protected:
    // Order matters: the test modules must be added before kernel->New("kskintestgfx"), the old
    // gfx is released before its path is reused, and the animation file must exist before
    // BuildModel's script names it.
    void SetUp() override
    {
        kSceneFixture::SetUp();
        kernel.log.Mute();
        kAddModules(kernel.Get(), kAnim2Classes);
        const kClassModule* const testClasses[] = {&kPaletteShader::Module,
                                                    &kSkinTestMesh::Module,
                                                    &kSkinTestGfx::Module, nullptr};
        kAddModules(kernel.Get(), testClasses);
        gfx->Release();
        this->skinGfx = static_cast<kSkinTestGfx*>(kernel->New("kskintestgfx", "/sys/servers/gfx"));
        gfx = this->skinGfx;
        this->anims = static_cast<kAnimationServer*>(
            kernel->New("kanimationserver", "/sys/servers/anim"));
        this->WriteAnimation();
        AddShader("skinned", 0);
        kResourceServer* rs =
            static_cast<kResourceServer*>(kernel->Lookup("/sys/servers/resource"));
        // Held by the test, so its use count shows.
        this->mesh = gfx->NewMesh("skin.kvx2_129");
        this->mesh->Load();
        this->shader = static_cast<kPaletteShader*>(
            rs->NewResource("kpaletteshader", "palette", kResource::Shader));
        this->shader->Load();
        // Marks the joint palette as a parameter this shader uses.
        this->shader->used.insert(kShaderState::JointPalette);
        gfx->SetShader(this->shader);
        kVariableServer* vs = kVariableServer::Instance();
        this->timeHandle = vs->GetVariableHandleByName("time");
        this->stateHandle = vs->GetVariableHandleByName("chnCharState");
        this->restartHandle = vs->GetVariableHandleByName("chnRestartAnim");
        // The clips in the script name "one", so this variable gives it 1.0 in the render context;
        // "weight2" of state 2 stays unset.
        this->rc.GetVariableContext().AddVariable(
            kVariable(vs->GetVariableHandleByName("one"), 1.0f));
        // Gives the context a time variable from the start; the death test shows that animating
        // without "time" aborts.
        this->SetVar(this->timeHandle, 0.0f);
    }
    // RenderContextDestroyed runs only if a context was announced, which keeps it paired with
    // RenderContextCreated; releasing /usr/skin drops every object the scripts made there.
    void TearDown() override
    {
        if (this->contextAnnounced) {
            this->rc.GetRootNode()->RenderContextDestroyed(&this->rc);
        }
        if (kRoot* usr = kernel->Lookup("/usr/skin")) {
            usr->Release();
        }
        gfx->SetShader(nullptr);
        this->shader->Release();
        this->mesh->Release();
        this->anims->Release();
        kSceneFixture::TearDown();
    }

    /// Group 0 is the bind pose; group 1 turns the root 90 degrees about z;
    /// group 2 lifts the root by 1.
    void WriteAnimation()
    {
        // Each of the three groups has one key and nine curves, translate, rotate and scale for
        // each of the three joints; group 2 is then doubled to eighteen, so its two clips each get
        // nine curves.
        kAnimWriter w;
        const quaternion turns[] = { quaternion(), RotZ(90), quaternion() };
        for (int g = 0; g < 3; g++) {
            kAnimWriter::Group group;
            group.numKeys = 1;
            group.keyTime = 1.0f;
            group.loopType = kAnimWriter::Repeat;
            for (int j = 0; j < 3; j++) {
                // Only the root (joint 0) takes the group's turn; the arm and hand keep identity
                // rotation and translate (1, 0, 0), which matches the script's bind offsets.
                const quaternion q = (0 == j) ? turns[g] : quaternion();
                const vector4 t = (0 == j) ? vector4(0, (2 == g) ? 1.0f : 0.0f, 0, 0)
                                           : vector4(1, 0, 0, 0);
                const vector4 values[] = { t, vector4(q.x, q.y, q.z, q.w), vector4(1, 1, 1, 0) };
                for (int c = 0; c < 3; c++) {
                    kAnimWriter::Curve curve;
                    // The rotation curve (c == 1) is interpolated as a quaternion, translate and
                    // scale linearly.
                    curve.ipolType = (1 == c) ? kAnimWriter::Quat : kAnimWriter::Linear;
                    curve.constValue = values[c];
                    group.curves.push_back(curve);
                }
            }
            // State 2 blends two clips of nine curves each.
            if (2 == g) {
                const std::vector<kAnimWriter::Curve> clip = group.curves;
                group.curves.insert(group.curves.end(), clip.begin(), clip.end());
            }
            w.groups.push_back(group);
        }
        this->animFile = dir / "walk.kanim2";
        // EXPECT rather than ASSERT, because this helper returns void and runs inside SetUp.
        EXPECT_TRUE(w.Save(this->animFile));
    }

    // Runs the script with the real file path, loads the node's resources, and then makes the
    // animator the context's root and announces the context so it gets its own character;
    // contextAnnounced lets TearDown undo that.
    void BuildModel()
    {
        Run(Replace(animatorScript, "ANIMFILE", this->animFile));
        this->animator = static_cast<kSkinAnimator*>(kernel->Lookup("/usr/skin/anim"));
        this->node = static_cast<kSkinShapeNode*>(kernel->Lookup("/usr/skin/body"));
        this->node->LoadResources();
        this->rc.SetRootNode(this->animator);
        this->animator->RenderContextCreated(&this->rc);
        this->contextAnnounced = true;
    }

    // Tests call these again for the same handle between frames and rely on the new value taking
    // effect.
    void SetVar(kVariable::Handle h, float v)
    {
        this->rc.GetVariableContext().AddVariable(kVariable(h, v));
    }
    void SetVar(kVariable::Handle h, int v)
    {
        this->rc.GetVariableContext().AddVariable(kVariable(h, v));
    }

    /// One frame: animates and draws the node.
    bool Frame(int frameId)
    {
        this->rc.SetFrameId(frameId);
        this->node->ApplyGeometry(sceneServer);
        return this->node->RenderGeometry(sceneServer, &this->rc);
    }

    // Per-context character; it becomes null after RenderContextDestroyed for that context.
    kCharacter2* Character()
    {
        return this->animator->GetCharacter(&this->rc);
    }

    kAnimationServer* anims = nullptr;
    kSkinTestGfx* skinGfx = nullptr;
    kMesh2* mesh = nullptr;
    kPaletteShader* shader = nullptr;
    kSkinAnimator* animator = nullptr;
    kSkinShapeNode* node = nullptr;
    kRenderContext rc;
    // Set once RenderContextCreated has run on rc, so TearDown destroys only what was created.
    bool contextAnnounced = false;
    std::string animFile;
    kVariable::Handle timeHandle = kVariable::InvalidHandle;
    kVariable::Handle stateHandle = kVariable::InvalidHandle;
    kVariable::Handle restartHandle = kVariable::InvalidHandle;
};

} // namespace

TEST_F(kSkinningTest, ScriptsSaveInTheOrderTheyLoad)
{
    BuildModel();
    const std::string animCmds = SavedCmds(this->animator);
    const std::string nodeCmds = SavedCmds(this->node);
    // The eight-index command stops at the palette's end; the empty
    // palette writes no beginjointpalette.
    EXPECT_EQ(10, this->node->GetJointPaletteSize(0));
    EXPECT_EQ(2, this->node->GetJointIndex(0, 9));
    EXPECT_EQ(0, this->node->GetJointPaletteSize(1));
    // The saved form pads the dropped slots with zeros: from "0 8 1 2 7 7 ..." only slots 8 and 9
    // fit a palette of ten.
    EXPECT_NE(std::string::npos, nodeCmds.find(".setjointindices 0 8 1 2 0 0 0 0 0 0\n"));
    EXPECT_EQ(std::string::npos, nodeCmds.find(".beginjointpalette 1"));
    EXPECT_NE(std::string::npos, animCmds.find(".setclip 2 1 \"weight2\"\n"));
    EXPECT_EQ(std::string::npos, animCmds.find("setanimenabled"));
    EXPECT_EQ("3", Run("/usr/skin/anim.getnumstates"));
    EXPECT_EQ("weight2", Run("/usr/skin/anim.getclipat 2 1"));

    // Replayed on fresh objects, the saved commands save the same again.
    Run("new kskinanimator /usr/skin/anim2; new kskinshapenode /usr/skin/body2");
    // Each saved line begins with ".", so prefixing an object path turns it into a script call on
    // the new objects.
    std::istringstream animLines(animCmds);
    std::istringstream nodeLines(nodeCmds);
    std::string line;
    while (std::getline(animLines, line)) {
        Run("/usr/skin/anim2" + line);
    }
    while (std::getline(nodeLines, line)) {
        Run("/usr/skin/body2" + line);
    }
    EXPECT_EQ(animCmds, SavedCmds(kernel->Lookup("/usr/skin/anim2")));
    EXPECT_EQ(nodeCmds, SavedCmds(kernel->Lookup("/usr/skin/body2")));
}

TEST_F(kSkinningTest, FragmentsUploadTheirPalettesInOrder)
{
    BuildModel();
    // State 1 plays group 1, where the root is turned 90 degrees about z.
    SetVar(this->stateHandle, 1);
    SetVar(this->timeHandle, 2.0f);
    ASSERT_TRUE(Frame(1));
    // Two draws of the fragments' groups; only the one with a palette uploads one.
    EXPECT_EQ((std::vector<int>{ 4, 0 }), this->skinGfx->firstVertices);
    ASSERT_EQ(1u, this->shader->palettes.size());
    const std::vector<matrix44>& palette = this->shader->palettes[0];
    ASSERT_EQ(10u, palette.size());
    const kCharSkeleton& skel = Character()->GetSkeleton();
    // Slot order of fragment 0's palette: "0 0 2 1 0 0 0 0 0 0" fills slots 0..7 with 2, 1, 0, ...
    // and "0 8 1 2" fills slots 8 and 9 with 1 and 2.
    const int expected[] = { 2, 1, 0, 0, 0, 0, 0, 0, 1, 2 };
    for (int i = 0; i < 10; i++) {
        EXPECT_TRUE(Near(palette[i], skel.GetJointAt(expected[i]).GetSkinMatrix44())) << i;
    }
    // The root turned 90 degrees: the hand's bind position (2, 0, 0) moves to (0, 2, 0).
    EXPECT_TRUE(Near(palette[0].TransformCoord(vector3(2, 0, 0)), vector3(0, 2, 0)));
}

TEST_F(kSkinningTest, BadPalettesAreRefusedOrLeftUndrawn)
{
    BuildModel();
    Run("/usr/skin/body.beginjointpalette 1 73");
    EXPECT_EQ(0, this->node->GetJointPaletteSize(1));
    EXPECT_TRUE(kernel.log.Contains("joint palette of 73 joints for fragment 1 refused"));
    // A joint the skeleton lacks leaves its fragment undrawn, said once.
    Run("/usr/skin/body.beginjointpalette 1 1; /usr/skin/body.setjointindices 1 0 3 0 0 0 0 0 0 0");
    kernel.log.Clear();
    ASSERT_TRUE(Frame(1));
    ASSERT_TRUE(Frame(2));
    // Across two frames only fragment 0 draws, once per frame.
    EXPECT_EQ(2, std::count(gfx->calls.begin(), gfx->calls.end(), std::string("draw")));
    const std::string text = kernel.log.GetText();
    // find equals rfind, so "not drawn" is logged at most once.
    EXPECT_EQ(text.find("not drawn"), text.rfind("not drawn"));
    EXPECT_NE(std::string::npos, text.find("names a group or joint that is not there"));
}

TEST_F(kSkinningTest, TheCharacterIsEvaluatedOncePerFrame)
{
    BuildModel();
    // State 2 blends two clips that both lift the root to (0, 1, 0), so the result is that lift
    // for any clip weights.
    SetVar(this->stateHandle, 2);
    ASSERT_TRUE(Frame(1));
    const kCharJoint& root = Character()->GetSkeleton().GetJointAt(0);
    EXPECT_TRUE(Near(root.GetTranslate(), vector3(0, 1, 0)));
    // A second draw in the same frame (mesh and shadow) does not sample again.
    SetVar(this->stateHandle, 1);
    // Same frame id as before, so the state change is not sampled yet.
    ASSERT_TRUE(Frame(1));
    EXPECT_EQ(2, Character()->GetActiveStateIndex());
    ASSERT_TRUE(Frame(2));
    EXPECT_EQ(1, Character()->GetActiveStateIndex());
}

TEST_F(kSkinningTest, StateChannelAndRestartDriveTheActiveState)
{
    BuildModel();
    struct Step
    {
        int state;
        int restart;
        float time;
        int active;
        float started;
    };
    // State 0 starts at 0; invalid values keep it; restart restarts it
    // every frame while set.
    const Step steps[] = {
        { 0, 0, 0.0f, 0, 0.0f }, { -1, 0, 1.0f, 0, 0.0f }, { 3, 0, 2.0f, 0, 0.0f },
        { 0, 1, 3.0f, 0, 3.0f }, { 0, 1, 4.0f, 0, 4.0f },  { 0, 0, 5.0f, 0, 4.0f },
        { 1, 0, 6.0f, 1, 6.0f },
    };
    int frame = 1;
    for (const Step& s : steps) {
        SetVar(this->stateHandle, s.state);
        SetVar(this->restartHandle, s.restart);
        SetVar(this->timeHandle, s.time);
        ASSERT_TRUE(Frame(frame++));
        EXPECT_EQ(s.active, Character()->GetActiveStateIndex()) << "time " << s.time;
        EXPECT_FLOAT_EQ(s.started, Character()->GetStateStarted()) << "time " << s.time;
    }
}

TEST_F(kSkinningTest, EachContextHasItsOwnCharacterUntilItGoes)
{
    BuildModel();
    kRenderContext other;
    other.SetRootNode(this->animator);
    // A context that holds another local variable first is still found.
    other.AddLocalVar(kVariable(kVariableServer::Instance()->GetVariableHandleByName("x"), 1));
    this->animator->RenderContextCreated(&other);
    kCharacter2* mine = Character();
    kCharacter2* theirs = this->animator->GetCharacter(&other);
    ASSERT_NE(nullptr, theirs);
    EXPECT_NE(mine, theirs);
    // The per-context character has its own skeleton, separate from the template's.
    EXPECT_NE(&mine->GetSkeleton(), &this->animator->GetTemplateCharacter()->GetSkeleton());
    this->animator->RenderContextDestroyed(&other);
    EXPECT_EQ(nullptr, this->animator->GetCharacter(&other));
}

TEST_F(kSkinningTest, MissingAnimationOrAnimatorIsReported)
{
    // No reader takes this extension, so the load fails without ending the
    // program (a file that cannot be read would end it).
    dir.Write("broken.kanim", "type kanim2\nnumgroups 1\n");
    Run(Replace(animatorScript, "ANIMFILE", dir / "broken.kanim"));
    this->animator = static_cast<kSkinAnimator*>(kernel->Lookup("/usr/skin/anim"));
    this->node = static_cast<kSkinShapeNode*>(kernel->Lookup("/usr/skin/body"));
    // LoadResources still returns true after the animation fails to load; only the log reports it.
    EXPECT_TRUE(this->animator->LoadResources());
    EXPECT_TRUE(kernel.log.Contains("kSkinAnimator: Error loading anim file"));
    // Without the animation the character keeps its bind pose.
    this->rc.SetRootNode(this->animator);
    this->animator->RenderContextCreated(&this->rc);
    this->contextAnnounced = true;
    this->node->LoadResources();
    SetVar(this->stateHandle, 1);
    ASSERT_TRUE(Frame(1));
    // The hand's skin matrix is the identity in the bind pose.
    EXPECT_TRUE(Near(Character()->GetSkeleton().GetJointAt(2).GetSkinMatrix44(), matrix44()));

    // A node whose animator path leads nowhere draws nothing, said once.
    Run("/usr/skin/body.setskinanimator ../nobody");
    kernel.log.Clear();
    // Frame returns false once the node's animator path resolves to nothing.
    EXPECT_FALSE(Frame(2));
    EXPECT_FALSE(Frame(3));
    const std::string text = kernel.log.GetText();
    EXPECT_NE(std::string::npos, text.find("has no skin animator '../nobody'"));
    EXPECT_EQ(text.find("not drawn"), text.rfind("not drawn"));
}

using kSkinningDeathTest = kSkinningTest;

TEST_F(kSkinningDeathTest, ProgrammingErrorsStop)
{
    BuildModel();
    // An animator with no animation file has no curves, so adding a clip fails the assertion.
    EXPECT_DEATH(Run("new kskinanimator /usr/skin/empty; /usr/skin/empty.beginstates 1; "
                     "/usr/skin/empty.beginclips 0 1; /usr/skin/empty.setclip 0 0 one"),
                 "numCurves > 0");
    kRenderContext noTime;
    noTime.SetRootNode(this->animator);
    this->animator->RenderContextCreated(&noTime);
    // noTime has no "time" variable, so Animate aborts.
    EXPECT_DEATH(this->animator->Animate(this->node, &noTime),
                 "TimeChannel Variable 'time' not found");
    // Passing the animator itself as the node fails the class check.
    EXPECT_DEATH(this->animator->Animate(this->animator, &this->rc),
                 "invalid scene node class");
    // EXPECT_DEATH runs each statement in a child process, so this process still holds noTime's
    // character and must destroy it.
    this->animator->RenderContextDestroyed(&noTime);
}
