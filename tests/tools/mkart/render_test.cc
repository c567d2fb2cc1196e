// The object scripts the build wrote, loaded as the game loads them and
// drawn by the scene server through the project's render path on OpenGL
// (llvmpipe when headless): every script loads and draws without a warning,
// and the enemies, items and vehicles make one contact sheet, kept in the
// build's test folder (art-pictures/contactsheet.png), whose tiles all show
// something and differ from each other.
#include "artimage.h"
#include "artkit.h"
#include "common/ktestbackbuffer.h"
#include "common/ktestskip.h"
#include "content/kcanvas.h"
#include "content/kgameartlist.h"
#include "content/kgameassigns.h"
#include "gfx2/kcamera2.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "kernel/kkernelserver.h"
#include "package/kenginepackage.h"
#include "platform/gfx/gfxopengl.h"
#include "particle/kparticleemitter.h"
#include "particle/kparticleshapenode.h"
#include "renderpath/krenderpath2.h"
#include "scene/klightnode.h"
#include "scene/krendercontext.h"
#include "scene/ksceneserver.h"
#include "variable/kvariableserver.h"

#include <algorithm>
#include <map>
#include <set>
#include <cmath>
#include <sstream>

namespace
{

const int Tile = 128;
const int Columns = 8;
/// The clear colour of the project's render path.
const int Background = 0;

/// Every line the engine printed: loading and drawing art says nothing
/// when all is well.
std::vector<std::string> Complaints(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            out.push_back(line);
        }
    }
    return out;
}

/// Enemies (the thunder clouds by their first frame), items and the
/// player's three vehicles: what the player must tell apart at a glance.
bool OnContactSheet(const kArtResource& r)
{
    const std::string name = r.name;
    if (name.rfind("items/", 0) == 0 || (name.find("cloud_thunder_") != std::string::npos && name.find("_01_") != std::string::npos)) {
        return true;
    }
    if (r.kind != kArtKind::Character || name.find("_death") != std::string::npos) {
        return false;
    }
    return name.rfind("pc/", 0) == 0 || (name.rfind("characters/", 0) == 0 && name.find("rider_") == std::string::npos);
}

/// The engine as the game opens it for drawing: its classes, the servers
/// the object scripts need, the game's assigns, and the scene server on
/// OpenGL with the project's render path, lit by one light node.
class ArtRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel.log.Mute();
        kKernelServer* ks = kernel.Get();
        kEnginePackage(ks);
        kD3D9Package(ks);
        for (const char* server : {"ktclserver script", "kvariableserver variable", "kresourceserver resource",
                                   "kanimationserver anim", "kparticleserver particle", "kshadowserver2 shadow"}) {
            std::istringstream words(server);
            std::string cls, name;
            words >> cls >> name;
            owned.push_back(ks->New(cls.c_str(), ("/sys/servers/" + name).c_str()));
        }
        kSetGameAssigns(KESTREL_SOURCE_DIR);
        scene = static_cast<kSceneServer*>(ks->New("ksceneserver", "/sys/servers/scene"));
        gfx::Driver* driver = gfx::CreateGlDriver(gfx::GlOptions());
        ASSERT_NE(nullptr, driver) << "this test exists to draw";
        kD3D9Server::SetNextDriver(driver);
        gfx = static_cast<kD3D9Server*>(ks->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(Tile);
        mode.SetHeight(Tile);
        gfx->SetDisplayMode(mode);
        ASSERT_TRUE(scene->Open()) << kernel.log.GetText();

        // A sun from behind the camera, above and to the left.
        light = static_cast<kLightNode*>(ks->New("klightnode", "/usr/light"));
        light->SetType(kLight::Directional);
        light->SetFloat(kShaderState::LightRange, 1000.0f);
        light->SetVector(kShaderState::LightDiffuse, vector4(1.0f, 1.0f, 1.0f, 1.0f));
        light->SetVector(kShaderState::LightSpecular, vector4(0.3f, 0.3f, 0.3f, 1.0f));
        light->SetVector(kShaderState::LightAmbient, vector4(0.35f, 0.35f, 0.35f, 1.0f));
        lightContext.SetRootNode(light);
        light->RenderContextCreated(&lightContext);
        matrix44 sun;
        // Its z axis towards the scene's front, where the camera stands.
        sun.LookAtRh(vector3(0, 0, 0), vector3(-1.0f, 0.8f, -0.5f), vector3(0, 1, 0));
        sun.Invert();
        lightContext.SetTransform(sun);

        kVariableServer* vars = kVariableServer::Instance();
        timeHandle = vars->GetVariableHandleByName("time");
        oneHandle = vars->GetVariableHandleByName("one");
        windHandle = vars->GetVariableHandleByName("wind");
    }

    void TearDown() override
    {
        if (light) {
            light->RenderContextDestroyed(&lightContext);
        }
        if (kRoot* usr = kernel->Lookup("/usr")) {
            usr->Release();
        }
        scene->Release();
        if (gfx) {
            gfx->Release();
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            (*it)->Release();
        }
    }

    /// Loads "gfxlib:<name>.k2" below /usr/art as the game's resources do;
    /// null with a failure when it does not give a scene node.
    kSceneNode* Load(const std::string& name)
    {
        kRoot* art = kernel->Lookup("/usr/art");
        if (!art) {
            art = kernel->New("kroot", "/usr/art");
        }
        kernel->PushCwd(art);
        kRoot* root = kernel->Load(("gfxlib:" + name + ".k2").c_str());
        kernel->PopCwd();
        EXPECT_NE(nullptr, root) << name;
        if (root && !root->IsA(kernel->FindClass("kscenenode"))) {
            ADD_FAILURE() << name << " is no scene node";
            root->Release();
            return nullptr;
        }
        return static_cast<kSceneNode*>(root);
    }

    /// Draws the node a few frames as a game entity would, seen by the
    /// game's camera (along +x, y up) from far enough for its size; the
    /// pixels of the last frame, drawn at the time given.
    std::vector<uint8_t> Draw(kSceneNode* node, const kArtResource& r, float at = 0.0f)
    {
        kRenderContext rc;
        this->Open(node, rc);
        const matrix44 viewer = this->View(node, r);
        for (int frame = 0; frame < 4; frame++) {
            // Time runs down to 0, where animated items face the camera.
            this->DrawFrame(rc, viewer, at + 0.25f * float(3 - frame));
        }
        // The last frame, kept for a person to look at.
        const std::vector<uint8_t> pixels =
            kTestSaveBackBuffer(gfx->GetD3D9Device(), PictureDir() + "/last-render.png");
        node->RenderContextDestroyed(&rc);
        return pixels;
    }

    /// A render context of the node with the variables the game gives it.
    void Open(kSceneNode* node, kRenderContext& rc)
    {
        rc.AddVariable(kVariable(timeHandle, 0.0f));
        rc.AddVariable(kVariable(oneHandle, 1.0f));
        rc.AddVariable(kVariable(windHandle, vector4(1.0f, 0.0f, 0.0f, 0.5f)));
        rc.SetRootNode(node);
        node->RenderContextCreated(&rc);
    }

    /// The game's camera (along +x, y up) far enough off for the node's
    /// size; sets the projection and gives the viewer.
    matrix44 View(kSceneNode* node, const kArtResource& r)
    {
        const bbox3& box = node->GetLocalBox();
        const vector3 size = box.Size();
        const bool boxed = size.y > 0.01f || size.z > 0.01f;
        const vector3 centre = boxed ? box.Center() : vector3(0, 0, 0);
        const float reach = 0.5f * std::max(boxed ? std::max(size.y, size.z) : std::max(r.y, r.z), 0.5f);
        const float depth = 0.5f * std::max(boxed ? size.x : r.x, 0.5f);
        const float fov = 40.0f;
        const float distance = depth + 1.15f * reach / std::tan(fov * 0.5f * 3.1415927f / 180.0f);
        matrix44 viewer;
        viewer.LookAtRh(centre - vector3(distance, 0, 0), centre, vector3(0, 1, 0));
        viewer.Invert();
        gfx->SetCamera(kCamera2(fov, 1.0f, 0.1f, distance * 4.0f + 100.0f));
        return viewer;
    }

    /// One frame of the context at that time.
    void DrawFrame(kRenderContext& rc, const matrix44& viewer, float time)
    {
        rc.SetFrameId(frameId++);
        rc.GetVariable(timeHandle)->SetFloat(time);
        lightContext.SetFrameId(frameId);
        EXPECT_TRUE(scene->BeginScene(viewer));
        scene->Attach(&lightContext);
        scene->Attach(&rc);
        scene->EndScene();
        scene->RenderScene();
        scene->PresentScene();
    }

    /// Loads the resource's script and draws it: nothing may be printed,
    /// and a model must cover some of the view.
    void LoadAndDraw(const kArtResource& r)
    {
        SCOPED_TRACE(r.name);
        kernel.log.Clear();
        kSceneNode* node = Load(r.name);
        if (!node) {
            return;
        }
        const std::vector<uint8_t> pixels = Draw(node, r);
        node->Release();
        EXPECT_EQ(std::vector<std::string>(), Complaints(kernel.log.GetText()));
        // Effects may show nothing in their first second; models always do.
        if (r.kind == kArtKind::Character || r.kind == kArtKind::Object || r.kind == kArtKind::Scenery) {
            EXPECT_GT(Covered(pixels), Tile * Tile / 50) << "hardly shows";
        }
    }

    /// The shader aliases the resource's script names that the render path
    /// does not have (yet: other effects bring them).
    std::set<std::string> MissingAliases(const std::string& resource)
    {
        std::set<std::string> missing;
        const std::string text = ReadArtFile("gfxlib:" + resource + ".k2");
        const std::string cmd = ".setshader \"";
        for (size_t at = text.find(cmd); at != std::string::npos; at = text.find(cmd, at + 1)) {
            const size_t begin = at + cmd.size();
            const std::string alias = text.substr(begin, text.find('"', begin) - begin);
            if (scene->GetRenderPath()->FindShaderIndex(kString(alias.c_str())) < 0) {
                missing.insert(alias);
            }
        }
        return missing;
    }

    /// Copies a tile into a sheet of Columns tiles a row, at its index.
    static void Paste(kCanvas& sheet, const std::vector<uint8_t>& tile, size_t index)
    {
        const int x0 = int(index % Columns) * Tile, y0 = int(index / Columns) * Tile;
        for (int y = 0; y < Tile; y++) {
            for (int x = 0; x < Tile; x++) {
                const uint8_t* p = &tile[(size_t(y) * Tile + size_t(x)) * 4];
                sheet.Set(x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, kRgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f});
            }
        }
    }

    static int Covered(const std::vector<uint8_t>& pixels)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            n += (std::abs(pixels[i] - Background) + std::abs(pixels[i + 1] - Background) +
                      std::abs(pixels[i + 2] - Background) >
                  12);
        }
        return n;
    }

    /// The mean colour difference (0..765) over the pixels either tile covers.
    static double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        long sum = 0, pixels = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4) {
            int d = 0;
            bool covered = false;
            for (size_t c = 0; c < 3; c++) {
                d += std::abs(int(a[i + c]) - int(b[i + c]));
                covered = covered || std::abs(int(a[i + c]) - Background) > 4 || std::abs(int(b[i + c]) - Background) > 4;
            }
            if (covered) {
                sum += d;
                pixels++;
            }
        }
        return pixels ? double(sum) / double(pixels) : 0.0;
    }

    kTestKernel kernel;
    kSceneServer* scene = nullptr;
    kD3D9Server* gfx = nullptr;
    kLightNode* light = nullptr;
    kRenderContext lightContext;
    kVariable::Handle timeHandle = kVariable::InvalidHandle;
    kVariable::Handle oneHandle = kVariable::InvalidHandle;
    kVariable::Handle windHandle = kVariable::InvalidHandle;
    int frameId = 1;
    std::vector<kRoot*> owned;
};

} // namespace

TEST_F(ArtRenderTest, EveryObjectScriptLoadsAndDrawsWithoutAWarning)
{
    std::map<std::string, int> waiting;
    for (int i = 0; i < kArtResourcesSize; i++) {
        const std::set<std::string> missing = MissingAliases(kArtResources[i].name);
        if (missing.empty()) {
            LoadAndDraw(kArtResources[i]);
        }
        for (const std::string& alias : missing) {
            waiting[alias]++;
        }
    }
    if (!waiting.empty()) {
        std::string text;
        for (const auto& [alias, count] : waiting) {
            text += " '" + alias + "' (" + std::to_string(count) + ")";
        }
        K_TEST_CANNOT_RUN() << "the others drawn; scripts wait for render path aliases:" << text;
    }
}

TEST_F(ArtRenderTest, EnemiesItemsAndVehiclesMakeAContactSheetOfDistinctTiles)
{
    std::vector<const kArtResource*> shown;
    for (int i = 0; i < kArtResourcesSize; i++) {
        if (OnContactSheet(kArtResources[i])) {
            shown.push_back(&kArtResources[i]);
            const std::set<std::string> missing = MissingAliases(kArtResources[i].name);
            if (!missing.empty()) {
                K_TEST_CANNOT_RUN() << kArtResources[i].name << " waits for the render path alias '" << *missing.begin() << "'";
            }
        }
    }
    ASSERT_GE(shown.size(), size_t(3 + 13));
    const int rows = int((shown.size() + Columns - 1) / Columns);
    kCanvas sheet(Columns * Tile, rows * Tile, kRgba{0, 0, 0, 1});
    std::vector<std::vector<uint8_t>> tiles;
    for (const kArtResource* r : shown) {
        SCOPED_TRACE(r->name);
        kSceneNode* node = Load(r->name);
        ASSERT_NE(nullptr, node);
        tiles.push_back(Draw(node, *r));
        node->Release();
        ASSERT_EQ(size_t(Tile) * Tile * 4, tiles.back().size());
        Paste(sheet, tiles.back(), tiles.size() - 1);
    }
    ASSERT_TRUE(sheet.SavePng(PictureDir() + "/contactsheet.png"));
    for (size_t a = 0; a < tiles.size(); a++) {
        EXPECT_GT(Covered(tiles[a]), Tile * Tile / 50) << shown[a]->name << " is an empty tile";
        for (size_t b = a + 1; b < tiles.size(); b++) {
            EXPECT_GT(Difference(tiles[a], tiles[b]), 12.0) << shown[a]->name << " looks like " << shown[b]->name;
        }
    }
}

/// The repair kit spins where it waits (a boss arena holds one on screen
/// all fight): at every turn it shows its red cross, never a plain grey
/// box with a barrel that reads as a turret. The turns make
/// art-pictures/repairkit.png.
TEST_F(ArtRenderTest, TheRepairKitShowsItsCrossAtEveryTurn)
{
    const kArtResource* r = kFindArtResource("items/repairkit");
    ASSERT_NE(nullptr, r);
    kSceneNode* node = Load(r->name);
    ASSERT_NE(nullptr, node);
    // Items turn once in three seconds.
    const int turns = Columns;
    kCanvas sheet(Columns * Tile, Tile, kRgba{ 0, 0, 0, 1 });
    for (int k = 0; k < turns; k++) {
        const std::vector<uint8_t> pixels = Draw(node, *r, 3.0f * float(k) / float(turns));
        ASSERT_EQ(size_t(Tile) * Tile * 4, pixels.size());
        Paste(sheet, pixels, size_t(k));
        int red = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int cr = pixels[i], cg = pixels[i + 1], cb = pixels[i + 2];
            red += cr > 60 && cr > 2 * cg && cr > 2 * cb;
        }
        EXPECT_GT(red, Covered(pixels) / 10) << "turn " << k << ": no cross";
    }
    node->Release();
    ASSERT_TRUE(sheet.SavePng(PictureDir() + "/repairkit.png"));
}

namespace
{

/// The particle shape nodes below a node, each before its children.
void ParticleNodes(kRoot* node, kClass* particleClass, std::vector<kParticleShapeNode*>& found)
{
    for (kRoot* child = node->GetHead(); child; child = child->GetSucc()) {
        if (child->IsA(particleClass)) {
            found.push_back(static_cast<kParticleShapeNode*>(child));
        }
        ParticleNodes(child, particleClass, found);
    }
}

} // namespace

/// No two blasts alike: every burst of an effect (its layers of more than
/// two particles) throws its particles each at a turn of its own and
/// spreads their births between the frames, as the game draws them.
TEST_F(ArtRenderTest, EveryBurstThrowsItsParticlesAtTurnsAndTimesOfTheirOwn)
{
    const float step = 1.0f / 30.0f;
    for (int i = 0; i < kArtResourcesSize; i++) {
        const kArtResource& r = kArtResources[i];
        if (r.kind != kArtKind::Effect) {
            continue;
        }
        SCOPED_TRACE(r.name);
        if (!MissingAliases(r.name).empty()) {
            K_TEST_CANNOT_RUN() << "waits for the render path's aliases";
        }
        kSceneNode* node = Load(r.name);
        ASSERT_NE(nullptr, node);
        kRenderContext rc;
        this->Open(node, rc);
        const matrix44 viewer = this->View(node, r);
        for (int frame = 0; frame <= 9; frame++) {
            this->DrawFrame(rc, viewer, step * float(frame));
        }
        std::vector<kParticleShapeNode*> layers;
        ParticleNodes(node, kernel->FindClass("kparticleshapenode"), layers);
        for (kParticleShapeNode* layer : layers) {
            SCOPED_TRACE(layer->GetName());
            const kParticleEmitter* emitter = layer->GetEmitter(&rc);
            ASSERT_NE(nullptr, emitter);
            std::set<float> turns;
            int betweenFrames = 0, thrown = 0;
            const kRingBuffer<kParticle*>& ring = emitter->GetParticles();
            for (kParticle** p = ring.GetTail(); p; p = ring.GetNext(p)) {
                thrown++;
                turns.insert((*p)->rotation);
                const float frames = (*p)->birthTime / step;
                betweenFrames += std::fabs(frames - std::round(frames)) > 1e-3f;
            }
            if (thrown <= 2) {
                continue;
            }
            EXPECT_EQ(size_t(thrown), turns.size()) << "particles at one turn";
            EXPECT_GT(betweenFrames, thrown / 2) << "born with the frames";
        }
        node->RenderContextDestroyed(&rc);
        node->Release();
    }
}
