/*
 * Builds the animation tests' fixture: the constructor adds the resource and animation classes to
 * the kernel and makes both servers, the destructor releases whichever server still exists, and
 * the load helpers write a file into the temporary folder, then load it as a memory animation
 * through the animation server.
 */
#include "anim2testkit.h"
#include "anim2/kanim2classes.h"
#include "resource/kresourceclasses.h"


kAnimFixture::kAnimFixture()
{
    kAddModules(this->kernel.Get(), kResourceClasses);
    kAddModules(this->kernel.Get(), kAnim2Classes);
    this->rs = static_cast<kResourceServer*>(
        this->kernel->New("kresourceserver", "/sys/servers/resource"));
    this->anims = static_cast<kAnimationServer*>(
        this->kernel->New("kanimationserver", "/sys/servers/anim"));
}

kAnimFixture::~kAnimFixture()
{
    // A test may have let a server go already.
    kKernelServer* ks = kKernelServer::Instance();
    // Looking up the path, not the stored pointer, tells whether the server still exists; the
    // animation server goes before the resource server.
    if (ks->Lookup("/sys/servers/anim")) {
        this->anims->Release();
    }
    if (ks->Lookup("/sys/servers/resource")) {
        this->rs->Release();
    }
}

kAnimation* kAnimFixture::LoadFile(const std::string& fileName)
{
    const std::string path = this->dir / fileName;
    kAnimation* anim = this->anims->NewMemoryAnimation(path.c_str());
    anim->SetFilename(path.c_str());
    if (!anim->Load()) {
        EXPECT_TRUE(anim->IsUnloaded());
        anim->Release();
        return nullptr;
    }
    return anim;
}

kAnimation* kAnimFixture::LoadBytes(const std::string& bytes, const std::string& fileName)
{
    this->dir.Write(fileName, bytes);
    return this->LoadFile(fileName);
}

kAnimation* kAnimFixture::Load(const kAnimWriter& w, const std::string& fileName)
{
    EXPECT_TRUE(w.Save(this->dir / fileName));
    return this->LoadFile(fileName);
}
