/*
 * Tests loading KRB0 resource bundles: Bundle lays out a file of index entries followed by their
 * data, a fixture writes it to a temporary folder and loads it through a kresourcebundle resource,
 * and the tests look up by id the meshes, textures and animations the bundle created. The first
 * fixture's graphics server hands out range probes that keep the bytes they were given instead of
 * making device objects, so tests see each entry's exact byte range. The second fixture uses the
 * Direct3D 9 server on the Null driver, so entries load as real meshes and textures.
 */
#include "resourcetestkit.h"
#include "anim2/kanim2classes.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "common/ktesttempdir.h"
#include "content/kanimwriter.h"
#include "content/kddswriter.h"
#include "content/kmeshwriter.h"
#include "gfx2/kd3d9classes.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdisplaymode2.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxnull.h"
#include "resource/kresourcebundle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/// A mesh or texture that loads from a byte range by keeping the bytes;
/// the data "fail" fails the load.
template<class BASE>
class kRangeProbe : public BASE
{
public:
    // Unloads in its own destructor so the resource base never sees a loaded state when destroyed.
    ~kRangeProbe() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }
    // Reads at most length bytes from offset and trims to the count actually read; every attempt
    // is appended to loads, a failing one too. Data of exactly "fail" returns false and leaves the
    // state alone; anything else makes the probe Valid.
    bool Load(kFile* file, int offset, int length) override
    {
        std::string bytes(size_t(length), '\0');
        file->Seek(offset, kFile::START);
        bytes.resize(size_t(file->Read(&bytes[0], length)));
        this->loads.push_back(bytes);
        if ("fail" == bytes) {
            return false;
        }
        this->SetState(kResource::Valid);
        return true;
    }
    using BASE::Load;

    std::vector<std::string> loads;

protected:
    // Unloading only resets the state; loads keeps its history.
    void UnloadResource() override { this->SetState(kResource::Unloaded); }
};

typedef kRangeProbe<kMesh2> kMeshProbe;
typedef kRangeProbe<kTexture2> kTextureProbe;

/// Makes the probes for the bundle's meshes and textures.
class kBundleGfxServer : public kGfxServer2
{
public:
    kMesh2* NewMesh(const char* rsrcName) override
    {
        // Meshes and textures the bundle asks the graphics server for become probes, created
        // through the resource server under the probe class names.
        return static_cast<kMesh2*>(
            kResourceServer::Instance()->NewResource("kmeshprobe", rsrcName, kResource::Mesh));
    }
    kTexture2* NewTexture(const char* rsrcName) override
    {
        return static_cast<kTexture2*>(
            kResourceServer::Instance()->NewResource("ktextureprobe", rsrcName, kResource::Texture));
    }
};

template<class CLASS>
kRoot* NewProbe()
{
    return kNew(CLASS);
}

// The parent name, such as kmesh2, makes the probe a subclass of that engine class.
template<class CLASS>
bool InitProbe(kClass* cl, kKernelServer* ks, const char* name, const char* parent)
{
    cl->SetProperName(name);
    cl->SetInstanceSize(sizeof(CLASS));
    ks->AddClass(parent, cl);
    return true;
}

const kClassModule meshProbeModule = {
    "kmeshprobe",
    [](kClass* cl, kKernelServer* ks) {
        return InitProbe<kMeshProbe>(cl, ks, "kMeshProbe", "kmesh2");
    },
    NewProbe<kMeshProbe>
};
const kClassModule textureProbeModule = {
    "ktextureprobe",
    [](kClass* cl, kKernelServer* ks) {
        return InitProbe<kTextureProbe>(cl, ks, "kTextureProbe", "ktexture2");
    },
    NewProbe<kTextureProbe>
};
const kClassModule gfxModule = {
    "kbundlegfxserver",
    [](kClass* cl, kKernelServer* ks) {
        return InitProbe<kBundleGfxServer>(cl, ks, "kBundleGfxServer", "kgfxserver2");
    },
    NewProbe<kBundleGfxServer>
};

/// A count, offset or size that Bundle takes from the data.
const int Auto = INT_MIN;

/// One index entry.
struct Entry
{
    std::string type;
    std::string id;
    std::string data;
    // Auto (INT_MIN) in offset or size lets Bundle work the value out from the data, so INT_MIN
    // itself cannot be written through an entry.
    int offset = Auto;
    int size = Auto;
    int flags = 0;
};

void PutInt(std::string& out, int v)
{
    // Appends the int's four bytes in the host's byte order.
    out.append(reinterpret_cast<const char*>(&v), 4);
}

/// A four-character code as the file stores it: first character highest.
void PutCode(std::string& out, const std::string& code)
{
    // Reads code[0] to code[3], so every code passed needs four characters.
    PutInt(out, int(K_FOURCC(code[0], code[1], code[2], code[3])));
}

/// A KRB0 file: the index, then every entry's data in order.
std::string Bundle(const std::vector<Entry>& entries, int numEntries = Auto,
                   const char* magic = "KRB0")
{
    // Layout: magic, entry count, then 48 bytes per entry (4 type, 32 id, 4 offset, 4 size, 4
    // flags), then the data. Data starts at 8 + 48 * n: with two entries of 10 and 4 bytes the
    // offsets are 104 and 114.
    std::string out;
    PutCode(out, magic);
    // numEntries changes only the count written; the index still holds one record per entry, so
    // tests can claim more or fewer entries than exist.
    PutInt(out, Auto == numEntries ? int(entries.size()) : numEntries);
    int at = 8 + 48 * int(entries.size());
    for (const Entry& e : entries) {
        PutCode(out, e.type);
        std::string id = e.id;
        // Ids are zero-padded or cut to 32 bytes; id32 fills all 32 and leaves no terminating
        // zero.
        id.resize(32, '\0');
        out += id;
        // at advances by each entry's data size even when its offset is explicit, so later Auto
        // offsets still point at their own data.
        PutInt(out, Auto == e.offset ? at : e.offset);
        PutInt(out, Auto == e.size ? int(e.data.size()) : e.size);
        PutInt(out, e.flags);
        at += int(e.data.size());
    }
    for (const Entry& e : entries) {
        out += e.data;
    }
    return out;
}

kAnimWriter Walk()
{
    // One linear group with two keys from (0,0,0,0) to (2,4,6,8), so sampling at 0.5 gives
    // (1,2,3,4) as the tests expect.
    kAnimWriter w;
    w.AddGroup({ kAnimWriter::Linear }, { { vector4(0, 0, 0, 0), vector4(2, 4, 6, 8) } }, 1.0f,
               kAnimWriter::Clamp);
    return w;
}

// Exactly 32 characters, the full width of an index id.
const std::string id32 = "abcdefghijklmnopqrstuvwxyz012345";

class kResourceBundleTest : public kResourceFixture
{
protected:
    kResourceBundleTest()
    {
        // Registers the probe classes and creates the animation server and the probe-making
        // graphics server at their kernel paths; the log is muted so tests read warnings from it.
        kAddModules(this->kernel.Get(), kGfx2Classes);
        kAddModules(this->kernel.Get(), kAnim2Classes);
        this->kernel->AddModule(meshProbeModule);
        this->kernel->AddModule(textureProbeModule);
        this->kernel->AddModule(gfxModule);
        this->anims = this->kernel->New("kanimationserver", "/sys/servers/anim");
        this->kernel->New("kbundlegfxserver", "/sys/servers/gfx");
        this->kernel.log.Mute();
    }
    ~kResourceBundleTest() override
    {
        // Bundles are released before the animation server.
        for (kResource* r : this->held) {
            r->Release();
        }
        this->anims->Release();
    }

    /// A bundle of that file, held until the test ends.
    kResource* NewBundle(const std::string& name, const std::string& bytes)
    {
        // The resource is named like the file, so each bundle in a test needs its own file name.
        this->dir.Write(name, bytes);
        kResource* bundle = this->rs->NewResource("kresourcebundle", name.c_str(), kResource::Bundle);
        bundle->SetFilename((this->dir / name).c_str());
        this->held.push_back(bundle);
        return bundle;
    }
    kMeshProbe* Mesh(const char* id)
    {
        // Null when the bundle made no such resource or gave it back on Unload.
        return static_cast<kMeshProbe*>(this->rs->FindResource(id, kResource::Mesh));
    }
    kTextureProbe* Texture(const char* id)
    {
        return static_cast<kTextureProbe*>(this->rs->FindResource(id, kResource::Texture));
    }
    kAnimation* Anim(const char* id)
    {
        return static_cast<kAnimation*>(this->rs->FindResource(id, kResource::Animation));
    }

    kRoot* anims;
    kTestTempDir dir;
    std::vector<kResource*> held;
};

} // namespace

TEST_F(kResourceBundleTest, AnEmptyBundleLoadsAndHoldsNothing)
{
    // An empty index is just the 8-byte header with count 0; loading logs nothing.
    kResource* bundle = this->NewBundle("empty.krb", Bundle({}));
    EXPECT_TRUE(bundle->Load());
    EXPECT_TRUE(bundle->IsValid());
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::Mesh));
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::Animation));
    EXPECT_EQ("", this->kernel.log.GetText());
}

TEST_F(kResourceBundleTest, EntriesLoadFromTheirByteRanges)
{
    // Two animation formats, a 32-character id and an unknown type sit among the others, showing
    // that order and one bad entry do not stop the rest.
    const std::vector<Entry> entries = {
        { "MANI", "walk", Walk().ToKax2() },
        { "MESH", id32, "mesh bytes" },
        { "TXT0", "odd", "ignored" },
        { "MANI", "run", Walk().ToKanim2() },
        { "TXTR", "skin", "texture bytes" },
    };
    kResource* bundle = this->NewBundle("all.krb", Bundle(entries));
    ASSERT_TRUE(bundle->Load());
    EXPECT_TRUE(bundle->IsValid());
    // The unknown type is skipped with a warning and the rest still load.
    EXPECT_EQ("WARNING: Failed to load resource 'odd'\n", this->kernel.log.GetText());

    kMeshProbe* mesh = this->Mesh(id32.c_str());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(std::vector<std::string>{ "mesh bytes" }, mesh->loads);
    // The bundle holds the only reference.
    EXPECT_EQ(1, mesh->GetRefCount());
    ASSERT_NE(nullptr, this->Texture("skin"));
    EXPECT_EQ(std::vector<std::string>{ "texture bytes" }, this->Texture("skin")->loads);
    for (const char* id : { "walk", "run" }) {
        SCOPED_TRACE(id);
        kAnimation* anim = this->Anim(id);
        ASSERT_NE(nullptr, anim);
        EXPECT_TRUE(anim->IsValid());
        vector4 v;
        anim->SampleCurves(0.5f, 0, 0, 1, &v);
        EXPECT_EQ(vector4(1, 2, 3, 4), v);
    }
    // The unknown entry made no resource of any kind.
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::Other));
}

TEST_F(kResourceBundleTest, UnloadingGivesTheReferencesBack)
{
    // A mesh loaded before is only shared: not loaded again, and it
    // outlives the bundle.
    kMeshProbe* shared = static_cast<kMeshProbe*>(kGfxServer2::Instance()->NewMesh("shared"));
    this->dir.Write("own.bin", "own data");
    kFile* file = kFileServer2::Instance()->NewFileObject();
    ASSERT_TRUE(file->Open((this->dir / "own.bin").c_str(), "rb"));
    // The first 8 bytes are "own data", loaded before the bundle exists.
    ASSERT_TRUE(shared->Load(file, 0, 8));
    file->Release();

    shared->SetUsage(kMesh2::UsageStatic);

    // The flags give a new mesh both its usages; the shared one keeps its own.
    const int flags = kMesh2::UsageDynamic | kMesh2::UsageVertexShaderNeed;
    kResource* bundle = this->NewBundle(
        "share.krb", Bundle({ { "MESH", "shared", "bundle data", Auto, Auto, flags },
                              { "MESH", "own", "more data", Auto, Auto, flags } }));
    ASSERT_TRUE(bundle->Load());
    // The bundle found the existing "shared" mesh by name and took a reference instead of loading
    // its own bytes or setting usages.
    EXPECT_EQ(std::vector<std::string>{ "own data" }, shared->loads);
    EXPECT_EQ(2, shared->GetRefCount());
    EXPECT_EQ(int(kMesh2::UsageStatic), shared->GetVertexUsage());
    ASSERT_NE(nullptr, this->Mesh("own"));
    EXPECT_EQ(flags, this->Mesh("own")->GetVertexUsage());
    EXPECT_EQ(flags, this->Mesh("own")->GetIndexUsage());

    // Unload returns the bundle's references: shared drops back to one and stays loaded, while
    // own, whose only reference was the bundle's, is gone.
    bundle->Unload();
    EXPECT_TRUE(bundle->IsUnloaded());
    EXPECT_EQ(1, shared->GetRefCount());
    EXPECT_TRUE(shared->IsValid());
    EXPECT_EQ(nullptr, this->Mesh("own"));
    shared->Release();
}

TEST_F(kResourceBundleTest, TheResourceServerLoadsBundlesBeforeThePools)
{
    kResource* bundle = this->NewBundle("pool.krb", Bundle({ { "MANI", "walk", Walk().ToKax2() } }));
    // Loading the animation pool also loads the bundle, which creates walk.
    ASSERT_TRUE(this->rs->LoadResources(kResource::Animation));
    EXPECT_TRUE(bundle->IsValid());
    kAnimation* anim = this->Anim("walk");
    ASSERT_NE(nullptr, anim);
    // An extra reference keeps walk alive through the unload below.
    anim->AddRef();
    this->rs->UnloadResources(kResource::Animation);
    EXPECT_TRUE(bundle->IsUnloaded());
    EXPECT_TRUE(anim->IsUnloaded());
    // Reloading makes the bundle find the same walk object again, so it counts this test's
    // reference and the bundle's.
    ASSERT_TRUE(this->rs->LoadResources(kResource::Animation));
    EXPECT_TRUE(anim->IsValid());
    EXPECT_EQ(2, anim->GetRefCount());
    anim->Release();
}

TEST_F(kResourceBundleTest, FilesThatAreNoBundlesDoNotLoad)
{
    // Not there: valid and empty, so loading the pool does not retry it.
    kResource* missing = this->rs->NewResource("kresourcebundle", "missing", kResource::Bundle);
    this->held.push_back(missing);
    missing->SetFilename((this->dir / "missing.krb").c_str());
    // Load reports failure yet the bundle is left Valid.
    EXPECT_FALSE(missing->Load());
    EXPECT_TRUE(missing->IsValid());
    EXPECT_TRUE(this->kernel.log.Contains("could not open file '"));
    EXPECT_TRUE(this->rs->LoadResources(kResource::Bundle));

    this->kernel.log.Clear();
    // KPK0 is a wrong magic: the bundle stays Unloaded and creates nothing.
    kResource* other = this->NewBundle("other.krb", Bundle({ { "MESH", "m", "x" } }, Auto, "KPK0"));
    EXPECT_FALSE(other->Load());
    EXPECT_TRUE(other->IsUnloaded());
    EXPECT_EQ("kResourceBundle: magic number mismatch in file '" + (this->dir / "other.krb") + "'\n",
              this->kernel.log.GetText());
    EXPECT_EQ(nullptr, this->Mesh("m"));
}

// Entries that do not fit the file are skipped with the warning; the
// entries after them still load.
TEST_F(kResourceBundleTest, EntriesThatDoNotFitAreSkipped)
{
    // Each case gets a good mesh appended after the bad entry, so every case also checks that
    // parsing goes on past a rejected one.
    const std::string good = "good";
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        const char* line;
        const char* warning;
    };
    // Offsets and sizes of 0 or below, ranges past the end and offsets far beyond the file all
    // meet the same rejection; failing loaders log their own line first.
    const Case cases[] = {
        { "offset 0", { { "MESH", "bad", "data", 0 } }, "lies outside file", "'bad'" },
        { "size 0", { { "MESH", "bad", "data", Auto, 0 } }, "lies outside file", "'bad'" },
        { "negative size", { { "MESH", "bad", "data", Auto, -5 } }, "lies outside file", "'bad'" },
        { "past the end", { { "MESH", "bad", "data", Auto, 1000 } }, "lies outside file", "'bad'" },
        { "offset past the end", { { "TXTR", "bad", "data", 1 << 30 } }, "lies outside file",
          "'bad'" },
        { "no id", { { "MESH", "", "data" } }, "has no resource id", "''" },
        { "broken animation", { { "MANI", "bad", "type kanim2\nbogus\n" } },
          "kResourceBundler: failed to load anim data 'bad'!", "'bad'" },
        { "failing mesh", { { "MESH", "bad", "fail" } },
          "kResourceBundler: failed to load mesh data 'bad'!", "'bad'" },
        { "failing texture", { { "TXTR", "bad", "fail" } },
          "kResourceBundler: failed to load texture data 'bad'!", "'bad'" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> entries = c.entries;
        entries.push_back({ "MESH", good, "good data" });
        this->kernel.log.Clear();
        // Each case writes its own file, since earlier bundles stay held until the test ends.
        kResource* bundle = this->NewBundle("bad" + std::to_string(n++) + ".krb", Bundle(entries));
        EXPECT_TRUE(bundle->Load());
        EXPECT_TRUE(this->kernel.log.Contains(c.line)) << this->kernel.log.GetText();
        const std::string warning = std::string("WARNING: Failed to load resource ") + c.warning;
        EXPECT_TRUE(this->kernel.log.Contains(warning.c_str())) << this->kernel.log.GetText();
        EXPECT_EQ(nullptr, this->Mesh("bad"));
        EXPECT_EQ(nullptr, this->Texture("bad"));
        EXPECT_EQ(nullptr, this->Anim("bad"));
        ASSERT_NE(nullptr, this->Mesh("good"));
        EXPECT_EQ(std::vector<std::string>{ "good data" }, this->Mesh("good")->loads);
        // Gives the good mesh back, so the next case finds a newly loaded one.
        bundle->Unload();
    }
}

TEST_F(kResourceBundleTest, EntryCountsBeyondTheFileReadWhatIsThere)
{
    const std::vector<Entry> two = { { "MESH", "a", "aa" }, { "MESH", "b", "bb" } };
    // The header claims 1000 entries over an index of two.
    std::string bytes = Bundle(two, 1000);
    kResource* bundle = this->NewBundle("many.krb", bytes);
    EXPECT_TRUE(bundle->Load());
    // The bundle reads only the entries that fit in the file and logs how many that is.
    EXPECT_TRUE(this->kernel.log.Contains("lists 1000 entries, 2 fit into it"));
    EXPECT_NE(nullptr, this->Mesh("a"));
    EXPECT_NE(nullptr, this->Mesh("b"));
    bundle->Unload();

    this->kernel.log.Clear();
    // -7 - 1000000 = -1000007: a negative count reads no entries at all.
    kResource* negative = this->NewBundle("negative.krb", Bundle(two, -7 - 1000000));
    EXPECT_TRUE(negative->Load());
    EXPECT_TRUE(this->kernel.log.Contains("lists -1000007 entries, 0 fit into it"));
    EXPECT_EQ(nullptr, this->Mesh("a"));

    this->kernel.log.Clear();
    // Six bytes end inside the count field; Load still succeeds and creates nothing.
    kResource* cut = this->NewBundle("cut.krb", Bundle({}).substr(0, 6));
    EXPECT_TRUE(cut->Load());
    EXPECT_EQ(0, this->rs->GetNumResources(kResource::Mesh));
}

namespace
{

/// The real graphics server on the Null device, so that bundle entries load
/// as the game's meshes and textures do.
class kResourceBundleDeviceTest : public kResourceFixture
{
protected:
    kResourceBundleDeviceTest()
    {
        // Muted first so the later OpenDisplay and bundle load fill the log for the test alone.
        this->kernel.log.Mute();
        kAddModules(this->kernel.Get(), kGfx2Classes);
        kAddModules(this->kernel.Get(), kAnim2Classes);
        kD3D9Package(this->kernel.Get());
        this->anims = this->kernel->New("kanimationserver", "/sys/servers/anim");
        // The Null driver is set before the server is created; the display result is kept in open
        // so the test asserts it, not the constructor.
        kD3D9Server::SetNextDriver(gfx::CreateNullDriver(gfx::DefaultAdapterInfo()));
        this->gfx = static_cast<kD3D9Server*>(this->kernel->New("kd3d9server", "/sys/servers/gfx"));
        kDisplayMode2 mode;
        mode.SetWidth(32);
        mode.SetHeight(32);
        this->gfx->SetDisplayMode(mode);
        this->open = this->gfx->OpenDisplay();
    }
    ~kResourceBundleDeviceTest() override
    {
        // bundle is null when the test stopped before creating it.
        if (this->bundle) {
            this->bundle->Release();
        }
        this->gfx->Release();
        this->anims->Release();
    }

    kRoot* anims;
    kD3D9Server* gfx;
    bool open;
    kResource* bundle = nullptr;
    kTestTempDir dir;
};

} // namespace

TEST_F(kResourceBundleDeviceTest, MeshesTexturesAndAnimationsLoadFromTheBundle)
{
    ASSERT_TRUE(this->open);
    kMeshData tri;
    // A single triangle of positions only: three vertices as nine floats, indices 0 1 2 and one
    // group.
    tri.vertexComponents = kMesh2::Coord;
    tri.vertices = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    tri.indices = { 0, 1, 2 };
    tri.groups = { { 0, 3, 0, 1, 0, 0 } };
    // One 4x4 face of 32-bit pixels, checked below through the texture's width.
    kDdsWriter dds(kDdsWriter::A8R8G8B8);
    dds.AddFace(kDdsWriter::Image(4, 4, 0xFF336699u));
    // The mesh entry's flags give it static usage.
    const std::string bytes = Bundle({ { "MESH", "tri", kMeshWriter::ToKvx2(tri), Auto, Auto,
                                         kMesh2::UsageStatic },
                                       { "TXTR", "skin", dds.ToString() },
                                       { "MANI", "walk", Walk().ToKax2() } });
    this->dir.Write("game.krb", bytes);
    this->bundle = this->rs->NewResource("kresourcebundle", "game", kResource::Bundle);
    this->bundle->SetFilename((this->dir / "game.krb").c_str());
    ASSERT_TRUE(this->bundle->Load()) << this->kernel.log.GetText();
    // No warning means every entry was accepted.
    EXPECT_FALSE(this->kernel.log.Contains("WARNING")) << this->kernel.log.GetText();

    kMesh2* mesh = static_cast<kMesh2*>(this->rs->FindResource("tri", kResource::Mesh));
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(mesh->IsValid());
    // The counts come from the parsed kvx2 data, read by the real mesh class.
    EXPECT_EQ(3, mesh->GetNumVertices());
    EXPECT_EQ(1, mesh->GetNumGroups());
    kTexture2* tex = static_cast<kTexture2*>(this->rs->FindResource("skin", kResource::Texture));
    ASSERT_NE(nullptr, tex);
    EXPECT_TRUE(tex->IsValid());
    EXPECT_EQ(4, tex->GetWidth());
    kAnimation* anim =
        static_cast<kAnimation*>(this->rs->FindResource("walk", kResource::Animation));
    ASSERT_NE(nullptr, anim);
    vector4 v;
    anim->SampleCurves(0.5f, 0, 0, 1, &v);
    EXPECT_EQ(vector4(1, 2, 3, 4), v);

    // Unloading the bundle gives all three back.
    this->bundle->Unload();
    EXPECT_EQ(nullptr, this->rs->FindResource("tri", kResource::Mesh));
    EXPECT_EQ(nullptr, this->rs->FindResource("skin", kResource::Texture));
    EXPECT_EQ(nullptr, this->rs->FindResource("walk", kResource::Animation));
}
