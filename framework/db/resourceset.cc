/*
 * ResourceSet maps entry names to lists of resource names split from text. GetRandomResource picks
 * one name from the list of the first matching entry.
 */
#include "db/resourceset.h"

TOLL_IMPLEMENT_RTTI(Db::ResourceSet, Foundation::RefCounted)

namespace Db
{

//------------------------------------------------------------------------------
ResourceSet::ResourceSet() :
    entries(16, 16)
{
}

//------------------------------------------------------------------------------
ResourceSet::~ResourceSet()
{
}

//------------------------------------------------------------------------------
void
ResourceSet::AddEntry(const kString& name, const kString& resourceText)
{
    Entry entry;
    entry.name = name;
    // Tokenize returns the token count; when it is zero, as for blank text, no empty entry is
    // stored.
    if (resourceText.Tokenize(" ;\t\n", entry.resources) > 0) {
        this->entries.Append(entry);
    }
}

//------------------------------------------------------------------------------
const char*
ResourceSet::GetRandomResource(const char* name) const
{
    k_assert(name);
    for (int i = 0; i < this->entries.Size(); i++) {
        const Entry& entry = this->entries[i];
        if (entry.name == name) {
            const int num = entry.resources.Size();
            // A single resource skips the generator; with three resources, kRand() % 3 gives 0, 1
            // or 2.
            const int index = (1 == num) ? 0 : (kRand() % num);
            return entry.resources[index].Get();
        }
    }
    return nullptr;
}

} // namespace Db
