/*
 * Tests kKpkToc's parsing of raw archive bytes and its path lookup, with no file server involved.
 * SetRootPath is called before Read and sets the prefix under which FindEntry resolves entries and
 * GetFullName builds names. ReadBytes passes a whole byte string as both buffer and file, along
 * with the archive path that "<noname>" roots are named after. The tests cover root naming,
 * offsets made absolute from the data block, path normalization, the nesting limit, and a table of
 * malformed inputs with their expected ReadResult.
 */
#include "file/kkpktoc.h"
#include "kpktestarchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

kKpkToc::ReadResult ReadBytes(kKpkToc& toc, const std::string& bytes)
{
    // The buffer is the whole file, so the buffer length and the file size passed here are equal.
    return toc.Read(bytes.data(), int(bytes.size()), int64_t(bytes.size()), "/game/Pack.kpk");
}

std::string Nested(int levels)
{
    // Opens levels folders, each inside the previous one, then closes them all. For example,
    // Nested(2) writes DIR_ d0, DIR_ d1, DEND, DEND.
    KpkBytes k;
    k.Header(0);
    for (int i = 0; i < levels; i++) {
        k.Dir("d" + std::to_string(i));
    }
    for (int i = 0; i < levels; i++) {
        k.End();
    }
    // The header's data offset is pointed at an empty DATA block right after the table.
    k.PatchDataOffset().Data("");
    return k.bytes;
}

} // namespace

TEST(kKpkToc, ReadsWellFormedArchive)
{
    kKpkToc toc;
    toc.SetRootPath("/game");
    const KpkBytes k = SmallArchive("<noname>");
    ASSERT_EQ(kKpkToc::ReadOk, ReadBytes(toc, k.bytes));
    kKpkTocEntry* root = toc.GetRootEntry();
    ASSERT_NE(nullptr, root);
    // "<noname>" takes the archive's name, lower case, without extension.
    EXPECT_STREQ("pack", root->GetName());
    kKpkTocEntry* a = toc.FindEntry("/game/pack/a.txt");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(kKpkTocEntry::FILE, a->GetType());
    // The data contents start where "abcdxyz" begins, after the DATA tag and its length. Stored
    // offsets 0 and 4 come back as dataBase and dataBase + 4.
    const int dataBase = int(k.bytes.find("abcdxyz"));
    EXPECT_EQ(dataBase, a->GetFileOffset());
    EXPECT_EQ(4, a->GetFileLength());
    kKpkTocEntry* b = toc.FindEntry("/game/pack/sub/b.txt");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(dataBase + 4, b->GetFileOffset());
    // Full names join the root path, the root entry and each folder name with "/".
    EXPECT_STREQ("/game/pack/sub/b.txt", b->GetFullName().Get());
}

TEST(kKpkToc, FindEntryTable)
{
    kKpkToc toc;
    toc.SetRootPath("/game");
    // Here the root is named "pack" explicitly instead of deriving it from the archive name.
    ASSERT_EQ(kKpkToc::ReadOk, ReadBytes(toc, SmallArchive("pack").bytes));
    struct Case
    {
        const char* path;
        const char* found;
    } cases[] = {
        { "/game/pack/a.txt", "/game/pack/a.txt" },
        { "/game/PACK/A.TXT", "/game/pack/a.txt" },
        { "/game/pack//sub\\b.txt", "/game/pack/sub/b.txt" },
        { "/game/pack/./sub/../a.txt", "/game/pack/a.txt" },
        { "/game/pack", "/game/pack" },
        { "/game/pack/sub/", "/game/pack/sub" },
        { "/GAME/pack/a.txt", nullptr },
        { "/game/other/a.txt", nullptr },
        { "/game/pack/a.txt/x", nullptr },
        { "/game/pack/../a.txt", nullptr },
        { "/game/pack/missing", nullptr },
        { "/game/", nullptr },
        { "/gam", nullptr },
    };
    // Matching ignores case below the root path but not within it. "//" and "\\" act as
    // separators, "." and ".." are resolved, and a trailing "/" is dropped. ".." above the archive
    // root, the root path itself, and a partial prefix all find nothing.
    for (const Case& c : cases) {
        kKpkTocEntry* e = toc.FindEntry(c.path);
        if (c.found) {
            ASSERT_NE(nullptr, e) << c.path;
            EXPECT_STREQ(c.found, e->GetFullName().Get()) << c.path;
        } else {
            EXPECT_EQ(nullptr, e) << c.path;
        }
    }
}

TEST(kKpkToc, RootFolderAsRootPath)
{
    kKpkToc toc;
    toc.SetRootPath("/");
    ASSERT_EQ(kKpkToc::ReadOk, ReadBytes(toc, SmallArchive("pack").bytes));
    ASSERT_NE(nullptr, toc.FindEntry("/pack/a.txt"));
    // With "/" as the root path, full names carry no doubled slash.
    EXPECT_STREQ("/pack/a.txt", toc.FindEntry("/pack/a.txt")->GetFullName().Get());
}

TEST(kKpkToc, SixteenLevelsAreTheLimit)
{
    kKpkToc toc;
    toc.SetRootPath("/r");
    EXPECT_EQ(kKpkToc::ReadOk, ReadBytes(toc, Nested(16)));
    EXPECT_NE(nullptr, toc.FindEntry("/r/d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14/d15"));
    // One level deeper than 16 makes the whole table fail.
    EXPECT_EQ(kKpkToc::BadToc, ReadBytes(toc, Nested(17)));
}

TEST(kKpkToc, MalformedArchivesFail)
{
    const std::string good = SmallArchive("pack").bytes;
    const std::string longName(600, 'n');
    // 600 bytes is refused and 511 is accepted, so the name length limit lies between them.
    const std::string maxName(511, 'm');
    struct Case
    {
        const char* what;
        std::string bytes;
        kKpkToc::ReadResult result;
    } cases[] = {
        { "empty", "", kKpkToc::BadHeader },
        { "short header", good.substr(0, 10), kKpkToc::BadHeader },
        { "bad magic", "XKPK" + good.substr(4), kKpkToc::BadHeader },
        { "data offset inside header", KpkBytes().Header(4).Dir("a").End().Data("").bytes, kKpkToc::BadHeader },
        { "data offset negative", KpkBytes().Header(-5).Dir("a").End().Data("").bytes, kKpkToc::BadHeader },
        { "data offset past end", KpkBytes().Header(1000).Dir("a").End().Data("").bytes, kKpkToc::BadHeader },
        { "data offset near int max", KpkBytes().Header(0x7ffffffc).Dir("a").End().Data("").bytes,
          kKpkToc::BadHeader },
        { "truncated in table", good.substr(0, 40), kKpkToc::BadHeader },
        { "no table", KpkBytes().Header(0).PatchDataOffset().Data("").bytes, kKpkToc::BadToc },
        { "root never closed", KpkBytes().Header(0).Dir("a").Dir("b").End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "extra DEND", KpkBytes().Header(0).Dir("a").End().End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "second root", KpkBytes().Header(0).Dir("a").End().Dir("b").End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "file outside folders", KpkBytes().Header(0).File("f", 0, 0).PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "file beyond the end", KpkBytes().Header(0).Dir("a").File("f", 0, 100).End().PatchDataOffset().Data("abc").bytes,
          kKpkToc::BadToc },
        { "negative offset", KpkBytes().Header(0).Dir("a").File("f", -8, 4).End().PatchDataOffset().Data("abcd").bytes,
          kKpkToc::BadToc },
        { "negative length", KpkBytes().Header(0).Dir("a").File("f", 0, -1).End().PatchDataOffset().Data("abcd").bytes,
          kKpkToc::BadToc },
        { "huge offset", KpkBytes().Header(0).Dir("a").File("f", 0x7ffffff0, 4).End().PatchDataOffset().Data("abcd").bytes,
          kKpkToc::BadToc },
        { "name length 600", KpkBytes().Header(0).Dir(longName).End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "negative name length", KpkBytes().Header(0).Tag("DIR_").Int(0).Short(-3).Raw("abc").End()
              .PatchDataOffset().Data("").bytes, kKpkToc::BadToc },
        { "name runs past the table", KpkBytes().Header(0).Tag("DIR_").Int(0).Short(400).Raw("abc")
              .PatchDataOffset().Data("").bytes, kKpkToc::BadToc },
        { "empty name", KpkBytes().Header(0).Dir("").End().PatchDataOffset().Data("").bytes, kKpkToc::BadToc },
        { "name with separator", KpkBytes().Header(0).Dir("a").File("x/y", 0, 0).End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "dot-dot folder", KpkBytes().Header(0).Dir("a").Dir("..").End().End().PatchDataOffset().Data("").bytes,
          kKpkToc::BadToc },
        { "name of 511 bytes", KpkBytes().Header(0).Dir(maxName).End().PatchDataOffset().Data("").bytes,
          kKpkToc::ReadOk },
        { "zero-length file", KpkBytes().Header(0).Dir("a").File("f", 0, 0).End().PatchDataOffset().Data("").bytes,
          kKpkToc::ReadOk },
    };
    // Each case gets a fresh toc. "truncated in table" fails as a header error because the
    // header's data offset still points past the 40 bytes. The "negative name length" and "name
    // runs past the table" cases build a DIR_ record by hand, with a name length that does not
    // match the bytes that follow.
    for (const Case& c : cases) {
        kKpkToc toc;
        toc.SetRootPath("/r");
        EXPECT_EQ(c.result, ReadBytes(toc, c.bytes)) << c.what;
        if (c.result != kKpkToc::ReadOk) {
            // After any failure, no root entry is left behind.
            EXPECT_EQ(nullptr, toc.GetRootEntry()) << c.what;
        }
    }
}

TEST(kKpkToc, TableMustEndBeforeData)
{
    // The data offset points into the middle of the table.
    KpkBytes k;
    k.Header(0).Dir("a").File("f", 0, 0).End();
    const std::string bytes = k.bytes;
    KpkBytes early;
    // substr(12) drops k's 12-byte header. Under the new header, the DIR_ "a" record runs from
    // byte 12 to 23 (4 + 4 + 2 + 1 bytes), so data offset 20 falls inside the table. No
    // PatchDataOffset follows, so the offset stays 20.
    early.Header(20).Raw(bytes.substr(12)).Data("");
    kKpkToc toc;
    toc.SetRootPath("/r");
    EXPECT_EQ(kKpkToc::BadToc, ReadBytes(toc, early.bytes));
}
