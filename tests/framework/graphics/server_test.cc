/*
 * Tests the framework graphics server against the fixture's recording graphics server and scene
 * double. It covers startup from the globals table, world extents, skipped frames, per-frame
 * visibility and light counters read from watchers, debug boxes, effects across a level change,
 * and UI lights. GraphicsServerTest writes the crate model in its constructor. Tests that need a
 * running server call Start, which starts the server and swaps in a depth-5 tree over WorldBox.
 * They then attach crates and lamps, run frames, and remove what they attached before ending.
 */
#include "graphicsfixture.h"
#include "db/server.h"
#include "graphics/cameraentity.h"
#include "graphics/cell.h"
#include "graphics/effectgraphicsentity.h"
#include "graphics/lightentity.h"
#include "graphics/lightgraphicsentity.h"
#include "message/msgfactory.h"
#include "message/server.h"
#include "ui/uiserver.h"
#include "vfx/bank.h"
#include "vfx/effect.h"
#include "vfx/server.h"
#include "kernel/kfileserver2.h"
#include "variable/kvariableserver.h"
#include "content/kspreadsheetwriter.h"

namespace
{

using Graphics::Entity;

// The box every level built by Start or by a level change covers, from (0, 0, 0) to (400, 100,
// 400).
const bbox3 WorldBox(vector3(0.0f, 0.0f, 0.0f), vector3(400.0f, 100.0f, 400.0f));

/// A started graphics server whose level has a small tree, and the model
/// "props/crate" (a box of half size 1).
class GraphicsServerTest : public GraphicsFixture
{
protected:
    GraphicsServerTest()
    {
        // unit serves as both the root box and the child box of the crate model.
        bbox3 unit(vector3(0.0f, 0.0f, 0.0f), vector3(1.0f, 1.0f, 1.0f));
        this->WriteModel("props", "crate", vector3(0.0f, 0.0f, 0.0f), unit, unit);
    }
    void Start()
    {
        // A failed ASSERT here returns only from Start, so the calling test carries on.
        ASSERT_TRUE(this->server->Startup());
        // Replaces the tree that Startup builds with a depth-5 tree over WorldBox.
        this->server->SetLevel(this->MakeLevel(5, WorldBox));
    }
    Ptr<Entity> Crate(float x, float y, float z)
    {
        // The entity is attached at once. The caller keeps the Ptr and removes the entity from the
        // level before the test ends.
        Ptr<Entity> e(kNew(Entity));
        e->SetResourceName("props/crate");
        e->SetTransform(At(x, y, z));
        this->server->GetLevel()->AttachEntity(e);
        return e;
    }
    Ptr<Graphics::LightEntity> Lamp(float x, float y, float z, float range)
    {
        Ptr<Graphics::LightEntity> lamp(kNew(Graphics::LightEntity));
        // The light description and the entity carry the same transform. The range decides which
        // crates are lit: at (20, 0, -100) with range 10, the tests expect the crate at that spot
        // lit and the one at (0, 0, -50) not.
        kLight light;
        light.SetRange(range);
        light.SetTransform(At(x, y, z));
        lamp->SetLight(light);
        lamp->SetTransform(At(x, y, z));
        this->server->GetLevel()->AttachEntity(lamp);
        return lamp;
    }
    /// One frame; false when it was skipped.
    bool Frame()
    {
        // A refused BeginRender means neither Render nor EndRender is called for that frame.
        if (!this->server->BeginRender()) {
            return false;
        }
        this->server->Render();
        this->server->EndRender();
        return true;
    }
    std::vector<int> Counters()
    {
        std::vector<int> values;
        // This order fixes the indices tests read: 0 is shapes visible, 1 is lights visible, 2 is
        // shapes lit, and the cell counters follow.
        for (const char* name : { "tollShapesVisible", "tollLightVisible", "tollShapesLit",
                                  "tollCellsVisitedCamera", "tollCellsVisitedLight", "tollCellsOutsideCamera",
                                  "tollCellsOutsideLight", "tollCellsVisibleCamera", "tollCellsVisibleLight" }) {
            values.push_back(this->Watched(name));
        }
        return values;
    }
    void RemoveAll(std::initializer_list<Entity*> entities)
    {
        for (Entity* e : entities) {
            this->server->GetLevel()->RemoveEntity(e);
        }
    }
};

TEST_F(GraphicsServerTest, StartupCopiesTheGlobalsThatExistAndBuildsTheDefaultTree)
{
    // The database and its globals table are opened before Startup, which is where the test
    // expects the globals to be copied.
    Ptr<Db::Server> db;
    db.Create();
    db->Open();
    // data: points at the temporary folder, so OpenGlobals("globals") finds the tables/globals.xml
    // written below.
    kFileServer2::Instance()->SetAssign("data", (this->dir.Path() + "/").c_str());
    kSpreadsheetWriter w;
    w.Sheet("Globals").Row({ "Id", "Type", "Value" });
    w.Row({ "DisplaySaturation", "float", "0.75" });
    w.Row({ "FogDistances", "vector4", "10 200 0 1" });
    // A global of the wrong type is named and skipped.
    w.Row({ "NoiseScale", "vector4", "1 2 3 4" });
    this->dir.MakeDir("tables");
    ASSERT_TRUE(w.Save(this->dir / "tables/globals.xml"));
    ASSERT_TRUE(db->OpenGlobals("globals"));

    ASSERT_TRUE(this->server->Startup());
    kVariableServer* vars = kVariableServer::Instance();
    // DisplaySaturation shows up under the variable name Saturation. FogColor has no row in the
    // table and gets no variable.
    EXPECT_FLOAT_EQ(0.75f, vars->GetFloatVariable(vars->FindVariableHandleByName("Saturation")));
    EXPECT_FLOAT_EQ(200.0f, vars->GetVectorVariable(vars->FindVariableHandleByName("FogDistances")).y);
    EXPECT_EQ(kVariable::InvalidHandle, vars->FindVariableHandleByName("FogColor"));
    EXPECT_EQ(kVariable::InvalidHandle, vars->FindVariableHandleByName("NoiseScale"));
    EXPECT_TRUE(this->kernel.log.Contains("'NoiseScale'"));

    // Cell count of the tree Startup builds by default, read from its watcher.
    EXPECT_EQ(349525, this->Watched("tollNumCellsAll"));
    Graphics::Level* level = this->server->GetLevel();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetDefaultCamera(), level->GetCamera());
    // With no extents set, the default tree's root reaches exactly to (400, 100, 400).
    EXPECT_TRUE(level->GetRootCell()->GetBox().vmax.IsEqual(vector3(400.0f, 100.0f, 400.0f), 0.0f));
    EXPECT_TRUE(this->scene->IsOpen());
    EXPECT_TRUE(this->scene->GetObeyLightLinks());

    this->server->Shutdown();
    EXPECT_FALSE(this->server->GetLevel());
    EXPECT_FALSE(this->scene->IsOpen());
    // Setting a level needs an open server; the death message is the open check's text.
    EXPECT_DEATH(this->server->SetLevel(0), "this->isOpen");
    db->Close();
}

TEST_F(GraphicsServerTest, WorldExtentsSizeTheDefaultTree)
{
    // Extents are set before Startup. The root cell is then expected to start at their negation,
    // (-800, -800, -4000).
    this->server->SetWorldExtents(vector3(800.0f, 800.0f, 4000.0f));
    ASSERT_TRUE(this->server->Startup());
    EXPECT_TRUE(this->server->GetLevel()->GetRootCell()->GetBox().vmin.IsEqual(
        vector3(-800.0f, -800.0f, -4000.0f), 0.0f));
}

TEST_F(GraphicsServerTest, DialogBoxModeSkipsTheFrameWithoutCounting)
{
    this->Start();
    Ptr<Entity> crate = this->Crate(0, 0, -20);
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(1, this->server->GetFrameCount());
    EXPECT_EQ(1, this->Watched("tollShapesVisible"));

    // In dialog box mode, BeginRender fails before the frame is counted, so the frame count and
    // the watcher keep their values.
    this->gfx->EnterDialogBoxMode();
    EXPECT_FALSE(this->server->BeginRender());
    EXPECT_EQ(1, this->server->GetFrameCount());
    EXPECT_EQ(1, this->Watched("tollShapesVisible"));
    this->gfx->LeaveDialogBoxMode();

    // A refused scene skips the frame after counting it.
    this->scene->acceptScene = false;
    // Here the frame count rises to 2 even though BeginRender returns false.
    EXPECT_FALSE(this->server->BeginRender());
    EXPECT_EQ(2, this->server->GetFrameCount());
    this->scene->acceptScene = true;
    this->RemoveAll({ crate });
}

TEST_F(GraphicsServerTest, UnchangedSceneCountsTheSameEveryFrame)
{
    this->Start();
    Ptr<Entity> front = this->Crate(0, 0, -50);
    Ptr<Entity> lit = this->Crate(20, 0, -100);
    Ptr<Entity> behind = this->Crate(0, 0, 50);
    Ptr<Graphics::LightEntity> lamp = this->Lamp(20, 0, -100, 10.0f);
    ASSERT_TRUE(this->Frame());
    const std::vector<int> first = this->Counters();
    // Of front, lit and behind, the two at negative z are visible, and the lamp lights only the
    // crate at its own spot.
    EXPECT_EQ(2, first[0]) << "shapes visible";
    EXPECT_EQ(1, first[1]) << "lights visible";
    EXPECT_EQ(1, first[2]) << "shapes lit";
    // The camera attached what it sees: the light and the two shapes.
    EXPECT_EQ(3u, this->scene->attached.size());
    // The lit crate's render context holds exactly one link, to the lamp's context.
    ASSERT_EQ(1, lit->GetRenderContext().GetNumLinks());
    EXPECT_EQ(&lamp->GetRenderContext(), lit->GetRenderContext().GetLinkAt(0));
    EXPECT_EQ(0, front->GetRenderContext().GetNumLinks());
    // A drawn context carries the current frame id. behind was never drawn and still holds -1.
    EXPECT_EQ(this->server->GetFrameCount(), front->GetRenderContext().GetFrameId());
    EXPECT_EQ(-1, behind->GetRenderContext().GetFrameId());

    ASSERT_TRUE(this->Frame());
    // Same scene, same counters: the watchers count this frame alone, not a running total.
    EXPECT_EQ(first, this->Counters());

    // Without lights nothing is lit, and no shape keeps the removed light.
    ASSERT_EQ(1, lit->GetNumLinks(Entity::LightLink));
    this->server->GetLevel()->RemoveEntity(lamp);
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(0, this->Watched("tollLightVisible"));
    EXPECT_EQ(0, this->Watched("tollShapesLit"));
    EXPECT_EQ(0, this->Watched("tollCellsVisitedLight"));
    EXPECT_EQ(2, this->Watched("tollShapesVisible"));
    EXPECT_EQ(0, lit->GetRenderContext().GetNumLinks());
    EXPECT_EQ(0, lit->GetNumLinks(Entity::LightLink));

    // A subtree's cells are visited while it holds an entity, and no longer
    // once it is gone.
    const int visited = this->Watched("tollCellsVisitedCamera");
    Ptr<Entity> aside = this->Crate(130, 0, -130);
    ASSERT_TRUE(this->Frame());
    // The crate at (130, 0, -130) makes the camera visit more cells. Once it is removed, the count
    // falls back to the baseline.
    EXPECT_GT(this->Watched("tollCellsVisitedCamera"), visited);
    this->RemoveAll({ aside });
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(visited, this->Watched("tollCellsVisitedCamera"));
    this->RemoveAll({ front, lit, behind });
    // Removed entities hold no links, and the level's next frame clears the
    // camera's, releasing an entity only the camera still held.
    front = 0;
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(0, lit->GetNumLinks(Entity::CameraLink));
    EXPECT_EQ(0, this->server->GetLevel()->GetCamera()->GetNumLinks(Entity::CameraLink));
    // No entity anywhere holds a link after this frame, including front, whose last holder was the
    // camera.
    EXPECT_EQ(0, Entity::GetNumLinkedEntities());
}

TEST_F(GraphicsServerTest, DebugViewDrawsOneBoxPerShape)
{
    this->Start();
    Ptr<Entity> a = this->Crate(0, 0, -50);
    Ptr<Entity> b = this->Crate(30, 0, 50);
    ASSERT_TRUE(this->server->BeginRender());
    this->server->Render();
    // The log is cleared after Render so that only RenderDebug's output is counted: two crates,
    // two shape entries.
    this->gfx->log.clear();
    this->server->RenderDebug();
    this->server->EndRender();
    EXPECT_EQ(2, this->gfx->Count("shape"));
    this->RemoveAll({ a, b });
}

TEST_F(GraphicsServerTest, LevelChangeTakesTheRunningEffectsAlong)
{
    Ptr<Message::Server> messages;
    messages.Create();
    messages->Open(kNew(Message::MsgFactory));
    Ptr<VFX::Server> vfx;
    vfx.Create();
    vfx->Open();
    Ptr<VFX::Bank> bank(kNew(VFX::Bank));
    // The effect uses the crate model, so playing it puts one shape entity into the level.
    bank->AddEffect("boom", "props/crate", 5.0);
    vfx->SetEffectBank(bank);
    this->Start();

    Graphics::Level* old = this->server->GetLevel();
    vfx->PlayVisualEffect("boom", At(0, 0, -30));
    ASSERT_EQ(1, vfx->GetNumEffects());
    EXPECT_EQ(1, old->GetRootCell()->GetNumEntitiesInHierarchy(Entity::Shape));
    ASSERT_TRUE(this->Frame());
    EXPECT_EQ(1, this->Watched("tollShapesVisible"));

    // keep holds the old level so its shape count can still be read after SetLevel replaces it.
    Ptr<Graphics::Level> keep(old);
    this->server->SetLevel(this->MakeLevel(3, WorldBox));
    // The running effect is dropped from both the VFX server and the old level.
    EXPECT_EQ(0, vfx->GetNumEffects());
    EXPECT_EQ(0, keep->GetRootCell()->GetNumEntitiesInHierarchy(Entity::Shape));
    keep = 0;

    // Shut down in reverse order of creation.
    vfx->Close();
    vfx = 0;
    messages->Close();
    messages = 0;
}

TEST_F(GraphicsServerTest, UiLightRendersAsALightEntityWhileTheServerIsOpen)
{
    this->Start();
    Ptr<UI::LightGraphics> light(UI::LightGraphics::Create());
    // While the graphics server is open, Create returns a LightGraphicsEntity. After Shutdown it
    // returns a plain LightGraphics.
    ASSERT_TRUE(light->IsA(Graphics::LightGraphicsEntity::RTTI));
    kLight desc;
    desc.SetType(kLight::Directional);
    light->Activate(desc, At(0, 5, 0));
    ASSERT_TRUE(this->server->BeginRender());
    // Cleared after BeginRender, so attached holds only what light->Render adds: the light
    // entity's own context.
    this->scene->attached.clear();
    light->Render(2.0, 0.1);
    Graphics::LightEntity* entity = static_cast<Graphics::LightGraphicsEntity*>(light.get())->GetEntity();
    ASSERT_EQ(1u, this->scene->attached.size());
    EXPECT_EQ(&entity->GetRenderContext(), this->scene->attached[0]);
    this->server->Render();
    this->server->EndRender();
    light->Deactivate();
    light = 0;
    this->server->Shutdown();
    Ptr<UI::LightGraphics> plain(UI::LightGraphics::Create());
    EXPECT_FALSE(plain->IsA(Graphics::LightGraphicsEntity::RTTI));
}

} // namespace
