/*
 * Builds an in-memory folder tree from a packed archive's table of contents and resolves absolute
 * paths against it. Read checks the fixed header, then walks tagged records from just behind the
 * header up to the DATA tag. It turns each folder record into BeginDirEntry, each file record into
 * AddFileEntry and each folder-end record into EndDirEntry. Those three share curDir and dirStack,
 * so records must nest: a file needs an open folder, and a second root is refused once the first
 * has closed. Every failure path clears the tree, so a failed Read leaves no partial tree behind.
 * FindEntry then matches lower-cased paths below rootPath component by component.
 */
#include "file/kkpktoc.h"

#include <cstring>

// MagicTag must open the archive; DirTag, FileTag and DirEndTag start table records, and any other
// tag ends the table.
const kFourCC kKpkToc::MagicTag = K_FOURCC('K', 'P', 'K', '0');
const kFourCC kKpkToc::DirTag = K_FOURCC('D', 'I', 'R', '_');
const kFourCC kKpkToc::FileTag = K_FOURCC('F', 'I', 'L', 'E');
const kFourCC kKpkToc::DirEndTag = K_FOURCC('D', 'E', 'N', 'D');
const kFourCC kKpkToc::DataTag = K_FOURCC('D', 'A', 'T', 'A');

namespace
{

/// Reads little-endian values from a block of bytes; any read past the end
/// fails and leaves the cursor failed for good.
class Cursor
{
public:
    // pos is the first byte to read and size bounds every read, so a cursor given a smaller size
    // stops there even when more bytes follow.
    Cursor(const char* bytes, int size, int pos) : bytes(bytes), size(size), pos(pos), ok(true) {}

    bool Int32(int& out)
    {
        if (!this->Have(4)) {
            return false;
        }
        const uchar* b = reinterpret_cast<const uchar*>(this->bytes + this->pos);
        // Bytes are joined low byte first, so 01 00 00 00 reads as 1 whatever the host byte order.
        out = int(uint(b[0]) | (uint(b[1]) << 8) | (uint(b[2]) << 16) | (uint(b[3]) << 24));
        this->pos += 4;
        return true;
    }
    bool Int16(int& out)
    {
        if (!this->Have(2)) {
            return false;
        }
        const uchar* b = reinterpret_cast<const uchar*>(this->bytes + this->pos);
        // The 16-bit value is sign-extended: bytes FF FF give -1, which Name then rejects as a
        // negative length.
        out = int(short(ushort(uint(b[0]) | (uint(b[1]) << 8))));
        this->pos += 2;
        return true;
    }
    /// A name: int16 length, then the bytes; checked against the name rules.
    bool Name(kString& out)
    {
        int len;
        // The length is range-checked before Have, so a length over MaxNameLength fails without
        // touching the name bytes; ok goes false so every later read fails too.
        if (!this->Int16(len) || len < 0 || len > kKpkToc::MaxNameLength || !this->Have(len)) {
            this->ok = false;
            return false;
        }
        const char* name = this->bytes + this->pos;
        if (!kKpkToc::IsValidName(name, len)) {
            this->ok = false;
            return false;
        }
        out.Set(name, len);
        this->pos += len;
        return true;
    }

private:
    bool Have(int n)
    {
        // Comparing size - pos with n, rather than adding pos + n, keeps a large n from
        // overflowing the sum.
        if (!this->ok || n < 0 || this->size - this->pos < n) {
            this->ok = false;
            return false;
        }
        return true;
    }

    const char* bytes;
    int size;
    int pos;
    bool ok;
};

/// The archive's own name without folder and extension, lower case.
kString ArchiveBaseName(const kString& archiveName)
{
    kString name = archiveName.ExtractFileName();
    // strrchr finds the last dot, so a file named Level.Old.kpk gives level.old.
    const char* dot = strrchr(name.Get(), '.');
    if (dot) {
        name.TerminateAtIndex(int(dot - name.Get()));
    }
    kKpkToc::ToLower(name);
    return name;
}

} // namespace

kKpkToc::kKpkToc() :
    rootDir(nullptr),
    curDir(nullptr),
    stackDepth(0),
    wrapper(nullptr)
{
    // Unused stack slots start out null.
    memset(this->dirStack, 0, sizeof(this->dirStack));
}

kKpkToc::~kKpkToc()
{
    this->Clear();
}

// Deleting the root frees the whole tree, because each entry deletes its children. Resetting
// curDir and the depth lets the next BeginDirEntry start a fresh root.
void kKpkToc::Clear()
{
    if (this->rootDir) {
        kDelete(this->rootDir);
    }
    this->rootDir = nullptr;
    this->curDir = nullptr;
    this->stackDepth = 0;
}

void kKpkToc::ToLower(kString& str)
{
    // Only ASCII A to Z change; every other byte, including those above 127, is kept as it is.
    for (int i = 0; i < str.Length(); i++) {
        const char c = str[i];
        if (c >= 'A' && c <= 'Z') {
            str[i] = char(c - 'A' + 'a');
        }
    }
}

bool kKpkToc::IsValidName(const char* name, int length)
{
    if (!name || length <= 0 || length > MaxNameLength) {
        return false;
    }
    // "." and ".." would make a folder its own child or parent.
    if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.')) {
        return false;
    }
    // A zero byte or either slash inside a stored name would let it cut short or span several path
    // components in FindEntry.
    for (int i = 0; i < length; i++) {
        if (name[i] == 0 || name[i] == '/' || name[i] == '\\') {
            return false;
        }
    }
    return true;
}

void kKpkToc::SetRootPath(const char* path)
{
    k_assert(path);
    this->rootPath = path;
    // The file system's root folder is the empty root path.
    if (this->rootPath.Length() > 0 && this->rootPath[this->rootPath.Length() - 1] == '/') {
        // Only one trailing slash is dropped: game/ becomes game, / becomes empty, and a// becomes
        // a/.
        this->rootPath.TerminateAtIndex(this->rootPath.Length() - 1);
    }
}

//------------------------------------------------------------------------------
kKpkTocEntry* kKpkToc::BeginDirEntry(const char* name)
{
    k_assert(name);
    // After the root closes, curDir is null while rootDir is set; a further folder record would be
    // a second root, so it is refused.
    if (!this->curDir && this->rootDir) {
        return nullptr;
    }
    // dirStack has MaxDepth slots; deeper nesting fails rather than writing past the array.
    if (this->stackDepth >= MaxDepth) {
        return nullptr;
    }
    // The entry keeps a pointer to rootPath, not a copy, so a later SetRootPath changes the full
    // names of entries that already exist.
    kKpkTocEntry* entry = kNew(kKpkTocEntry)(this->wrapper, &this->rootPath, this->curDir, name,
                                             kKpkTocEntry::DIR, 0, 0);
    if (this->curDir) {
        this->curDir->AddChild(entry);
    } else {
        this->rootDir = entry;
    }
    // The new folder becomes current, so later files and folders become its children until the
    // matching EndDirEntry.
    this->dirStack[this->stackDepth++] = entry;
    this->curDir = entry;
    return entry;
}

kKpkTocEntry* kKpkToc::AddFileEntry(const char* name, int fileOffset, int fileLength)
{
    k_assert(name);
    // A file record before any folder, or after the root has closed, has no folder to go in and
    // fails.
    if (!this->curDir) {
        return nullptr;
    }
    kKpkTocEntry* entry = kNew(kKpkTocEntry)(this->wrapper, &this->rootPath, this->curDir, name,
                                             kKpkTocEntry::FILE, fileOffset, fileLength);
    this->curDir->AddChild(entry);
    return entry;
}

kKpkTocEntry* kKpkToc::EndDirEntry()
{
    k_assert(this->curDir);
    // Pops one level and returns the enclosing folder, or null once the root closes. Callers must
    // check curDir first, as Read does, because only an assert guards this.
    this->stackDepth--;
    this->curDir = (this->stackDepth > 0) ? this->dirStack[this->stackDepth - 1] : nullptr;
    return this->curDir;
}

//------------------------------------------------------------------------------
bool kKpkToc::ReadHeader(const char* bytes, int numBytes, int64_t archiveSize, int& outDataOffset)
{
    outDataOffset = 0;
    Cursor in(bytes, numBytes, 0);
    int magic, headerLength, dataOffset;
    // Three int32 values open the header: the magic tag, a length and the offset of the DATA tag.
    if (!in.Int32(magic) || !in.Int32(headerLength) || !in.Int32(dataOffset)) {
        return false;
    }
    if (kFourCC(magic) != MagicTag) {
        return false;
    }
    // The DATA tag and its length must lie inside the archive, behind the header.
    if (dataOffset < HeaderSize || dataOffset > 0x7fffffff - 8 || int64_t(dataOffset) + 8 > archiveSize) {
        return false;
    }
    outDataOffset = dataOffset;
    return true;
}

kKpkToc::ReadResult kKpkToc::Read(const char* bytes, int numBytes, int64_t archiveSize,
                                  const kString& archiveName)
{
    k_assert(bytes);
    // Clearing first keeps a new read from mixing with the previous tree.
    this->Clear();
    int dataOffset;
    if (!ReadHeader(bytes, numBytes, archiveSize, dataOffset)) {
        return BadHeader;
    }
    // File offsets in the table count from dataBase, the first byte behind the DATA tag and its
    // int32 length.
    const int64_t dataBase = int64_t(dataOffset) + 8;
    // The table of contents ends at the DATA tag at the latest.
    const int tocEnd = int(numBytes < dataBase ? numBytes : dataBase);
    // Records start right after the fixed header. With numBytes 4096 and dataOffset 200, the
    // cursor stops record reads at byte 208.
    Cursor in(bytes, tocEnd, HeaderSize);
    for (;;) {
        int tag, blockLength;
        // Each record begins with its tag and an int32 block length; the fields after them are
        // then read one by one.
        if (!in.Int32(tag) || !in.Int32(blockLength)) {
            this->Clear();
            return BadToc;
        }
        if (kFourCC(tag) == DirTag) {
            kString name;
            if (!in.Name(name)) {
                this->Clear();
                return BadToc;
            }
            // A folder named <noname> takes the archive's base name, which must pass the same
            // rules as a stored name.
            if (name == "<noname>") {
                name = ArchiveBaseName(archiveName);
                if (!IsValidName(name.Get(), name.Length())) {
                    this->Clear();
                    return BadToc;
                }
            }
            if (!this->BeginDirEntry(name.Get())) {
                this->Clear();
                return BadToc;
            }
        } else if (kFourCC(tag) == FileTag) {
            int fileOffset, fileLength;
            kString name;
            // A file record holds its offset from dataBase, then its length, then its name.
            if (!in.Int32(fileOffset) || !in.Int32(fileLength) || !in.Name(name)) {
                this->Clear();
                return BadToc;
            }
            // The bytes must lie inside the archive.
            if (fileOffset < 0 || fileLength < 0 ||
                dataBase + int64_t(fileOffset) + int64_t(fileLength) > archiveSize ||
                dataBase + int64_t(fileOffset) > 0x7fffffff) {
                this->Clear();
                return BadToc;
            }
            // The entry stores the absolute archive offset: offset 16 with dataOffset 200 is
            // stored as 224, which the check above keeps within int range.
            if (!this->AddFileEntry(name.Get(), int(dataBase + fileOffset), fileLength)) {
                this->Clear();
                return BadToc;
            }
        } else if (kFourCC(tag) == DirEndTag) {
            // A folder-end record with no open folder would pop an empty stack.
            if (!this->curDir) {
                this->Clear();
                return BadToc;
            }
            this->EndDirEntry();
        } else {
            // Any other tag ends the table, the DATA tag included. That tag lies inside the
            // cursor's limit, so a well-formed table always ends here; running out of bytes first
            // gives BadToc.
            break;
        }
    }
    // A table cut short never closes its root.
    if (!this->rootDir || this->curDir) {
        this->Clear();
        return BadToc;
    }
    return ReadOk;
}

//------------------------------------------------------------------------------
kKpkTocEntry* kKpkToc::FindEntry(const char* absolutePath) const
{
    k_assert(this->rootDir);
    k_assert(absolutePath);
    const int rootLen = this->rootPath.Length();
    const int pathLen = int(strlen(absolutePath));
    // A match needs the root path, one more character and at least one character after it. With
    // root game, the path game/x passes, while game and game/ fail.
    if (pathLen < rootLen + 2 || 0 != strncmp(absolutePath, this->rootPath.Get(), size_t(rootLen))) {
        return nullptr;
    }
    // The character behind the root path is its separator.
    kString rest(absolutePath + rootLen + 1);
    // Lower-casing the path makes lookups ignore case against lower-case stored names.
    ToLower(rest);

    kKpkTocEntry* entry = nullptr;
    const char* p = rest.Get();
    while (*p) {
        // Runs of either slash are skipped, so pak//a\b splits into pak, a and b.
        while (*p == '/' || *p == '\\') {
            p++;
        }
        if (!*p) {
            break;
        }
        const char* end = p;
        while (*end && *end != '/' && *end != '\\') {
            end++;
        }
        const int len = int(end - p);
        kString component;
        component.Set(p, len);
        p = end;
        // The first component must name the tree root itself. With root path game and root folder
        // data, game/data/x.txt finds x.txt inside data.
        if (!entry) {
            if (component != kString(this->rootDir->GetName())) {
                return nullptr;
            }
            entry = this->rootDir;
        } else if (component == ".") {
            continue;
        } else if (component == "..") {
            entry = entry->GetParent();
            if (!entry) {
                return nullptr;
            }
        } else {
            // Only a folder can be walked into, so a file in the middle of a path fails.
            if (entry->GetType() != kKpkTocEntry::DIR) {
                return nullptr;
            }
            entry = entry->FindChild(component.Get());
            if (!entry) {
                return nullptr;
            }
        }
    }
    // A remainder made only of slashes, such as game//, returns null.
    return entry;
}
