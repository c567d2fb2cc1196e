#ifndef K_GUIBRUSH_H
#define K_GUIBRUSH_H
//------------------------------------------------------------------------------
/**
    @class kGuiBrush
    How a widget names a look: a brush name that resolves, the first time it
    is drawn or measured, to the record of that name in the current skin or
    else in the other skin (the system skin, or the application's skin while
    the system GUI is shown). A name found in neither is a fatal error.

    The brush keeps the record until it is renamed. It resolves again when
    the skin it was found in has died or has emptied its brush table since.
*/
#include "kernel/kref.h"
#include "util/kstring.h"

class kGuiResource;
class kGuiSkin;

class kGuiBrush
{
public:
    kGuiBrush();
    kGuiBrush(const kGuiBrush&) = delete;
    kGuiBrush& operator=(const kGuiBrush&) = delete;

    /// Stores the name and forgets the resolved record.
    void SetName(const char* name);
    /// The name, or null when it is empty.
    const char* GetName() const;
    bool HasName() const;
    /// Resolves the brush; false for an empty name. Fatal when no skin
    /// holds the name.
    bool Load();
    /// Forgets the record and the skin.
    void Unload();
    /// The record, resolved when needed and marked used in this frame.
    kGuiResource* GetGuiResource();

private:
    /// True while the resolved record is still the skin's.
    bool IsResolved() const;

    kString name;
    kRef<kGuiSkin> refSkin;
    kGuiResource* guiResource;
    /// The skin's brush generation when the record was found.
    int skinGeneration;
};

//------------------------------------------------------------------------------
inline const char* kGuiBrush::GetName() const
{
    return this->name.IsEmpty() ? nullptr : this->name.Get();
}

inline bool kGuiBrush::HasName() const
{
    return !this->name.IsEmpty();
}

#endif
