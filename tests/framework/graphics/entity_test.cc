/*
 * Tests for graphics entities placed in a level: how entities that name one resource file share a
 * single pooled scene node, how a path with a third part selects a child node of that file, and
 * what rendering attaches to the scene. Further tests cover how linked lights widen the shadow
 * box, how light and camera entities clip boxes, and how each light gets its own numbered node.
 * Each test builds entities by resource name, attaches them to the fixture's level, checks the
 * result and then removes them. Removal is what unloads a resource, so every attached entity is
 * removed before the test ends.
 */
#include "graphicsfixture.h"
#include "graphics/cameraentity.h"
#include "graphics/cell.h"
#include "graphics/lightentity.h"
#include "graphics/resource.h"
#include "scene/kscenenode.h"
#include "mathlib/kmath.h"
#include "variable/kvariableserver.h"

namespace
{

using Graphics::Entity;

// Sets the minimum and maximum corners directly, so the boxes in the cases below read as corner
// points.
bbox3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    bbox3 b;
    b.vmin.Set(x0, y0, z0);
    b.vmax.Set(x1, y1, z1);
    return b;
}

const bbox3 TreeBox(vector3(0.0f, 0.0f, 0.0f), vector3(100.0f, 50.0f, 100.0f));

/// A model "props/crate" at (2, 0, 0) with a box of half size 1 and a child
/// box of half size 0.25 around (0, 3, 0).
class GraphicsEntityTest : public GraphicsFixture
{
protected:
    GraphicsEntityTest()
    {
        // The file's own translation of (2, 0, 0) adds to the entity's transform when world boxes
        // are computed.
        this->WriteModel("props", "crate", vector3(2.0f, 0.0f, 0.0f), Box(-1, -1, -1, 1, 1, 1),
                         Box(-0.25f, 2.75f, -0.25f, 0.25f, 3.25f, 0.25f));
        this->level = this->MakeLevel(4, TreeBox);
    }
    ~GraphicsEntityTest() override
    {
        // Drops the level in the derived destructor, so it is gone before the base fixture's
        // destructor runs.
        this->level = 0;
    }
    // Only names the resource; each test loads it by attaching the entity to the level.
    Ptr<Entity> Model(const char* resourceName)
    {
        Ptr<Entity> e(kNew(Entity));
        e->SetResourceName(resourceName);
        return e;
    }
    // Returns null when nothing of that category is pooled; the camera test relies on this.
    kRoot* Pool(const char* path)
    {
        return Graphics::Resource::GetPool()->Find(path);
    }

    Ptr<Graphics::Level> level;
};

TEST_F(GraphicsEntityTest, EntitiesNamingOneFileShareItUntilTheLastLetsGo)
{
    Ptr<Entity> a = this->Model("props/crate");
    Ptr<Entity> b = this->Model("props/crate");
    this->level->AttachEntity(a);
    this->level->AttachEntity(b);
    kRoot* category = this->Pool("props");
    ASSERT_TRUE(category);
    // Both entities must get the same node because the file is loaded once and shared through the
    // pool.
    kSceneNode* node = a->GetResource().GetNode();
    ASSERT_TRUE(node);
    EXPECT_EQ(node, b->GetResource().GetNode());
    EXPECT_EQ(node, category->Find("crate"));
    // The entity's render context renders from the pooled node itself.
    EXPECT_EQ(node, a->GetRenderContext().GetRootNode());

    // Removing one sharer unloads only that entity's handle; the pooled node stays while b still
    // holds it.
    this->level->RemoveEntity(a);
    EXPECT_FALSE(a->GetResource().IsLoaded());
    EXPECT_FALSE(a->IsActive());
    ASSERT_TRUE(b->GetResource().IsLoaded());
    EXPECT_EQ(node, category->Find("crate"));

    // With the last holder gone, the file's node leaves its category in the pool.
    this->level->RemoveEntity(b);
    EXPECT_FALSE(category->Find("crate"));
}

TEST_F(GraphicsEntityTest, ChildNameRendersTheChildAndSharesTheLoadedFile)
{
    Ptr<Entity> whole = this->Model("props/crate");
    this->level->AttachEntity(whole);
    kSceneNode* root = whole->GetResource().GetNode();
    // The box goes through the file's own transform, then the entity's.
    matrix44 m;
    m.SetTranslation(vector3(10.0f, 0.0f, 0.0f));
    whole->SetTransform(m);
    // Worked example: the box minimum x of -1 moves by the file's 2 and then the entity's 10,
    // giving 11.
    EXPECT_TRUE(whole->GetBox().vmin.IsEqual(vector3(11.0f, -1.0f, -1.0f), 1e-5f));

    // The third path part names a node inside the already loaded file, not another file.
    Ptr<Entity> part = this->Model("props/crate/child");
    this->level->AttachEntity(part);
    ASSERT_TRUE(part->GetResource().GetNode());
    EXPECT_STREQ("child", part->GetResource().GetNode()->GetName());
    EXPECT_EQ(root, whole->GetResource().GetNode());
    EXPECT_TRUE(part->GetLocalBox().vmax.IsEqual(vector3(0.25f, 3.25f, 0.25f), 1e-5f));

    // The child outlives the entity that loaded the file.
    this->level->RemoveEntity(whole);
    // The child keeps the file loaded after the entity that loaded it first is removed.
    ASSERT_TRUE(part->GetResource().IsLoaded());
    EXPECT_STREQ("child", part->GetResource().GetNode()->GetName());
    this->level->RemoveEntity(part);
    // Only after both holders are removed does the file leave the pool.
    EXPECT_FALSE(this->Pool("props")->Find("crate"));
}

TEST_F(GraphicsEntityTest, MissingFileOrChildIsFatalNamingIt)
{
    Ptr<Entity> whole = this->Model("props/crate");
    this->level->AttachEntity(whole);
    Ptr<Entity> missingChild = this->Model("props/crate/lid");
    // EXPECT_DEATH runs the attach in a child process, so this process's level still holds only
    // whole, which is why whole alone is removed at the end.
    EXPECT_DEATH(this->level->AttachEntity(missingChild), "Failed to load resource 'props/crate/lid'");
    Ptr<Entity> missingFile = this->Model("props/barrel");
    EXPECT_DEATH(this->level->AttachEntity(missingFile), "Failed to load resource 'props/barrel'");
    this->level->RemoveEntity(whole);
}

TEST_F(GraphicsEntityTest, RenderAttachesTheContextWithTimeFrameAndLightLinks)
{
    Ptr<Entity> e = this->Model("props/crate");
    Ptr<Entity> shadow = this->Model("props/crate");
    // The shadow resource is a child of the same file, so it is served from the already loaded
    // node.
    shadow->SetShadowResourceName("props/crate/child");
    this->level->AttachEntity(e);
    this->level->AttachEntity(shadow);
    Ptr<Graphics::LightEntity> lamp(kNew(Graphics::LightEntity));
    e->AddLink(Entity::LightLink, lamp);
    e->SetTimeFactor(2.0f);
    e->SetTime(1.5);
    shadow->SetTime(1.5);
    shadow->SetTimeFactor(2.0f);

    ASSERT_TRUE(this->scene->Open());
    ASSERT_TRUE(this->scene->BeginScene(matrix44()));
    e->Render();
    shadow->Render();
    this->scene->EndScene();
    this->scene->Close();
    // Two entities yield three attachments: e's context first and the shadow entity's shadow
    // context last.
    ASSERT_EQ(3u, this->scene->attached.size());
    kRenderContext& rc = e->GetRenderContext();
    EXPECT_EQ(&rc, this->scene->attached[0]);
    EXPECT_EQ(&shadow->GetShadowRenderContext(), this->scene->attached[2]);
    const kVariable::Handle time = kVariableServer::Instance()->GetVariableHandleByName("time");
    // Worked example: entity time 1.5 times factor 2 gives 3.0 in the main context.
    EXPECT_FLOAT_EQ(3.0f, rc.GetVariable(time)->GetFloat());
    // The shadow context keeps the unscaled time.
    EXPECT_FLOAT_EQ(1.5f, shadow->GetShadowRenderContext().GetVariable(time)->GetFloat());
    // The context is stamped with the server's current frame count.
    EXPECT_EQ(this->server->GetFrameCount(), rc.GetFrameId());
    ASSERT_EQ(1, rc.GetNumLinks());
    // The light link is passed on as the lamp's own render context.
    EXPECT_EQ(&lamp->GetRenderContext(), rc.GetLinkAt(0));
    e->ClearLinks(Entity::LightLink);
    this->level->RemoveEntity(e);
    this->level->RemoveEntity(shadow);
    // Removal unloads the shadow resource as well as the main one.
    EXPECT_FALSE(shadow->GetShadowResource().IsLoaded());
}

TEST_F(GraphicsEntityTest, ShadowBoxFollowsShadowCastingLights)
{
    const struct
    {
        const char* what;
        kLight::Type type;
        bool castShadows;
        vector3 lightPos;
        bbox3 expected;
    } cases[] = {
        // The identity's z axis is (0, 0, 1): 2 high, so 2 towards -z.
        { "directional", kLight::Directional, true, vector3(0, 0, 0), Box(-1, 0, -3, 1, 2, 1) },
        { "no shadows", kLight::Directional, false, vector3(0, 0, 0), Box(-1, 0, -1, 1, 2, 1) },
        // From (0, 0, 10) the entity lies along -z; range 20 reaches -10.
        { "point", kLight::Point, true, vector3(0, 0, 10), Box(-1, 0, -10, 1, 2, 1) },
    };
    for (const auto& c : cases) {
        // A new entity each time: the box is computed once per frame.
        Ptr<Entity> e = this->BoxEntity(Box(-1, 0, -1, 1, 2, 1));
        Ptr<Graphics::LightEntity> lamp(kNew(Graphics::LightEntity));
        kLight light;
        light.SetType(c.type);
        light.SetCastShadows(c.castShadows);
        // The range matters only for the point case, where it decides how far the box reaches.
        light.SetRange(20.0f);
        matrix44 m;
        m.SetTranslation(c.lightPos);
        light.SetTransform(m);
        lamp->SetLight(light);
        e->AddLink(Entity::LightLink, lamp);
        // In the no-shadow case the box comes back unchanged, so only shadow-casting lights widen
        // it.
        const bbox3 box = e->GetShadowBox();
        EXPECT_TRUE(box.vmin.IsEqual(c.expected.vmin, 1e-4f)) << c.what;
        EXPECT_TRUE(box.vmax.IsEqual(c.expected.vmax, 1e-4f)) << c.what;
        e->ClearLinks(Entity::LightLink);
    }
}

TEST_F(GraphicsEntityTest, PointLightClipsBoxesBySphereAndStrictCube)
{
    Graphics::LightEntity lamp;
    kLight light;
    // The light's type is never set before the cases, so they run with its default type and a
    // range of 2.
    light.SetRange(2.0f);
    lamp.SetLight(light);
    const struct
    {
        const char* what;
        bbox3 box;
        Entity::ClipStatus expected;
    } cases[] = {
        { "well inside", Box(-1, -1, -1, 1, 1, 1), Entity::Inside },
        { "touching the range cube", Box(-2, -1, -1, 1, 1, 1), Entity::Clipped },
        { "corner beyond the sphere but within the cube", Box(1.5f, 1.5f, 1.5f, 3, 3, 3), Entity::Outside },
        { "face within the sphere", Box(1.9f, -0.1f, -0.1f, 3, 0.1f, 0.1f), Entity::Clipped },
        { "exactly at the range", Box(2, -0.1f, -0.1f, 3, 0.1f, 0.1f), Entity::Clipped },
        { "far away", Box(5, 5, 5, 6, 6, 6), Entity::Outside },
    };
    // Worked examples: the corner case's nearest point (1.5, 1.5, 1.5) lies sqrt(6.75), about 2.6,
    // from the light, beyond range 2, so it is outside even though it is inside the cube. A face
    // at exactly x = 2 counts as clipped, and so does a box whose minimum x of -2 lies on the
    // cube's face.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, lamp.GetBoxClipStatus(c.box)) << c.what;
    }
    // Spot lights are culled as point lights.
    light.SetType(kLight::Spot);
    lamp.SetLight(light);
    EXPECT_EQ(Entity::Outside, lamp.GetBoxClipStatus(Box(5, 5, 5, 6, 6, 6)));
    light.SetType(kLight::Directional);
    lamp.SetLight(light);
    // A directional light reports a box 500 units away as inside, so it does not cull by distance.
    EXPECT_EQ(Entity::Inside, lamp.GetBoxClipStatus(Box(500, 5, 5, 600, 6, 6)));
}

TEST_F(GraphicsEntityTest, LightActivationMakesItsOwnNumberedLightNode)
{
    Ptr<Graphics::LightEntity> first(kNew(Graphics::LightEntity));
    Ptr<Graphics::LightEntity> second(kNew(Graphics::LightEntity));
    kLight light;
    light.SetType(kLight::Directional);
    light.SetCastShadows(true);
    light.SetDiffuse(vector4(0.5f, 0.25f, 1.0f, 1.0f));
    first->SetLight(light);
    this->level->AttachEntity(first);
    this->level->AttachEntity(second);
    // A reference is enough because first stays alive through its Ptr until the final check.
    const kString& firstName = first->GetResourceName();
    int n = -1;
    // Light names carry a number, and each newly activated light gets the next one.
    ASSERT_EQ(1, sscanf(firstName.Get(), "lights/light%d", &n)) << firstName.Get();
    kString expected;
    expected.Format("lights/light%d", n + 1);
    EXPECT_STREQ(expected.Get(), second->GetResourceName().Get());

    kAbstractShaderNode* node = static_cast<kAbstractShaderNode*>(first->GetResource().GetNode());
    ASSERT_TRUE(node);
    // The light's diffuse colour is copied into the node's shader state.
    EXPECT_FLOAT_EQ(0.25f, node->GetVector(kShaderState::LightDiffuse).y);
    EXPECT_FLOAT_EQ(100000.0f, node->GetFloat(kShaderState::LightRange));
    EXPECT_FLOAT_EQ(100000.0f, node->GetLocalBox().vmax.x);
    EXPECT_TRUE(first->GetRenderContext().GetFlag(kRenderContext::CastShadows));
    // second never had SetLight, so it does not cast shadows.
    EXPECT_FALSE(second->GetRenderContext().GetFlag(kRenderContext::CastShadows));
    // A directional light reaches the whole tree, so it sits in the root.
    EXPECT_EQ(this->level->GetRootCell(), first->GetCell());

    this->level->RemoveEntity(first);
    this->level->RemoveEntity(second);
    // Removing the light also drops its generated node from the pool.
    EXPECT_FALSE(Graphics::Resource::GetPool()->Find(firstName.Get()));
}

TEST_F(GraphicsEntityTest, CameraLoadsNothingAndClipsByItsView)
{
    Ptr<Graphics::CameraEntity> camera(kNew(Graphics::CameraEntity));
    EXPECT_EQ(Entity::Camera, camera->GetType());
    this->level->SetCamera(camera);
    EXPECT_EQ(camera.get(), this->level->GetCamera());
    EXPECT_TRUE(camera->IsActive());
    EXPECT_FALSE(camera->GetResource().IsLoaded());
    // Activating the camera loaded no model, so no props category exists.
    EXPECT_FALSE(this->Pool("props"));
    // The view box of 60 degrees and 5000 far, aspect 4/3.
    const float t = std::tan(0.5235988f) * 5000.0f;
    EXPECT_NEAR(t * 4.0f / 3.0f, camera->GetLocalBox().vmax.x, 0.1f);
    EXPECT_FLOAT_EQ(5000.0f, camera->GetLocalBox().vmax.z);

    // Looking down -z from (0, 0, 10).
    matrix44 m;
    m.SetTranslation(vector3(0.0f, 0.0f, 10.0f));
    camera->SetTransform(m);
    const struct
    {
        const char* what;
        bbox3 box;
        Entity::ClipStatus expected;
    } cases[] = {
        { "in front", Box(-1, -1, -1, 1, 1, 1), Entity::Inside },
        { "behind", Box(-1, -1, 20, 1, 1, 22), Entity::Outside },
        { "across the left edge", Box(-30, -1, -1, 0, 1, 1), Entity::Clipped },
        { "beyond the far plane", Box(-1, -1, -6000, 1, 1, -5500), Entity::Outside },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, camera->GetBoxClipStatus(c.box)) << c.what;
    }

    // The per-plane test answers what the eight corners' outcodes answer,
    // for boxes of every size all around a turned camera.
    matrix44 turned;
    turned.RotateX(0.3f);
    turned.RotateY(-0.7f);
    turned.Translate(vector3(5.0f, 2.0f, -3.0f));
    camera->SetTransform(turned);
    // Seeding makes all 2000 boxes the same on every run.
    kSeedRand(11);
    int counts[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < 2000; i++) {
        const vector3 centre((k_rand() - 0.5f) * 400.0f, (k_rand() - 0.5f) * 400.0f, (k_rand() - 0.5f) * 400.0f);
        // The added 0.01 keeps a zero draw from giving a box with no size.
        const vector3 half(k_rand() * 60.0f + 0.01f, k_rand() * 60.0f + 0.01f, k_rand() * 60.0f + 0.01f);
        const bbox3 box(centre, half);
        bbox3::ClipStatus corners = box.GetClipStatus(camera->GetViewProjection());
        // The corner test's answer is converted into the entity's clip status so the two can be
        // compared.
        const Entity::ClipStatus expected = (bbox3::Inside == corners)    ? Entity::Inside
                                            : (bbox3::Outside == corners) ? Entity::Outside
                                                                          : Entity::Clipped;
        const Entity::ClipStatus got = camera->GetBoxClipStatus(box);
        ASSERT_EQ(expected, got) << "box " << i;
        // Indexes by the enum's value, so the three statuses must fit within the four counters.
        counts[got]++;
    }
    // Checking that each outcome occurred keeps the comparison from being won by one answer alone.
    EXPECT_GT(counts[Entity::Inside], 0);
    EXPECT_GT(counts[Entity::Outside], 0);
    EXPECT_GT(counts[Entity::Clipped], 0);
    // Putting the default camera back deactivates this one and takes it out of its cell.
    this->level->SetCamera(this->level->GetDefaultCamera());
    EXPECT_FALSE(camera->IsActive());
    EXPECT_FALSE(camera->GetCell());
}

} // namespace
