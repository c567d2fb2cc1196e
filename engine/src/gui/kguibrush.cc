/*
 * Resolves a brush name to a skin's GUI resource lazily and caches it; GetGuiResource reloads
 * whenever the cache is stale. The cache holds the resource, a reference to the skin that owns it,
 * and that skin's brush generation at lookup time. The current skin is searched before the other
 * one.
 */
#include "gui/kguibrush.h"
#include "gui/kguiresource.h"
#include "gui/kguiserver.h"
#include "gui/kguiskin.h"

kGuiBrush::kGuiBrush() :
    guiResource(nullptr),
    skinGeneration(0)
{
}

void kGuiBrush::SetName(const char* n)
{
    this->name = n;
    // Dropping the cache makes the next GetGuiResource look up the new name.
    this->Unload();
}

void kGuiBrush::Unload()
{
    this->guiResource = nullptr;
    this->refSkin.Invalidate();
}

bool kGuiBrush::IsResolved() const
{
    // The cache is stale when the skin is gone or its brush generation has moved since Load, e.g.
    // a stored 3 against a skin now at 4.
    return this->guiResource && this->refSkin.IsValid()
        && this->refSkin->GetBrushGeneration() == this->skinGeneration;
}

bool kGuiBrush::Load()
{
    if (this->name.IsEmpty()) {
        return false;
    }
    this->Unload();
    kGuiServer* gui = kGuiServer::Instance();
    // The current skin first, then the other one, searched directly: going
    // through ToggleSystemGui would swap root windows and the cursor.
    kGuiSkin* const skins[] = { gui->GetSkin(), gui->GetOtherSkin() };
    for (kGuiSkin* skin : skins) {
        kGuiResource* rsrc = skin ? skin->FindBrush(this->name.Get()) : nullptr;
        if (rsrc) {
            this->refSkin = skin;
            this->guiResource = rsrc;
            this->skinGeneration = skin->GetBrushGeneration();
            return true;
        }
    }
    kError("kGuiBrush: could not resolve brush '%s'!", this->name.Get());
}

kGuiResource* kGuiBrush::GetGuiResource()
{
    if (!this->IsResolved()) {
        this->Load();
    }
    if (this->guiResource) {
        // The resource is touched on every fetch, not just when it is loaded.
        this->guiResource->Touch();
    }
    return this->guiResource;
}
