/*
 * Represents one node of an archive's folder tree: a named hash node that is either a folder
 * holding children or a file with an absolute offset and length. A folder creates its child list
 * on its first AddChild, owns every child and deletes them recursively when destroyed. GetFullName
 * follows parent links to build a path under the shared root path.
 */
#include "file/kkpktocentry.h"

namespace
{

/// Children per folder are spread over this many buckets.
const int ChildBuckets = 32;

} // namespace

kKpkTocEntry::kKpkTocEntry(kKpkFileWrapper* owner, const kString* rootPath, kKpkTocEntry* parent,
                           const char* name, Type type, int fileOffset, int fileLength) :
    kHashNode(name),
    owner(owner),
    rootPath(rootPath),
    parent(parent),
    type(type),
    fileOffset(fileOffset),
    fileLength(fileLength),
    children(nullptr)
{
    // An empty name could never be looked up, since FindChild rejects empty names.
    k_assert(name && name[0]);
    k_assert(rootPath);
}

kKpkTocEntry::~kKpkTocEntry()
{
    if (this->children) {
        kHashNode* child;
        while ((child = this->children->RemHead())) {
            kDelete(static_cast<kKpkTocEntry*>(child));
        }
        kDelete(this->children);
    }
}

void kKpkTocEntry::AddChild(kKpkTocEntry* child)
{
    k_assert(DIR == this->type);
    k_assert(child);
    if (!this->children) {
        // The list is made lazily, so files and empty folders carry none.
        this->children = kNew(kHashList)(ChildBuckets);
    }
    this->children->AddTail(child);
}

kKpkTocEntry* kKpkTocEntry::FindChild(const char* name) const
{
    k_assert(DIR == this->type);
    if (!this->children || !name || !name[0]) {
        return nullptr;
    }
    return static_cast<kKpkTocEntry*>(this->children->Find(name));
}

kKpkTocEntry* kKpkTocEntry::GetFirstEntry() const
{
    k_assert(DIR == this->type);
    return this->children ? static_cast<kKpkTocEntry*>(this->children->GetHead()) : nullptr;
}

kKpkTocEntry* kKpkTocEntry::GetNextEntry(const kKpkTocEntry* curEntry) const
{
    k_assert(DIR == this->type);
    k_assert(curEntry);
    // The next sibling is the current entry's successor in the parent's list.
    return static_cast<kKpkTocEntry*>(curEntry->GetSucc());
}

kString kKpkTocEntry::GetFullName() const
{
    // Collect the names upwards, then join them from the root down.
    const kKpkTocEntry* chain[64];
    int depth = 0;
    // At most 64 names are collected, the size of chain.
    for (const kKpkTocEntry* e = this; e && depth < 64; e = e->parent) {
        chain[depth++] = e;
    }
    kString result = *this->rootPath;
    for (int i = depth - 1; i >= 0; i--) {
        result.Append("/");
        result.Append(chain[i]->GetName());
    }
    return result;
}
