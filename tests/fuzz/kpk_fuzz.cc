// Fuzzes the package archive reader: any bytes either fail to read or give
// a table of contents whose every entry lies inside the archive and can be
// found again by its full name.
#include "kfuzzsupport.h"
#include "file/kkpktoc.h"
#include "file/kkpktocentry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// Lookups lower-case the path, so only lower-case names can be found.
bool IsLowerCase(const char* name)
{
    for (const char* c = name; *c; c++) {
        if (*c >= 'A' && *c <= 'Z') {
            return false;
        }
    }
    return true;
}

void Walk(const kKpkToc& toc, const kKpkTocEntry* dir, int64_t archiveSize, int depth, bool reachable)
{
    Check(depth <= kKpkToc::MaxDepth);
    for (const kKpkTocEntry* e = dir->GetFirstEntry(); e; e = dir->GetNextEntry(e)) {
        Check(e->GetParent() == dir);
        const kString fullName = e->GetFullName();
        // An entry of a repeated name is shadowed by the last one of that name.
        bool canFind = reachable && IsLowerCase(e->GetName());
        if (canFind) {
            const kKpkTocEntry* hit = toc.FindEntry(fullName.Get());
            Check(hit != nullptr);
            Check(hit->GetFullName() == fullName);
            canFind = (hit == e);
        }
        if (e->GetType() == kKpkTocEntry::FILE) {
            Check(e->GetFileOffset() >= 0 && e->GetFileLength() >= 0);
            Check(int64_t(e->GetFileOffset()) + e->GetFileLength() <= archiveSize);
        } else {
            Walk(toc, e, archiveSize, depth + 1, canFind);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    kKpkToc toc;
    toc.SetRootPath("/fuzz");
    const kKpkToc::ReadResult result =
        toc.Read(reinterpret_cast<const char*>(data), int(size), int64_t(size), "/fuzz/Seed.kpk");
    if (result == kKpkToc::ReadOk) {
        const kKpkTocEntry* root = toc.GetRootEntry();
        Check(root != nullptr);
        const bool reachable = IsLowerCase(root->GetName());
        if (reachable) {
            Check(toc.FindEntry(root->GetFullName().Get()) == root);
        }
        Walk(toc, root, int64_t(size), 1, reachable);
        toc.FindEntry("/fuzz/seed/../x");
        toc.FindEntry("/fuzz/SEED/./a/b/c");
    } else {
        Check(toc.GetRootEntry() == nullptr);
    }
    return 0;
}
