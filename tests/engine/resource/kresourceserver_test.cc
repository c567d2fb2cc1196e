/*
 * Tests the resource server against the probe resources of resourcetestkit. It covers how names
 * become ids, how each type gets its own pool under /sys/share/rsrc, how NewResource shares and
 * checks existing resources, and which misuse aborts. It also covers how group loads, unloads and
 * device loss walk the pools. Each test runs on a new kernel and server from kResourceFixture.
 * Group tests record probe calls in kProbeResource::Events and compare them as text, so the order
 * of the walk over pools and over each pool's members is part of what is checked.
 */
#include "resourcetestkit.h"
#include "common/ktesttempdir.h"
#include "kernel/kclass.h"
#include "resource/kresourceclasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using kResourceServerTest = kResourceFixture;

namespace
{

// Seventy characters, more than the 63 that fit with the terminator in the 64-byte buffers below,
// so ids made from it must be cut.
const std::string long70 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*";

} // namespace

TEST_F(kResourceServerTest, ResourceIdsCutAndReplace)
{
    struct Case
    {
        std::string name;
        std::string id;
    };
    // Each of ':', '/', '\\' and '.' becomes '_'; other characters, spaces included, stay. For the
    // last case the id is "textures_" + long70 + "_dds", 83 characters, of which the last 63 are
    // the 74-character long70 + "_dds" without its first 11.
    const Case cases[] = {
        { "meshes:ship.kvx2", "meshes_ship_kvx2" },
        { "a/b.c", "a_b_c" },
        { "a_b_c", "a_b_c" },
        { "x\\y:z/w.v", "x_y_z_w_v" },
        { "plain name", "plain name" },
        { "", "" },
        { std::string(63, 'q'), std::string(63, 'q') },
        // Only the last 63 characters count.
        { "z" + std::string(63, 'q'), std::string(63, 'q') },
        { long70, long70.substr(7) },
        { "textures:" + long70 + ".dds", (long70 + "_dds").substr(11) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[64];
        // The buffer is filled with 'X' so that a missing terminator or a stale byte would show in
        // the compared string.
        memset(buf, 'X', sizeof(buf));
        // GetResourceId must hand back the buffer it was given, so its result can be used inline.
        EXPECT_EQ(buf, this->rs->GetResourceId(c.name.c_str(), buf, sizeof(buf)));
        EXPECT_EQ(c.id, std::string(buf));
    }
}

TEST_F(kResourceServerTest, UnnamedIdsCountAcrossAllTypes)
{
    char buf[64];
    // A null name gets the next "unique<N>" id. The counter is shared by GetResourceId and
    // NewResource and runs across all types, so after this call the three probes get 1, 2 and 3.
    EXPECT_STREQ("unique0", this->rs->GetResourceId(nullptr, buf, sizeof(buf)));
    kProbeResource* a = this->NewProbe(nullptr, kResource::Mesh);
    kProbeResource* b = this->NewProbe(nullptr, kResource::Mesh);
    kProbeResource* c = this->NewProbe(nullptr, kResource::SoundInstance);
    EXPECT_STREQ("unique1", a->GetName());
    EXPECT_STREQ("unique2", b->GetName());
    EXPECT_STREQ("unique3", c->GetName());
    EXPECT_NE(a, b);
    // The generated name is a real id: the resource can be found under it.
    EXPECT_EQ(a, this->rs->FindResource("unique1", kResource::Mesh));
    a->Release();
    b->Release();
    c->Release();
}

TEST_F(kResourceServerTest, ConstructorMakesOnePoolPerType)
{
    struct Case
    {
        kResource::Type type;
        const char* path;
    };
    const Case cases[] = {
        { kResource::Bundle, "/sys/share/rsrc/bundle" },
        { kResource::Mesh, "/sys/share/rsrc/mesh" },
        { kResource::Texture, "/sys/share/rsrc/tex" },
        { kResource::Shader, "/sys/share/rsrc/shd" },
        { kResource::Animation, "/sys/share/rsrc/anim" },
        { kResource::SoundResource, "/sys/share/rsrc/sndrsrc" },
        { kResource::SoundInstance, "/sys/share/rsrc/sndinst" },
        { kResource::Font, "/sys/share/rsrc/font" },
        { kResource::Other, "/sys/share/rsrc/other" },
    };
    // Collects the bits of all nine cases to show that they cover AllResourceTypes exactly.
    int mask = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        mask |= c.type;
        kRoot* pool = this->rs->GetResourcePool(c.type);
        ASSERT_NE(nullptr, pool);
        EXPECT_EQ(pool, this->kernel->Lookup(c.path));
        // Pools are plain kroot objects, and a new server starts with each one empty.
        EXPECT_STREQ("kroot", pool->GetClass()->GetName());
        EXPECT_EQ(0, this->rs->GetNumResources(c.type));

        // The same name in every type is fine because each type has its own pool; the new resource
        // must sit directly under that pool.
        kProbeResource* r = this->NewProbe("same", c.type);
        EXPECT_EQ(pool, r->GetParent());
        EXPECT_EQ(1, this->rs->GetNumResources(c.type));
        r->Release();
    }
    EXPECT_EQ(int(kResource::AllResourceTypes), mask);
    EXPECT_EQ(this->rs, kResourceServer::Instance());
}

TEST_F(kResourceServerTest, SameNameGivesTheSameObjectWithOneMoreReference)
{
    kProbeResource* a = this->NewProbe("meshes:a.kvx2", kResource::Mesh);
    kProbeResource* b = this->NewProbe("meshes:a.kvx2", kResource::Mesh);
    ASSERT_EQ(a, b);
    EXPECT_STREQ("meshes_a_kvx2", a->GetName());
    // The second NewResource adds a reference to the existing object instead of making another, so
    // the pool still holds one resource.
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_EQ(1, this->rs->GetNumResources(kResource::Mesh));

    // Finding adds no reference.
    EXPECT_EQ(a, this->rs->FindResource("meshes:a.kvx2", kResource::Mesh));
    EXPECT_EQ(2, a->GetRefCount());
    // Pools are separate: the same name in another type is another resource.
    EXPECT_EQ(nullptr, this->rs->FindResource("meshes:a.kvx2", kResource::Texture));

    // Release returns false while references remain and true once the last one goes, after which
    // the resource is gone from its pool.
    EXPECT_FALSE(a->Release());
    EXPECT_EQ(a, this->rs->FindResource("meshes:a.kvx2", kResource::Mesh));
    EXPECT_TRUE(b->Release());
    EXPECT_EQ(nullptr, this->rs->FindResource("meshes:a.kvx2", kResource::Mesh));
}

TEST_F(kResourceServerTest, NamesWithTheSameIdShareOneResource)
{
    // "a/b.c", "a_b_c" and "a:b\\c" all map to the id "a_b_c", so they name one resource.
    kProbeResource* a = this->NewProbe("a/b.c", kResource::Texture);
    EXPECT_EQ(a, this->NewProbe("a_b_c", kResource::Texture));
    EXPECT_EQ(a, this->rs->FindResource("a:b\\c", kResource::Texture));

    // The prefixes differ only in the part cut off by the 63-character limit, so both names give
    // the same id and the same resource with two references.
    kProbeResource* l = this->NewProbe(("one/" + long70).c_str(), kResource::Texture);
    EXPECT_EQ(l, this->NewProbe(("other/" + long70).c_str(), kResource::Texture));
    EXPECT_EQ(2, l->GetRefCount());
    a->Release();
    a->Release();
    l->Release();
    l->Release();
}

TEST_F(kResourceServerTest, ExistingResourceIsSharedWithRequestsForItsParentClass)
{
    // kholderprobe derives from kproberesource, which derives from kresource. A request for the
    // existing object's own class or any ancestor returns it with one more reference, three in all
    // here.
    kProbeResource* h = this->NewProbe("x", kResource::Mesh, "kholderprobe");
    EXPECT_EQ(h, this->NewProbe("x", kResource::Mesh, "kproberesource"));
    EXPECT_EQ(h, this->rs->NewResource("kresource", "x", kResource::Mesh));
    EXPECT_EQ(3, h->GetRefCount());
    // Drops references until Release reports that the object is freed.
    while (!h->Release()) {
    }
}

TEST_F(kResourceServerTest, ExistingResourceOfAnotherClassIsFatal)
{
    kProbeResource* m = this->NewProbe("x", kResource::Mesh);
    // An existing resource that is not of the requested class aborts with a message naming both
    // classes. This holds for an unrelated class and for a subclass of the existing one.
    EXPECT_DEATH(this->rs->NewResource("kotherprobe", "x", kResource::Mesh),
                 "resource 'x' is a 'kproberesource', not a 'kotherprobe'");
    EXPECT_DEATH(this->rs->NewResource("kholderprobe", "x", kResource::Mesh), "");
    m->Release();
}

TEST_F(kResourceServerTest, ProgrammingErrorsAreFatal)
{
    // One byte short of the 64 that GetResourceId requires.
    char small[63];
    char buf[64];
    EXPECT_DEATH(this->rs->FindResource(nullptr, kResource::Mesh), "rsrcName");
    EXPECT_DEATH(this->rs->FindResource("a", kResource::InvalidResourceType), "InvalidResourceType");
    EXPECT_DEATH(this->rs->NewResource(nullptr, "a", kResource::Mesh), "className");
    EXPECT_DEATH(this->rs->NewResource("kproberesource", "a", kResource::InvalidResourceType),
                 "InvalidResourceType");
    EXPECT_DEATH(this->rs->NewResource("nosuchclass", "a", kResource::Mesh), "nosuchclass");
    EXPECT_DEATH(this->rs->NewResource("kroot", "a", kResource::Mesh), "resourceClass");
    // Type(3) has two bits set and 512 lies above the nine pool bits; GetResourcePool aborts on
    // both, while LoadResources aborts only on the out-of-range mask.
    EXPECT_DEATH(this->rs->GetResourcePool(kResource::Type(3)), "false");
    EXPECT_DEATH(this->rs->GetResourcePool(kResource::Type(512)), "false");
    EXPECT_DEATH(this->rs->LoadResources(512), "false");
    EXPECT_DEATH(this->rs->GetResourceId("a", nullptr, 64), "buf");
    EXPECT_DEATH(this->rs->GetResourceId("a", small, sizeof(small)), "");
    // Only one server may exist; the second one fails its singleton check.
    EXPECT_DEATH(this->kernel->New("kresourceserver", "/sys/servers/resource2"), "0 == Singleton");
    // Each death test ran in a child process, so the server here is still whole and works.
    EXPECT_STREQ("a", this->rs->GetResourceId("a", buf, sizeof(buf)));
}

TEST_F(kResourceServerTest, MissingPoolIsFatalForFindAndNew)
{
    kRoot* pool = this->rs->GetResourcePool(kResource::Font);
    // Frees the Font pool itself, leaving the server without a pool for that type.
    while (!pool->Release()) {
    }
    EXPECT_EQ(nullptr, this->rs->GetResourcePool(kResource::Font));
    EXPECT_DEATH(this->rs->FindResource("f", kResource::Font), "rsrcPool");
    EXPECT_DEATH(this->rs->NewResource("kproberesource", "f", kResource::Font), "rsrcPool");
    // Group operations have nothing to do there.
    EXPECT_TRUE(this->rs->LoadResources(kResource::Font));
    this->rs->OnLost(kResource::Font);
}

TEST_F(kResourceServerTest, ForeignObjectInAPoolIsFatal)
{
    // A plain kroot put straight into the shader pool counts as a member of it.
    kRoot* stray = this->kernel->New("kroot", "/sys/share/rsrc/shd/stray");
    EXPECT_EQ(1, this->rs->GetNumResources(kResource::Shader));
    // Walks over a pool require every member to be of the resource class and abort on anything
    // else.
    EXPECT_DEATH(this->rs->GetResourceByteSize(kResource::Shader), "cur->IsA\\(this->resourceClass\\)");
    EXPECT_DEATH(this->rs->LoadResources(kResource::Shader), "IsA");
    stray->Release();
}

TEST_F(kResourceServerTest, InstanceWithoutServerIsFatal)
{
    // After this the fixture's destructor finds no server at its path and releases nothing.
    this->rs->Release();
    EXPECT_DEATH(kResourceServer::Instance(), "0 != Singleton");
}

TEST_F(kResourceServerTest, ByteSizeSumsAPool)
{
    kProbeResource* a = this->NewProbe("a", kResource::Texture);
    kProbeResource* b = this->NewProbe("b", kResource::Texture);
    kProbeResource* m = this->NewProbe("m", kResource::Mesh);
    a->SetByteSize(100);
    b->SetByteSize(28);
    m->SetByteSize(5);
    // Sums GetByteSize over the members of one pool: 100 + 28 = 128 for the textures, and 0 for
    // the empty font pool.
    EXPECT_EQ(128, this->rs->GetResourceByteSize(kResource::Texture));
    EXPECT_EQ(5, this->rs->GetResourceByteSize(kResource::Mesh));
    EXPECT_EQ(0, this->rs->GetResourceByteSize(kResource::Font));
    EXPECT_EQ(2, this->rs->GetNumResources(kResource::Texture));
    a->Release();
    b->Release();
    m->Release();
}

//------------------------------------------------------------------------------
// Group operations. One probe per pool, named after its pool, created in
// reverse bit order so that the walk's order shows in the events.
class kResourceGroupTest : public kResourceFixture
{
protected:
    // Makes ten probes, two of them in the texture pool, from Other down to Bundle. The walk goes
    // by type bit instead, so events that follow bundle, mesh, tex and so on show the walk's order
    // and not the order of creation.
    kResourceGroupTest()
    {
        const struct
        {
            const char* name;
            kResource::Type type;
        } probes[] = {
            { "other", kResource::Other }, { "font", kResource::Font },
            { "sndinst", kResource::SoundInstance }, { "sndrsrc", kResource::SoundResource },
            { "anim", kResource::Animation }, { "shd", kResource::Shader },
            { "tex", kResource::Texture }, { "tex2", kResource::Texture },
            { "mesh", kResource::Mesh }, { "bundle", kResource::Bundle },
        };
        for (const auto& p : probes) {
            this->NewProbe(p.name, p.type);
        }
        // Creating the probes must not leave events behind for the first case.
        kProbeResource::Events.clear();
    }
};

TEST_F(kResourceGroupTest, LoadAndUnloadAddBundlesToMeshTextureAndAnimationMasks)
{
    struct Case
    {
        int mask;
        const char* loads;
    };
    // A mask with Texture, Mesh or Animation loads the bundle pool first, even when Bundle is not
    // in the mask. Mask 142 is the device mask checked in the device loss test, so it pulls in the
    // bundle as well. An empty mask loads nothing and still succeeds.
    const Case cases[] = {
        { kResource::Texture, "load:bundle load:tex load:tex2" },
        { kResource::Mesh, "load:bundle load:mesh" },
        { kResource::Animation, "load:bundle load:anim" },
        { kResource::Shader, "load:shd" },
        { kResource::Font | kResource::Other, "load:font load:other" },
        { kResource::SoundResource | kResource::SoundInstance, "load:sndrsrc load:sndinst" },
        { kResource::Bundle, "load:bundle" },
        { 142, "load:bundle load:mesh load:tex load:tex2 load:shd load:font" },
        { kResource::AllResourceTypes,
          "load:bundle load:mesh load:tex load:tex2 load:shd load:anim load:sndrsrc load:sndinst "
          "load:font load:other" },
        // Bits without a pool above the nine are not walked.
        { kResource::InvalidResourceType | kResource::Shader, "load:shd" },
        { 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        kProbeResource::Events.clear();
        EXPECT_TRUE(this->rs->LoadResources(c.mask));
        EXPECT_EQ(c.loads, EventText());

        // Loaded resources are not loaded again.
        kProbeResource::Events.clear();
        EXPECT_TRUE(this->rs->LoadResources(c.mask));
        EXPECT_EQ("", EventText());

        std::string unloads = c.loads;
        // Advancing by 7, the length of "unload:", after each replacement keeps find from matching
        // the "load:" inside the "unload:" just written.
        for (size_t at = 0; (at = unloads.find("load:", at)) != std::string::npos; at += 7) {
            unloads.replace(at, 5, "unload:");
        }
        kProbeResource::Events.clear();
        // Unloading follows the same rule as loading, so the expected unloads mirror the loads,
        // bundle included.
        this->rs->UnloadResources(c.mask);
        EXPECT_EQ(unloads, EventText());
    }
}

TEST_F(kResourceGroupTest, UnloadSkipsUnloadedResources)
{
    // Only tex is loaded, so the group unload must pass over the unloaded tex2 and the bundle.
    static_cast<kProbeResource*>(this->rs->FindResource("tex", kResource::Texture))->Load();
    kProbeResource::Events.clear();
    this->rs->UnloadResources(kResource::Texture);
    EXPECT_EQ("unload:tex", EventText());
}

TEST_F(kResourceGroupTest, FailedLoadFailsTheGroupButEveryResourceIsTried)
{
    kTestTempDir dir;
    std::ofstream(dir / "b.dat") << "b";
    kResource* tex = this->rs->FindResource("tex", kResource::Texture);
    kResource* tex2 = this->rs->FindResource("tex2", kResource::Texture);
    // tex points at a file that does not exist and tex2 at one that does; the bundle has no file
    // name and loads Empty.
    tex->SetFilename((dir / "missing.dat").c_str());
    tex2->SetFilename((dir / "b.dat").c_str());

    this->kernel.log.Clear();
    // tex fails, yet tex2 is still tried after it: the group result is false but the walk goes on.
    EXPECT_FALSE(this->rs->LoadResources(kResource::Texture));
    EXPECT_EQ("load:bundle load:tex load:tex2", EventText());
    EXPECT_EQ(kResource::Unloaded, tex->GetState());
    EXPECT_EQ(kResource::Valid, tex2->GetState());
    // Reporting the file is the resource's business, not the server's.
    EXPECT_EQ("", this->kernel.log.GetText());

    // The next group load tries the failed one again.
    kProbeResource::Events.clear();
    // Only tex is still unloaded, so it alone is tried again; after its file appears the group
    // succeeds.
    EXPECT_FALSE(this->rs->LoadResources(kResource::Texture));
    EXPECT_EQ("load:tex", EventText());
    std::ofstream(dir / "missing.dat") << "now here";
    EXPECT_TRUE(this->rs->LoadResources(kResource::Texture));
    EXPECT_EQ(kResource::Valid, tex->GetState());
}

TEST_F(kResourceGroupTest, DeviceLossTellsMaskedPoolsWithoutBundles)
{
    const int deviceMask = kResource::Mesh | kResource::Texture | kResource::Shader | kResource::Font;
    EXPECT_EQ(142, deviceMask);
    // With no file names every probe loads Empty; tex is then forced Valid so that it has a state
    // OnLost can change.
    ASSERT_TRUE(this->rs->LoadResources(kResource::AllResourceTypes));
    kResource* tex = this->rs->FindResource("tex", kResource::Texture);
    kResource* bundle = this->rs->FindResource("bundle", kResource::Bundle);
    kResource* anim = this->rs->FindResource("anim", kResource::Animation);
    EXPECT_EQ(kResource::Empty, tex->GetState());
    static_cast<kProbeResource*>(tex)->ForceState(kResource::Valid);

    kProbeResource::Events.clear();
    this->rs->OnLost(deviceMask);
    // Unlike loads, OnLost walks only the masked pools and adds no bundle.
    EXPECT_EQ("lost:mesh lost:tex lost:tex2 lost:shd lost:font", EventText());
    EXPECT_EQ(kResource::Lost, tex->GetState());
    EXPECT_TRUE(tex->IsLoaded());
    EXPECT_FALSE(tex->IsValid());

    // A lost resource counts as loaded: a group load leaves it to OnRestored.
    kProbeResource::Events.clear();
    EXPECT_TRUE(this->rs->LoadResources(kResource::Texture));
    EXPECT_EQ("", EventText());
    // Load on a resource that is already loaded, Lost included, reports success and changes
    // nothing.
    EXPECT_TRUE(tex->Load());
    EXPECT_EQ(kResource::Lost, tex->GetState());

    this->rs->OnRestored(deviceMask);
    // The events were cleared before the load and the load logged nothing, so this list holds only
    // the OnRestored calls. Only tex was Lost and goes back to Valid, while the Empty bundle and
    // animation stay as they were.
    EXPECT_EQ("restored:mesh restored:tex restored:tex2 restored:shd restored:font", EventText());
    EXPECT_EQ(kResource::Valid, tex->GetState());
    EXPECT_EQ(kResource::Empty, bundle->GetState());
    EXPECT_EQ(kResource::Empty, anim->GetState());

    kProbeResource::Events.clear();
    this->rs->OnLost(kResource::Texture);
    this->rs->OnRestored(kResource::Bundle);
    EXPECT_EQ("lost:tex lost:tex2 restored:bundle", EventText());
}

TEST_F(kResourceGroupTest, ServerDestructorUnloadsEverythingAndLeavesThePools)
{
    ASSERT_TRUE(this->rs->LoadResources(kResource::AllResourceTypes));
    kRoot* texPool = this->rs->GetResourcePool(kResource::Texture);
    kProbeResource::Events.clear();
    // Releasing the server's only reference destroys it, and its destructor unloads every pool in
    // bit order.
    EXPECT_TRUE(this->rs->Release());
    EXPECT_EQ("unload:bundle unload:mesh unload:tex unload:tex2 unload:shd unload:anim "
              "unload:sndrsrc unload:sndinst unload:font unload:other",
              EventText());
    // The pools and their now unloaded resources stay in the kernel after the server is gone.
    EXPECT_EQ(texPool, this->kernel->Lookup("/sys/share/rsrc/tex"));
    kResource* tex = static_cast<kResource*>(texPool->Find("tex"));
    ASSERT_NE(nullptr, tex);
    EXPECT_TRUE(tex->IsUnloaded());

    // A new server takes the pools over with their contents.
    this->rs = static_cast<kResourceServer*>(
        this->kernel->New("kresourceserver", "/sys/servers/resource"));
    // The new server takes over the pool left at its path instead of making a fresh one, so tex
    // and tex2 are still there.
    EXPECT_EQ(texPool, this->rs->GetResourcePool(kResource::Texture));
    EXPECT_EQ(tex, this->rs->FindResource("tex", kResource::Texture));
    EXPECT_EQ(2, this->rs->GetNumResources(kResource::Texture));
}

// A resource that gives up a sibling of the same pool while it unloads (a
// mesh array and its meshes) or adds one while it loads must not derail the
// walk over that pool.
TEST_F(kResourceServerTest, WalkSurvivesResourcesReleasingAndAddingSiblings)
{
    kHolderProbe* holder =
        static_cast<kHolderProbe*>(this->NewProbe("array", kResource::Mesh, "kholderprobe"));
    kProbeResource* part = this->NewProbe("part", kResource::Mesh);
    kProbeResource* last = this->NewProbe("last", kResource::Mesh);
    // part's one reference now belongs to holder, so the test does not release it itself.
    holder->Hold(part);
    holder->MakeOnLoad(kResource::Mesh);

    EXPECT_TRUE(this->rs->LoadResources(kResource::Mesh));
    // The resource made during the walk is reached and loaded as well.
    EXPECT_EQ("load:array load:part load:last load:unique0", EventText());
    // array, part, last and the unnamed probe made while array loaded.
    EXPECT_EQ(4, this->rs->GetNumResources(kResource::Mesh));

    kProbeResource::Events.clear();
    this->rs->UnloadResources(kResource::Mesh);
    // part died when the array let go of it; the walk went on behind it.
    EXPECT_EQ("unload:array unload:part unload:last unload:unique0", EventText());
    EXPECT_EQ(nullptr, this->rs->FindResource("part", kResource::Mesh));
    EXPECT_EQ(3, this->rs->GetNumResources(kResource::Mesh));
    // The unnamed probe's reference was never handed to anyone and keeps it in the pool, which is
    // why three remain.
    EXPECT_EQ(1, holder->GetRefCount());
    EXPECT_EQ(1, last->GetRefCount());
    holder->Release();
    last->Release();
}

TEST(kResourceClasses, ListRegistersResourceBeforeItsServer)
{
    kTestKernel kernel;
    // A bare kernel with only the resource module's classes, without the probes or a server.
    kAddModules(kernel.Get(), kResourceClasses);
    const char* const names[] = { "kresource", "kresourceloader", "kresourceserver" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        kClass* cl = kernel->FindClass(name);
        ASSERT_NE(nullptr, cl);
        EXPECT_STREQ("kroot", cl->GetSuperClass()->GetName());
    }
    EXPECT_STREQ("kResourceServer", kernel->FindClass("kresourceserver")->GetProperName());
    EXPECT_STREQ("kResource", kernel->FindClass("kresource")->GetProperName());
    EXPECT_STREQ("kResourceLoader", kernel->FindClass("kresourceloader")->GetProperName());
}
