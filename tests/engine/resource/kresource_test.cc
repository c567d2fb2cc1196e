/*
 * Checks the kResource base through the fixture's probe resources, whose loader and unloader
 * append "load:name" and "unload:name" to kProbeResource::Events, read back as one line by
 * EventText. The tests cover the starting state and reference count, which states let Load or
 * Unload act, loads backed by files, unique ids, loader lookup by path, and two fatal paths run as
 * death tests.
 */
#include "resourcetestkit.h"
#include "common/ktesttempdir.h"
#include "resource/kresourceloader.h"

#include <gtest/gtest.h>

#include <fstream>

using kResourceTest = kResourceFixture;

TEST_F(kResourceTest, NewResourceStartsUnloadedWithOneReference)
{
    kProbeResource* r = this->NewProbe("meshes:a.kvx2", kResource::Mesh);
    EXPECT_EQ(kResource::Unloaded, r->GetState());
    EXPECT_TRUE(r->IsUnloaded());
    EXPECT_FALSE(r->IsLoaded());
    EXPECT_FALSE(r->IsValid());
    EXPECT_EQ(1, r->GetRefCount());
    EXPECT_TRUE(r->GetFilename().IsEmpty());
    EXPECT_FALSE(r->CanLoadAsync());
    r->Release();
}

// What Load and Unload do from each state: whether the class's loader or
// unloader runs and where the resource ends up.
TEST_F(kResourceTest, LoadAndUnloadActOnlyFromTheRightState)
{
    // Each case forces a starting state, calls Load or Unload, and checks the event and the state
    // after. Load runs the loader only from Unloaded, and the probe's loader leaves it Empty,
    // loaded but not valid; from every other state Load still returns true. Unload runs the
    // unloader from every state but Unloaded.
    struct Case
    {
        kResource::State from;
        bool load;
        const char* event;
        kResource::State to;
        bool loaded;
        bool valid;
    };
    const Case cases[] = {
        { kResource::Unloaded, true, "load:r", kResource::Empty, true, false },
        { kResource::Valid, true, "", kResource::Valid, true, true },
        { kResource::Lost, true, "", kResource::Lost, true, false },
        { kResource::Empty, true, "", kResource::Empty, true, false },
        { kResource::Unloaded, false, "", kResource::Unloaded, false, false },
        { kResource::Valid, false, "unload:r", kResource::Unloaded, false, false },
        { kResource::Lost, false, "unload:r", kResource::Unloaded, false, false },
        { kResource::Empty, false, "unload:r", kResource::Unloaded, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.load ? " load" : " unload"));
        kProbeResource* r = this->NewProbe("r", kResource::Other);
        // ForceState sets the state without loader events; Events is cleared after it so only the
        // call under test shows.
        r->ForceState(c.from);
        kProbeResource::Events.clear();
        if (c.load) {
            EXPECT_TRUE(r->Load());
        } else {
            r->Unload();
        }
        EXPECT_EQ(c.event, EventText());
        EXPECT_EQ(c.to, r->GetState());
        EXPECT_EQ(c.loaded, r->IsLoaded());
        EXPECT_EQ(c.valid, r->IsValid());
        // Back to Unloaded so destroying the probe adds no unload; Release returns true as this
        // last reference goes.
        r->ForceState(kResource::Unloaded);
        EXPECT_TRUE(r->Release());
    }
}

TEST_F(kResourceTest, LoadsFromAnExistingFileAndFailsOnAMissingOne)
{
    kTestTempDir dir;
    const std::string present = dir / "present.dat";
    // The temporary stream closes at the end of the statement, so the file holds "data" before
    // Load.
    std::ofstream(present) << "data";

    kProbeResource* r = this->NewProbe("present", kResource::Texture);
    r->SetFilename(present.c_str());
    EXPECT_STREQ(present.c_str(), r->GetFilename().Get());
    EXPECT_TRUE(r->Load());
    EXPECT_EQ(kResource::Valid, r->GetState());

    // A missing file leaves the resource unloaded, so a later Load tries again.
    kProbeResource* missing = this->NewProbe("missing", kResource::Texture);
    missing->SetFilename((dir / "missing.dat").c_str());
    EXPECT_FALSE(missing->Load());
    EXPECT_EQ(kResource::Unloaded, missing->GetState());
    // The loader runs again on the second try, which is why the missing file shows two loads.
    EXPECT_FALSE(missing->Load());
    EXPECT_EQ("load:present load:missing load:missing", EventText());

    r->Release();
    missing->Release();
}

TEST_F(kResourceTest, DestroyingALoadedResourceUnloadsItFirst)
{
    kProbeResource* r = this->NewProbe("r", kResource::Mesh);
    ASSERT_TRUE(r->Load());
    // The only reference goes, the destructor unloads, and the server no longer finds it.
    EXPECT_TRUE(r->Release());
    EXPECT_EQ("load:r unload:r", EventText());
    EXPECT_EQ(nullptr, this->rs->FindResource("r", kResource::Mesh));
}

TEST_F(kResourceTest, UniqueIdsAscendAndAreNeverReused)
{
    kProbeResource* a = this->NewProbe(nullptr, kResource::Mesh);
    kProbeResource* b = this->NewProbe(nullptr, kResource::Texture);
    EXPECT_GT(a->GetUniqueId(), 0);
    EXPECT_EQ(a->GetUniqueId() + 1, b->GetUniqueId());
    const int last = b->GetUniqueId();
    a->Release();
    b->Release();
    kProbeResource* c = this->NewProbe("again", kResource::Mesh);
    // Releasing a and b does not free their ids for reuse: c takes the number after b's.
    EXPECT_EQ(last + 1, c->GetUniqueId());
    c->Release();
}

TEST_F(kResourceTest, PlainResourceLoadsWithoutChangingItsState)
{
    // The plain kresource class: Load reports success but the state stays Unloaded, and losing or
    // restoring the device changes nothing.
    kResource* r = this->rs->NewResource("kresource", "plain", kResource::Other);
    EXPECT_TRUE(r->Load());
    EXPECT_EQ(kResource::Unloaded, r->GetState());
    EXPECT_EQ(0, r->GetByteSize());
    r->OnLost();
    r->OnRestored();
    EXPECT_EQ(kResource::Unloaded, r->GetState());
    r->Release();
}

TEST_F(kResourceTest, ResourceLoaderIsFoundByPathAndFailsInTheBase)
{
    kProbeResource* r = this->NewProbe("m", kResource::Mesh);
    // No loader path, and a path with no object behind it, both resolve to null; the loader counts
    // only once created at that path.
    EXPECT_EQ(nullptr, r->ResolveLoader());
    r->SetResourceLoader("/usr/loader");
    EXPECT_EQ(nullptr, r->ResolveLoader());

    kResourceLoader* loader =
        static_cast<kResourceLoader*>(this->kernel->New("kresourceloader", "/usr/loader"));
    ASSERT_EQ(loader, r->ResolveLoader());
    // The base loader's InitResource returns false.
    EXPECT_FALSE(loader->InitResource(kString("meshes:m.kvx2"), r));

    r->SetResourceLoader(nullptr);
    EXPECT_EQ(nullptr, r->ResolveLoader());
    r->Release();
}

TEST_F(kResourceTest, ByteRangeLoadIsFatal)
{
    kProbeResource* r = this->NewProbe("r", kResource::Bundle);
    // The parentheses are escaped because EXPECT_DEATH matches a regular expression.
    EXPECT_DEATH(r->Load(nullptr, 8, 16), "kResource::Load\\(file, offset, length\\) not implemented yet!");
    r->Release();
}

TEST_F(kResourceTest, DestroyingAResourceThatStaysLoadedIsFatal)
{
    // A class that forgets to unload in its destructor.
    kBareProbe* r = static_cast<kBareProbe*>(
        this->rs->NewResource("kbareprobe", "bare", kResource::Other));
    // Forced Valid so Release reaches the check that the state is Unloaded; the death runs in a
    // child process, so this process still owns r afterwards, forces it back and releases it.
    r->ForceState(kResource::Valid);
    EXPECT_DEATH(r->Release(), "this->GetState\\(\\) == Unloaded");
    r->ForceState(kResource::Unloaded);
    r->Release();
}
