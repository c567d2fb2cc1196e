/*
 * Holds a GUI skin: a table of named brushes, each a texture region kept as a kGuiResource record,
 * plus named sounds, default colours and font names. BeginBrushes discards the old table and
 * increments brushGeneration. AddBrush and AddDynamicBrush then append records that FindBrush
 * looks up by exact name. EndFrame, called after each GUI render pass, unloads brushes that were
 * not touched during that frame. Sounds are configured when added but loaded only on the first
 * GetSound.
 */
#include "gui/kguiskin.h"
#include "gui/kguiresource.h"
#include "audio3/kaudioserver3.h"
#include "audio3/ksound3.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

// Registers the class under "kroot" and adds its script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSkin");
    cl->SetInstanceSize(sizeof(kGuiSkin));
    ks->AddClass("kroot", cl);
    kGuiSkin::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSkin);
}

// Used as both the initial size and the growth step of the brush array.
const int BrushTableGrow = 256;

// How a skin's sounds are set up.
const int SoundTracks = 5;
const int SoundPriority = 10;
const float SoundMinDist = 500.0f;
const float SoundMaxDist = 5000.0f;

} // namespace

const kClassModule kGuiSkin::Module = { "kguiskin", InitClass, NewObject };

kGuiSkin::kGuiSkin() :
    brushes(BrushTableGrow, BrushTableGrow),
    brushGeneration(0),
    activeWindowColor(1.0f, 1.0f, 1.0f, 1.0f),
    inactiveWindowColor(0.8f, 0.8f, 0.8f, 1.0f),
    titleTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    buttonTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    labelTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    entryTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    textColor(0.0f, 0.0f, 0.0f, 1.0f),
    menuTextColor(0.0f, 0.0f, 0.0f, 1.0f),
    windowFont("GuiDefault"),
    buttonFont("GuiSmall"),
    labelFont("GuiSmall")
{
}

kGuiSkin::~kGuiSkin()
{
    // Sounds are released before the brush records are deleted.
    for (int i = 0; i < this->sounds.Size(); i++) {
        if (this->sounds[i].IsValid()) {
            this->sounds[i]->Release();
        }
    }
    this->DeleteBrushes();
}

//------------------------------------------------------------------------------
void kGuiSkin::DeleteBrushes()
{
    // Deletes every record, empties the table and counts the clearing in brushGeneration; the
    // destructor counts too.
    for (int i = 0; i < this->brushes.Size(); i++) {
        kDelete(this->brushes[i]);
    }
    this->brushes.Clear();
    this->brushGeneration++;
}

void kGuiSkin::BeginBrushes()
{
    this->DeleteBrushes();
}

void kGuiSkin::EndBrushes()
{
}

kGuiResource* kGuiSkin::NewBrushRecord(const char* name)
{
    k_assert(name);
    // Duplicate names fail the assertion, because FindBrush would only ever return the first.
    k_assert2(!this->FindBrush(name), name);
    kGuiResource* rsrc = kNew(kGuiResource);
    rsrc->SetName(name);
    this->brushes.Append(rsrc);
    return rsrc;
}

void kGuiSkin::AddBrush(const char* name, const char* texture, const vector2& pos,
                        const vector2& size, const vector4& color)
{
    k_assert(name);
    k_assert(texture);
    kGuiResource* rsrc = this->NewBrushRecord(name);
    // The texture name is prefix + texture + postfix: "gui/", "btn" and ".dds" give "gui/btn.dds".
    // Changing the prefix later does not alter brushes already added.
    kString texName = this->texPrefix;
    texName.Append(texture);
    texName.Append(this->texPostfix);
    rsrc->SetTextureName(texName.Get());
    // The pixel rectangle runs from pos to pos + size: pos (16,32) with size (8,8) gives
    // (16,32)-(24,40).
    rsrc->SetPixelRect(rectangle(pos, pos + size));
    rsrc->SetColor(color);
}

void kGuiSkin::AddDynamicBrush(const char* name, int width, int height)
{
    k_assert(name != 0);
    kGuiResource* rsrc = this->NewBrushRecord(name);
    rsrc->SetDynamic(true);
    // Dynamic brushes have no texture name and a rectangle anchored at the origin.
    rsrc->SetPixelRect(rectangle(0.0f, 0.0f, float(width), float(height)));
}

kGuiResource* kGuiSkin::FindBrush(const char* name) const
{
    // Linear search with exact name comparison; returns nullptr if no brush matches.
    for (int i = 0; i < this->brushes.Size(); i++) {
        if (this->brushes[i]->GetName() == name) {
            return this->brushes[i];
        }
    }
    return nullptr;
}

void kGuiSkin::EndFrame()
{
    for (int i = 0; i < this->brushes.Size(); i++) {
        kGuiResource* rsrc = this->brushes[i];
        // A brush drawn every frame stays loaded; one skipped for a frame is unloaded. Clearing
        // the touched flags afterwards starts the next frame's count.
        if (rsrc->IsValid() && !rsrc->IsTouched()) {
            rsrc->Unload();
        }
        rsrc->ClearTouched();
    }
}

//------------------------------------------------------------------------------
void kGuiSkin::AddSound(const char* name, const char* file)
{
    k_assert(name && file);
    kSound3* sound = kAudioServer3::Instance()->NewSound();
    k_assert(0 != sound);
    sound->SetStreaming(false);
    sound->SetLooping(false);
    sound->SetAmbient(true);
    sound->SetVolume(1.0f);
    sound->SetNumTracks(SoundTracks);
    sound->SetPriority(SoundPriority);
    sound->SetMinDist(SoundMinDist);
    sound->SetMaxDist(SoundMaxDist);
    sound->SetFilename(file);
    // Names and sounds are parallel arrays sharing one index. Duplicate names are not checked, and
    // FindSoundIndex returns the first match.
    this->soundNames.Append(kString(name));
    this->sounds.Append(kRef<kSound3>(sound));
}

int kGuiSkin::FindSoundIndex(const char* name) const
{
    for (int i = 0; i < this->soundNames.Size(); i++) {
        if (this->soundNames[i] == name) {
            return i;
        }
    }
    return -1;
}

bool kGuiSkin::HasSound(const char* name) const
{
    return this->FindSoundIndex(name) >= 0;
}

kSound3* kGuiSkin::GetSound(const char* name)
{
    const int index = this->FindSoundIndex(name);
    if (index < 0) {
        return nullptr;
    }
    k_assert(this->sounds[index].IsValid());
    kSound3* sound = this->sounds[index].Get();
    // A failed load is reported through kError, but the sound is still returned.
    if (!sound->IsLoaded() && !sound->Load()) {
        kError("kGuiSkin::GetSound(): could not load sound file '%s'!",
               sound->GetFilename().Get());
    }
    return sound;
}

void kGuiSkin::SetSoundVolume(const char* name, float volume)
{
    kSound3* sound = this->GetSound(name);
    if (sound) {
        sound->SetVolume(volume);
    }
}

float kGuiSkin::GetSoundVolume(const char* name)
{
    // An unknown name gives 0. Asking for the volume of a known name loads the sound if needed.
    kSound3* sound = this->GetSound(name);
    return sound ? sound->GetVolume() : 0.0f;
}

//------------------------------------------------------------------------------
void kGuiSkin::SetTexturePrefix(const char* s)
{
    this->texPrefix = s;
}

void kGuiSkin::SetTexturePostfix(const char* s)
{
    this->texPostfix = s;
}

void kGuiSkin::SetWindowFont(const char* name)
{
    k_assert(name);
    this->windowFont = name;
}

void kGuiSkin::SetButtonFont(const char* name)
{
    k_assert(name);
    this->buttonFont = name;
}

void kGuiSkin::SetLabelFont(const char* name)
{
    k_assert(name);
    this->labelFont = name;
}
