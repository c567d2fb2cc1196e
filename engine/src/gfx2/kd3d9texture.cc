/*
 * Implements the D3D9 texture resource. It builds device textures from image files, from raw or
 * DDS data inside a compound file, from an image block in an open file, as empty textures and as
 * render targets, and then reads size, format and mip count back from the device texture.
 * LoadResource picks the path from the usage flags. Each path fills texture2D or textureCube and
 * points baseTexture at the same object with an extra reference, which ReleaseDeviceObjects drops
 * along with the surfaces. Render targets and dynamic textures live in the default pool, so OnLost
 * unloads them and OnRestored loads them again. The lock calls give CPU access to one mip level of
 * a 2D texture or a cube face.
 */
#include "gfx2/kd3d9texture.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdxtrace.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/gfxdriver.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfximage.h"

#include <vector>

namespace
{

// Called through Module to describe the class to the kernel: its proper name, its instance size,
// and the class name ktexture2 passed to AddClass.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9Texture");
    cl->SetInstanceSize(sizeof(kD3D9Texture));
    ks->AddClass("ktexture2", cl);
    return true;
}

// Factory that Module hands to the kernel for making instances.
kRoot* NewObject()
{
    return kNew(kD3D9Texture);
}

/// The device formats of kTexture2::Format, in its order.
const gfx::Format DeviceFormats[] = {
    gfx::FMT_UNKNOWN,      gfx::FMT_X8R8G8B8, gfx::FMT_A8R8G8B8, gfx::FMT_R5G6B5,
    gfx::FMT_A1R5G5B5,     gfx::FMT_A4R4G4B4, gfx::FMT_P8,       gfx::FMT_G16R16,
    gfx::FMT_DXT1,         gfx::FMT_DXT2,     gfx::FMT_DXT3,     gfx::FMT_DXT4,
    gfx::FMT_DXT5,         gfx::FMT_R16F,     gfx::FMT_G16R16F,  gfx::FMT_A16B16G16R16F,
    gfx::FMT_R32F,         gfx::FMT_G32R32F,  gfx::FMT_A32B32G32R32F,
};
// Count of table entries (19); a kTexture2::Format value is a valid index only below this.
const int NumDeviceFormats = int(sizeof(DeviceFormats) / sizeof(DeviceFormats[0]));

/// Resources that follow the device: render targets and dynamic textures.
const int DeviceBoundUsage = kTexture2::RenderTargetColor | kTexture2::RenderTargetDepth |
                             kTexture2::RenderTargetStencil | kTexture2::Dynamic;

// The table is indexed by the engine format value, so position i holds the device format for
// Format(i); for example, X8R8G8B8 at position 1 gives FMT_X8R8G8B8.
gfx::Format ToDevice(kTexture2::Format format)
{
    if (format < 0 || format >= NumDeviceFormats) {
        k_assert(false);
    }
    return DeviceFormats[format];
}

// Read-only locks pass LOCK_READONLY. Write-only locks on 2D textures pass LOCK_NO_DIRTY_UPDATE,
// so the lock does not add a dirty region, while cube faces get no flags. Any other lock type gets
// 0.
uint32_t LockFlags(kTexture2::LockType lockType, bool cube)
{
    switch (lockType) {
        case kTexture2::LockReadOnly:
            return gfx::LOCK_READONLY;
        case kTexture2::LockWriteOnly:
            return cube ? 0u : uint32_t(gfx::LOCK_NO_DIRTY_UPDATE);
        default:
            return 0;
    }
}

} // namespace

// Ties the module name to the init and factory functions above.
const kClassModule kD3D9Texture::Module = { "kd3d9texture", InitClass, NewObject };

// Every device pointer starts null, which the loaders assert before they create anything;
// refGfxServer names the gfx server by its path.
kD3D9Texture::kD3D9Texture() :
    refGfxServer("/sys/servers/gfx"),
    baseTexture(nullptr),
    texture2D(nullptr),
    textureCube(nullptr),
    renderTargetSurface(nullptr),
    depthStencilSurface(nullptr)
{
}

kD3D9Texture::~kD3D9Texture()
{
    // Unload is called only when something is loaded, so a texture that never loaded releases
    // nothing.
    if (this->IsLoaded()) {
        this->Unload();
    }
}

bool kD3D9Texture::CanLoadAsync() const
{
    return true;
}

// Maps a device format back to the engine format. R8G8B8 and X1R5G5B5 have no table entry and are
// folded into X8R8G8B8 and R5G6B5. Other formats are searched from index 1, which skips
// FMT_UNKNOWN. A P8 or unlisted device format gives NOFORMAT.
kTexture2::Format kD3D9Texture::FormatFromDevice(gfx::Format format)
{
    switch (format) {
        case gfx::FMT_R8G8B8:
        case gfx::FMT_X8R8G8B8:
            return X8R8G8B8;
        case gfx::FMT_X1R5G5B5:
            return R5G6B5;
        default:
            break;
    }
    // P8 keeps whatever format the texture had.
    for (int i = 1; i < NumDeviceFormats; i++) {
        if (DeviceFormats[i] == format && gfx::FMT_P8 != format) {
            return Format(i);
        }
    }
    return NOFORMAT;
}

//------------------------------------------------------------------------------
bool kD3D9Texture::LoadResource()
{
    // One load path is chosen from the usage flags, checked in this order: render target, raw
    // compound file, DDS compound file, empty texture, and otherwise a plain image file. A texture
    // with several flags takes the first match.
    k_assert(!this->IsLoaded());
    bool success = false;
    const ushort usage = this->GetUsage();
    if (this->IsRenderTarget()) {
        success = this->CreateRenderTarget();
    } else if (usage & kTexture2::CreateFromRawCompoundFile) {
        success = this->CreateFromRawCompoundFile();
    } else if (usage & CreateFromDDSCompoundFile) {
        success = this->LoadFromDDSCompoundFile();
    } else if (usage & CreateEmpty) {
        // This branch returns before the Valid step below; the state becomes Empty only if
        // creation succeeds.
        if (this->CreateEmptyTexture()) {
            this->SetState(Empty);
        }
        return true;
    } else {
        // Only the exact extension "dds" keeps the file's own levels.
        success = this->LoadD3DXFile(!this->GetFilename().CheckExtension("dds"));
    }
    if (success) {
        this->SetState(Valid);
    }
    return success;
}

// baseTexture holds its own reference to the same object as texture2D or textureCube, so both
// pointers are released; the surfaces hold references of their own too.
void kD3D9Texture::ReleaseDeviceObjects()
{
    gfx::SafeRelease(this->renderTargetSurface);
    gfx::SafeRelease(this->depthStencilSurface);
    gfx::SafeRelease(this->baseTexture);
    gfx::SafeRelease(this->texture2D);
    gfx::SafeRelease(this->textureCube);
}

void kD3D9Texture::UnloadResource()
{
    k_assert(this->IsLoaded());
    kD3D9Server* gfxServer = this->refGfxServer.Resolve();
    k_assert(gfxServer);
    // A render target still bound to a server slot is unbound first, so the server keeps no
    // pointer to this texture once its surfaces are released.
    if (this->IsRenderTarget()) {
        for (int i = 0; i < kGfxServer2::MaxRenderTargets; i++) {
            if (gfxServer->GetRenderTarget(i) == this) {
                gfxServer->SetRenderTarget(i, nullptr);
            }
        }
    }
    this->ReleaseDeviceObjects();
    // OnLost replaces this state with Lost right afterwards.
    this->SetState(Unloaded);
}

//------------------------------------------------------------------------------
gfx::Result kD3D9Texture::MakeFromImage(const void* data, int size, const char* name, bool genMipMaps, bool cube)
{
    // Dynamic textures go to the default pool with dynamic usage, and all others go to the managed
    // pool. Cube images are always built with FILTER_NONE; 2D images use a box filter only when
    // genMipMaps is set. The device result is returned whether or not creation succeeded.
    gfx::Device* dev = this->refGfxServer->GetD3D9Device();
    k_assert(dev);
    const bool dynamic = 0 != (this->GetUsage() & Dynamic);
    const uint32_t usage = dynamic ? uint32_t(gfx::USAGE_DYNAMIC) : 0u;
    const gfx::Pool pool = dynamic ? gfx::POOL_DEFAULT : gfx::POOL_MANAGED;
    gfx::Result hr;
    if (cube) {
        hr = gfx::CreateCubeTextureFromFileInMemory(dev, data, uint32_t(size), name, gfx::DEFAULT, usage, pool,
                                                    gfx::FILTER_NONE, nullptr, &this->textureCube);
        if (gfx::Succeeded(hr)) {
            this->SetType(TEXTURE_CUBE);
            this->baseTexture = this->textureCube;
        }
    } else {
        hr = gfx::CreateTextureFromFileInMemory(dev, data, uint32_t(size), name, gfx::DEFAULT, usage, pool,
                                                genMipMaps ? gfx::FILTER_BOX : gfx::FILTER_NONE, nullptr,
                                                &this->texture2D);
        if (gfx::Succeeded(hr)) {
            this->SetType(TEXTURE_2D);
            this->baseTexture = this->texture2D;
        }
    }
    // The extra reference makes baseTexture an owner of its own, matched by its release in
    // ReleaseDeviceObjects.
    if (this->baseTexture) {
        this->baseTexture->AddRef();
    }
    return hr;
}

bool kD3D9Texture::LoadD3DXFile(bool genMipMaps)
{
    // Reads the whole named file into memory, asks the image helper whether it holds a 2D or cube
    // texture, and builds it with MakeFromImage; genMipMaps applies only to 2D images. The only
    // value returned is true; failures are reported through kError.
    k_assert(0 == this->baseTexture && 0 == this->texture2D && 0 == this->textureCube);
    k_assert(this->refGfxServer->GetD3D9Device());
    const kString filename = this->GetFilename();
    // The mangled path serves only in messages and as the name given to the image functions; the
    // file itself is opened by the unmangled name.
    const kString mangledPath = this->refFileServer->ManglePath(filename);
    kFile* file = this->refFileServer->NewFileObject();
    if (!file->Open(filename.Get(), "rb")) {
        file->Release();
        kError("kD3D9Texture::LoadD3DXFile(): Failed to open texture file '%s'!", mangledPath.Get());
    }
    // An empty or short file is no image: the image info below says so.
    const int fileSize = file->GetSize();
    std::vector<uint8_t> buffer(size_t(fileSize > 0 ? fileSize : 0));
    // The image functions get the bytes actually read, which can be fewer than the file size.
    const int bytesRead = buffer.empty() ? 0 : file->Read(buffer.data(), fileSize);
    file->Close();
    file->Release();

    gfx::ImageInfo info = {};
    const char* name = mangledPath.Get();
    if (gfx::Failed(gfx::GetImageInfoFromFileInMemory(buffer.data(), uint32_t(bytesRead > 0 ? bytesRead : 0), name,
                                                      info))) {
        kError("kD3D9Texture::LoadD3DXFile(): Failed to obtain image info for file '%s'!", name);
    }
    switch (info.resourceType) {
        case gfx::RTYPE_TEXTURE:
            if (gfx::Failed(this->MakeFromImage(buffer.data(), bytesRead, name, genMipMaps, false))) {
                kError("kD3D9Texture::LoadD3DXFile(): Failed to load 2D texture '%s'!", name);
            }
            break;
        case gfx::RTYPE_CUBETEXTURE:
            if (gfx::Failed(this->MakeFromImage(buffer.data(), bytesRead, name, false, true))) {
                kError("kD3D9Texture::LoadD3DXFile(): Failed to load cube texture '%s'!", name);
            }
            break;
        default:
            kError("kD3D9Texture::LoadD3DXFile(): Unsupported texture type (cube texture?) in file '%s'!", name);
    }
    // Width, height, format and mip count are read back from the texture just created.
    this->QueryD3DTextureAttributes();
    return true;
}

void kD3D9Texture::QueryD3DTextureAttributes()
{
    // Copies the level-0 description into the resource fields. The stored format is kept when
    // FormatFromDevice gives NOFORMAT, for example for P8, so a format set before loading
    // survives. Depth is always 1, and the mip count comes from baseTexture, so the type and
    // pointers must already be set by MakeFromImage or CreateEmptyTexture.
    k_assert(this->GetType() != TEXTURE_NOTYPE);
    if (TEXTURE_2D == this->GetType() || TEXTURE_CUBE == this->GetType()) {
        k_assert(this->baseTexture);
        gfx::SurfaceDesc desc = {};
        const gfx::Result hr = (TEXTURE_2D == this->GetType()) ? this->texture2D->GetLevelDesc(0, desc)
                                                                : this->textureCube->GetLevelDesc(0, desc);
        kDxTrace(hr, "GetLevelDesc() failed");
        const Format format = FormatFromDevice(desc.format);
        if (NOFORMAT != format) {
            this->SetFormat(format);
        }
        this->SetWidth(ushort(desc.width));
        this->SetHeight(ushort(desc.height));
        this->SetDepth(1);
        this->SetNumMipLevels(ushort(this->baseTexture->GetLevelCount()));
    } else {
        kError("3D textures not implemented yet.\n");
    }
}

bool kD3D9Texture::CreateEmptyTexture()
{
    // Width, height, type and format must be set beforehand, and no device texture may exist yet.
    // Only one level is created, with no mip chain, in the pool chosen by the Dynamic flag as in
    // MakeFromImage. Cube textures must be square, since only the width is passed as the edge
    // length.
    k_assert(this->GetWidth() > 0);
    k_assert(this->GetHeight() > 0);
    k_assert(this->GetType() != TEXTURE_NOTYPE);
    k_assert(this->GetFormat() != NOFORMAT);
    k_assert(0 == this->baseTexture && 0 == this->texture2D && 0 == this->textureCube);
    gfx::Device* dev = this->refGfxServer->GetD3D9Device();
    k_assert(dev);
    const gfx::Format format = ToDevice(this->GetFormat());
    const bool dynamic = 0 != (this->GetUsage() & Dynamic);
    const uint32_t usage = dynamic ? uint32_t(gfx::USAGE_DYNAMIC) : 0u;
    const gfx::Pool pool = dynamic ? gfx::POOL_DEFAULT : gfx::POOL_MANAGED;
    if (TEXTURE_2D == this->GetType()) {
        gfx::Result hr = dev->CreateTexture(this->GetWidth(), this->GetHeight(), 1, usage, format, pool,
                                            &this->texture2D);
        if (gfx::Failed(hr)) {
            kError("kD3D9Texture::CreateEmptyTexture(): Failed to create 2D texture!\n");
        }
        this->baseTexture = this->texture2D;
    } else if (TEXTURE_CUBE == this->GetType()) {
        k_assert(this->GetWidth() == this->GetHeight());
        gfx::Result hr = dev->CreateCubeTexture(this->GetWidth(), 1, usage, format, pool, &this->textureCube);
        if (gfx::Failed(hr)) {
            kError("kD3D9Texture::CreateEmptyTexture(): Failed to create cube texture!\n");
        }
        this->baseTexture = this->textureCube;
    } else {
        kError("kD3D9Texture::CreateEmptyTexture(): Unsupported texture type (cube texture?!\n");
    }
    // Adds baseTexture's own reference, then reads the attributes back so the format and mip count
    // match the device texture.
    this->baseTexture->AddRef();
    this->QueryD3DTextureAttributes();
    return true;
}

bool kD3D9Texture::ReadCompoundFile(int offset, int length, void* buffer)
{
    k_assert(this->compoundFile);
    // Succeeds only when length is positive, the seek works and exactly length bytes are read;
    // otherwise it prints the counts and returns false. For example, offset 1024 and length 4096
    // with 4000 bytes read prints 4000 of 4096 and fails.
    int bytesRead = 0;
    if (length > 0 && this->compoundFile->Seek(offset, kFile::START)) {
        bytesRead = this->compoundFile->Read(buffer, length);
    }
    if (bytesRead != length || length <= 0) {
        kPrintf("kD3D9Texture: texture '%s': its compound file holds %d of the %d bytes at byte %d\n",
                this->GetName(), bytesRead, length, offset);
        return false;
    }
    return true;
}

bool kD3D9Texture::CreateFromRawCompoundFile()
{
    // Raw pixels are copied straight into level 0 of a new empty texture, so the data must be
    // tightly packed rows; the assert checks that the device pitch equals width times bytes per
    // pixel. For example, 256 by 256 at 4 bytes needs pitch 1024 and 262144 bytes.
    if (!this->CreateEmptyTexture()) {
        return false;
    }
    LockInfo lockInfo = {};
    if (!this->Lock(LockWriteOnly, 0, lockInfo)) {
        return false;
    }
    k_assert(lockInfo.surfPitch == (this->GetWidth() * this->GetBytesPerPixel()));
    k_assert(this->compoundFile);
    const int bytesToRead = this->GetWidth() * this->GetHeight() * this->GetBytesPerPixel();
    const bool read = this->ReadCompoundFile(this->compoundFilePos, bytesToRead, lockInfo.surfPointer);
    // Unlock runs before the read result is checked, so a failed read never leaves level 0 locked;
    // the texture is then released so nothing half-filled stays behind.
    this->Unlock(0);
    if (!read) {
        this->ReleaseDeviceObjects();
        return false;
    }
    return true;
}

bool kD3D9Texture::LoadFromDDSCompoundFile()
{
    k_assert(this->compoundFile);
    k_assert(this->refGfxServer->GetD3D9Device());
    // The compoundFileDataSize bytes at compoundFilePos are read into memory and always built as a
    // 2D texture without generated mipmaps, with the texture name as the image name.
    std::vector<uint8_t> buffer(size_t(this->compoundFileDataSize > 0 ? this->compoundFileDataSize : 0));
    if (!this->ReadCompoundFile(this->compoundFilePos, this->compoundFileDataSize, buffer.data())) {
        return false;
    }
    if (gfx::Failed(this->MakeFromImage(buffer.data(), this->compoundFileDataSize, this->GetName(), false, false))) {
        kError("kD3D9Texture::LoadFromDDSCompoundFile(): Failed to load 2D texture!\n");
    }
    this->QueryD3DTextureAttributes();
    return true;
}

bool kD3D9Texture::Load(kFile* file, int offset, int length)
{
    // Loads from length bytes at offset in a file the caller has already opened, and does nothing
    // when already loaded. Unlike the other loaders it reports each failure with kPrintf, returns
    // false and sets Valid itself. A length of 0 reads nothing and fails.
    if (this->IsLoaded()) {
        return true;
    }
    k_assert(file);
    std::vector<uint8_t> buffer(size_t(length > 0 ? length : 0));
    const int bytesRead = (length > 0 && file->Seek(offset, kFile::START)) ? file->Read(buffer.data(), length) : 0;
    if (bytesRead != length || length <= 0) {
        kPrintf("kD3D9Texture: texture '%s': its file holds %d of the %d bytes at byte %d\n", this->GetName(),
                bytesRead, length, offset);
        return false;
    }
    gfx::ImageInfo info = {};
    const char* name = this->GetName();
    if (gfx::Failed(gfx::GetImageInfoFromFileInMemory(buffer.data(), uint32_t(length), name, info)) ||
        (info.resourceType != gfx::RTYPE_TEXTURE && info.resourceType != gfx::RTYPE_CUBETEXTURE)) {
        kPrintf("kD3D9Texture: texture '%s': no image at byte %d of its file\n", name, offset);
        return false;
    }
    const bool cube = gfx::RTYPE_CUBETEXTURE == info.resourceType;
    // Only non-DDS images get a generated mip chain; DDS data keeps its own levels.
    const bool dds = gfx::IsDds(buffer.data(), buffer.size());
    if (gfx::Failed(this->MakeFromImage(buffer.data(), length, name, !dds, cube))) {
        kPrintf("kD3D9Texture: texture '%s': the image at byte %d of its file cannot be loaded\n", name, offset);
        return false;
    }
    this->QueryD3DTextureAttributes();
    this->SetState(Valid);
    return true;
}

bool kD3D9Texture::CreateRenderTarget()
{
    // The color and depth parts are independent. The Color flag creates a one-level render-target
    // texture in the default pool and keeps its level-0 surface, and the Depth flag creates a
    // separate D24X8 depth-stencil surface of the same size. Each format is first checked against
    // the adapter's current display format.
    k_assert(this->GetWidth() > 0);
    k_assert(this->GetHeight() > 0);
    k_assert(0 == this->texture2D);
    k_assert(0 == this->depthStencilSurface);
    k_assert(this->IsRenderTarget());
    kD3D9Server* gfxServer = this->refGfxServer.Get();
    gfx::Driver* d3d9 = gfxServer->GetD3D9();
    gfx::Device* d3d9Dev = gfxServer->GetD3D9Device();
    k_assert(d3d9);
    k_assert(d3d9Dev);
    gfx::DisplayMode mode = {};
    gfx::Result hr = d3d9->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, mode);
    kDxTrace(hr, "GetDisplayMode() failed");
    if (this->GetUsage() & RenderTargetColor) {
        // Only these formats are accepted for color targets; unknown, P8 and DXT formats are not.
        switch (this->GetFormat()) {
            case X8R8G8B8:
            case A8R8G8B8:
            case R5G6B5:
            case A1R5G5B5:
            case A4R4G4B4:
            case G16R16:
            case R16F:
            case G16R16F:
            case A16B16G16R16F:
            case R32F:
            case G32R32F:
            case A32B32G32R32F:
                break;
            default:
                kError("kD3D9Texture: invalid render target pixel format!\n");
        }
        const gfx::Format format = ToDevice(this->GetFormat());
        hr = d3d9->CheckDeviceFormat(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, mode.format, gfx::USAGE_RENDERTARGET,
                                     gfx::RTYPE_SURFACE, format);
        if (gfx::Failed(hr)) {
            kError("kD3D9Texture: Could not create render target surface!\n");
        }
        hr = d3d9Dev->CreateTexture(this->GetWidth(), this->GetHeight(), 1, gfx::USAGE_RENDERTARGET, format,
                                    gfx::POOL_DEFAULT, &this->texture2D);
        kDxTrace(hr, "CreateTexture() failed in kD3D9Texture::CreateRenderTarget()");
        k_assert(this->texture2D);
        this->baseTexture = this->texture2D;
        this->baseTexture->AddRef();
        // GetSurfaceLevel hands back a referenced surface, kept in renderTargetSurface and
        // released in ReleaseDeviceObjects.
        hr = this->texture2D->GetSurfaceLevel(0, &this->renderTargetSurface);
        kDxTrace(hr, "GetSurfaceLevel() failed");
    }
    if (this->GetUsage() & RenderTargetDepth) {
        hr = d3d9->CheckDeviceFormat(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, mode.format, gfx::USAGE_DEPTHSTENCIL,
                                     gfx::RTYPE_SURFACE, gfx::FMT_D24X8);
        if (gfx::Failed(hr)) {
            kError("kD3D9Texture: Could not create render target surface!\n");
        }
        hr = d3d9Dev->CreateDepthStencilSurface(this->GetWidth(), this->GetHeight(), gfx::FMT_D24X8,
                                                gfx::MULTISAMPLE_NONE, 0, true, &this->depthStencilSurface);
        kDxTrace(hr, "CreateDepthStencilSurface() failed");
        k_assert(this->depthStencilSurface);
    }
    return true;
}

//------------------------------------------------------------------------------
void kD3D9Texture::OnLost()
{
    // Only what lives with the device goes; an unloaded texture has nothing.
    if ((this->GetUsage() & DeviceBoundUsage) && this->IsLoaded()) {
        // UnloadResource leaves the state Unloaded; Lost replaces it so that OnRestored knows
        // which textures to rebuild.
        this->UnloadResource();
        this->SetState(Lost);
    }
}

void kD3D9Texture::OnRestored()
{
    // Only device-bound textures that OnLost marked Lost are rebuilt; the state is reset first
    // because LoadResource asserts the texture is not loaded.
    if ((this->GetUsage() & DeviceBoundUsage) && Lost == this->GetState()) {
        this->SetState(Unloaded);
        // A load that fails leaves the texture unloaded rather than valid
        // without a device texture.
        if (this->LoadResource()) {
            // LoadResource already sets the state on each path; here it is set again, choosing
            // Empty from the CreateEmpty flag alone.
            this->SetState((this->GetUsage() & CreateEmpty) ? Empty : Valid);
        }
    }
}

//------------------------------------------------------------------------------
int kD3D9Texture::GetByteSize() const
{
    if (this->IsUnloaded()) {
        return 0;
    }
    // Estimates memory from the stored attributes, not from the device: a cube counts six faces, a
    // 3D texture its depth.
    int pixels = this->GetWidth() * this->GetHeight();
    if (TEXTURE_3D == this->GetType()) {
        pixels *= this->GetDepth();
    } else if (TEXTURE_CUBE == this->GetType()) {
        pixels *= 6;
    }
    // Any mip chain adds about a third for 2D and cube textures (1/4 + 1/16 + ...) and about a
    // seventh for volumes (1/8 + 1/64 + ...), whatever the actual level count. For example, a 256
    // by 256 2D texture gives 65536 + 21845 = 87381 pixels.
    if (this->GetNumMipLevels() > 1) {
        const bool flat = TEXTURE_2D == this->GetType() || TEXTURE_CUBE == this->GetType();
        pixels += flat ? pixels / 3 : pixels / 7;
    }
    // DXT1 stores 4 bits and DXT2 to DXT5 8 bits per pixel; unlisted formats such as NOFORMAT give
    // 0. For example, 87381 pixels in A8R8G8B8 give 349524 bytes.
    switch (this->GetFormat()) {
        case R5G6B5:
        case A1R5G5B5:
        case A4R4G4B4:
        case R16F:
            return pixels * 2;
        case P8:
        case DXT2:
        case DXT3:
        case DXT4:
        case DXT5:
            return pixels;
        case DXT1:
            return pixels / 2;
        case A16B16G16R16F:
        case G32R32F:
            return pixels * 8;
        case A32B32G32R32F:
            return pixels * 16;
        case X8R8G8B8:
        case A8R8G8B8:
        case G16R16:
        case G16R16F:
        case R32F:
            return pixels * 4;
        default:
            return 0;
    }
}

//------------------------------------------------------------------------------
bool kD3D9Texture::Lock(LockType lockType, int mipLevel, LockInfo& lockInfo)
{
    // Locks a whole mip level of a 2D texture with the flags from LockFlags and hands back the
    // pointer and row pitch; each successful Lock needs an Unlock with the same level.
    k_assert(this->GetType() == TEXTURE_2D);
    k_assert(this->texture2D);
    gfx::LockedRect rect = {};
    if (gfx::Failed(this->texture2D->LockRect(uint32_t(mipLevel), rect, nullptr, LockFlags(lockType, false)))) {
        return false;
    }
    lockInfo.surfPointer = rect.bits;
    lockInfo.surfPitch = rect.pitch;
    return true;
}

void kD3D9Texture::Unlock(int mipLevel)
{
    k_assert(this->GetType() == TEXTURE_2D);
    k_assert(this->texture2D);
    // A failed unlock is only traced; nothing is returned.
    kDxTrace(this->texture2D->UnlockRect(uint32_t(mipLevel)), "UnlockRect() on 2d texture failed");
}

bool kD3D9Texture::LockCubeFace(LockType lockType, CubeFace face, int mipLevel, LockInfo& lockInfo)
{
    // Works like Lock for one face of a cube texture; each successful call needs UnlockCubeFace
    // with the same face and level.
    k_assert(this->GetType() == TEXTURE_CUBE);
    k_assert(this->textureCube);
    gfx::LockedRect rect = {};
    if (gfx::Failed(this->textureCube->LockRect(gfx::CubeMapFace(face), uint32_t(mipLevel), rect, nullptr,
                                                LockFlags(lockType, true)))) {
        return false;
    }
    lockInfo.surfPointer = rect.bits;
    lockInfo.surfPitch = rect.pitch;
    return true;
}

void kD3D9Texture::UnlockCubeFace(CubeFace face, int mipLevel)
{
    k_assert(this->GetType() == TEXTURE_CUBE);
    k_assert(this->textureCube);
    kDxTrace(this->textureCube->UnlockRect(gfx::CubeMapFace(face), uint32_t(mipLevel)),
             "UnlockRect() on cube surface failed");
}
