// Fuzzes the resource bundle reader: any bytes either are refused or load a
// bundle that hands its meshes, textures and animations only byte ranges
// inside the file, and that gives every resource back when it unloads.
#include "kfuzzsupport.h"
#include "anim2/kanim2classes.h"
#include "gfx2/kgfx2classes.h"
#include "gfx2/kgfxserver2.h"
#include "gfx2/kmesh2.h"
#include "gfx2/ktexture2.h"
#include "kernel/kclass.h"
#include "kernel/kfile.h"
#include "resource/kresourceclasses.h"
#include "resource/kresourceserver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// The size of the bundle file being read.
int64_t fileSize = 0;

/// A mesh or texture that checks the range it is given and loads from it.
template<class BASE>
class kFuzzRange : public BASE
{
public:
    // Unloads the resource on destruction if it is still loaded, so a resource released while
    // loaded still passes through UnloadResource.
    ~kFuzzRange() override
    {
        if (this->IsLoaded()) {
            this->Unload();
        }
    }
    // Aborts unless the bundle passes a range that starts after byte 0, is not empty and ends
    // inside the file. For example, with a 100-byte file, offset 90 and length 10 pass, but length
    // 11 aborts. The method only seeks to the offset and marks the resource Valid, without reading
    // any bytes.
    bool Load(kFile* file, int offset, int length) override
    {
        Check(offset > 0 && length > 0 && int64_t(offset) + length <= fileSize);
        Check(file->Seek(offset, kFile::START));
        this->SetState(kResource::Valid);
        return true;
    }
    using BASE::Load;

protected:
    // Unloading only changes the state, which is what lets the resource server's counts drop back
    // to zero.
    void UnloadResource() override { this->SetState(kResource::Unloaded); }
};

// Makes every mesh and texture the bundle asks for into a kfuzzmesh or kfuzztexture, so each range
// the bundle hands out goes through kFuzzRange::Load.
class kFuzzGfxServer : public kGfxServer2
{
public:
    kMesh2* NewMesh(const char* rsrcName) override
    {
        return static_cast<kMesh2*>(
            kResourceServer::Instance()->NewResource("kfuzzmesh", rsrcName, kResource::Mesh));
    }
    kTexture2* NewTexture(const char* rsrcName) override
    {
        return static_cast<kTexture2*>(
            kResourceServer::Instance()->NewResource("kfuzztexture", rsrcName, kResource::Texture));
    }
};

template<class CLASS>
kRoot* NewFuzzObject()
{
    return kNew(CLASS);
}

template<class CLASS>
bool InitFuzzClass(kClass* cl, kKernelServer* ks, const char* name, const char* parent)
{
    cl->SetProperName(name);
    cl->SetInstanceSize(sizeof(CLASS));
    ks->AddClass(parent, cl);
    return true;
}

// Three classes, each added under the engine class it derives from, so the resource server can
// create them by these names.
const kClassModule fuzzModules[] = {
    { "kfuzzmesh",
      [](kClass* cl, kKernelServer* ks) {
          return InitFuzzClass<kFuzzRange<kMesh2>>(cl, ks, "kFuzzMesh", "kmesh2");
      },
      NewFuzzObject<kFuzzRange<kMesh2>> },
    { "kfuzztexture",
      [](kClass* cl, kKernelServer* ks) {
          return InitFuzzClass<kFuzzRange<kTexture2>>(cl, ks, "kFuzzTexture", "ktexture2");
      },
      NewFuzzObject<kFuzzRange<kTexture2>> },
    { "kfuzzgfxserver",
      [](kClass* cl, kKernelServer* ks) {
          return InitFuzzClass<kFuzzGfxServer>(cl, ks, "kFuzzGfxServer", "kgfxserver2");
      },
      NewFuzzObject<kFuzzGfxServer> },
};

// Runs only on the first call. It adds the class modules and creates the resource, animation and
// graphics servers at fixed paths. It uses the kernel of the FileFuzzer it is given, so
// TheFileFuzzer must be called first.
kResourceServer* Servers(const kfuzz::FileFuzzer& fz)
{
    static kResourceServer* rs = nullptr;
    if (!rs) {
        kKernelServer* ks = fz.kernel.ks;
        kAddModules(ks, kResourceClasses);
        kAddModules(ks, kGfx2Classes);
        kAddModules(ks, kAnim2Classes);
        for (const kClassModule& m : fuzzModules) {
            ks->AddModule(m);
        }
        rs = static_cast<kResourceServer*>(ks->New("kresourceserver", "/sys/servers/resource"));
        ks->New("kanimationserver", "/sys/servers/anim");
        ks->New("kfuzzgfxserver", "/sys/servers/gfx");
    }
    return rs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("krb_fuzz", ".krb");
    kResourceServer* rs = Servers(fz);
    fz.Write(data, size);
    // This is set before Load because kFuzzRange::Load checks every range against it.
    fileSize = int64_t(size);
    kResource* bundle = rs->NewResource("kresourcebundle", "fuzz", kResource::Bundle);
    bundle->SetFilename(fz.fileName.c_str());
    // Whatever Load returns, the bundle must end up either valid or unloaded, never in any other
    // state.
    if (bundle->Load()) {
        Check(bundle->IsValid());
    } else {
        Check(bundle->IsUnloaded());
    }
    bundle->Unload();
    // After the bundle unloads, no mesh, texture or animation it created may be left in the
    // resource server.
    Check(0 == rs->GetNumResources(kResource::Mesh));
    Check(0 == rs->GetNumResources(kResource::Texture));
    Check(0 == rs->GetNumResources(kResource::Animation));
    Check(bundle->Release());
    return 0;
}
