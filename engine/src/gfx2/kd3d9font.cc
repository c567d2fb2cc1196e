/*
 * Implements a font resource drawn through the Direct3D 9 device. LoadResource can first register
 * a font file's bytes with the system, then creates a device font sized by the server's font scale
 * and held to its minimum height. UnloadResource releases the font, detaches it from the server
 * and unregisters the file. registeredFile links these two steps, so the file registered at load
 * is the one removed at unload. OnLost and OnRestored pass device loss and reset on to the font
 * and track its state.
 */
#include "gfx2/kd3d9font.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kdxtrace.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/gfx/font/gfxfont.h"

#include <vector>

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kD3D9Font");
    cl->SetInstanceSize(sizeof(kD3D9Font));
    ks->AddClass("kfont2", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kD3D9Font);
}

// An unknown weight gives the system's don't-care value.
uint32_t WindowsWeight(kFontDesc::Weight weight)
{
    switch (weight) {
        case kFontDesc::WeightThin:
            return gfx::FW_THIN;
        case kFontDesc::WeightLight:
            return gfx::FW_LIGHT;
        case kFontDesc::WeightNormal:
            return gfx::FW_NORMAL;
        case kFontDesc::WeightBold:
            return gfx::FW_BOLD;
        case kFontDesc::WeightExtraBold:
            return gfx::FW_EXTRABOLD;
        default:
            return gfx::FW_DONTCARE;
    }
}

} // namespace

const kClassModule kD3D9Font::Module = { "kd3d9font", InitClass, NewObject };

// The graphics server is found by its path in the object tree.
kD3D9Font::kD3D9Font() :
    refGfxServer("/sys/servers/gfx"),
    d3dFont(nullptr)
{
}

kD3D9Font::~kD3D9Font()
{
    if (this->IsLoaded()) {
        this->Unload();
    }
}

int kD3D9Font::RegisterFontFile(const kString& mangledPath)
{
    kFile* file = this->refFileServer->NewFileObject();
    std::vector<uint8_t> bytes;
    if (file->Open(mangledPath.Get(), "rb")) {
        const int size = file->GetSize();
        // A zero or negative size leaves the buffer empty; afterwards it is trimmed to the bytes
        // actually read, and a failed open also leaves it empty.
        bytes.resize(size_t(size > 0 ? size : 0));
        const int bytesRead = bytes.empty() ? 0 : file->Read(bytes.data(), size);
        bytes.resize(size_t(bytesRead > 0 ? bytesRead : 0));
        file->Close();
    }
    file->Release();
    if (bytes.empty()) {
        kPrintf("kD3D9Font: font file '%s' cannot be read\n", mangledPath.Get());
        return 0;
    }
    // The mangled path names the registration so that UnregisterFontFile can remove it with the
    // same string.
    const int numFonts = int(gfx::AddFontMemResource(mangledPath.Get(), bytes.data(), bytes.size()));
    if (numFonts < 1) {
        kPrintf("kD3D9Font: font file '%s' holds no font\n", mangledPath.Get());
    }
    return numFonts;
}

bool kD3D9Font::LoadResource()
{
    k_assert(Unloaded == this->GetState());
    k_assert(0 == this->d3dFont);
    const kFontDesc& desc = this->GetFontDesc();
    if (desc.GetFilename()) {
        const kString mangledPath = this->refFileServer->ManglePath(desc.GetFilename());
        const int numFonts = this->RegisterFontFile(mangledPath);
        k_assert(numFonts > 0);
        // Recorded so that unloading removes this same registration.
        this->registeredFile = mangledPath;
    }
    kD3D9Server* gfxServer = this->refGfxServer.Get();
    // For example, scale 1.5 and height 12 give 18, and a result below the server's minimum is
    // raised to that minimum.
    int height = int(gfxServer->GetFontScale() * float(desc.GetHeight()));
    if (height < gfxServer->GetFontMinHeight()) {
        height = gfxServer->GetFontMinHeight();
    }
    const uint32_t quality = desc.GetAntiAliased() ? gfx::ANTIALIASED_QUALITY : gfx::NONANTIALIASED_QUALITY;
    const gfx::Result hr = gfx::CreateFont(gfxServer->GetD3D9Device(), height, 0, WindowsWeight(desc.GetWeight()), 0,
                                           desc.GetItalic(), gfx::DEFAULT_CHARSET, gfx::OUT_DEFAULT_PRECIS, quality,
                                           gfx::DEFAULT_PITCH | gfx::FF_DONTCARE, desc.GetTypeFace(), &this->d3dFont);
    kDxTrace(hr, "D3DXCreateFont() failed!");
    if (!this->d3dFont) {
        // The caller decides: the server's default font is fatal with its
        // own message, a widget's font draws nothing.
        this->UnregisterFontFile();
        return false;
    }
    this->SetState(Valid);
    return true;
}

void kD3D9Font::UnloadResource()
{
    k_assert(Unloaded != this->GetState());
    k_assert(this->d3dFont);
    kD3D9Server* gfxServer = this->refGfxServer.Resolve();
    // The server must not keep pointing at a font that is about to be released.
    if (gfxServer && gfxServer->GetFont() == this) {
        gfxServer->SetFont(nullptr);
    }
    this->d3dFont->Release();
    this->d3dFont = nullptr;
    this->UnregisterFontFile();
    this->SetState(Unloaded);
}

void kD3D9Font::UnregisterFontFile()
{
    if (!this->registeredFile.IsEmpty()) {
        const int res = gfx::RemoveFontMemResource(this->registeredFile.Get()) ? 1 : 0;
        k_assert(0 != res);
        this->registeredFile.Delete();
    }
}

void kD3D9Font::OnLost()
{
    // A font that was never created has nothing to lose or restore.
    if (!this->d3dFont) {
        return;
    }
    k_assert(Lost != this->GetState());
    kDxTrace(this->d3dFont->OnLostDevice(), "OnLostDevice() failed on font");
    this->SetState(Lost);
}

void kD3D9Font::OnRestored()
{
    if (!this->d3dFont) {
        return;
    }
    k_assert(Lost == this->GetState());
    kDxTrace(this->d3dFont->OnResetDevice(), "OnResetDevice() failed on font");
    this->SetState(Valid);
}
