/*
 * Loads a bundle file that packs meshes, animations and textures. The file starts with a magic tag
 * and an entry count, followed by fixed-size index entries that point at data ranges in the same
 * file. LoadResource opens the file twice: one handle walks the index, and the other is passed to
 * each resource's loader together with an offset and a length. LoadEntries checks each entry, and
 * LoadEntry creates or reuses the named resource and loads its range. The bundle keeps every
 * resource it obtained, and UnloadResource releases them all.
 */
#include "resource/kresourcebundle.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kResourceBundle");
    cl->SetInstanceSize(sizeof(kResourceBundle));
    ks->AddClass("kresource", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kResourceBundle);
}

// HeaderSize and EntrySize are the byte sizes that the entry-count check in LoadEntries assumes
// for the header and for each index entry.
const int HeaderSize = 8;
const int EntrySize = 48;

} // namespace

const kClassModule kResourceBundle::Module = { "kresourcebundle", InitClass, NewObject };
const kFourCC kResourceBundle::MagicTag = K_FOURCC('K', 'R', 'B', '0');
const kFourCC kResourceBundle::AnimationTag = K_FOURCC('M', 'A', 'N', 'I');
const kFourCC kResourceBundle::MeshTag = K_FOURCC('M', 'E', 'S', 'H');
const kFourCC kResourceBundle::TextureTag = K_FOURCC('T', 'X', 'T', 'R');

/// One index entry as the file holds it.
struct kResourceBundle::Entry
{
    kFourCC type;
    // One byte longer than MaxIdLength, so an id that fills every byte read is still terminated by
    // the zero from the memset.
    char id[MaxIdLength + 1];
    int dataOffset;
    int dataSize;
    int flags;
};

kResourceBundle::kResourceBundle() :
    refAnimServer("/sys/servers/anim"),
    resources(128, 128)
{
}

kResourceBundle::~kResourceBundle()
{
    // Unloading happens here rather than in the base, because kResource's destructor asserts that
    // the state is Unloaded.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

//------------------------------------------------------------------------------
bool kResourceBundle::LoadResource()
{
    k_assert(!this->IsLoaded());
    const kString fileName = this->GetFilename();
    kFile* indexFile = this->refFileServer->NewFileObject();
    kFile* dataFile = this->refFileServer->NewFileObject();
    if (!indexFile->Open(fileName.Get(), "rb")) {
        kPrintf("kResourceBundle: could not open file '%s'\n", fileName.Get());
        indexFile->Release();
        dataFile->Release();
        // Valid, so that loading the pool does not try again and again.
        this->SetState(Valid);
        return false;
    }
    // A second handle on the same file for data reads; since the first handle opened, this one is
    // asserted to open as well.
    const bool success = dataFile->Open(fileName.Get(), "rb");
    k_assert(success);

    // The first int must equal the magic tag; otherwise no entries are read.
    const bool isBundle = (int(MagicTag) == indexFile->GetInt());
    if (isBundle) {
        this->LoadEntries(indexFile, dataFile);
    } else {
        kPrintf("kResourceBundle: magic number mismatch in file '%s'\n", fileName.Get());
    }
    indexFile->Close();
    indexFile->Release();
    dataFile->Close();
    dataFile->Release();
    // The state becomes Valid only for a real bundle; a magic mismatch leaves the state unchanged
    // and returns false.
    if (isBundle) {
        this->SetState(Valid);
    }
    return isBundle;
}

void kResourceBundle::LoadEntries(kFile* indexFile, kFile* dataFile)
{
    const kString fileName = this->GetFilename();
    const long long fileSize = indexFile->GetSize();
    const int numEntries = indexFile->GetInt();
    // Caps the count at what the file can hold: for example, a 200-byte file fits (200 - 8) / 48 =
    // 4 entries, so a header that claims 10 entries reads only 4, and a negative count reads none.
    const long long fit = (fileSize >= HeaderSize) ? (fileSize - HeaderSize) / EntrySize : 0;
    int numToRead = numEntries;
    if (numEntries < 0 || numEntries > fit) {
        numToRead = (numEntries < 0) ? 0 : int(fit);
        kPrintf("kResourceBundle: file '%s' lists %d entries, %d fit into it\n", fileName.Get(),
                numEntries, numToRead);
    }
    for (int i = 0; i < numToRead; i++) {
        Entry entry;
        memset(&entry, 0, sizeof(entry));
        entry.type = kFourCC(indexFile->GetInt());
        indexFile->Read(entry.id, MaxIdLength);
        entry.dataOffset = indexFile->GetInt();
        entry.dataSize = indexFile->GetInt();
        entry.flags = indexFile->GetInt();

        bool loaded = false;
        // An entry is skipped with a message if it has no id, if its range is empty, or if its
        // range starts at or before 0 or ends past the file. The 64-bit sum keeps a large offset
        // plus size from wrapping.
        if (0 == entry.id[0]) {
            kPrintf("kResourceBundle: entry %d of file '%s' has no resource id\n", i, fileName.Get());
        } else if (entry.dataOffset <= 0 || entry.dataSize <= 0 ||
                   (long long)entry.dataOffset + entry.dataSize > fileSize) {
            kPrintf("kResourceBundle: the data of '%s' (offset %d, %d bytes) lies outside "
                    "file '%s'\n",
                    entry.id, entry.dataOffset, entry.dataSize, fileName.Get());
        } else {
            loaded = this->LoadEntry(entry, dataFile);
        }
        // A skipped or failed entry only adds a warning, and the loop moves on to the next entry.
        if (!loaded) {
            kPrintf("WARNING: Failed to load resource '%s'\n", entry.id);
        }
    }
}

bool kResourceBundle::LoadEntry(const Entry& entry, kFile* dataFile)
{
    const char* resId = entry.id;
    k_assert(resId && dataFile);
    k_assert(entry.dataOffset > 0);
    k_assert(entry.dataSize > 0);
    kResource* res = nullptr;
    const char* what = nullptr;
    // The type tag selects the server that creates or shares the resource by its id; an unknown
    // tag returns false.
    if (MeshTag == entry.type) {
        kMesh2* mesh = kGfxServer2::Instance()->NewMesh(resId);
        k_assert(mesh);
        // A mesh shared from elsewhere keeps the usage it was loaded with.
        if (mesh->IsUnloaded()) {
            mesh->SetUsage(entry.flags);
        }
        res = mesh;
        what = "mesh";
    } else if (AnimationTag == entry.type) {
        kAnimation* anim = this->refAnimServer->NewMemoryAnimation(resId);
        k_assert(anim);
        res = anim;
        what = "anim";
    } else if (TextureTag == entry.type) {
        kTexture2* tex = kGfxServer2::Instance()->NewTexture(resId);
        k_assert(tex);
        res = tex;
        what = "texture";
    } else {
        return false;
    }
    // A resource that is loaded already (by name elsewhere) is only shared.
    if (res->IsUnloaded() && !res->Load(dataFile, entry.dataOffset, entry.dataSize)) {
        kPrintf("kResourceBundler: failed to load %s data '%s'!\n", what, resId);
        // On failure the reference from the New call is dropped, and the bundle does not keep the
        // resource.
        res->Release();
        return false;
    }
    // The resource is stored so that UnloadResource can release it later.
    this->resources.Append(kRef<kResource>(res));
    return true;
}

void kResourceBundle::UnloadResource()
{
    if (this->IsUnloaded()) {
        return;
    }
    for (int i = 0; i < this->resources.Size(); i++) {
        kRef<kResource>& ref = this->resources[i];
        if (ref.IsValid()) {
            kResource* res = ref.Get();
            // The pointer is taken and the ref invalidated first, then Release drops the bundle's
            // count.
            ref.Invalidate();
            res->Release();
        }
    }
    this->resources.Clear();
    // Setting Unloaded satisfies the assertion in the base destructor.
    this->SetState(Unloaded);
}
