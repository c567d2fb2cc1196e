// The framework's entity types in the state handler tests' world: each
// type's components, their clean removal, and a generated level of every
// type running through the game state.
#include "framework/application/handlerfixture.h"
#include "framework/control/fakeinput.h"
#include "application/gamestatehandler.h"
#include "audio/entity.h"
#include "audio/wavebank.h"
#include "control/activemotion.h"
#include "control/actorgraphicscontroller.h"
#include "control/animmotioncontroller.h"
#include "control/controller.h"
#include "control/directinputcontroller.h"
#include "control/mayacameracontroller.h"
#include "control/fixedcamera.h"
#include "control/motion.h"
#include "game/cinematicentity.h"
#include "game/level.h"
#include "game/lightentity.h"
#include "game/staticentity.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "graphics/cameraentity.h"
#include "input/server.h"
#include "graphics/cell.h"
#include "graphics/charentity.h"
#include "graphics/celltreebuilder.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/lightentity.h"
#include "physics/charentity.h"
#include "physics/composite.h"
#include "physics/ragdoll.h"
#include "character/kcharacter2.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/shape.h"
#include "kernel/kfileserver2.h"
#include "content/kwalkerwriter.h"
#include "scene/ktransformnode.h"
#include "util/physicsgfxutil.h"
#include "util/segmentedgfxutil.h"
#include "variable/kvariableserver.h"
#include "anim2/kanim2classes.h"
#include "content/kanimwriter.h"
#include "content/kcompositewriter.h"
#include "content/kdbtablewriter.h"
#include "content/klevelwriter.h"
#include "content/kmaterialtablewriter.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"
#include "content/kobjectscript.h"
#include "content/kspreadsheetwriter.h"
#include "content/kwavwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

/// A transform node with a box.
kObjectNode& Boxed(kObjectNode& node)
{
    // Gives the node a local box from the six floats and returns the same node, so a call can be
    // wrapped around Child(...) and chained with further Cmd calls, as WriteModels does with
    // "addhints". The test models below rely on it so that each drawable node has a box.
    node.Cmd("setlocalbox").F(0).F(0).F(0).F(0.5f).F(0.5f).F(0.5f);
    return node;
}

/// A skinned two-joint character "chars/walker" whose states all hold the
/// bind pose; the resource set "WalkerSet" maps the logical names but the
/// sneaking ones.
void
WriteWalker(kTestTempDir& dir)
{
    // The writer is given a path stem without extension. The object script saved at the end is
    // "gfxlib/chars/walker.k2" beside it, the resource that the Actor and Doll rows name as
    // "chars/walker".
    const std::string base = dir / "gfxlib/chars/walker";
    // The directory is made before anything is written into it, because neither the writer nor
    // dir.Write is shown making parents.
    dir.MakeDir("gfxlib/chars");
    kWalkerWriter walker;
    // The skeleton's joints are referred to in this file as "root" and "hand". The doll composite
    // binds its head body to "hand", and the actor test attaches graphics at "hand", while an
    // attach at "elbow" adds nothing.
    walker.headJoint = "hand";
    // The order of the six states fixes their indices, which the actor test checks through
    // GetBaseAnimationIndex: idle is 0, run 2, runidle 3 and jump 4. The resource set in
    // WriteDatabase maps the logical names onto these state names.
    for (const char* state : { "idle", "walk", "run", "runidle", "jump", "wave" }) {
        walker.states.push_back({ state, 2, 0.0f });
    }
    kObjectNode root("ktransformnode");
    // EXPECT rather than ASSERT keeps the helper going, so the script is still saved and later
    // failures stay visible. The root node collects the nodes the writer builds, and is saved as
    // script "walker".
    EXPECT_TRUE(walker.Write(base, root));
    dir.Write("gfxlib/chars/walker.k2", kObjectScript(root, "walker"));
}


// Fixture that writes a small content tree into the temp directory and then gives the game a
// current level backed by fresh physics and graphics levels. The content tree holds models, a
// character, composites, meshes, database tables, a sound bank, a material table and an animation.
// Every test starts from this state, and the destructor undoes it in reverse.
class EntityTypesTest : public HandlerFixture
{
protected:
    EntityTypesTest()
    {
        // The assigns point the "gfxlib", "physics", "meshes" and "sound" prefixes into the temp
        // directory. They are set before any step that loads through them; for example, WriteSound
        // opens its wave bank at once.
        kFileServer2* fs = kFileServer2::Instance();
        fs->SetAssign("gfxlib", (this->dir / "gfxlib/").c_str());
        fs->SetAssign("physics", (this->dir / "physics/").c_str());
        fs->SetAssign("meshes", (this->dir / "meshes/").c_str());
        fs->SetAssign("sound", (this->dir / "sound/").c_str());
        // All content is written before OpenDatabase and OpenResourceSets read the tables that
        // WriteDatabase has just saved. Swapping these calls would have the database open files
        // that do not exist yet.
        this->WriteModels();
        WriteWalker(this->dir);
        this->WriteComposites();
        this->WriteMeshes();
        this->WriteDatabase();
        this->WriteSound();
        this->db->OpenDatabase("db");
        this->db->OpenResourceSets("resources");
        // Characters stand on capsules of their own material.
        kMaterialTableWriter materials;
        // The composites and the Crate row use "Wood". Setup below has to read the table after
        // this save, or StringToMaterial("Wood") in the first test would not match the crate's
        // shape.
        materials.Material("Soil", 1.6f).Material("Wood", 0.7f).Material("Character", 1.0f);
        EXPECT_TRUE(materials.Save(this->dir / "tables/materials.xml"));
        Physics::MaterialTable::Setup();
        // Registers the anim2 classes with the kernel, so the "kanimationserver" class can be
        // instantiated on the next line. The server object is held in animServer and released by
        // the destructor.
        kAddModules(this->kernel.Get(), kAnim2Classes);
        this->animServer = this->kernel->New("kanimationserver", "/sys/servers/anim");
        // Only writes the clip file and records its path in anim. Tests that set the "anim"
        // attribute pass that path.
        this->WriteAnimation();

        // The physics level and the graphics level are set before the game level is created and
        // made current. Entities added to the game level get their physics and graphics parts from
        // these levels.
        this->physics->SetLevel(kNew(Physics::Level));
        Ptr<Graphics::Level> gfxLevel(kNew(Graphics::Level));
        Graphics::CellTreeBuilder builder;
        // Builds the cell tree over the box from (0,0,0) to (400,100,400). GraphicsCount counts
        // the entities of this tree's root cell hierarchy.
        builder.BuildCellTree(gfxLevel, 3, bbox3(vector3(0, 0, 0), vector3(400, 100, 400)));
        this->graphics->SetLevel(gfxLevel);
        this->level = this->game->CreateLevel();
        this->game->SetCurrentLevel(this->level);
    }
    // Teardown runs in reverse of setup. The game level is dropped first, while the physics and
    // graphics levels still exist for whatever it releases; those two levels are cleared next, and
    // the animation server is released last.
    ~EntityTypesTest() override
    {
        this->game->SetCurrentLevel(0);
        this->level = 0;
        this->physics->SetLevel(0);
        this->graphics->SetLevel(0);
        this->animServer->Release();
    }

    /// (0,0,0) to (4,0,0) in a second.
    void WriteAnimation()
    {
        // One group with a linear translation track and a quaternion rotation track. The
        // translation runs from (0,0,0) to (4,0,0) in 1.0 s, and the rotation stays at the
        // identity (0,0,0,1). The clip repeats. At 4 units per second, each 1/60 s frame moves
        // about 0.067, so three frames give about 0.2 and fifteen about 1.0.
        kAnimWriter w;
        w.AddGroup({ kAnimWriter::Linear, kAnimWriter::Quat },
                   { { vector4(0, 0, 0, 0), vector4(4, 0, 0, 0) }, { vector4(0, 0, 0, 1), vector4(0, 0, 0, 1) } },
                   1.0f, kAnimWriter::Repeat);
        this->anim = this->dir / "fly.kax2";
        EXPECT_TRUE(w.Save(this->anim));
    }

    void WriteModels()
    {
        this->dir.MakeDir("gfxlib/props");
        this->dir.MakeDir("gfxlib/level");
        kObjectNode crate("ktransformnode");
        Boxed(crate);
        this->dir.Write("gfxlib/props/crate.k2", kObjectScript(crate, "crate"));
        // The floor is the crate's single boxed node saved under another name. Both are one-node
        // models, and each gets one graphics entity in the first test.
        this->dir.Write("gfxlib/level/floor.k2", kObjectScript(crate, "floor"));
        // Three segments, one of them with a shadow; an unhinted child.
        kObjectNode block("ktransformnode");
        // The three hinted children a, b and c are what the segment test expects as separate
        // entities, in that order. "plain" has a box but no hint and is expected to produce none,
        // so block yields three graphics entities.
        kObjectNode& model = block.Child("ktransformnode", "model");
        for (const char* s : { "a", "b", "c" }) {
            Boxed(model.Child("ktransformnode", s)).Cmd("addhints").I(4);
        }
        Boxed(model.Child("ktransformnode", "plain"));
        // The shadow branch has a child named like model/b, and only that segment is expected to
        // report "level/block/shadow/b" as its shadow resource. a and c report an empty name.
        Boxed(block.Child("ktransformnode", "shadow").Child("ktransformnode", "b"));
        this->dir.Write("gfxlib/level/block.k2", kObjectScript(block, "block"));
        // Children of "model", none of them a segment.
        kObjectNode loose("ktransformnode");
        // Neither the unhinted box nor the "kroot" group counts as a segment. The segment test
        // expects this whole resource to come back as one entity named "level/loose".
        kObjectNode& looseModel = loose.Child("ktransformnode", "model");
        Boxed(looseModel.Child("ktransformnode", "unhinted"));
        looseModel.Child("kroot", "group");
        this->dir.Write("gfxlib/level/loose.k2", kObjectScript(loose, "loose"));
        kObjectNode barrel("ktransformnode");
        // The children are named after the barrel composite's body models, "lid" and "body".
        // PhysicsGfxUtil is expected to find them as "props/barrel/body" and "props/barrel/lid".
        Boxed(barrel.Child("ktransformnode", "lid"));
        Boxed(barrel.Child("ktransformnode", "body"));
        this->dir.Write("gfxlib/props/barrel.k2", kObjectScript(barrel, "barrel"));
    }
    void WriteComposites()
    {
        this->dir.MakeDir("physics/props");
        kCompositeWriter barrel;
        // The body sits at y 0.5 and the lid at y 1.2, and the body is listed first, so the
        // graphics made from it are index 0. With the entity at x 10, the body's graphics land at
        // (10,0.5,0). The lid's shared node is offset by -1.2, undoing its body's initial height.
        barrel.Body({ { "name", "body" }, { "model", "body" }, { "pos", "0 0.5 0" } });
        barrel.Shape("BoxShape", { { "size", "1 1 1" }, { "mat", "Wood" } });
        barrel.Body({ { "name", "lid" }, { "model", "lid" }, { "pos", "0 1.2 0" } });
        barrel.Shape("BoxShape", { { "size", "1 0.2 1" }, { "mat", "Wood" } });
        barrel.Joint("Hinge", { { "body1", "body" }, { "body2", "lid" }, { "anchor", "0 1.1 0" } });
        EXPECT_TRUE(barrel.Save(this->dir / "physics/barrel.xml"));
        // The same composite is saved both as "barrel" and under props/. The first is what the
        // Passive Barrel row names; the second is the resource path of the Simple location
        // x:Simple:props/barrel, which the first test expects to have physics and a PassiveMotion.
        EXPECT_TRUE(barrel.Save(this->dir / "physics/props/barrel.xml"));
        kCompositeWriter doll;
        // The ragdoll root type binds the torso to joint "root" and the head to joint "hand" of
        // the walker skeleton. The ragdoll test expects a Physics::Ragdoll whose character is the
        // graphics entity's character, with both of its joints locked after a frame.
        doll.Root({ { "type", "ragdoll" } });
        doll.Body({ { "name", "torso" }, { "joint", "root" }, { "pos", "0 0.6 0" } });
        doll.Shape("BoxShape", { { "size", "0.6 1.2 0.4" }, { "mat", "Wood" } });
        doll.Body({ { "name", "head" }, { "joint", "hand" }, { "pos", "0 1.45 0" } });
        doll.Shape("BoxShape", { { "size", "0.5 0.5 0.5" }, { "mat", "Wood" } });
        doll.Joint("BallAndSocket", { { "body1", "torso" }, { "body2", "head" }, { "anchor", "0 1.2 0" } });
        EXPECT_TRUE(doll.Save(this->dir / "physics/doll.xml"));
        kCompositeWriter box;
        // A body with no "model" key. CreateGraphics is expected to return one entity for it, and
        // SetupGraphicsEntities and UpdateGraphicsTransforms both return false, leaving setup to
        // the caller.
        box.Body({ { "name", "box" }, { "pos", "0 0.5 0" } });
        box.Shape("BoxShape", { { "size", "1 1 1" }, { "mat", "Wood" } });
        EXPECT_TRUE(box.Save(this->dir / "physics/box.xml"));
    }
    void WriteMeshes()
    {
        this->dir.MakeDir("meshes/props");
        this->dir.MakeDir("meshes/level");
        kMeshData mesh;
        mesh.vertexComponents = kMesh2::Coord;
        // Four vertices on the plane y = 0, spanning -5 to 5 in x and z. The indices make two
        // triangles, 0,2,1 and 0,3,2.
        mesh.vertices = { -5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5 };
        mesh.indices = { 0, 2, 1, 0, 3, 2 };
        mesh.groups.push_back({ 0, 4, 0, 2, 0, 0 });
        // The same quad serves as the crate's and the floor's mesh. The Crate row, with Collide
        // true, is expected to own one shape. The floor Simple entity is expected to get a
        // composite with one shape and no bodies.
        EXPECT_TRUE(kMeshWriter::Save(mesh, this->dir / "meshes/props/crate_c_0.kvx2"));
        EXPECT_TRUE(kMeshWriter::Save(mesh, this->dir / "meshes/level/floor_c_0.kvx2"));
    }
    void WriteDatabase()
    {
        kSpreadsheetWriter w;
        kDbTableWriter::Table(w, "Static",
                              { { "Id", "string" },
                                { "Graphics", "string" },
                                { "Collide", "bool" },
                                { "PhysicMaterial", "string" },
                                { "Audio", "string" },
                                { "AudioInnerRadius", "float" },
                                { "AudioOuterRadius", "float" },
                                { "AudioFadein", "bool" } });
        // The Crate collides with Wood and plays "hum" with radii 2 and 6, so the first test
        // expects a physics shape, an audio entity and a DistAudioController. The Rock has radii
        // but an empty Audio field and Collide false, and is expected to get neither.
        w.Row({ "Crate", "props/crate", "true", "Wood", "hum", "2", "6", "true" });
        w.Row({ "Rock", "props/crate", "false", "", "", "1", "10", "true" });
        kDbTableWriter::Table(w, "Passive", { { "Id", "string" }, { "Graphics", "string" }, { "Physics", "string" } });
        w.Row({ "Barrel", "props/barrel", "barrel" });
        w.Row({ "Box", "props/crate", "box" });
        // The Doll pairs the walker character with the ragdoll composite, which gives one
        // CharEntity rather than one graphics entity per body.
        w.Row({ "Doll", "chars/walker", "doll" });
        kDbTableWriter::Table(w, "Cinematic", { { "Id", "string" }, { "Graphics", "string" }, { "AnimIndex", "int" } });
        // The cinematic case expects the render-context variable "chnCharState" of its graphics
        // entity to hold this AnimIndex, 2.
        w.Row({ "Sign", "props/crate", "2" });
        kDbTableWriter::Table(w, "Camera", { { "Id", "string" }, { "FOV", "float" } });
        // A FOV of 90 is expected to become an angle of view of K_PI / 2 on the graphics camera in
        // the generated-level test.
        w.Row({ "Wide", "90" });
        kDbTableWriter::Table(w, "Audio",
                              { { "Id", "string" },
                                { "Audio", "string" },
                                { "AudioInnerRadius", "float" },
                                { "AudioOuterRadius", "float" },
                                { "AudioFadein", "bool" } });
        w.Row({ "Hum", "hum", "2", "6", "true" });
        kDbTableWriter::Table(w, "Actor",
                              { { "Id", "string" },
                                { "Graphics", "string" },
                                { "ResourceSet", "string" },
                                { "WalkSpeed", "float" },
                                { "RunSpeed", "float" } });
        // The Walker leaves both speeds empty, and the actor test expects the defaults 0.5, 1.5
        // and 3. The Runner's 2.5 and 6 replace speeds 1 and 2, while speed 0 stays 0.5.
        w.Row({ "Walker", "chars/walker", "WalkerSet", "", "" });
        w.Row({ "Runner", "chars/walker", "WalkerSet", "2.5", "6" });
        EXPECT_TRUE(w.Save(this->dir / "tables/db.xml"));
        kSpreadsheetWriter sets;
        // The header row names the logical animations and the second row maps them onto the
        // walker's states. There is no AnimSneak column, so choosing "AnimSneak" in the actor test
        // leaves the playing index unchanged.
        sets.Sheet("Sets")
            .Row({ "Id", "AnimIdle", "AnimWalk", "AnimRun", "AnimRunIdle", "AnimJump", "AnimWave" })
            .Row({ "WalkerSet", "idle", "walk", "run", "runidle", "jump", "wave" });
        EXPECT_TRUE(sets.Save(this->dir / "tables/resources.xml"));
    }
    void WriteSound()
    {
        this->dir.MakeDir("sound");
        // 2205 mono samples of constant 0.25 at 22050 Hz make a 0.1 s clip. The "hum" row loops
        // it.
        std::vector<float> samples(2205, 0.25f);
        // ASSERT in this void helper returns only from the helper, so the constructor carries on
        // without a bank, and the failure is still recorded against the test.
        ASSERT_TRUE(kWavWriter::Write((this->dir / "sound/hum.wav").c_str(), samples.data(), int(samples.size()), 1,
                                      22050));
        kSpreadsheetWriter w;
        w.Sheet("Sounds").Row({ "Name", "File", "File2", "File3", "Volume", "Ambient", "Stream", "Loop", "Pri",
                                "Category", "Tracks", "MinDist", "MaxDist" });
        w.Row({ "hum", "hum.wav", "", "", "100", "no", "no", "yes", "0", "effect", "1", "1", "100" });
        ASSERT_TRUE(w.Save(this->dir / "sound/sound.xml"));
        Ptr<Audio::WaveBank> bank = kNew(Audio::WaveBank);
        bank->SetFilename((this->dir / "sound/sound.xml").c_str());
        ASSERT_TRUE(bank->Open());
        bank->CloseTable();
        // The bank is opened from the sheet just saved and handed to the audio server. Audio
        // entities that name "hum" are resolved through it.
        this->audioServer->SetWaveBank(bank);
    }

    /// Entities in the graphics level's cell tree (its cameras included).
    int GraphicsCount() const
    {
        // The count covers every entity type in the root cell's hierarchy. Tests take it as a
        // baseline first and compare against baseline plus the entities they add.
        return this->graphics->GetLevel()->GetRootCell()->GetNumEntitiesInHierarchyAllTypes();
    }
    /// A new entity of the type at the location, not yet attached.
    Ptr<Game::Entity> Make(const char* type, const char* location)
    {
        // The entity is created from the type name, and CreateDbEntity is run for the location. It
        // is not attached, so a test can still set attributes such as "anim" before AddEntity.
        // Light and MayaCamera cases pass an empty location.
        Ptr<Game::Entity> e = this->game->CreateEntity(type);
        e->SetDbLocation(location);
        e->CreateDbEntity();
        return e;
    }
    void GameFrames(int n)
    {
        for (int i = 0; i < n; i++) {
            // The clock starts at 1.0 and is shared across calls within a test. Game time and
            // physics time get the same value before OnFrame, so three calls take it from 1.0 to
            // 1.05.
            this->now += 1.0 / 60.0;
            this->game->SetTime(this->now);
            this->game->SetFrameTime(1.0 / 60.0);
            this->physics->SetTime(this->now);
            this->game->OnFrame();
        }
    }

    void SendInt(Game::Entity* e, int id, int value)
    {
        // A message of the given id from the factory, with the value in int slot 0, delivered
        // through the entity's dispatcher. MotionSetSpeed uses this form.
        Ptr<Message::Msg> msg = this->messages->GetMsgFactory()->Create(id);
        msg->SetInt(0, value);
        this->messages->SendMsg(e->GetDispatcher(), msg);
    }
    void SendFloats(Game::Entity* e, int id, const std::vector<float>& values)
    {
        // Each value goes into its own float slot, starting at 0. MotionDirection is sent as {x,
        // z}-style pairs, such as {1, 0}.
        Ptr<Message::Msg> msg = this->messages->GetMsgFactory()->Create(id);
        for (size_t i = 0; i < values.size(); i++) {
            msg->SetFloat(int(i), values[i]);
        }
        this->messages->SendMsg(e->GetDispatcher(), msg);
    }

    static std::string RttiName(const Control::Controller* c)
    {
        // Null maps to "-", the marker the TypeCase table uses for "no controller". Otherwise the
        // controller's RTTI class name is returned, such as "Control::FixedCamera".
        return c ? c->GetRtti()->GetName().Get() : "-";
    }

    double now = 1.0;
    // The game level created in the constructor. It is the current level for every test until the
    // destructor clears it.
    Ptr<Game::Level> level;
    kRoot* animServer = nullptr;
    std::string anim;
};

// One row of expectations: the entity type and location, how many graphics entities it gets,
// whether it owns physics and audio entities, and the RTTI names of its five controllers, with "-"
// for none.
struct TypeCase
{
    const char* type;
    const char* location;
    int graphicsEntities;
    bool physics;
    bool audio;
    const char* input;
    const char* motion;
    const char* camera;
    const char* audioCtl;
    const char* graphicsCtl;
    /// Whether the entity gets the "anim" attribute.
    bool anim = false;
};

} // namespace

TEST_F(EntityTypesTest, EachTypeHasItsComponentsAndLeavesNothingBehind)
{
    // The cases cover each type, some twice. The last four set "anim", which is expected to give
    // even a Static Rock or a Light an AnimMotionController and a GraphicsController. Without it,
    // the Rock and the Sign get no controllers at all.
    const TypeCase cases[] = {
        { "Static", "db:Static:Crate", 1, false, true, "-", "-", "-", "Control::DistAudioController", "-" },
        { "Static", "db:Static:Rock", 1, false, false, "-", "-", "-", "-", "-" },
        { "Simple", "x:Simple:level/block", 3, false, false, "-", "-", "-", "-", "Control::GraphicsController" },
        { "Simple", "x:Simple:level/floor", 1, true, false, "-", "-", "-", "-", "Control::GraphicsController" },
        { "Simple", "x:Simple:props/barrel", 2, true, false, "-", "Control::PassiveMotion", "-", "-",
          "Control::GraphicsController" },
        { "Actor", "db:Actor:Walker", 1, true, false, "-", "Control::ActiveMotion", "-", "-",
          "Control::ActorGraphicsController" },
        { "Passive", "db:Passive:Barrel", 2, true, false, "-", "Control::PassiveMotion", "-", "-",
          "Control::GraphicsController" },
        { "Passive", "db:Passive:Doll", 1, true, false, "-", "Control::PassiveMotion", "-", "-",
          "Control::GraphicsController" },
        { "Passive", "db:Passive:Box", 1, true, false, "-", "Control::PassiveMotion", "-", "-",
          "Control::GraphicsController" },
        { "Light", "", 1, false, false, "-", "-", "-", "-", "Control::GraphicsController" },
        { "Camera", "db:Camera:Wide", 0, false, false, "Control::DirectInputController", "-", "Control::FixedCamera",
          "-", "-" },
        { "MayaCamera", "", 0, false, false, "-", "-", "Control::MayaCameraController", "-", "-" },
        { "Audio", "db:Audio:Hum", 0, false, true, "-", "-", "-", "Control::DistAudioController", "-" },
        { "Cinematic", "db:Cinematic:Sign", 1, false, false, "-", "-", "-", "-", "-" },
        { "Cinematic", "db:Cinematic:Sign", 1, false, false, "-", "Control::AnimMotionController", "-", "-",
          "Control::GraphicsController", true },
        { "Static", "db:Static:Rock", 1, false, false, "-", "Control::AnimMotionController", "-", "-",
          "Control::GraphicsController", true },
        { "Simple", "x:Simple:level/block", 3, false, false, "-", "Control::AnimMotionController", "-", "-",
          "Control::GraphicsController", true },
        { "Light", "", 1, false, false, "-", "Control::AnimMotionController", "-", "-",
          "Control::GraphicsController", true },
    };
    // The baseline is taken once, before the loop. Every case must return the count to it after
    // removal, so an entity left over by one case makes the next case fail as well.
    const int baseGraphics = this->GraphicsCount();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.location);
        Ptr<Game::Entity> e = this->Make(c.type, c.location);
        // The attribute is set before AddEntity, so it is present when the entity is attached and
        // its controllers are chosen.
        if (c.anim) {
            kVariant name;
            name.SetString(this->anim.c_str());
            e->SetAttr("anim", name);
        }
        this->level->AddEntity(e);
        // Animated entities play from the start.
        EXPECT_EQ(false, e->IsPaused());
        EXPECT_EQ(c.graphicsEntities, e->GetNumGraphicsEntities());
        // Each case is checked against the tree as well as the entity, so the graphics entities
        // are really in the level and not only held by the entity.
        EXPECT_EQ(baseGraphics + c.graphicsEntities, this->GraphicsCount());
        EXPECT_EQ(c.physics, e->GetPhysicsEntity() != nullptr);
        EXPECT_EQ(c.audio, e->GetAudioEntity() != nullptr);
        EXPECT_EQ(c.input, RttiName(e->GetInputController()));
        EXPECT_EQ(c.motion, RttiName(e->GetMotionController()));
        EXPECT_EQ(c.camera, RttiName(e->GetCameraController()));
        EXPECT_EQ(c.audioCtl, RttiName(e->GetAudioController()));
        EXPECT_EQ(c.graphicsCtl, RttiName(e->GetGraphicsController()));
        // Three frames at 1/60 s move an animated entity about 4 × 3/60 = 0.2 in x, which the next
        // check requires to be above zero.
        this->GameFrames(3);
        if (c.anim) {
            // The animation moved the entity, and its graphics followed.
            EXPECT_GT(e->GetTransform().GetTranslation().x, 0.0f);
            // Only graphics entity 0 is compared. In the anim cases that is the first entity, for
            // example the a segment of level/block.
            EXPECT_EQ(e->GetTransform().GetTranslation(), e->GetGraphicsEntityAt(0)->GetTransform().GetTranslation());
        }
        if (e->IsA(Game::StaticEntity::RTTI)) {
            // Only the crate collides; its mesh names the entity.
            const Physics::Shape* shape = static_cast<Game::StaticEntity*>(e.get())->GetCollideShape();
            // Of the two Static rows, only "Crate" has Collide true. One shape in the whole
            // physics level is expected for it and none for the Rock, so no shape is left over
            // from an earlier case.
            const bool collides = std::string(c.location) == "db:Static:Crate";
            EXPECT_EQ(collides, shape != nullptr);
            EXPECT_EQ(collides ? 1 : 0, this->physics->GetLevel()->GetNumShapes());
            if (shape) {
                // The shape's user data is expected to hold the entity's unique id, the link from
                // a physics hit back to the game entity.
                EXPECT_EQ(uint(e->GetUniqueId()), shape->GetUserData());
                EXPECT_EQ(Physics::MaterialTable::StringToMaterial("Wood"), shape->GetMaterialType());
            }
        }
        if (e->IsA(Game::CinematicEntity::RTTI)) {
            // The variable handle is looked up by name in the variable server and read from the
            // render context of the first graphics entity.
            const kVariable* state = e->GetGraphicsEntityAt(0)->GetRenderContext().GetVariable(
                kVariableServer::Instance()->GetVariableHandleByName("chnCharState"));
            ASSERT_NE(nullptr, state);
            EXPECT_EQ(2, state->GetInt());
        }
        // One frame runs after removal before the counts are checked. The checks then require the
        // graphics baseline again, an empty physics level and no level on the entity.
        this->level->RemoveEntity(e);
        this->GameFrames(1);
        EXPECT_EQ(baseGraphics, this->GraphicsCount());
        EXPECT_EQ(0, this->physics->GetLevel()->GetNumEntities());
        EXPECT_EQ(0, this->physics->GetLevel()->GetNumShapes());
        EXPECT_EQ(nullptr, e->GetLevel());
    }
}

TEST_F(EntityTypesTest, AGeneratedLevelOfEveryTypeRunsThreeHundredGameFrames)
{
    kLevelWriter w;
    // Twelve locations are placed 3 apart in x, starting at 0, at height 2. Together with the
    // lamp, the level holds 13 entities. The Passive Box is index 7, so it sits at x 21.
    const char* const locations[] = { "db:Actor:Walker",       "db:Static:Crate",       "db:Static:Rock",       "x:Simple:level/block",
                                      "x:Simple:level/floor",  "x:Simple:props/barrel", "db:Passive:Barrel",
                                      "db:Passive:Box",        "db:Cinematic:Sign",    "db:Audio:Hum",
                                      "x:MayaCamera:viewer",   "db:Camera:Wide" };
    float x = 0.0f;
    for (const char* loc : locations) {
        kLevelWriter::Object o;
        o.loc = loc;
        o.pos = vector3(x, 2.0f, 0.0f);
        x += 3.0f;
        w.AddObject(o);
    }
    kLevelWriter::Light lamp;
    lamp.name = "lamp";
    lamp.type = "Point";
    lamp.range = 20.0f;
    // The lamp has no location; the level writer stores it as a Point light with range 20, and it
    // loads as the Game::LightEntity in the list below.
    w.AddLight(lamp);
    this->dir.MakeDir("export/levels");
    ASSERT_TRUE(w.Save(this->dir / "export/levels/all.xml"));

    // The fixture's level stops being current before the file is loaded. The level returned by
    // LoadLevel is used from here on.
    this->game->SetCurrentLevel(0);
    Game::Level* loaded = this->loader->LoadLevel("levels:all.xml");
    ASSERT_NE(nullptr, loaded);
    // ASSERT stops the test here if the count is off, since the loops below index entities and
    // expect a physics entity on the box.
    ASSERT_EQ(13, loaded->GetNumEntities());
    std::vector<std::string> types;
    for (int i = 0; i < loaded->GetNumEntities(); i++) {
        types.push_back(loaded->GetEntityAt(i)->GetRtti()->GetName().Get());
    }
    for (const char* t : { "Game::ActorEntity", "Game::StaticEntity", "Game::SimpleEntity", "Game::PassiveEntity", "Game::LightEntity",
                           "Game::CameraEntity", "Game::MayaCameraEntity", "Game::AudioPlayerEntity",
                           "Game::CinematicEntity" }) {
        // Nine class names must each appear at least once among the 13 entities. The streamed name
        // says which one is missing.
        EXPECT_NE(types.end(), std::find(types.begin(), types.end(), t)) << t;
    }

    // Physics entities come to a level disabled; the box is woken so that
    // it falls through the frames.
    for (int i = 0; i < loaded->GetNumEntities(); i++) {
        Game::Entity* e = loaded->GetEntityAt(i);
        // The box is found by its db location, because load order is not relied on.
        if (e->GetDbLocation() == "db:Passive:Box") {
            e->GetPhysicsEntity()->SetEnabled(true);
        }
    }
    Ptr<Application::GameStateHandler> handler = kNew(Application::GameStateHandler);
    // The handler is registered as the "Game" state. Each Frame call returns the current state
    // name, which must still be "Game" for all 300 frames.
    this->Add(handler.get(), "Game");
    this->app.SetState("Game");
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ("Game", this->Frame()) << "frame " << i;
    }
    // At least 300 game frames are required, since each application frame is expected to advance
    // the game once.
    EXPECT_GE(this->game->GetFrameCounter(), 300);
    // The fixed camera of the last camera placed took the focus and its angle.
    Graphics::CameraEntity* camera = this->graphics->GetLevel()->GetCamera();
    // The camera placed last, db:Camera:Wide, holds the focus, and its FOV of 90 is compared as
    // K_PI / 2 radians.
    ASSERT_NE(nullptr, camera);
    EXPECT_NEAR(K_PI / 2.0f, camera->GetCamera().GetAngleOfView(), 1e-5f);
    // Nothing holds the box up: physics moved it and its motion controller
    // moved the entity.
    for (int i = 0; i < loaded->GetNumEntities(); i++) {
        // The floor Simple object is index 4 at x 12, and its quad reaches only from x 7 to 17.
        // The box at x 21 has nothing under it, so its y must end below 0.
        Game::Entity* e = loaded->GetEntityAt(i);
        if (e->GetDbLocation() == "db:Passive:Box") {
            EXPECT_LT(e->GetTransform().GetTranslation().y, 0.0f);
        }
        // No graphics entity of any loaded object may end with a NaN in its position.
        for (int g = 0; g < e->GetNumGraphicsEntities(); g++) {
            const vector3 p = e->GetGraphicsEntityAt(g)->GetTransform().GetTranslation();
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        }
    }
}

namespace
{

// Expected result of one call: the resource names of the entities, in order, and each entity's
// shadow resource, with "" for none.
struct SegmentCase
{
    const char* resource;
    std::vector<std::string> names;
    std::vector<std::string> shadows;
};

} // namespace

TEST_F(EntityTypesTest, SegmentsBecomeOneAttachedEntityEach)
{
    // "level/block//" must give exactly the names "level/block" gives, without empty path parts.
    const SegmentCase cases[] = {
        { "props/crate", { "props/crate" }, { "" } },
        { "level/loose", { "level/loose" }, { "" } },
        { "level/block",
          { "level/block/model/a", "level/block/model/b", "level/block/model/c" },
          { "", "level/block/shadow/b", "" } },
        { "level/block//",
          { "level/block/model/a", "level/block/model/b", "level/block/model/c" },
          { "", "level/block/shadow/b", "" } },
    };
    const int baseGraphics = this->GraphicsCount();
    matrix44 at;
    // Every made entity must take this translation, (4,1,2), and be active.
    at.Translate(vector3(4, 1, 2));
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.resource);
        // The helper is expected to add its entities to the graphics level itself, as the count
        // check on the next lines requires.
        const kArray<Ptr<Graphics::Entity>> made = SegmentedGfxUtil::CreateGraphicsEntities(c.resource, at);
        ASSERT_EQ(int(c.names.size()), made.Size());
        EXPECT_EQ(baseGraphics + made.Size(), this->GraphicsCount());
        for (int i = 0; i < made.Size(); i++) {
            EXPECT_EQ(c.names[size_t(i)], made[i]->GetResourceName().Get());
            EXPECT_EQ(c.shadows[size_t(i)], made[i]->GetShadowResourceName().Get());
            EXPECT_TRUE(made[i]->IsActive());
            EXPECT_EQ(vector3(4, 1, 2), made[i]->GetTransform().GetTranslation());
            // Each entity is removed inside the loop, so the next case's count starts from the
            // baseline again.
            this->graphics->GetLevel()->RemoveEntity(made[i]);
        }
    }
}

TEST_F(EntityTypesTest, PhysicsGraphicsFollowTheBodiesThatNameModels)
{
    Ptr<Physics::Entity> barrel = kNew(Physics::Entity);
    barrel->SetCompositeName("barrel");
    matrix44 at;
    at.Translate(vector3(10, 0, 0));
    barrel->SetTransform(at);
    // The entity is attached to the physics level before its graphics are made.
    this->physics->GetLevel()->AttachEntity(barrel);
    const kArray<Ptr<Graphics::Entity>> made = PhysicsGfxUtil::CreateGraphics(barrel);
    ASSERT_EQ(2, made.Size());
    // The prefix has a trailing slash here and none in the second call. Both must give names such
    // as "props/barrel/lid" with a single slash.
    ASSERT_TRUE(PhysicsGfxUtil::SetupGraphicsEntities("props/barrel/", barrel, made));
    EXPECT_EQ("props/barrel/body", std::string(made[0]->GetResourceName().Get()));
    EXPECT_EQ("props/barrel/lid", std::string(made[1]->GetResourceName().Get()));
    EXPECT_EQ(vector3(10, 0.5f, 0), made[0]->GetTransform().GetTranslation());
    // The shared node was made relative to the body's initial pose once.
    kTransformNode* lid = static_cast<kTransformNode*>(made[1]->GetResource().GetNode());
    // The body's initial height is 1.2, and the lid's node is expected to hold -1.2 in y, undoing
    // that pose once.
    EXPECT_TRUE(lid->IsMatrixSet());
    EXPECT_NEAR(-1.2f, lid->GetTransform().GetTranslation().y, 1e-5f);

    Ptr<Physics::Entity> second = kNew(Physics::Entity);
    second->SetCompositeName("barrel");
    this->physics->GetLevel()->AttachEntity(second);
    const kArray<Ptr<Graphics::Entity>> again = PhysicsGfxUtil::CreateGraphics(second);
    ASSERT_TRUE(PhysicsGfxUtil::SetupGraphicsEntities("props/barrel", second, again));
    // The second barrel shares the same node, and its y offset stays -1.2, not -2.4, so the shared
    // offset is applied once only.
    EXPECT_EQ(lid, again[1]->GetResource().GetNode());
    EXPECT_NEAR(-1.2f, lid->GetTransform().GetTranslation().y, 1e-5f);

    // A step moves the bodies; the update copies them.
    matrix44 moved;
    // The entity moves to x 20. After the update, the lid's graphics are expected at (20,1.2,0):
    // the entity's x plus the lid body's height.
    moved.Translate(vector3(20, 0, 0));
    barrel->SetTransform(moved);
    EXPECT_TRUE(PhysicsGfxUtil::UpdateGraphicsTransforms(barrel, made));
    EXPECT_EQ(vector3(20, 1.2f, 0), made[1]->GetTransform().GetTranslation());

    // Bodies without model names: one entity, and the caller sets it up.
    Ptr<Physics::Entity> box = kNew(Physics::Entity);
    // "box" has one body that names no model.
    box->SetCompositeName("box");
    this->physics->GetLevel()->AttachEntity(box);
    const kArray<Ptr<Graphics::Entity>> single = PhysicsGfxUtil::CreateGraphics(box);
    EXPECT_EQ(1, single.Size());
    EXPECT_FALSE(PhysicsGfxUtil::SetupGraphicsEntities("props/crate", box, single));
    EXPECT_FALSE(PhysicsGfxUtil::UpdateGraphicsTransforms(box, single));

    for (const kArray<Ptr<Graphics::Entity>>* list : { &made, &again }) {
        for (int i = 0; i < list->Size(); i++) {
            // The graphics entities are removed before the physics entities they follow.
            this->graphics->GetLevel()->RemoveEntity((*list)[i]);
        }
    }
    for (Physics::Entity* e : { barrel.get(), second.get(), box.get() }) {
        this->physics->GetLevel()->RemoveEntity(e);
    }
}

TEST_F(EntityTypesTest, CameraFliesByInputUnlessItPlaysAnAnimation)
{
    Ptr<Game::Entity> free = this->Make("Camera", "db:Camera:Wide");
    // Without "anim", the camera gets both input rotation and translation. The camera and input
    // focus move to it at the next frame, not on AddEntity.
    this->level->AddEntity(free);
    // The focus moves at the next frame.
    this->GameFrames(1);
    EXPECT_TRUE(free->HasInputFocus() && free->HasCameraFocus());
    const Control::DirectInputController* input =
        static_cast<Control::DirectInputController*>(free->GetInputController());
    EXPECT_TRUE(input->GetRotationEnabled() && input->GetTranslationEnabled());
    Ptr<Message::Msg> forward = this->messages->GetMsgFactory()->Create(Message::MoveForward);
    // MoveForward is sent with no arguments. One frame later the camera's z must be below zero,
    // the direction this controller treats as forward.
    this->messages->SendMsg(free->GetDispatcher(), forward);
    this->GameFrames(1);
    EXPECT_LT(free->GetTransform().GetTranslation().z, 0.0f);
    this->level->RemoveEntity(free);

    // The second camera is the same row with "anim" set before attaching. Its input controller is
    // then expected to have both rotation and translation off.
    Ptr<Game::Entity> animated = this->Make("Camera", "db:Camera:Wide");
    kVariant name;
    name.SetString(this->anim.c_str());
    animated->SetAttr("anim", name);
    this->level->AddEntity(animated);
    input = static_cast<Control::DirectInputController*>(animated->GetInputController());
    EXPECT_FALSE(input->GetRotationEnabled() || input->GetTranslationEnabled());
    ASSERT_TRUE(animated->GetMotionController()->IsA(Control::AnimMotionController::RTTI));
    Control::AnimMotionController* motion = static_cast<Control::AnimMotionController*>(animated->GetMotionController());
    // The defaults were written back.
    ASSERT_NE(nullptr, animated->GetAttr("animRelativeTransform"));
    // animRelativeTransform false and animLoop true are written back as attributes and also held
    // by the motion controller.
    EXPECT_FALSE(animated->GetAttr("animRelativeTransform")->GetBool());
    ASSERT_NE(nullptr, animated->GetAttr("animLoop"));
    EXPECT_TRUE(animated->GetAttr("animLoop")->GetBool());
    EXPECT_FALSE(motion->GetRelative());
    EXPECT_TRUE(motion->GetLoop());
    // Paused until played.
    EXPECT_TRUE(animated->IsPaused());
    // Ten frames while paused must leave x exactly at 0. After Play, fifteen frames move it about
    // 15/60 × 4 = 1.0, above the 0.5 the check needs.
    this->GameFrames(10);
    EXPECT_EQ(0.0f, animated->GetTransform().GetTranslation().x);
    motion->Play();
    this->GameFrames(15);
    EXPECT_GT(animated->GetTransform().GetTranslation().x, 0.5f);
    this->level->RemoveEntity(animated);
}

TEST_F(EntityTypesTest, OrbitCameraStartsAtItsDefaultEye)
{
    // Created without a location or CreateDbEntity. The check below confirms that no database
    // entity is attached.
    Ptr<Game::Entity> viewer = this->game->CreateEntity("MayaCamera");
    this->level->AddEntity(viewer);
    EXPECT_EQ(nullptr, viewer->GetDbEntity());
    this->GameFrames(1);
    EXPECT_TRUE(viewer->HasCameraFocus());
    // After one frame the focused camera sits at (10,10,10), the default eye.
    const vector3 eye = this->graphics->GetLevel()->GetCamera()->GetTransform().GetTranslation();
    EXPECT_NEAR(10.0f, eye.x, 1e-3f);
    EXPECT_NEAR(10.0f, eye.y, 1e-3f);
    EXPECT_NEAR(10.0f, eye.z, 1e-3f);
    this->level->RemoveEntity(viewer);
}

TEST_F(EntityTypesTest, SimpleWithOnlyACollideMeshFollowsItsTransform)
{
    Ptr<Game::Entity> floor = this->Make("Simple", "x:Simple:level/floor");
    kVariant tag;
    // "Tag" is set twice before attaching, to 7 and then 8. After AddEntity the first value, 7, is
    // expected to remain. An attribute never set, "Other", reads as null.
    tag.SetInt(7);
    floor->SetAttr("Tag", tag);
    tag.SetInt(8);
    floor->SetAttr("Tag", tag);
    this->level->AddEntity(floor);
    EXPECT_EQ(7, floor->GetAttr("Tag")->GetInt());
    EXPECT_EQ(nullptr, floor->GetAttr("Other"));
    Physics::Entity* physicsEntity = floor->GetPhysicsEntity();
    ASSERT_NE(nullptr, physicsEntity);
    ASSERT_NE(nullptr, physicsEntity->GetComposite());
    // The floor model names no physics composite of its own, so its physics comes only from its
    // collide mesh: a composite with one shape and no bodies.
    EXPECT_EQ(0, physicsEntity->GetComposite()->GetNumBodies());
    EXPECT_EQ(1, physicsEntity->GetComposite()->GetNumShapes());
    matrix44 moved;
    moved.Translate(vector3(3, 1, -2));
    // The transform is set after attaching. One frame later, both the physics entity and the
    // graphics entity must report (3,1,-2).
    floor->SetTransform(moved);
    this->GameFrames(1);
    EXPECT_EQ(vector3(3, 1, -2), physicsEntity->GetTransform().GetTranslation());
    EXPECT_EQ(vector3(3, 1, -2), floor->GetGraphicsEntityAt(0)->GetTransform().GetTranslation());
    this->level->RemoveEntity(floor);
    EXPECT_EQ(0, this->physics->GetLevel()->GetNumEntities());
}

TEST_F(EntityTypesTest, LightHandsItsDescriptionToItsGraphicsLight)
{
    Ptr<Game::Entity> e = this->game->CreateEntity("Light");
    Game::LightEntity* light = static_cast<Game::LightEntity*>(e.get());
    kLight description;
    description.SetRange(5.0f);
    // The description is set before CreateDbEntity and AddEntity, and the graphics light is
    // expected to take its range, 5.
    light->SetLight(description);
    e->CreateDbEntity();
    this->level->AddEntity(e);
    ASSERT_EQ(1, e->GetNumGraphicsEntities());
    const Graphics::LightEntity* gfx = static_cast<Graphics::LightEntity*>(e->GetGraphicsEntityAt(0));
    EXPECT_EQ(5.0f, gfx->GetLight().GetRange());
    description.SetRange(9.0f);
    // The graphics light reflects the new range, 9, at once, without a frame in between.
    light->SetLight(description);
    EXPECT_EQ(9.0f, gfx->GetLight().GetRange());
    this->level->RemoveEntity(e);
}

TEST_F(EntityTypesTest, OrbitCameraReadsTheMouseOnlyWhileCtrlIsHeld)
{
    // The fixture's input server gives way to one the test sets.
    this->inputServer->Close();
    // The fixture's server is cleared before the fake takes its place, so only the FakeInput
    // answers buttons and sliders from here on.
    this->inputServer = 0;
    Ptr<FakeInput> input = kNew(FakeInput);
    input->Open();
    this->inputServer = input.get();

    Ptr<Game::Entity> viewer = this->game->CreateEntity("MayaCamera");
    this->level->AddEntity(viewer);
    this->GameFrames(1);
    Graphics::CameraEntity* camera = this->graphics->GetLevel()->GetCamera();
    const vector3 start = camera->GetTransform().GetTranslation();
    // Dragging without Ctrl changes nothing.
    input->buttons = { "lmbPressed" };
    // The slider is named "vwrLeft" and the buttons are named as strings. The camera must stay
    // where it started, within 1e-4, for three frames.
    input->sliders["vwrLeft"] = 1.0f;
    this->GameFrames(3);
    EXPECT_TRUE(start.IsEqual(camera->GetTransform().GetTranslation(), 1e-4f));
    // With Ctrl the drag orbits, at the same distance from the centre.
    input->buttons = { "ctrlPressed", "lmbPressed" };
    // Holding Ctrl with the drag must move the eye but keep its length. From (10,10,10) that
    // length is about 17.32.
    this->GameFrames(1);
    const vector3 orbited = camera->GetTransform().GetTranslation();
    EXPECT_FALSE(start.IsEqual(orbited, 1e-3f));
    EXPECT_NEAR(start.Len(), orbited.Len(), 1e-3f);
    // Ctrl let go while dragging: the last values keep applying.
    input->buttons.clear();
    // After buttons and sliders are cleared, one more frame must still move the eye away from the
    // orbited position.
    input->sliders.clear();
    this->GameFrames(1);
    EXPECT_FALSE(orbited.IsEqual(camera->GetTransform().GetTranslation(), 1e-3f));
    // Ctrl and the reset button go back to the default eye.
    input->buttons = { "ctrlPressed", "vwrReset" };
    // Ctrl with "vwrReset" must put the eye back at (10,10,10) within 1e-3.
    this->GameFrames(1);
    EXPECT_TRUE(vector3(10, 10, 10).IsEqual(camera->GetTransform().GetTranslation(), 1e-3f));
    this->level->RemoveEntity(viewer);
}

TEST_F(EntityTypesTest, ActorWalksAsItsCharacterAndChoosesItsAnimations)
{
    Ptr<Game::Entity> actor = this->Make("Actor", "db:Actor:Walker");
    this->level->AddEntity(actor);
    // The actor is expected to have one CharEntity and a Physics::CharEntity that share one
    // character, and to add one entity to the physics level.
    ASSERT_EQ(1, actor->GetNumGraphicsEntities());
    ASSERT_TRUE(actor->GetGraphicsEntityAt(0)->IsA(Graphics::CharEntity::RTTI));
    Graphics::CharEntity* gfx = static_cast<Graphics::CharEntity*>(actor->GetGraphicsEntityAt(0));
    ASSERT_TRUE(actor->GetPhysicsEntity()->IsA(Physics::CharEntity::RTTI));
    Physics::CharEntity* body = static_cast<Physics::CharEntity*>(actor->GetPhysicsEntity());
    ASSERT_NE(nullptr, gfx->GetCharacter());
    EXPECT_EQ(gfx->GetCharacter(), body->GetCharacter());
    EXPECT_EQ(1, this->physics->GetLevel()->GetNumEntities());
    ASSERT_TRUE(actor->GetMotionController()->IsA(Control::ActiveMotion::RTTI));
    Control::ActiveMotion* motion = static_cast<Control::ActiveMotion*>(actor->GetMotionController());
    // No speeds in the row: the defaults, running at 3.
    EXPECT_EQ(0.5f, motion->GetSpeed(0));
    // Speed 1 is the walk default, 1.5, and speed 2 the run default, 3.
    EXPECT_EQ(1.5f, motion->GetSpeed(1));
    EXPECT_EQ(3.0f, motion->GetSpeed(2));
    ASSERT_TRUE(actor->GetGraphicsController()->IsA(Control::ActorGraphicsController::RTTI));
    Control::ActorGraphicsController* look =
        static_cast<Control::ActorGraphicsController*>(actor->GetGraphicsController());
    this->GameFrames(1);
    // The first frame picks AnimIdle, which the resource set maps to idle, state 0.
    EXPECT_EQ("AnimIdle", std::string(look->GetCurBaseAnim().Get()));
    EXPECT_EQ(0, gfx->GetBaseAnimationIndex());

    // Speed 2 while standing: the run idle loop; moving: the run loop.
    this->SendInt(actor, Message::MotionSetSpeed, 2);
    // At speed 2 with no direction, AnimRunIdle plays, which is runidle, index 3.
    this->GameFrames(1);
    EXPECT_EQ("AnimRunIdle", std::string(look->GetCurBaseAnim().Get()));
    EXPECT_EQ(3, gfx->GetBaseAnimationIndex());
    this->SendFloats(actor, Message::MotionDirection, { 1, 0 });
    // With direction (1,0) at speed 2, AnimRun plays, which is run, index 2. The body's desired x
    // velocity is 3, the run speed times the direction's x of 1.
    this->GameFrames(1);
    EXPECT_EQ("AnimRun", std::string(look->GetCurBaseAnim().Get()));
    EXPECT_EQ(2, gfx->GetBaseAnimationIndex());
    EXPECT_NEAR(3.0f, body->GetDesiredVelocity().x, 1e-5f);
    // Sneaking is not in the resource set: the name is taken, nothing plays.
    this->SendInt(actor, Message::MotionSetSpeed, 0);
    // Speed 0 picks AnimSneak, which has no mapping, so the name changes while index 2 keeps
    // playing.
    this->GameFrames(1);
    EXPECT_EQ("AnimSneak", std::string(look->GetCurBaseAnim().Get()));
    EXPECT_EQ(2, gfx->GetBaseAnimationIndex());

    // An overlay ends when a new base animation starts; the same base
    // twice does not restart it.
    look->SetBaseAnimation("AnimWalk", true);
    // The time offset is taken after the first walk start, to show that a repeated start of the
    // same base keeps it.
    const double offset = gfx->GetBaseAnimationTimeOffset();
    look->SetOverlayAnimation("AnimWave");
    EXPECT_TRUE(gfx->IsOverlayAnimationActive());
    look->SetBaseAnimation("AnimWalk", false);
    EXPECT_TRUE(gfx->IsOverlayAnimationActive());
    EXPECT_EQ(offset, gfx->GetBaseAnimationTimeOffset());
    // Starting jump, index 4, ends the overlay.
    look->SetBaseAnimation("AnimJump", true);
    EXPECT_FALSE(gfx->IsOverlayAnimationActive());
    EXPECT_EQ(4, gfx->GetBaseAnimationIndex());

    // Joint attachments: one per joint, shown only once placed.
    const int before = this->GraphicsCount();
    // The same joint is attached twice with the same resource. One attachment and one new graphics
    // entity are expected, and it stays hidden until a frame places it.
    look->AttachGraphics("hand", "props/crate", matrix44());
    look->AttachGraphics("hand", "props/crate", matrix44());
    ASSERT_EQ(1, look->GetNumAttachments());
    EXPECT_EQ(before + 1, this->GraphicsCount());
    EXPECT_FALSE(look->GetAttachmentAt(0)->IsVisible());
    this->GameFrames(1);
    EXPECT_TRUE(look->GetAttachmentAt(0)->IsVisible());
    // A new resource on an occupied joint replaces the attachment's graphics in place, so the
    // graphics count does not change.
    look->AttachGraphics("hand", "level/floor", matrix44());
    ASSERT_EQ(1, look->GetNumAttachments());
    EXPECT_EQ("level/floor", std::string(look->GetAttachmentAt(0)->GetResourceName().Get()));
    EXPECT_EQ(before + 1, this->GraphicsCount());
    // "elbow" is not matched, so no attachment is added, and FindAttachment reports -1 for it and
    // 0 for "hand".
    look->AttachGraphics("elbow", "props/crate", matrix44());
    EXPECT_EQ(1, look->GetNumAttachments());
    EXPECT_EQ(-1, look->FindAttachment("elbow"));
    EXPECT_EQ(0, look->FindAttachment("hand"));

    // Removing the actor must take two graphics entities with it: its character and the
    // attachment.
    const int base = this->GraphicsCount() - 2;
    this->level->RemoveEntity(actor);
    EXPECT_EQ(base, this->GraphicsCount());
    EXPECT_EQ(0, this->physics->GetLevel()->GetNumEntities());
}

TEST_F(EntityTypesTest, ActorSpeedsComeFromItsRow)
{
    // The Runner row gives 2.5 and 6 for speeds 1 and 2. Speed 0 keeps its default of 0.5.
    Ptr<Game::Entity> actor = this->Make("Actor", "db:Actor:Runner");
    this->level->AddEntity(actor);
    const Control::Motion* motion = actor->GetMotionController();
    EXPECT_EQ(0.5f, motion->GetSpeed(0));
    EXPECT_EQ(2.5f, motion->GetSpeed(1));
    EXPECT_EQ(6.0f, motion->GetSpeed(2));
    this->level->RemoveEntity(actor);
}

TEST_F(EntityTypesTest, RagdollShowsAsOneCharacterPosedByItsBodies)
{
    Ptr<Game::Entity> doll = this->Make("Passive", "db:Passive:Doll");
    matrix44 at;
    at.Translate(vector3(5, 0, 0));
    // The transform is set before attaching. After one frame, the character is expected at
    // (5,0,0).
    doll->SetTransform(at);
    this->level->AddEntity(doll);
    ASSERT_EQ(1, doll->GetNumGraphicsEntities());
    ASSERT_TRUE(doll->GetGraphicsEntityAt(0)->IsA(Graphics::CharEntity::RTTI));
    Graphics::CharEntity* gfx = static_cast<Graphics::CharEntity*>(doll->GetGraphicsEntityAt(0));
    // One CharEntity of the walker resource stands for the whole doll, not one entity per body.
    EXPECT_EQ("chars/walker", std::string(gfx->GetResourceName().Get()));
    kCharacter2* character = gfx->GetCharacter();
    ASSERT_NE(nullptr, character);
    const Physics::Composite* composite = doll->GetPhysicsEntity()->GetComposite();
    ASSERT_TRUE(composite->IsA(Physics::Ragdoll::RTTI));
    // The ragdoll composite and the graphics entity share one character.
    EXPECT_EQ(character, static_cast<const Physics::Ragdoll*>(composite)->GetCharacter());
    this->GameFrames(1);
    // The graphics controller wrote the bodies' poses into the skeleton.
    EXPECT_FALSE(character->IsAnimEnabled());
    // Both joints of the two-joint skeleton are expected to be locked to matrices taken from the
    // bodies, with the character's own animation off.
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(character->GetSkeleton().GetJointAt(i).IsMatrixLocked()) << i;
    }
    EXPECT_EQ(vector3(5, 0, 0), gfx->GetTransform().GetTranslation());
    this->level->RemoveEntity(doll);
    EXPECT_EQ(0, this->physics->GetLevel()->GetNumEntities());
}
