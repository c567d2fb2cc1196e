#ifndef TOLL_DB_RESOURCESET_H
#define TOLL_DB_RESOURCESET_H
//------------------------------------------------------------------------------
/**
    @class Db::ResourceSet
    A named set of entries, each mapping a name (a state, a slot) to a list
    of resource names; a lookup picks one of them at random, so an entity
    can vary its looks or sounds. Sets are read from the resource table by
    Db::Server::OpenResourceSets.
*/
#include "foundation/refcounted.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Db
{

class ResourceSet : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    ResourceSet();
    virtual ~ResourceSet();

    void SetId(const kString& setId);
    const kString& GetId() const;

    /// Adds an entry whose resources are the names in the text, separated
    /// by blanks, ";", tabs or line breaks; a text without any adds nothing.
    void AddEntry(const kString& name, const kString& resourceText);
    int GetNumEntries() const;

    /// One resource of the first entry of that name, drawn at random from
    /// the engine's generator when there are several; null when there is no
    /// such entry.
    const char* GetRandomResource(const char* name) const;

private:
    struct Entry
    {
        kString name;
        kArray<kString> resources;
    };

    kString id;
    kArray<Entry> entries;
};

//------------------------------------------------------------------------------
inline void
ResourceSet::SetId(const kString& setId)
{
    this->id = setId;
}

inline const kString&
ResourceSet::GetId() const
{
    return this->id;
}

inline int
ResourceSet::GetNumEntries() const
{
    return this->entries.Size();
}

} // namespace Db

#endif
