#ifndef K_RESOURCEBUNDLE_H
#define K_RESOURCEBUNDLE_H
//------------------------------------------------------------------------------
/**
    @class kResourceBundle
    One file (magic KRB0) that carries meshes, textures and animations.
    Its index lists, per resource, a type code (MESH, TXTR, MANI), a
    resource id of up to 32 characters and the byte range of the data in
    the same file. Loading the bundle finds or makes each resource under its
    id, has those that are still unloaded load from their byte range
    (kResource::Load(file, offset, length)) and keeps one reference to
    each; unloading gives the references back.

    Entries of another type, entries whose range or id does not fit the
    file, and resources that fail to load are skipped with a warning; the
    bundle still loads. A file that cannot be opened leaves the bundle
    valid and empty, so it is not tried again until it is unloaded.
*/
#include "resource/kresource.h"
#include "kernel/kautoref.h"
#include "kernel/kref.h"
#include "util/karray.h"

class kAnimationServer;

class kResourceBundle : public kResource
{
public:
    /// Type codes of the entries.
    static const kFourCC MagicTag;
    static const kFourCC AnimationTag;
    static const kFourCC MeshTag;
    static const kFourCC TextureTag;
    /// Longest resource id of an entry.
    static const int MaxIdLength = 32;

    kResourceBundle();
    ~kResourceBundle() override;

    /// The class module of kresourcebundle.
    static const kClassModule Module;

protected:
    bool LoadResource() override;
    void UnloadResource() override;

private:
    struct Entry;

    /// Reads the index from an open file, loading every entry.
    void LoadEntries(kFile* indexFile, kFile* dataFile);
    /// Finds or makes one entry's resource and loads it; true when the
    /// bundle holds it.
    bool LoadEntry(const Entry& entry, kFile* dataFile);

    kAutoRef<kAnimationServer> refAnimServer;
    kArray<kRef<kResource>> resources;
};

#endif
