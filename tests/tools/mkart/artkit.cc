#include "artkit.h"
#include "artimage.h"
#include "anim2/kanim2classes.h"
#include "game/loader/rsgameschema.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxd3dx.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/gfxnull.h"
#include "platform/gfx/gfxsurface.h"
#include "resource/kresourceclasses.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

const std::string ArtExportDir = std::string(KESTREL_SOURCE_DIR) + "/export";

ArtFixture::ArtFixture()
{
    this->kernel.log.Mute();
    kKernelServer* ks = this->kernel.Get();
    kAddModules(ks, kResourceClasses);
    kAddModules(ks, kAnim2Classes);
    this->resources = ks->New("kresourceserver", "/sys/servers/resource");
    this->anims = ks->New("kanimationserver", "/sys/servers/anim");
    kFileServer2* fs = kFileServer2::Instance();
    const std::string root = std::string(KESTREL_SOURCE_DIR) + "/";
    fs->SetAssign("home", root.c_str());
    fs->SetAssign("proj", root.c_str());
    for (const Game::RsAssign& a : Game::RsAssigns) {
        fs->SetAssign(a.name, a.path);
    }
}

ArtFixture::~ArtFixture()
{
    this->anims->Release();
    this->resources->Release();
}

std::string ArtFixture::Read(const std::string& file) const
{
    return ReadArtFile(file);
}

bool ArtFixture::Exists(const std::string& file) const
{
    return kFileServer2::Instance()->FileExists(file.c_str());
}

ArtScript ArtFixture::Script(const std::string& resource) const
{
    const std::string text = this->Read("gfxlib:" + resource + ".k2");
    EXPECT_FALSE(text.empty()) << resource << ": the build writes gfxlib:" << resource << ".k2";
    return ReadArtScript(text);
}

std::string PictureDir()
{
    // Tests run in the build's test folder.
    const std::filesystem::path dir = std::filesystem::current_path() / "art-pictures";
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool SavePicture(const kCanvas& canvas, const std::string& path)
{
    gfx::Driver* driver = gfx::CreateNullDriver(gfx::DefaultAdapterInfo());
    gfx::PresentParameters params = {};
    params.backBufferWidth = 16;
    params.backBufferHeight = 16;
    params.backBufferFormat = gfx::FMT_X8R8G8B8;
    params.backBufferCount = 1;
    params.swapEffect = gfx::SWAPEFFECT_DISCARD;
    params.windowed = true;
    gfx::Device* device = nullptr;
    bool ok = gfx::OK == driver->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr,
                                             gfx::CREATE_HARDWARE_VERTEXPROCESSING, params, &device);
    gfx::Surface* surface = nullptr;
    ok = ok && gfx::OK == device->CreateOffscreenPlainSurface(uint32_t(canvas.Width()), uint32_t(canvas.Height()),
                                                              gfx::FMT_A8R8G8B8, gfx::POOL_SYSTEMMEM, &surface);
    gfx::LockedRect locked = {};
    if (ok && gfx::OK == surface->LockRect(locked, nullptr, 0)) {
        const kDdsWriter::Image image = canvas.ToImage();
        for (uint32_t y = 0; y < image.height; y++) {
            memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch), &image.pixels[size_t(y) * image.width],
                   size_t(image.width) * 4);
        }
        surface->UnlockRect();
        ok = gfx::OK == gfx::SaveSurfaceToFile(path.c_str(), gfx::IFF_PNG, surface, nullptr);
    }
    gfx::SafeRelease(surface);
    gfx::SafeRelease(device);
    gfx::SafeRelease(driver);
    return ok;
}
